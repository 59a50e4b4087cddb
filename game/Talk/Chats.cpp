// The game's conversations: each one's look, the lines that differ from the common stop rule, the
// additions of its events and its end, whose effects keep their order (some orders show: a write that
// can stop the game comes after the writes before it, a position is read before its owner goes).
#include <array>
#include <cmath>

#include "game/Award.h"
#include "game/GameCode.h"
#include "game/Runtime.h"
#include "game/Talk/Talk.h"

using namespace game;
using talk::Chat;
using talk::Form;
using talk::StopRule;

namespace {

constexpr int32_t kRed = 255, kDarkRed = 128;
constexpr int32_t kFallenLog = 100837, kForestWall = 100857;

bool PlayingSound(CInstance* self, int32_t sound) { return Truth(Call(self, fnref::audio_is_playing, {sound})); }
void StopIfPlaying(CInstance* self, int32_t sound) {
  if (PlayingSound(self, sound)) Call(self, fnref::audio_stop_sound, {sound});
}
void FreePlayer(CInstance* self) { SetSlotOnAll(self, obj::obj_player, islot::canmove, 1); }
void StopPlayer(CInstance* self) { SetSlotOnAll(self, obj::obj_player, islot::canmove, 0); }
void Watch(CInstance* self, double on) { SetSlotOnAll(self, obj::obj_camera, islot::watch, on); }
void DestroySelf(CInstance* self) { GameLink_Destroy(self); }
// A built-in variable written on every instance of an object, as compiled code writes one: with no
// instance to write, the run time stops the game.
void SetBuiltinOn(int32_t target, int32_t varRef, double value) {
  GameLink_SetTargetReal(target, VarId(varRef), ARRAY_INDEX_NONE, value);
}

// The common end: the last clip, the player freed, the box gone.
template <int32_t kClip>
void StopFreeEnd(CInstance* self) {
  StopIfPlaying(self, kClip);
  FreePlayer(self);
  DestroySelf(self);
}
template <int32_t kClip>
void FreeStopEnd(CInstance* self) {
  FreePlayer(self);
  StopIfPlaying(self, kClip);
  DestroySelf(self);
}
void FreeEnd(CInstance* self) {
  FreePlayer(self);
  DestroySelf(self);
}

// ---- The enemies and death ----------------------------------------------------------------------
void TamberlinEnd(CInstance* self) {
  SetSlotOnAll(self, obj::Nightmare_Tamberlin, islot::active, 1);
  SetSlotOnAll(self, obj::Nightmare_Tamberlin, islot::follow, 1);
  SetBuiltinOn(obj::Nightmare_Tamberlin, varref::speed, 4);
  StopIfPlaying(self, snd::Tamberlin_4);
  FreePlayer(self);
  DestroySelf(self);
}
template <int32_t kClip>
void WatchedEnemyEnd(CInstance* self) {
  StopIfPlaying(self, kClip);
  Watch(self, 0);
  FreePlayer(self);
  DestroySelf(self);
}

// The player's body turns to the nightmare skin (its head too); the model draws from its own table,
// so nothing shows it.
void DeathCreate(CInstance* self) {
  AwardOnce(gslot::youdied, obj::Ach_You_Died_Object);
  for (int32_t slot :
       {islot::tex_fawnling_neck, islot::tex_fawnling_head, islot::tex_fawnling_head_hide_other_faces,
        islot::tex_fawnling_front_right_leg, islot::tex_fawnling_front_left_leg, islot::tex_fawnling_back_left_leg,
        islot::tex_fawnling_back_right_leg, islot::tex_fawnling_body}) {
    SetSlotOnAll(self, obj::obj_player, slot, bg::Nightmare_Skin);
  }
}
double DeathStep(CInstance* self) { return Eq(Slot(self, islot::part), 1) ? 0.1 : 0.5; }
// Until a room sets the checkpoint, this is room 0.
void DeathEnd(CInstance* self) { Call(self, fnref::room_goto, {Global(gslot::checkpointroom)}); }

// ---- Places -------------------------------------------------------------------------------------
constexpr StopRule kDiscoveryStops[] = {
    {5, snd::Town_Melody, true}, {6, snd::Briar_Bud_33, false}, {8, snd::Briar_Bud_34, true}};
int32_t DiscoveryColour(CInstance* self) { return Slot(self, islot::part) - 5 >= -GameLink_Epsilon() ? kDarkRed : 0; }
void DiscoveryLine(CInstance* self, int32_t part) {
  if (part != 5) return;
  AwardOnce(gslot::bleachedribs, obj::Ach_Bleached_Ribs_Object);
  Set(self, varref::sprite_index, spr::Chatbox_Maroon);
}

// ---- Items and the well -------------------------------------------------------------------------
void WellCrankLine(CInstance*, int32_t part) {
  if (part == 2) SetGlobal(gslot::havekey, 1);
}

// ---- The guide ----------------------------------------------------------------------------------
void Quillamine1End(CInstance* self) {
  SetSlotOnAll(self, obj::Quillamine_1, islot::briartalk, 1);
  SetSlotOnAll(self, obj::Quillamine_1, islot::move, 1);
  SetBuiltinOn(obj::Quillamine_1, varref::direction, 0);
  FreePlayer(self);
  Watch(self, 0);
  SetSlotOnAll(self, obj::obj_player, islot::movetopos, 0);
  DestroySelf(self);
}
// Stays hidden and keeps taking Space: it has no line past its last.
void Quillamine2End(CInstance* self) {
  StopIfPlaying(self, snd::Quillamine_19_Snd);
  SetBuiltinOn(kFallenLog, varref::hspeed, 2);
  Set(self, varref::visible, 0);
}
void Quillamine22End(CInstance* self) {
  StopIfPlaying(self, snd::Quillamine_20_Snd);
  Set(self, varref::visible, 0);
  GameLink_SetTargetReal(static_cast<int32_t>(Get(self, varref::id)), VarId(varref::alarm), 0, 60);
}
// Without a guidance the idle guide stands at (0, 0).
void Quillamine23End(CInstance* self) {
  const double gx = TargetGet(obj::Quillamine_Guidance, varref::x), gy = TargetGet(obj::Quillamine_Guidance, varref::y);
  Create(gx, gy, obj::Quillamine_Idle);
  Watch(self, 0);
  FreePlayer(self);
  Create(352, 1568, obj::Carmody_1);
  DestroyAll(self, kForestWall);
  DestroyAll(self, obj::Quillamine_Guidance);
  StopIfPlaying(self, snd::Quillamine_22_Snd);
  DestroySelf(self);
}
void AfterOmbrisaEnd(CInstance* self) {
  SetGlobal(gslot::spawnx, 576);
  SetGlobal(gslot::spawny, 32);
  StopIfPlaying(self, snd::Quillamine_15_Snd);
  Call(self, fnref::room_goto, {rm::Gloamwood_Forest_Post_Ombrisa});
  DestroySelf(self);
}
void Quillamine3End(CInstance* self) {
  StopIfPlaying(self, snd::Quillamine_24_Snd);
  SetBuiltinOn(obj::obj_player, varref::speed, 2);
  SetSlotOnAll(self, obj::Quillamine_4, islot::moddir, 270);
  SetBuiltinOn(obj::Quillamine_4, varref::hspeed, 2);
  DestroySelf(self);
}

// ---- The town -----------------------------------------------------------------------------------
void Castrel2End(CInstance* self) {
  StopIfPlaying(self, snd::Castrel_9);
  SetBuiltinOn(obj::Castrel_1_Object, varref::sprite_index, spr::Wall_Vertical_X64);
  SetBuiltinOn(obj::Castrel_1_Object, varref::vspeed, 3);
  FreePlayer(self);
  SetGlobal(gslot::gavegem, 1);
  DestroySelf(self);
}
void Ashmane1End(CInstance* self) {
  FreePlayer(self);
  SetGlobal(gslot::enteredbright, 1);
  StopIfPlaying(self, snd::Ash_Mane_3);
  DestroySelf(self);
}

// ---- Ombrisa and Carmody ------------------------------------------------------------------------
void Ombrisa1End(CInstance* self) {
  StopIfPlaying(self, snd::Ombrisa_3_Snd);
  const double qx = TargetGet(obj::Quillamine_2, varref::x), qy = TargetGet(obj::Quillamine_2, varref::y);
  Create(qx, qy, obj::Quillamine_3);
  SetSlotOnAll(self, obj::obj_camera, islot::watchobj, obj::Quillamine_3);
  DestroyAll(self, obj::Quillamine_2);
  SetBuiltinOn(obj::Ombrisa_1, varref::vspeed, -3);
  SetSlotOnAll(self, obj::Ombrisa_1, islot::moddir, 0);
  DestroySelf(self);
}
void Carmody1End(CInstance* self) {
  StopIfPlaying(self, snd::Briar_Bud_36);
  Watch(self, 1);
  SetSlotOnAll(self, obj::obj_camera, islot::watchobj, obj::Carmody_1_Afterchat);
  const double cx = TargetGet(obj::Carmody_3, varref::x), cy = TargetGet(obj::Carmody_3, varref::y);
  Create(cx - 40, cy, obj::Carmody_1_Afterchat);
  DestroySelf(self);
}
constexpr StopRule kCarmody2Stops[] = {{3, -1, false}, {4, snd::Carmody_3_Snd, false}};
void Carmody2End(CInstance* self) {
  const double y = TargetGet(obj::Carmody_3, varref::y);
  Create(5824, y, obj::Quillamine_Glimmerhand);
  StopIfPlaying(self, snd::Carmody_4_Snd);
  for (CInstance* g : Targets(obj::Nightmare_Grimwarden, self)) Call(g, fnref::event_user, {0});
  DestroySelf(self);
}
// Ends with the room.
void Carmody3End(CInstance* self) {
  StopIfPlaying(self, snd::Carmody_5_Snd);
  Call(self, fnref::room_goto, {rm::Credits});
}

struct Look {
  int32_t object;
  Form form;
  int32_t font, colour;
  void (*end)(CInstance*);
};

// The game's definitions, built once from the line table.
const std::array<Chat, 35>& Defs() {
  static const std::array<Chat, 35> defs = [] {
    constexpr Look kLooks[] = {
        {obj::Nightmare_Ashmane_Chat, Form::kFirst, 1, kRed, FreeStopEnd<snd::Ash_Mane_4>},
        {obj::Nightmare_Fernwick_Chat, Form::kFirst, 1, kRed, StopFreeEnd<snd::Fern_Wick_4>},
        {obj::Nightmare_Tamberlin_Chat, Form::kFirst, 1, kRed, TamberlinEnd},
        {obj::Nightmare_Castrel_Chat, Form::kFirst, 1, kRed, WatchedEnemyEnd<snd::Castrel_12>},
        {obj::Nightmare_Lissel_Chat, Form::kFirst, 1, kRed, WatchedEnemyEnd<snd::Lissel_5>},
        {obj::Death_Chat, Form::kFirst, 1, kRed, DeathEnd},
        {obj::Discovery_Chat, Form::kFirst, 0, 0, StopFreeEnd<snd::Briar_Bud_35>},
        {obj::Briarbud_Access_Denied, Form::kFirst, 0, kDarkRed, StopFreeEnd<snd::Briar_Bud_40>},
        {obj::Door_Locked_Chat, Form::kFirst, 0, 0, StopFreeEnd<snd::Briar_Bud_23>},
        {obj::Gloamwood_1_Chat, Form::kSecond, 0, 0, StopFreeEnd<snd::Briar_Bud_17>},
        {obj::Gloamwood_2_Chat, Form::kSecond, 0, 0, FreeStopEnd<snd::Briar_Bud_18>},
        {obj::Briarbud_Quillamine_Ignore, Form::kSecond, 0, 0, FreeEnd},
        {obj::Find_Gem, Form::kSecond, 0, 0, StopFreeEnd<snd::Briar_Bud_27>},
        {obj::Find_CRANK, Form::kSecond, 0, 0, StopFreeEnd<snd::Briar_Bud_39>},
        {obj::Well_NoCRANK, Form::kSecond, 0, 0, StopFreeEnd<snd::Briar_Bud_25>},
        {obj::Well_CRANK, Form::kSecond, 0, 0, FreeEnd},
        {obj::Quillamine_1_Chat, Form::kFirst, 0, 0, Quillamine1End},
        {obj::Quillamine_2_Chat, Form::kFirst, 0, 0, Quillamine2End},
        {obj::Quillamine_2_2_Chat, Form::kFirst, 0, 0, Quillamine22End},
        {obj::Quillamine_2_3_Chat, Form::kFirst, 0, 0, Quillamine23End},
        {obj::Quillamine_After_Ombrisa_Chat, Form::kFirst, 0, 0, AfterOmbrisaEnd},
        {obj::Quillamine_3_Chat, Form::kFirst, 0, 0, Quillamine3End},
        {obj::Fernwick_1_Chat, Form::kFirst, 0, 0, StopFreeEnd<snd::Fern_Wick_2>},
        {obj::Castrel_1_Chat, Form::kFirst, 0, 0, StopFreeEnd<snd::Castrel_7>},
        {obj::Castrel_2_Chat, Form::kFirst, 0, 0, Castrel2End},
        {obj::Ashmane_1_Chat, Form::kFirst, 0, 0, Ashmane1End},
        {obj::Tamberlin_1_Chat, Form::kFirst, 0, 0, FreeStopEnd<snd::Tamberlin_2>},
        {obj::Lissel_1_Chat, Form::kPlain, 0, 0, FreeStopEnd<snd::Lissel_1>},
        {obj::Wrenna_1_Chat, Form::kPlain, 0, 0, FreeStopEnd<snd::Wrenna_1>},
        {obj::Wrenna_2_Chat, Form::kPlain, 0, 0, FreeStopEnd<snd::Castrel_10>},
        {obj::Ombrisa_1_Chat, Form::kFirst, 0, 0, Ombrisa1End},
        {obj::Carmody_1_Chat, Form::kFirst, 0, 0, Carmody1End},
        {obj::Carmody_2_Chat, Form::kFirst, 0, 0, Carmody2End},
        {obj::Carmody_3_Chat, Form::kFirst, 0, 0, Carmody3End},
        {obj::Umberlee_1_Chat, Form::kFirst, 0, 0, FreeEnd},
    };
    std::array<Chat, 35> d;
    for (size_t i = 0; i < d.size(); ++i) {
      const Look& k = kLooks[i];
      d[i].object = k.object;
      d[i].lines = talk::LinesOf(k.object);
      d[i].form = k.form;
      d[i].font = k.font;
      d[i].colour = k.colour;
      d[i].end = k.end;
      switch (k.object) {
        case obj::Nightmare_Tamberlin_Chat:
        case obj::Nightmare_Castrel_Chat:
        case obj::Nightmare_Lissel_Chat: d[i].create = StopPlayer; break;
        case obj::Death_Chat:
          d[i].create = DeathCreate;
          d[i].stepOf = DeathStep;
          break;
        case obj::Discovery_Chat:
          d[i].stops = kDiscoveryStops;
          d[i].colourOf = DiscoveryColour;
          d[i].line = DiscoveryLine;
          break;
        case obj::Well_CRANK: d[i].line = WellCrankLine; break;
        case obj::Quillamine_2_2_Chat: d[i].drawOnlyVisible = true; break;
        case obj::Carmody_2_Chat: d[i].stops = kCarmody2Stops; break;
        default: break;
      }
    }
    return d;
  }();
  return defs;
}

const Chat& Def(int32_t object) { return *talk::Find(object); }

}  // namespace

