// The eye of the 3-D view: towed `zoom` units behind the player on a heading that follows it, lined
// up with the player's facing while Control is held, kept behind the player as seen from a watched
// character; the wheel and the shoulder triggers zoom, the right stick orbits and tilts.
#include "game/GameCode.h"
#include "game/Runtime.h"

using namespace game;

namespace {

constexpr int32_t kShoulderLB = 32775, kShoulderRB = 32776, kStickR = 32780, kAxisRightH = 32787, kAxisRightV = 32788;
constexpr int32_t kControl = 17;

bool PlayerCanMove() { return Eq(TargetSlot(obj::obj_player, islot::canmove), 1); }

// The limits are tested before the change: odd values step past them.
void ZoomIn() {
  if (PlayerCanMove() && Gt(Global(gslot::zoom), 8)) SetGlobal(gslot::zoom, Global(gslot::zoom) - 2);
}
void ZoomOut() {
  if (PlayerCanMove() && Lt(Global(gslot::zoom), 40)) SetGlobal(gslot::zoom, Global(gslot::zoom) + 2);
}

}  // namespace

void cvl_Object_obj_camera_Create_0(CInstance* self, CInstance*) {
  Set(self, varref::speed, Global(gslot::zoom));
  SetSlot(self, islot::watch, 0);
  SetSlot(self, islot::watchobj, -1);
}

void cvl_Object_obj_camera_Step_1(CInstance* self, CInstance*) { Set(self, varref::speed, Global(gslot::zoom)); }

void cvl_Object_obj_camera_Step_0(CInstance* self, CInstance*) {
  if (Truth(Call(self, fnref::gamepad_button_value, {0, kShoulderRB}))) ZoomIn();
  if (Truth(Call(self, fnref::gamepad_button_value, {0, kShoulderLB}))) ZoomOut();
  if (Lt(Call(self, fnref::gamepad_axis_value, {0, kAxisRightV}), 0) && PlayerCanMove() &&
      Gt(TargetSlot(obj::obj_player, islot::ztilt), -90)) {
    SetSlotOnAll(self, obj::obj_player, islot::ztilt, TargetSlot(obj::obj_player, islot::ztilt) - 2.5);
  }
  if (Gt(Call(self, fnref::gamepad_axis_value, {0, kAxisRightV}), 0) && PlayerCanMove() &&
      Lt(TargetSlot(obj::obj_player, islot::ztilt), 90)) {
    SetSlotOnAll(self, obj::obj_player, islot::ztilt, TargetSlot(obj::obj_player, islot::ztilt) + 2.5);
  }
}

void cvl_Object_obj_camera_Mouse_60(CInstance*, CInstance*) { ZoomIn(); }
void cvl_Object_obj_camera_Mouse_61(CInstance*, CInstance*) { ZoomOut(); }

void cvl_Object_obj_camera_Draw_0(CInstance* self, CInstance*) {
  const double px = TargetGet(obj::obj_player, varref::x), py = TargetGet(obj::obj_player, varref::y);
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  double g;
  const bool control = GameLink_KeyHeld(kControl);
  const bool stick = Truth(Call(self, fnref::gamepad_button_check, {0, kStickR}));
  if (!Eq(Slot(self, islot::watch), 0)) {
    const int32_t watched = static_cast<int32_t>(std::trunc(Slot(self, islot::watchobj)));
    g = PointDirection(px, py, TargetGet(watched, varref::x), TargetGet(watched, varref::y));
  } else if (control != stick) {
    g = TargetGet(obj::obj_player, varref::direction);
  } else if (!PlayerCanMove()) {
    g = PointDirection(x, y, px, py);
  } else {
    g = PointDirection(x, y, px, py) - 5 * Call(self, fnref::gamepad_axis_value, {0, kAxisRightH});
  }
  SetSlot(self, islot::g, g);
  Set(self, varref::direction, g + 180);
  Set(self, varref::x, px);
  Set(self, varref::y, py);
}
