// The invisible story markers: the guide's route markers, the chasing enemy's follow and turn
// markers, the freeze markers and the player's triggers (take control, turn the player, place the
// camera, start a conversation or an enemy, remove themselves).
#include "game/GameCode.h"
#include "game/Runtime.h"

using namespace game;

namespace {

constexpr int32_t kAbandonedHouseExit = 101563;

void StopPlayers(CInstance* self) { SetSlotOnAll(self, obj::obj_player, islot::canmove, 0); }

void WalkTo(CInstance* player, double x, double y) {
  SetSlot(player, islot::postomovex, x);
  SetSlot(player, islot::postomovey, y);
  SetSlot(player, islot::movetopos, 1);
  SetSlot(player, islot::canmove, 0);
  Set(player, varref::direction, PointDirection(Get(player, varref::x), Get(player, varref::y), x, y));
}

void WatchFrom(CInstance* self, int32_t object) {
  SetSlotOnAll(self, obj::obj_camera, islot::watch, 1);
  SetSlotOnAll(self, obj::obj_camera, islot::watchobj, object);
}

void Route(CInstance* self, CInstance* guide, double xmove, double ymove, double moddir) {
  SetSlot(guide, islot::xmove, xmove);
  SetSlot(guide, islot::ymove, ymove);
  SetSlot(guide, islot::moddir, moddir);
  GameLink_Destroy(self);
}

void EnableTamberlin(CInstance* self) {
  SetSlotOnAll(self, obj::Nightmare_Tamberlin, islot::follow, 1);
  SetOnAll(self, obj::Nightmare_Tamberlin, varref::visible, 1);
  GameLink_Destroy(self);
}

// Every player turns to face (x, y) as seen from the first player.
void FacePlayers(CInstance* self, double x, double y) {
  const double d = PointDirection(TargetGet(obj::obj_player, varref::x), TargetGet(obj::obj_player, varref::y), x, y);
  SetOnAll(self, obj::obj_player, varref::direction, d);
}

}  // namespace

// ---- The guide's route ----------------------------------------------------------------------------
void cvl_Object_Quillamine_NPC_Up_Collision_50(CInstance* self, CInstance* other) { Route(self, other, 0, -3, 0); }
void cvl_Object_Quillamine_NPC_Down_Collision_50(CInstance* self, CInstance* other) { Route(self, other, 0, 3, 180); }
void cvl_Object_Quillamine_NPC_Right_Collision_50(CInstance* self, CInstance* other) { Route(self, other, 3, 0, 270); }
void cvl_Object_Quillamine_NPC_Left_Collision_50(CInstance* self, CInstance* other) { Route(self, other, -3, 0, 90); }
void cvl_Object_Quillamine_NPC_Right_Up_Collision_50(CInstance* self, CInstance* other) {
  Route(self, other, 3, -3, -45);
}
void cvl_Object_Quillamine_NPC_Left_Up_Collision_50(CInstance* self, CInstance* other) {
  Route(self, other, -3, -3, 45);
}

// ---- The chasing enemy's markers --------------------------------------------------------------------
void cvl_Object_Tamberlin_Enable_Follow_Collision_70(CInstance* self, CInstance*) { EnableTamberlin(self); }
void cvl_Object_Tamberlin_Enable_Follow_Collision_5(CInstance* self, CInstance*) { EnableTamberlin(self); }

// Stays, and makes a new set of turn markers on every step it is touched.
void cvl_Object_Tamberlin_Disable_Follow_Collision_5(CInstance* self, CInstance*) {
  SetSlotOnAll(self, obj::Nightmare_Tamberlin, islot::follow, 0);
  SetOnAll(self, obj::Nightmare_Tamberlin, varref::direction, Lt(Get(self, varref::x), 2080) ? 90 : 270);
  Create(TargetGet(obj::Nightmare_Tamberlin, varref::x), 2080, obj::Tamberlin_Turn_Right);
  Create(544, 2080, obj::Tamberlin_Turn_Down);
  Create(512, 2240, obj::Tamberlin_Enable_Follow_Tamberlin);
}

void cvl_Object_Tamberlin_Turn_Right_Collision_70(CInstance* self, CInstance* other) {
  Set(other, varref::direction, 0);
  GameLink_Destroy(self);
}
void cvl_Object_Tamberlin_Turn_Down_Collision_70(CInstance* self, CInstance* other) {
  Set(other, varref::direction, 270);
  GameLink_Destroy(self);
}
void cvl_Object_Tamberlin_Enable_Follow_Tamberlin_Collision_70(CInstance* self, CInstance*) {
  SetSlotOnAll(self, obj::Nightmare_Tamberlin, islot::follow, 1);
  GameLink_Destroy(self);
}
void cvl_Object_Tamberlin_Enable_Follow_Tamberlin_Collision_5(CInstance* self, CInstance*) {
  SetSlotOnAll(self, obj::Nightmare_Wrenna, islot::follow, 1);
  SetOnAll(self, obj::Nightmare_Wrenna, varref::visible, 1);
  SetSlotOnAll(self, obj::Nightmare_Wrenna, islot::active, 1);
}

void cvl_Object_Nightmare_Freeze_Collision_33(CInstance*, CInstance* other) {
  SetSlot(other, islot::follow, 0);
  Set(other, varref::speed, 0);
  SetSlot(other, islot::active, 0);
  Set(other, varref::visible, 0);
}

