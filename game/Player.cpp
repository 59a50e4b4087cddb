// The first-person walker: its start values, its three step events (keys, look, thrust, sliding,
// steps, walls, gravity and landing, the fall out of the world, the automatic walk, gamepad buttons
// as keys, stick turning), its collisions, its alarm, its key presses and the drawing of its model.
#include "game/GameCode.h"
#include "game/PlayerModel.h"
#include "game/Runtime.h"

using namespace game;

namespace {

constexpr int32_t kGamepadFace1 = 32769, kGamepadFace3 = 32771, kAxisLeftH = 32785, kAxisLeftV = 32786;
constexpr int32_t kEnter = 13, kSpace = 32, kTalk = 69;
constexpr double kTalkReach = 48, kPortalReach = 128;

// A movement key in the form the thrust tests take: its value truncated above 0.
bool Held(double key) { return std::trunc(key) > 0; }

double Median(CInstance* self, double a, double b, double c) { return Call(self, fnref::median, {a, b, c}); }

void GetKeys(CInstance* self) {
  SValue result = CodeValue_Undefined();
  cvl_Script_get_keys(self, self, &result, 0, nullptr);
  Value_Free(&result);
}

void SetFeet(CInstance* self, double z) {
  SetSlot(self, islot::z, z);
  SetSlot(self, islot::zbottom, z);
  SetSlot(self, islot::ztop, z + Slot(self, islot::zheight));
}

// Adds a thrust vector of length `accel` in `angle` (negated when `sign` is -1), then clamps each
// axis on its own.
void Thrust(CInstance* self, double angle, double sign) {
  const double accel = Slot(self, islot::accel), limit = Slot(self, islot::movespeedmax);
  const double xs = Slot(self, islot::xspeed) + sign * LengthdirX(accel, angle);
  SetSlot(self, islot::xspeed, Median(self, -limit, limit, xs));
  const double ys = Slot(self, islot::yspeed) + sign * LengthdirY(accel, angle);
  SetSlot(self, islot::yspeed, Median(self, -limit, limit, ys));
}

// Moves along one axis: a wall lower than 8 above the feet is stepped onto; a higher one stops the
// axis and puts the player back.
void MoveAxis(CInstance* self, bool alongX) {
  const int32_t speedSlot = alongX ? islot::xspeed : islot::yspeed;
  const int32_t posRef = alongX ? varref::x : varref::y;
  const double speed = Slot(self, speedSlot);
  if (!Gt(std::fabs(speed), 0)) return;
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  const double touch = CollideCheck(self, alongX ? x + speed : x, alongX ? y : y + speed, Slot(self, islot::zbottom),
                                    Slot(self, islot::ztop));
  SetSlot(self, islot::touch, touch);
  if (Truth(touch)) {
    const double wallTop = TargetSlot(static_cast<int32_t>(std::trunc(touch)), islot::ztop);
    if (Lt(std::fabs(Slot(self, islot::zbottom) - wallTop), 8)) {
      SetFeet(self, wallTop);
      Set(self, posRef, Get(self, posRef) + speed);
    } else {
      Set(self, posRef, Get(self, alongX ? varref::xprevious : varref::yprevious));
      SetSlot(self, speedSlot, 0);
    }
  } else {
    Set(self, posRef, Get(self, posRef) + speed);
  }
}

void Vertical(CInstance* self) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  double zspeed = Slot(self, islot::zspeed);
  const double zheight = Slot(self, islot::zheight);
  const double below =
      CollideCheck(self, x, y, Slot(self, islot::zbottom) - 1 + zspeed, Slot(self, islot::ztop) - 1 + zspeed);
  if (Truth(below)) {
    if (Lt(zspeed, 0)) {
      // Settle onto the surface one unit at a time.
      while (!Truth(CollideCheck(self, x, y, Slot(self, islot::zbottom) - 1, Slot(self, islot::ztop) - 1))) {
        SetFeet(self, Slot(self, islot::z) - 1);
      }
      // Only a fall at full speed sounds: the tolerance itself is the bound here.
      if (std::fabs(Slot(self, islot::terminalvelocity) + zspeed) < GameLink_Epsilon()) {
        Call(self, fnref::audio_play_sound, {snd::snd_landing, 10, 0});
      }
      if (!Held(Slot(self, islot::k_u)) && !Held(Slot(self, islot::k_l)) && !Held(Slot(self, islot::k_r)) &&
          !Held(Slot(self, islot::k_d))) {
        SetSlot(self, islot::xspeed, 0);
        SetSlot(self, islot::yspeed, 0);
      }
    }
    SetSlot(self, islot::zspeed, 0);
    const double xs = Slot(self, islot::xspeed), ys = Slot(self, islot::yspeed);
    if (Gt(std::fabs(xs), 0) || Gt(std::fabs(ys), 0)) {
      const double bob = Slot(self, islot::bobstep) + 4 * (xs + ys);
      SetSlot(self, islot::bobstep, bob);
      SetSlot(self, islot::zdelta, LengthdirY(2, bob) + zheight * 0.8);
    }
  } else {
    SetSlot(self, islot::z, Slot(self, islot::z) + zspeed);
    zspeed = Call(self, fnref::max, {-Slot(self, islot::terminalvelocity), zspeed - Slot(self, islot::zgravity)});
    SetSlot(self, islot::zspeed, zspeed);
    SetSlot(self, islot::zdelta, zspeed * -0.25 + zheight * 0.8);
  }
}

