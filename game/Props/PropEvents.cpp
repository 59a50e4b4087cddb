// The props' events. Draw is the kit's renderer with the prop profile, Step the kit's timeline; what
// each prop adds (the well's count of eaten tables and its talk, a table eaten, the gem and the crank
// taken and kept taken) is here.
#include "game/GameCode.h"
#include "game/Props/Props.h"
#include "game/Runtime.h"
#include "game/Talk/Talk.h"

using namespace game;
using props::Prop;
using props::PropCreate;
using props::PropDraw;
using props::PropStepEvent;

namespace {

// Where the award for six eaten tables shows.
constexpr double kAwardX = 224, kAwardY = 272;
constexpr double kTablesInTown = 6;
constexpr int32_t kVoiceStoppedByTables = 45;

// The solid prop's answer to the player walking in: back where it stood in the previous step.
void PutBack(CInstance* player) {
  Set(player, varref::x, Get(player, varref::xprevious));
  Set(player, varref::y, Get(player, varref::yprevious));
}

// Picking up the gem or the crank: the player stops, the flag is set, the conversation opens and the
// prop goes. The instance stays valid until the removal pass, so nothing after the destroy faults.
void Take(CInstance* self, int32_t flag, int32_t chat) {
  SetSlotOnAll(self, obj::obj_player, islot::canmove, 0);
  SetGlobal(flag, 1);
  talk::Start(self, chat, 0);
  GameLink_Destroy(self);
}

// A voice clip the tables cut short when touched.
void StopVoice(CInstance* self) {
  if (Truth(Call(self, fnref::audio_is_playing, {kVoiceStoppedByTables}))) {
    Call(self, fnref::audio_stop_sound, {kVoiceStoppedByTables});
  }
}

}  // namespace

// ---- Well ----------------------------------------------------------------------------------------
void cvl_Object_Well_Object_Create_0(CInstance* self, CInstance*) { PropCreate(Prop::Well, self); }
void cvl_Object_Well_Object_Step_0(CInstance* self, CInstance*) {
  PropStepEvent(self);
  if (Eq(Global(gslot::trufflesnoute), 0) && Eq(Slot(self, islot::eaten), kTablesInTown)) {
    Create(kAwardX, kAwardY, obj::Ach_Truffle_Snout_Object);
    SetGlobal(gslot::trufflesnoute, 1);
  }
}
void cvl_Object_Well_Object_Collision_5(CInstance*, CInstance* other) { PutBack(other); }
void cvl_Object_Well_Object_Other_10(CInstance* self, CInstance*) {
  // The player stops while the conversation is open; a second talk while it is open adds none.
  if (Eq(Global(gslot::haveCRANK), 0)) {
    talk::Start(self, obj::Well_NoCRANK, talk::kStopPlayer | talk::kOnlyOne);
  } else if (Eq(Global(gslot::havekey), 0)) {
    talk::Start(self, obj::Well_CRANK, talk::kStopPlayer | talk::kOnlyOne);
  }
}
void cvl_Object_Well_Object_Draw_0(CInstance* self, CInstance* other) { PropDraw(Prop::Well, self, other); }

// ---- Table ---------------------------------------------------------------------------------------
void cvl_Object_Table_Create_0(CInstance* self, CInstance*) { PropCreate(Prop::Table, self); }
void cvl_Object_Table_Step_0(CInstance* self, CInstance*) { PropStepEvent(self); }
// The runner's solid pass has already put the player back.
void cvl_Object_Table_Collision_5(CInstance* self, CInstance*) { StopVoice(self); }
// Eaten: the well counts it (with no well in the room nothing is counted and nothing is raised), an
// eaten table takes its place, and the table goes, still valid until the removal pass.
void cvl_Object_Table_Other_10(CInstance* self, CInstance*) {
  if (Exists(self, obj::Well_Object)) {
    const double eaten = TargetSlot(obj::Well_Object, islot::eaten) + 1;
    SetSlotOnAll(self, obj::Well_Object, islot::eaten, eaten);
  }
  Create(Get(self, varref::x), Get(self, varref::y), obj::Table_Eaten);
  GameLink_Destroy(self);
}
void cvl_Object_Table_Draw_0(CInstance* self, CInstance* other) { PropDraw(Prop::Table, self, other); }

// ---- Eaten table ---------------------------------------------------------------------------------
void cvl_Object_Table_Eaten_Create_0(CInstance* self, CInstance*) { PropCreate(Prop::TableEaten, self); }
void cvl_Object_Table_Eaten_Step_0(CInstance* self, CInstance*) { PropStepEvent(self); }
void cvl_Object_Table_Eaten_Collision_5(CInstance* self, CInstance*) { StopVoice(self); }
void cvl_Object_Table_Eaten_Draw_0(CInstance* self, CInstance* other) { PropDraw(Prop::TableEaten, self, other); }

// ---- Clothesline ---------------------------------------------------------------------------------
void cvl_Object_Clothesline_Decor_Create_0(CInstance* self, CInstance*) { PropCreate(Prop::Clothesline, self); }
void cvl_Object_Clothesline_Decor_Step_0(CInstance* self, CInstance*) { PropStepEvent(self); }
void cvl_Object_Clothesline_Decor_Draw_0(CInstance* self, CInstance* other) {
  PropDraw(Prop::Clothesline, self, other);
}

// ---- Red gem -------------------------------------------------------------------------------------
// A gem already taken writes its model and only then goes.
void cvl_Object_Red_Gem_Create_0(CInstance* self, CInstance*) {
  PropCreate(Prop::RedGem, self);
  if (Eq(Global(gslot::havegem), 1)) GameLink_Destroy(self);
}
void cvl_Object_Red_Gem_Step_0(CInstance* self, CInstance*) { PropStepEvent(self); }
void cvl_Object_Red_Gem_Other_10(CInstance* self, CInstance*) { Take(self, gslot::havegem, obj::Find_Gem); }
void cvl_Object_Red_Gem_Draw_0(CInstance* self, CInstance* other) { PropDraw(Prop::RedGem, self, other); }

// ---- Crank ---------------------------------------------------------------------------------------
// A crank already taken goes first and writes its model all the same.
void cvl_Object_The_CRANK_Create_0(CInstance* self, CInstance*) {
  if (Eq(Global(gslot::haveCRANK), 1)) GameLink_Destroy(self);
  PropCreate(Prop::Crank, self);
}
// The crank draws its model in the step pass as well as in the draw pass; it has no timeline step.
void cvl_Object_The_CRANK_Step_0(CInstance* self, CInstance* other) { PropDraw(Prop::Crank, self, other); }
void cvl_Object_The_CRANK_Other_10(CInstance* self, CInstance*) { Take(self, gslot::haveCRANK, obj::Find_CRANK); }
void cvl_Object_The_CRANK_Draw_0(CInstance* self, CInstance* other) { PropDraw(Prop::Crank, self, other); }