// In the evil forest: the scenery turns, the lesser nightmares go and the player is walked away.
void cvl_Object_Nightmare_Freeze_Collision_5(CInstance* self, CInstance* other) {
  if (!Eq(Get(self, varref::room), rm::Evil_Gloamwood)) return;
  for (int32_t scenery : {obj::Gloamwood_Grass_Object_X256, obj::Gloamwood_Grass_Object,
                          obj::Gloamwood_Wall_Side_Object, obj::Gloamwood_Wall_UpDown_Object,
                          obj::Gloamwood_Wall_Side_Object_X256, obj::Gloamwood_Wall_UpDown_Object_X256}) {
    for (CInstance* piece : Targets(scenery, self)) {
      // The handle is a pointer value: kept as it is, never through a number.
      if (SValue* texture = SlotValue(piece, islot::my_tex)) {
        CallInto(self, fnref::background_get_texture, {bg::Nightmare_Skin}, texture);
      }
    }
  }
  DestroyAll(self, obj::Generic_Nightmare);
  WalkTo(other, 5344, 1696);
  DestroyAll(self, obj::Nightmare_Freeze);
  GameLink_Destroy(self);
}

// ---- The player's triggers --------------------------------------------------------------------------
void cvl_Object_Canmove_Equals_Zero_Collision_5(CInstance* self, CInstance* other) {
  SetSlot(other, islot::canmove, 0);
  GameLink_Destroy(self);
}

void cvl_Object_Player_Enter_Brightmere_Collision_5(CInstance* self, CInstance* other) {
  WalkTo(other, 1888, 3104);
  WatchFrom(self, obj::Ashmane_1);
  GameLink_Destroy(self);
}

// The first of the line that is touched removes the whole line.
void cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5(CInstance* self, CInstance* other) {
  WalkTo(other, 1120, 1408);
  DestroyAll(self, obj::Trigger_Move_To_Quillamine_Pos_1);
  GameLink_Destroy(self);
}

void cvl_Object_Trigger_Quillamine_1_Collision_5(CInstance* self, CInstance* other) {
  Set(other, varref::direction, 0);
  SetSlotOnAll(self, obj::Quillamine_1, islot::move, 1);
  WatchFrom(self, obj::Quillamine_1);
  GameLink_Destroy(self);
}

void cvl_Object_Trigger_Ashmane_Chat_Collision_5(CInstance* self, CInstance* other) {
  Set(other, varref::direction, 180);
  SetSlotOnAll(self, obj::obj_camera, islot::watch, 0);
  SetSlot(other, islot::movetopos, 0);
  Create(0, 0, obj::Ashmane_1_Chat);
  GameLink_Destroy(self);
}

// Stays; the discovery flag keeps it from firing twice in one game.
void cvl_Object_Tigger_Discovery_Chat_Collision_5(CInstance* self, CInstance*) {
  if (!Eq(Global(gslot::pastaon), 0)) return;
  SetGlobal(gslot::pastaon, 1);
  SetSlotOnAll(self, kAbandonedHouseExit, islot::roomto, rm::Evil_Brightmere);
  StopPlayers(self);
  Create(0, 0, obj::Discovery_Chat);
}

void cvl_Object_Trigger_Carmody_3_Collision_5(CInstance* self, CInstance* other) {
  Set(other, varref::direction, 180);
  WatchFrom(self, obj::Carmody_3);
  Create(0, 0, obj::Carmody_1_Chat);
  GameLink_Destroy(self);
}

void cvl_Object_Trigger_Gloamwood_1_Collision_5(CInstance* self, CInstance*) {
  StopPlayers(self);
  Create(0, 0, obj::Gloamwood_1_Chat);
  DestroyAll(self, obj::Trigger_Gloamwood_1);
}

void cvl_Object_Trigger_Gloamwood_2_Collision_5(CInstance* self, CInstance*) {
  StopPlayers(self);
  Create(0, 0, obj::Gloamwood_2_Chat);
  DestroyAll(self, obj::Trigger_Gloamwood_2);
}

void cvl_Object_Trigger_Briarbud_Access_Denied_Collision_5(CInstance* self, CInstance* other) {
  StopPlayers(self);
  Create(0, 0, obj::Briarbud_Access_Denied);
  Set(other, varref::y, Get(other, varref::yprevious));
  Create(Get(self, varref::x), Get(self, varref::y) + 63, obj::Wall_Invisible_Horizontal_Object);
  GameLink_Destroy(self);
}

void cvl_Object_Trigger_Nightmare_Ashmane_Chat_Collision_5(CInstance* self, CInstance*) {
  StopPlayers(self);
  Create(0, 0, obj::Nightmare_Ashmane_Chat);
  GameLink_Destroy(self);
}

void cvl_Object_Trigger_Nightmare_Castrel_Collision_5(CInstance* self, CInstance*) {
  StopPlayers(self);
  FacePlayers(self, 1888, 2816);
  Create(1888, 2624, obj::Nightmare_Castrel);
  WatchFrom(self, obj::Nightmare_Castrel);
  DestroyAll(self, obj::Trigger_Nightmare_Castrel);
}

void cvl_Object_Trigger_Nightmare_Lissel_Collision_5(CInstance* self, CInstance*) {
  StopPlayers(self);
  FacePlayers(self, 1856, 3296);
  Create(1856, 3296, obj::Nightmare_Lissel);
  WatchFrom(self, obj::Nightmare_Lissel);
  DestroyAll(self, obj::Trigger_Nightmare_Lissel);
}

// Fires only with the guide within 128 of a player.
void cvl_Object_Trigger_Carmody_1_Collision_5(CInstance* self, CInstance*) {
  for (CInstance* player : Targets(obj::obj_player, self)) {
    if (!Lt(Call(player, fnref::distance_to_object, {obj::Quillamine_Guidance}), 128)) continue;
    SetSlot(player, islot::canmove, 0);
    WatchFrom(self, obj::Quillamine_Guidance);
    Create(0, 0, obj::Quillamine_2_Chat);
    DestroyAll(self, obj::Trigger_Carmody_1);
  }
}