void MouseLook(CInstance* self) {
  const double w = Call(self, fnref::window_get_width), mx = Call(self, fnref::window_mouse_get_x);
  const double halfW = std::trunc(std::trunc(w) / 2);
  Set(self, varref::direction, Get(self, varref::direction) + (halfW - mx) / 3 * 0.8);
  const double h = Call(self, fnref::window_get_height), my = Call(self, fnref::window_mouse_get_y);
  const double halfH = std::trunc(std::trunc(h) / 2);
  SetSlot(self, islot::ztilt, Median(self, -90, 90, Slot(self, islot::ztilt) + (halfH - my) * -0.24));
  const double w2 = Call(self, fnref::window_get_width), h2 = Call(self, fnref::window_get_height);
  Call(self, fnref::window_mouse_set, {std::trunc(std::trunc(w2) / 2), std::trunc(std::trunc(h2) / 2)});
}

void Control(CInstance* self) {
  if (Truth(Slot(self, islot::mouse))) MouseLook(self);
  SetSlot(self, islot::xspeed, Slot(self, islot::xspeed) * 0.92);
  SetSlot(self, islot::yspeed, Slot(self, islot::yspeed) * 0.92);
  const double direction = Get(self, varref::direction);
  const bool stickForward = Lt(Call(self, fnref::gamepad_axis_value, {0, kAxisLeftV}), 0);
  if (Held(Slot(self, islot::k_u)) != stickForward) Thrust(self, direction, 1);
  const bool stickBack = Gt(Call(self, fnref::gamepad_axis_value, {0, kAxisLeftV}), 0);
  if (Held(Slot(self, islot::k_d)) != stickBack) Thrust(self, direction, -1);
  if (Truth(Slot(self, islot::k_l))) Thrust(self, direction + 90, 1);
  if (Truth(Slot(self, islot::k_r))) Thrust(self, direction - 90, 1);
  MoveAxis(self, true);
  MoveAxis(self, false);
  Vertical(self);
}

// Walks 3 units a step on each axis towards the target, through walls.
void AutoWalk(CInstance* self) {
  const double tx = Slot(self, islot::postomovex), ty = Slot(self, islot::postomovey);
  if (Lt(Get(self, varref::x), tx)) Set(self, varref::x, Get(self, varref::x) + 3);
  if (Gt(Get(self, varref::x), tx)) Set(self, varref::x, Get(self, varref::x) - 3);
  if (Lt(Get(self, varref::y), ty)) Set(self, varref::y, Get(self, varref::y) + 3);
  if (Gt(Get(self, varref::y), ty)) Set(self, varref::y, Get(self, varref::y) - 3);
}

void PadKeys(CInstance* self) {
  if (Truth(Call(self, fnref::gamepad_button_check_pressed, {0, kGamepadFace1}))) {
    Call(self, fnref::keyboard_key_press, {kEnter});
    Call(self, fnref::keyboard_key_press, {kSpace});
  }
  if (Truth(Call(self, fnref::gamepad_button_check_released, {0, kGamepadFace1}))) {
    Call(self, fnref::keyboard_key_release, {kEnter});
    Call(self, fnref::keyboard_key_release, {kSpace});
  }
  if (Truth(Call(self, fnref::gamepad_button_check_pressed, {0, kGamepadFace3}))) {
    Call(self, fnref::keyboard_key_press, {kTalk});
  }
  if (Truth(Call(self, fnref::gamepad_button_check_released, {0, kGamepadFace3}))) {
    Call(self, fnref::keyboard_key_release, {kTalk});
  }
}

// User event `event` of the nearest instance of `parent` when it stands within the talk reach.
void TalkTo(CInstance* self, int32_t parent, int32_t event) {
  if (!Exists(self, parent)) return;
  const double nearest = Call(self, fnref::instance_nearest, {Get(self, varref::x), Get(self, varref::y), parent});
  const int32_t id = static_cast<int32_t>(std::trunc(nearest));
  const double distance = Call(self, fnref::distance_to_point, {TargetGet(id, varref::x), TargetGet(id, varref::y)});
  if (!Lt(distance, kTalkReach)) return;
  CInstance* talker = GameLink_FindById(id);
  if (talker == nullptr) return;
  SValue arg = CodeValue_Undefined(), result = CodeValue_Undefined();
  CodeValue_SetReal(&arg, event);
  GameLink_Call(FnId(fnref::event_user), &result, talker, self, 1, &arg);
  Value_Free(&result);
}

}  // namespace

