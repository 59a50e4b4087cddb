// The instance group of the built-in variables: the fields of the instance a script runs for (motion
// kept coupled through the instance's own setters, the lazily computed box, deferred depth changes),
// plus a few runner-wide values registered with them.
#include <iterator>

#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Function/Function_Variables.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Instance/Instance.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"

using namespace function_access;

namespace {

// Every accessor of an instance field needs the instance; without one the access fails.
#define SELF_OR_FAIL \
  if (self == nullptr) return false

template <auto Field>
bool GetField(CInstance* self, int32_t, SValue* result) {
  SELF_OR_FAIL;
  return SetReal(result, static_cast<double>(self->*Field));
}

template <auto Field>
bool SetFloatField(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  self->*Field = Assigned(value).Single();
  return true;
}

// Stored rounded through a float.
template <auto Field>
bool SetRoundedField(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  self->*Field = Assigned(value).RoundSingle();
  return true;
}

template <auto Field>
bool SetInstanceFlag(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  self->*Field = Assigned(value).FlagRoundSingleNonZero() ? 1 : 0;
  return true;
}

template <auto Field>
bool SetRoomFlag(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  self->*Field = Assigned(value).FlagRoundFromOne() ? 1 : 0;
  return true;
}

// A setter of the instance that takes one float (the motion and image setters).
template <void (CInstance::*Setter)(float)>
bool CallFloatSetter(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  (self->*Setter)(Assigned(value).Single());
  return true;
}

template <void (CInstance::*Setter)(int32_t)>
bool CallRoundedSetter(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  (self->*Setter)(Assigned(value).RoundSingle());
  return true;
}

// ---- Position and motion ----------------------------------------------------------------------------

bool SetX(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  self->SetPosition(Assigned(value).Single(), self->y);
  return true;
}

bool SetY(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  self->SetPosition(self->x, Assigned(value).Single());
  return true;
}

// ---- Depth, alarms, box --------------------------------------------------------------------------------

bool SetDepth(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  const float depth = Assigned(value).Single();
  // An unchanged depth must not queue a reordering of the room list.
  if (depth != self->depth) self->SetDepth(depth);
  return true;
}

bool GetAlarm(CInstance* self, int32_t index, SValue* result) {
  SELF_OR_FAIL;
  return SetReal(result, self->GetAlarm(Slot(index, INSTANCE_ALARM_COUNT)));
}

bool SetAlarm(CInstance* self, int32_t index, SValue* value) {
  SELF_OR_FAIL;
  self->SetAlarm(Slot(index, INSTANCE_ALARM_COUNT), Assigned(value).RoundSingle());
  return true;
}

template <auto Edge>
bool GetBoxEdge(CInstance* self, int32_t, SValue* result) {
  SELF_OR_FAIL;
  self->UpdateBoundingBox();
  return SetReal(result, self->*Edge);
}

// ---- Sprite and image ------------------------------------------------------------------------------------

bool GetImageSingle(CInstance* self, int32_t, SValue* result) {
  SELF_OR_FAIL;
  return SetReal(result, self->image_speed != 0.0f ? -1.0 : static_cast<double>(self->image_index));
}

bool SetImageSingle(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  const BuiltinNumber v = Assigned(value);
  if (v.Real() < 0.0) {
    self->image_speed = 1.0f;
  } else {
    self->image_index = v.Single();
    self->image_speed = 0.0f;
  }
  return true;
}

bool GetImageNumber(CInstance* self, int32_t, SValue* result) {
  SELF_OR_FAIL;
  return SetReal(result, self->GetImageNumber());
}

// A sprite size or origin scaled by the instance's scale; 0 without a sprite.
template <auto SpriteField, auto Scale>
bool GetScaledSpriteValue(CInstance* self, int32_t, SValue* result) {
  SELF_OR_FAIL;
  SInstanceSpriteInfo info;
  if (!Instance_GetSpriteInfo(self->sprite_index, &info)) return SetReal(result, 0.0);
  return SetReal(result, static_cast<double>(info.*SpriteField) * static_cast<double>(self->*Scale));
}

bool SetImageBlend(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  self->image_blend = static_cast<uint32_t>(Assigned(value).RoundSingle());
  return true;
}

// ---- Path ------------------------------------------------------------------------------------------------

// Positions along a path are fractions of it.
template <auto Field>
bool SetPathFraction(CInstance* self, int32_t, SValue* value) {
  SELF_OR_FAIL;
  const float v = Assigned(value).Single();
  self->*Field = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  return true;
}

// ---- Runner values ---------------------------------------------------------------------------------------

bool GetAsyncLoad(CInstance*, int32_t, SValue* result) { return SetReal(result, Run_State().async.asyncLoad); }
bool GetIapData(CInstance*, int32_t, SValue* result) { return SetReal(result, Run_State().async.iapData); }
bool GetDisplayAA(CInstance*, int32_t, SValue* result) { return SetReal(result, Graphics_DisplayAA()); }
bool GetDeltaTime(CInstance*, int32_t, SValue* result) {
  return SetReal(result, static_cast<double>(Core_State().runTiming.stepDelta));
}
bool GetWebGLEnabled(CInstance*, int32_t, SValue* result) { return SetReal(result, 1.0); }

// ---- Physics ---------------------------------------------------------------------------------------------

// Without a body (or a world where units convert) the access fails.
template <int32_t Which>
bool GetPhysics(CInstance* self, int32_t index, SValue* result) {
  double value = 0.0;
  if (!Physics_GetVariable(self, Which, index, &value)) return false;
  return SetReal(result, value);
}
template <int32_t Which>
bool SetPhysics(CInstance* self, int32_t, SValue* value) {
  return Physics_SetVariable(self, Which, Assigned(value).Real());
}

using I = CInstance;
using S = SInstanceSpriteInfo;

const SBuiltinAccessor kInstanceAccessors[] = {
    {"x", GetField<&I::x>, SetX},
    {"y", GetField<&I::y>, SetY},
    {"xprevious", GetField<&I::xprevious>, SetFloatField<&I::xprevious>},
    {"yprevious", GetField<&I::yprevious>, SetFloatField<&I::yprevious>},
    {"xstart", GetField<&I::xstart>, SetFloatField<&I::xstart>},
    {"ystart", GetField<&I::ystart>, SetFloatField<&I::ystart>},
    {"hspeed", GetField<&I::hspeed>, CallFloatSetter<&I::SetHspeed>},
    {"vspeed", GetField<&I::vspeed>, CallFloatSetter<&I::SetVspeed>},
    {"direction", GetField<&I::direction>, CallFloatSetter<&I::SetDirection>},
    {"speed", GetField<&I::speed>, CallFloatSetter<&I::SetSpeed>},
    {"friction", GetField<&I::friction>, SetFloatField<&I::friction>},
    {"gravity", GetField<&I::gravity>, SetFloatField<&I::gravity>},
    {"gravity_direction", GetField<&I::gravity_direction>, SetFloatField<&I::gravity_direction>},
    {"object_index", GetField<&I::object_index>, nullptr},
    {"id", GetField<&I::id>, nullptr},
    {"alarm", GetAlarm, SetAlarm},
    {"solid", GetField<&I::solid>, SetInstanceFlag<&I::solid>},
    {"visible", GetField<&I::visible>, SetInstanceFlag<&I::visible>},
    {"persistent", GetField<&I::persistent>, SetInstanceFlag<&I::persistent>},
    {"depth", GetField<&I::depth>, SetDepth},
    {"bbox_left", GetBoxEdge<&I::bbox_left>, nullptr},
    {"bbox_right", GetBoxEdge<&I::bbox_right>, nullptr},
    {"bbox_top", GetBoxEdge<&I::bbox_top>, nullptr},
    {"bbox_bottom", GetBoxEdge<&I::bbox_bottom>, nullptr},
    {"sprite_index", GetField<&I::sprite_index>, CallRoundedSetter<&I::SetSpriteIndex>},
    {"image_index", GetField<&I::image_index>, SetFloatField<&I::image_index>},
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width", GetScaledSpriteValue<&S::width, &I::image_xscale>, nullptr},
    {"sprite_height", GetScaledSpriteValue<&S::height, &I::image_yscale>, nullptr},
    {"sprite_xoffset", GetScaledSpriteValue<&S::originX, &I::image_xscale>, nullptr},
    {"sprite_yoffset", GetScaledSpriteValue<&S::originY, &I::image_yscale>, nullptr},
    {"image_xscale", GetField<&I::image_xscale>, CallFloatSetter<&I::SetImageXScale>},
    {"image_yscale", GetField<&I::image_yscale>, CallFloatSetter<&I::SetImageYScale>},
    {"image_angle", GetField<&I::image_angle>, CallFloatSetter<&I::SetImageAngle>},
    {"image_alpha", GetField<&I::image_alpha>, SetFloatField<&I::image_alpha>},
    {"image_blend", GetField<&I::image_blend>, SetImageBlend},
    {"image_speed", GetField<&I::image_speed>, SetFloatField<&I::image_speed>},
    {"mask_index", GetField<&I::mask_index>, CallRoundedSetter<&I::SetMaskIndex>},
    {"path_index", GetField<&I::path_index>, nullptr},
    {"path_position", GetField<&I::path_position>, SetPathFraction<&I::path_position>},
    {"path_positionprevious", GetField<&I::path_positionprevious>, SetPathFraction<&I::path_positionprevious>},
    {"path_speed", GetField<&I::path_speed>, SetFloatField<&I::path_speed>},
    {"path_scale", GetField<&I::path_scale>, SetFloatField<&I::path_scale>},
    {"path_orientation", GetField<&I::path_orientation>, SetFloatField<&I::path_orientation>},
    {"path_endaction", GetField<&I::path_endaction>, SetRoundedField<&I::path_endaction>},
    {"timeline_index", GetField<&I::timeline_index>, SetRoundedField<&I::timeline_index>},
    {"timeline_position", GetField<&I::timeline_position>, SetFloatField<&I::timeline_position>},
    {"timeline_speed", GetField<&I::timeline_speed>, SetFloatField<&I::timeline_speed>},
    {"timeline_running", GetField<&I::timeline_running>, SetRoomFlag<&I::timeline_running>},
    {"timeline_loop", GetField<&I::timeline_loop>, SetRoomFlag<&I::timeline_loop>},
    {"async_load", GetAsyncLoad, nullptr},
    {"iap_data", GetIapData, nullptr},
    {"phy_rotation", GetPhysics<PHY_ROTATION>, SetPhysics<PHY_ROTATION>},
    {"phy_position_x", GetPhysics<PHY_POSITION_X>, SetPhysics<PHY_POSITION_X>},
    {"phy_position_y", GetPhysics<PHY_POSITION_Y>, SetPhysics<PHY_POSITION_Y>},
    {"phy_angular_velocity", GetPhysics<PHY_ANGULAR_VELOCITY>, SetPhysics<PHY_ANGULAR_VELOCITY>},
    {"phy_linear_velocity_x", GetPhysics<PHY_LINEAR_VELOCITY_X>, SetPhysics<PHY_LINEAR_VELOCITY_X>},
    {"phy_linear_velocity_y", GetPhysics<PHY_LINEAR_VELOCITY_Y>, SetPhysics<PHY_LINEAR_VELOCITY_Y>},
    {"phy_speed_x", GetPhysics<PHY_SPEED_X>, SetPhysics<PHY_SPEED_X>},
    {"phy_speed_y", GetPhysics<PHY_SPEED_Y>, SetPhysics<PHY_SPEED_Y>},
    {"phy_angular_damping", GetPhysics<PHY_ANGULAR_DAMPING>, SetPhysics<PHY_ANGULAR_DAMPING>},
    {"phy_linear_damping", GetPhysics<PHY_LINEAR_DAMPING>, SetPhysics<PHY_LINEAR_DAMPING>},
    {"phy_bullet", GetPhysics<PHY_BULLET>, SetPhysics<PHY_BULLET>},
    {"phy_fixed_rotation", GetPhysics<PHY_FIXED_ROTATION>, SetPhysics<PHY_FIXED_ROTATION>},
    {"phy_active", GetPhysics<PHY_ACTIVE>, SetPhysics<PHY_ACTIVE>},
    {"phy_mass", GetPhysics<PHY_MASS>, nullptr},
    {"phy_inertia", GetPhysics<PHY_INERTIA>, nullptr},
    {"phy_com_x", GetPhysics<PHY_COM_X>, nullptr},
    {"phy_com_y", GetPhysics<PHY_COM_Y>, nullptr},
    {"phy_speed", GetPhysics<PHY_SPEED>, nullptr},
    {"phy_dynamic", GetPhysics<PHY_DYNAMIC>, nullptr},
    {"phy_kinematic", GetPhysics<PHY_KINEMATIC>, nullptr},
    {"phy_sleeping", GetPhysics<PHY_SLEEPING>, nullptr},
    {"phy_position_xprevious", GetPhysics<PHY_POSITION_XPREVIOUS>, nullptr},
    {"phy_position_yprevious", GetPhysics<PHY_POSITION_YPREVIOUS>, nullptr},
    {"phy_collision_points", GetPhysics<PHY_COLLISION_POINTS>, nullptr},
    {"phy_collision_x", GetPhysics<PHY_COLLISION_X>, nullptr},
    {"phy_collision_y", GetPhysics<PHY_COLLISION_Y>, nullptr},
    {"phy_col_normal_x", GetPhysics<PHY_COL_NORMAL_X>, nullptr},
    {"phy_col_normal_y", GetPhysics<PHY_COL_NORMAL_Y>, nullptr},
    {"display_aa", GetDisplayAA, nullptr},
    {"delta_time", GetDeltaTime, nullptr},
    {"webgl_enabled", GetWebGLEnabled, nullptr},
};

#undef SELF_OR_FAIL

}  // namespace

const SBuiltinAccessor* Function_InstanceAccessors(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kInstanceAccessors));
  return kInstanceAccessors;
}
