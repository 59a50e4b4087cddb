// The scenes around the guide: the light ball that flies in and starts the white fade, the fade that
// carries the player to the rescue, and the target that circles the player with the turning bar that
// shows the hidden enemies.
#include "game/BoxModel/Figures.h"
#include "game/GameCode.h"
#include "game/Guides/Guides.h"
#include "game/Runtime.h"

namespace guides {

using boxmodel::Own;
using boxmodel::Row;
using boxmodel::Store;

namespace {

constexpr Row kGlimmerRows[] = {
    {"all", "", -1, {0, 0,        0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                     0, 16777215, 1, 0, 0, 0,  1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"shape 1", "glimmerhand/shape_1.png", game::islot::tex_shape_1, {1, 5, 0, 0, 0, -1, 1,        24, 0, 0, 0,
                                                                      0, 0, 0, 1, 1, 0,  16777215, 1,  0, 0, 0,
                                                                      5, 5, 5, 0, 0, 0,  0,        0,  0, 0}},
};
// Its texture, then the spawn flag that nothing reads, before the settings.
const Store kGlimmerTextures[] = {{Own(game::islot::tex_shape_1), 98}, {Own(game::islot::alreadyspawn), 0}};

boxmodel::ModelSpec MakeGlimmerhand() {
  boxmodel::ModelSpec spec;
  spec.textures = kGlimmerTextures;
  spec.z = 30;
  spec.rows = kGlimmerRows;
  return spec;
}

boxmodel::Profile MakeGlimmerhandProfile() {
  boxmodel::Profile p;
  p.place = false;
  return p;
}

}  // namespace

const boxmodel::ModelSpec& GlimmerhandModel() {
  static const boxmodel::ModelSpec spec = MakeGlimmerhand();
  return spec;
}
const boxmodel::Profile& GlimmerhandProfile() {
  static const boxmodel::Profile profile = MakeGlimmerhandProfile();
  return profile;
}

}  // namespace guides

using namespace game;

namespace {

boxmodel::Host& Host() { return boxmodel::RunnerHost(); }

void SetOwnAlarm(CInstance* self, int32_t index, double steps) {
  GameLink_SetTargetReal(static_cast<int32_t>(Get(self, varref::id)), VarId(varref::alarm), index, steps);
}

// Square to the line to the player: a target on that heading circles the player.
double AcrossToPlayer(CInstance* self) {
  return PointDirection(Get(self, varref::x), Get(self, varref::y), TargetGet(obj::obj_player, varref::x),
                        TargetGet(obj::obj_player, varref::y)) -
         90;
}

}  // namespace

// ---- The light ball ----------------------------------------------------------------------------

void cvl_Object_Quillamine_Glimmerhand_Create_0(CInstance* self, CInstance*) {
  boxmodel::Create(Host(), self, guides::GlimmerhandModel());
}

// It flies west to its stop, then starts one more fade every step until a fade changes the room.
void cvl_Object_Quillamine_Glimmerhand_Step_0(CInstance* self, CInstance*) {
  boxmodel::Step(Host(), self, guides::QuillamineStep());
  SetSlot(self, islot::alreadyspawn, 0);
  if (!Lt(Get(self, varref::x), guides::kGlimmerStop)) {
    Set(self, varref::x, Get(self, varref::x) - 4);
  } else {
    SetSlot(self, islot::alreadyspawn, 1);
    Create(0, 0, obj::Bright_Light);
  }
}

void cvl_Object_Quillamine_Glimmerhand_Draw_0(CInstance* self, CInstance* other) {
  boxmodel::Draw(Host(), self, other, guides::GlimmerhandProfile());
}

// ---- The white fade ----------------------------------------------------------------------------

void cvl_Object_Bright_Light_Create_0(CInstance* self, CInstance*) { Set(self, varref::image_alpha, 0); }

// The white over the screen view at the fade level; once it is full the rescue room comes. The
// perspective is set again after it, as a conversation box leaves it.
void cvl_Object_Bright_Light_Draw_0(CInstance* self, CInstance*) {
  Call(self, fnref::d3d_set_projection_ortho, {0, 0, 480, 272, 0});
  const double alpha = Get(self, varref::image_alpha);
  Call(self, fnref::draw_sprite_ext, {Get(self, varref::sprite_index), 0, 0, 0, 1, 1, 0, 16777215, alpha});
  if (!Lt(alpha, 1)) {
    SetGlobal(gslot::spawnx, 532);
    SetGlobal(gslot::spawny, 288);
    Call(self, fnref::room_goto, {12});
  }
  Set(self, varref::image_alpha, Get(self, varref::image_alpha) + guides::kLightStep);
  if (!Exists(self, obj::parent_camera)) return;
  for (CInstance* p : Targets(obj::parent_camera, self)) {
    const double px = Get(p, varref::x), py = Get(p, varref::y), dir = Get(p, varref::direction);
    const double z = Slot(p, islot::z), zdelta = Slot(p, islot::zdelta), ztilt = Slot(p, islot::ztilt);
    Call(p, fnref::d3d_set_projection_ext,
         {TargetGet(obj::obj_camera, varref::x), TargetGet(obj::obj_camera, varref::y), z + zdelta,
          px + LengthdirX(10, dir), py + LengthdirY(10, dir), z + LengthdirY(10, ztilt) + zdelta, 0, 0, 1, 75, 1.76, 1,
          1000});
    SetGlobal(gslot::cameradirection, dir - 90);
  }
}

// ---- The circling target and its bar -----------------------------------------------------------

void cvl_Object_Carmody_1_Afterchat_Create_0(CInstance* self, CInstance*) {
  SetOwnAlarm(self, 0, 260);
  Set(self, varref::direction, AcrossToPlayer(self));
  Create(TargetGet(obj::Carmody_3, varref::x) + 8, TargetGet(obj::Carmody_3, varref::y),
         obj::Carmody_1_Afterchat_Collision_Object);
  Set(self, varref::speed, 2);
}

void cvl_Object_Carmody_1_Afterchat_Step_0(CInstance* self, CInstance*) {
  Set(self, varref::direction, AcrossToPlayer(self));
}

void cvl_Object_Carmody_1_Afterchat_Alarm_0(CInstance*, CInstance*) { Create(0, 0, obj::Carmody_2_Chat); }

// The bar points at the target; its turned mask decides whom it touches.
void cvl_Object_Carmody_1_Afterchat_Collision_Object_Step_0(CInstance* self, CInstance*) {
  Set(self, varref::image_angle,
      PointDirection(Get(self, varref::x), Get(self, varref::y), TargetGet(obj::Carmody_1_Afterchat, varref::x),
                     TargetGet(obj::Carmody_1_Afterchat, varref::y)));
}

void cvl_Object_Carmody_1_Afterchat_Collision_Object_Collision_74(CInstance*, CInstance* other) {
  Set(other, varref::visible, 1);
}
