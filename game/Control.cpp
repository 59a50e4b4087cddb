// The frame-level bookkeeping objects: the controller (3-D mode, the player if missing, the
// perspective from the camera), the start values of the globals, and the persistent object's keys.
#include "game/Award.h"
#include "game/GameCode.h"
#include "game/Runtime.h"
#include "game/Start.h"

using namespace game;

void game::PlacePlayersAtStart(CInstance* self) {
  for (CInstance* player : Targets(obj::obj_player, self)) {
    Set(player, varref::x, 128);
    Set(player, varref::y, 128);
    SetSlot(player, islot::z, -1);
  }
}

void cvl_Object_CONTROL_Other_4(CInstance* self, CInstance*) {
  Call(self, fnref::d3d_start);
  if (!Exists(self, obj::obj_player)) {
    Create(Get(self, varref::x), Get(self, varref::y), obj::obj_player);
    Create(0, 0, obj::obj_overlay);
  }
}

void cvl_Object_CONTROL_Draw_0(CInstance* self, CInstance*) {
  GameLink_DrawColour(16777215);
  if (!Exists(self, obj::parent_camera)) return;
  for (CInstance* p : Targets(obj::parent_camera, self)) {
    const double px = Get(p, varref::x), py = Get(p, varref::y), dir = Get(p, varref::direction);
    const double z = Slot(p, islot::z), zdelta = Slot(p, islot::zdelta), ztilt = Slot(p, islot::ztilt);
    const double eyeX = TargetGet(obj::obj_camera, varref::x), eyeY = TargetGet(obj::obj_camera, varref::y);
    Call(self, fnref::d3d_set_projection_ext,
         {eyeX, eyeY, z + zdelta, px + LengthdirX(10, dir), py + LengthdirY(10, dir),
          z + LengthdirY(10, ztilt) + zdelta, 0, 0, 1, 75, 1.76, 1, 1000});
  }
}

void cvl_Object_Initialize_Globalvars_Create_0(CInstance* self, CInstance*) {
  SetGlobal(gslot::pastaon, 0);
  SetGlobal(gslot::adandondoorlock, 1);
  SetGlobal(gslot::havegem, 0);
  SetGlobal(gslot::haveCRANK, 0);
  SetGlobal(gslot::spawnx, 64);
  SetGlobal(gslot::spawny, 1408);
  SetGlobal(gslot::enteredbright, 0);
  SetGlobal(gslot::havekey, 0);
  SetGlobal(gslot::gavegem, 0);
  SetGlobal(gslot::zoom, 24);
  Call(self, fnref::display_reset, {0, 1});
  Call(self, fnref::gamepad_set_axis_deadzone, {0, 0.4});
  for (int32_t flag :
       {gslot::staybehind, gslot::youdied, gslot::youdiedother, gslot::hamletofsmallbeginnings, gslot::trufflesnoute,
        gslot::cinderwalker, gslot::bleachedribs, gslot::thekitlingfromhome, gslot::theglowfromabove}) {
    SetGlobal(flag, 0);
  }
}

// The second death achievement, once per game.
void cvl_Object_Persistant_Object_Alarm_1(CInstance*, CInstance*) {
  AwardOnce(gslot::youdiedother, obj::Ach_You_Died_Other_Object);
}

void cvl_Object_Persistant_Object_KeyPress_27(CInstance* self, CInstance*) {
  if (Eq(Call(self, fnref::show_question, {"Would you like to end the game?"}), 1)) GameLink_GameEnd();
}

void cvl_Object_Persistant_Object_KeyPress_13(CInstance* self, CInstance*) {
  if (Eq(Get(self, varref::room), 0)) GameLink_RoomGotoNext();
}