namespace game::talk {

const Chat* Find(int32_t object) {
  for (const Chat& c : Defs()) {
    if (c.object == object) return &c;
  }
  return nullptr;
}

std::span<const Chat> All() { return Defs(); }

}  // namespace game::talk

// ---- The bound events: one line each --------------------------------------------------------------
#define TALK_EVENTS(Name)                                                                                \
  void cvl_Object_##Name##_Create_0(CInstance* self, CInstance*) { talk::Create(self, Def(obj::Name)); } \
  void cvl_Object_##Name##_Draw_0(CInstance* self, CInstance*) { talk::Draw(self, Def(obj::Name)); }     \
  void cvl_Object_##Name##_KeyPress_32(CInstance* self, CInstance*) { talk::Space(self, Def(obj::Name)); }

TALK_EVENTS(Nightmare_Ashmane_Chat)
TALK_EVENTS(Nightmare_Fernwick_Chat)
TALK_EVENTS(Nightmare_Tamberlin_Chat)
TALK_EVENTS(Nightmare_Castrel_Chat)
TALK_EVENTS(Nightmare_Lissel_Chat)
TALK_EVENTS(Death_Chat)
TALK_EVENTS(Discovery_Chat)
TALK_EVENTS(Briarbud_Access_Denied)
TALK_EVENTS(Door_Locked_Chat)
TALK_EVENTS(Gloamwood_1_Chat)
TALK_EVENTS(Gloamwood_2_Chat)
TALK_EVENTS(Briarbud_Quillamine_Ignore)
TALK_EVENTS(Find_Gem)
TALK_EVENTS(Find_CRANK)
TALK_EVENTS(Well_NoCRANK)
TALK_EVENTS(Well_CRANK)
TALK_EVENTS(Quillamine_1_Chat)
TALK_EVENTS(Quillamine_2_Chat)
TALK_EVENTS(Quillamine_2_2_Chat)
TALK_EVENTS(Quillamine_2_3_Chat)
TALK_EVENTS(Quillamine_After_Ombrisa_Chat)
TALK_EVENTS(Quillamine_3_Chat)
TALK_EVENTS(Fernwick_1_Chat)
TALK_EVENTS(Castrel_1_Chat)
TALK_EVENTS(Castrel_2_Chat)
TALK_EVENTS(Ashmane_1_Chat)
TALK_EVENTS(Tamberlin_1_Chat)
TALK_EVENTS(Lissel_1_Chat)
TALK_EVENTS(Wrenna_1_Chat)
TALK_EVENTS(Wrenna_2_Chat)
TALK_EVENTS(Ombrisa_1_Chat)
TALK_EVENTS(Carmody_1_Chat)
TALK_EVENTS(Carmody_2_Chat)
TALK_EVENTS(Carmody_3_Chat)
TALK_EVENTS(Umberlee_1_Chat)

#undef TALK_EVENTS

// Q skips Umberlee's whole talk, whatever line it is on.
void cvl_Object_Umberlee_1_Chat_KeyPress_81(CInstance* self, CInstance*) { FreeEnd(self); }

void cvl_Object_Quillamine_2_2_Chat_Alarm_0(CInstance* self, CInstance*) {
  Create(0, 0, obj::Quillamine_2_3_Chat);
  DestroySelf(self);
}
