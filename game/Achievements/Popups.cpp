// The nine achievement pop-ups: each awards its trophy at creation when someone is logged in, and
// slides its 256 x 64 badge up into the bottom-right corner, rests, slides down and goes. The badge
// is drawn in screen space in the middle of the 3-D frame, so the draw puts the player's view back.
#include "game/GameCode.h"
#include "game/Runtime.h"

using namespace game;

namespace {

SValue* CallScript(CInstance* self, SValue* (*script)(CInstance*, CInstance*, SValue*, int32_t, SValue**),
                   SValue* result, const char* text = nullptr) {
  SValue arg = CodeValue_Undefined();
  SValue* argv[1] = {&arg};
  if (text != nullptr) CodeValue_SetString(&arg, text);
  script(self, self, result, text != nullptr ? 1 : 0, argv);
  Value_Free(&arg);
  return result;
}

void Create(CInstance* self, const char* trophy) {
  SetSlot(self, islot::timer, 0);
  SValue result = CodeValue_Undefined();
  const bool loggedIn = Truth(Real(*CallScript(self, cvl_Script_gj_user_isloggedin, &result)));
  Value_Free(&result);
  if (loggedIn) {
    CallScript(self, cvl_Script_gj_trophy_add, &result, trophy);
    Value_Free(&result);
  }
}

// Up 2 a step for 32 steps, rest, down 2 a step from step 156, gone after step 187's move.
void Step(CInstance* self) {
  const double timer = Slot(self, islot::timer) + 1;
  SetSlot(self, islot::timer, timer);
  if (Lt(timer, 33)) Set(self, varref::y, Get(self, varref::y) - 2);
  if (Gt(timer, 155)) Set(self, varref::y, Get(self, varref::y) + 2);
  if (Eq(timer, 187)) GameLink_Destroy(self);
}

void Draw(CInstance* self) {
  Call(self, fnref::d3d_set_projection_ortho, {0, 0, 480, 272, 0});
  Call(self, fnref::draw_sprite, {Get(self, varref::sprite_index), 0, Get(self, varref::x), Get(self, varref::y)});
  if (!Exists(self, obj::parent_camera)) return;
  for (CInstance* player : Targets(obj::parent_camera, self)) {
    const double x = Get(player, varref::x), y = Get(player, varref::y), direction = Get(player, varref::direction);
    const double z = Slot(player, islot::z), zdelta = Slot(player, islot::zdelta), ztilt = Slot(player, islot::ztilt);
    // In Castrel_House the badge's view is raised by 25 (the game's own draw there is not).
    const double eye = Eq(Get(player, varref::room), rm::Castrel_House) ? z + 25 + zdelta : z + zdelta;
    Call(player, fnref::d3d_set_projection_ext,
         {TargetGet(obj::obj_camera, varref::x), TargetGet(obj::obj_camera, varref::y), eye,
          x + LengthdirX(10, direction), y + LengthdirY(10, direction), z + LengthdirY(10, ztilt) + zdelta, 0, 0, 1, 75,
          1.76, 1, 1000});
    SetGlobal(gslot::cameradirection, direction - 90);
  }
}

}  // namespace

#define POPUP(NAME, TROPHY)                                                                \
  void cvl_Object_##NAME##_Create_0(CInstance* self, CInstance*) { Create(self, TROPHY); } \
  void cvl_Object_##NAME##_Step_0(CInstance* self, CInstance*) { Step(self); }             \
  void cvl_Object_##NAME##_Draw_0(CInstance* self, CInstance*) { Draw(self); }

POPUP(Ach_Truffle_Snout_Object, "92851")
POPUP(Ach_You_Died_Object, "92848")
POPUP(Ach_Bleached_Ribs_Object, "92853")
POPUP(Ach_Cinder_Walker_Object, "92852")
POPUP(Ach_You_Died_Other_Object, "92849")
POPUP(Ach_Stay_Behind_Object, "92847")
POPUP(Ach_Hamlet_Of_Small_Beginnings_Object, "92850")
POPUP(Ach_The_Kitling_From_Home_Object, "92855")
POPUP(Ach_The_Glow_From_Above_Object, "92854")