void cvl_Object_obj_player_Create_0(CInstance* self, CInstance*) {
  SetSlot(self, islot::z, 0);
  SetSlot(self, islot::zheight, 30);
  SetSlot(self, islot::ztop, Slot(self, islot::z) + Slot(self, islot::zheight));
  SetSlot(self, islot::zbottom, Slot(self, islot::z));
  SetSlot(self, islot::zdelta, Slot(self, islot::zheight) * 0.8);
  SetSlot(self, islot::bobstep, 0);
  Set(self, varref::direction, 0);
  SetSlot(self, islot::moddir, 270);
  SetSlot(self, islot::ztilt, 0);
  SetSlot(self, islot::mouse, 1);
  GetKeys(self);
  SetSlot(self, islot::xspeed, 0);
  SetSlot(self, islot::yspeed, 0);
  SetSlot(self, islot::zspeed, 0);
  SetSlot(self, islot::zgravity, 0.25);
  SetSlot(self, islot::movespeedmax, 4);
  SetSlot(self, islot::terminalvelocity, 8);
  SetSlot(self, islot::accel, 0.24);
  PlayerModelCreate(boxmodel::RunnerHost(), self);
  if (!Exists(self, obj::obj_camera)) Create(Get(self, varref::x), Get(self, varref::y), obj::obj_camera);
  SetSlot(self, islot::canmove, 1);
  SetSlot(self, islot::movetopos, 0);
  SetSlot(self, islot::postomovex, 0);
  SetSlot(self, islot::postomovey, 0);
  Set(self, varref::x, Global(gslot::spawnx));
  Set(self, varref::y, Global(gslot::spawny));
}

void cvl_Object_obj_player_Alarm_0(CInstance* self, CInstance*) { Set(self, varref::sprite_index, spr::spr_decomask1); }

void cvl_Object_obj_player_Step_1(CInstance* self, CInstance*) { GetKeys(self); }

void cvl_Object_obj_player_Step_0(CInstance* self, CInstance*) {
  SetSlot(self, islot::moddir, Get(self, varref::direction) + 270);
  if (Eq(Slot(self, islot::canmove), 1)) Control(self);
  if (Lt(Slot(self, islot::z), -1000)) {
    Call(self, fnref::audio_play_sound, {snd::snd_die, 10, 0});
    GameLink_SetTargetReal(obj::Persistant_Object, VarId(varref::alarm), 1, 1);
    Call(self, fnref::room_restart);
  }
  PlayerModelStep(boxmodel::RunnerHost(), self);
  if (Eq(Slot(self, islot::movetopos), 1)) AutoWalk(self);
  PadKeys(self);
  if (Eq(Slot(self, islot::canmove), 1)) {
    const double v = Call(self, fnref::gamepad_axis_value, {0, kAxisLeftH});
    if (Gt(std::fabs(v), 0)) {
      Set(self, varref::direction,
          Get(self, varref::direction) + Call(self, fnref::gamepad_axis_value, {0, kAxisLeftH}) * -4);
    }
  }
}

void cvl_Object_obj_player_Step_2(CInstance* self, CInstance*) {
  SetSlot(self, islot::ztop, Slot(self, islot::z) + Slot(self, islot::zheight));
  SetSlot(self, islot::zbottom, Slot(self, islot::z));
}

void cvl_Object_obj_player_Collision_89(CInstance* self, CInstance* other) {
  const double room = Get(self, varref::room);
  bool open = true;
  if (Eq(room, 1)) {
    open = Lt(Call(self, fnref::distance_to_object, {obj::Quillamine_1}), kPortalReach);
  } else if (Eq(room, 2)) {
    open = Lt(Call(self, fnref::distance_to_object, {obj::Quillamine_Guidance}), kPortalReach);
  }
  if (!open) return;
  Call(self, fnref::room_goto, {Slot(other, islot::roomto)});
  SetGlobal(gslot::spawnx, Slot(other, islot::sx));
  SetGlobal(gslot::spawny, Slot(other, islot::sy));
}

void cvl_Object_obj_player_Collision_65(CInstance* self, CInstance*) {
  Set(self, varref::sprite_index, -1);
  GameLink_SetTargetReal(static_cast<int32_t>(Get(self, varref::id)), VarId(varref::alarm), 0, 1);
}

void cvl_Object_obj_player_Collision_32(CInstance* self, CInstance*) {
  Set(self, varref::y, Get(self, varref::yprevious));
}
void cvl_Object_obj_player_Collision_31(CInstance* self, CInstance*) {
  Set(self, varref::x, Get(self, varref::xprevious));
}

void cvl_Object_obj_player_Draw_0(CInstance* self, CInstance* other) {
  PlayerModelDraw(boxmodel::RunnerHost(), self, other);
}

void cvl_Object_obj_player_KeyPress_122(CInstance*, CInstance*) { GameLink_Fullscreen(0); }
void cvl_Object_obj_player_KeyPress_82(CInstance* self, CInstance*) { Call(self, fnref::action_current_room, {0}); }

void cvl_Object_obj_player_KeyPress_69(CInstance* self, CInstance*) {
  TalkTo(self, obj::Talker_NPC_Parent, 0);
  TalkTo(self, obj::Talker_NPC_Event1_Parent, 1);
}
