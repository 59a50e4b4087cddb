// Every conversation of the game, run headless in a room of its scene: "Space until the line changes"
// to the end (or to a line), then the state its end leaves; the line table against the texts; the
// lines whose stored length differs from their text, by what a press does; the ends that stop the
// game when their target is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/Runtime.h"
#include "game/Talk/Talk.h"
#include "runner/Room/Room_Commands.h"
#include "tests/game/GameHarness.h"
#include "tests/game/TalkRecording.h"

namespace {

using namespace gametest;
using talktest::Rec;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;
namespace code = game::code;
namespace snd = game::snd;
namespace talk = game::talk;
namespace varref = game::varref;

// Presses Space until the line changes; answers the presses made.
int32_t Advance(CInstance* chat, CompiledEventFn space) {
  const double part = SlotOf(chat, islot::part);
  int32_t presses = 0;
  while (SlotOf(chat, islot::part) == part && presses < 3) {
    space(chat, chat);
    ++presses;
  }
  return presses;
}

double BuiltinOf(CInstance* i, int32_t varRef) { return i != nullptr ? GameLink_GetReal(i, game::VarId(varRef)) : -1; }
size_t CountOf(int32_t object) { return All(object).size(); }
bool Heard(const std::string& call) {
  return std::find(Rec().audio.begin(), Rec().audio.end(), call) != Rec().audio.end();
}
std::string Stop(int32_t s) { return "stop " + std::to_string(s); }
std::string LastAudio() { return Rec().audio.empty() ? "" : Rec().audio.back(); }

int32_t g_grimwardenEvents = 0;
void CountGrimwardenEvent(CInstance*, CInstance*) { ++g_grimwardenEvents; }

// What the test keeps between the start and the look at the result.
struct Memo {
  double x = 0, y = 0;
  int32_t presses = 0;
  std::vector<double> values;
};

struct Row {
  const char* name;
  int32_t object, room;
  int32_t advances;                                     // -1: every line, so the end runs
  int32_t space;                                        // the code entry of its Space event
  std::function<void(Memo&)> before;                    // after the room starts, before the conversation
  std::function<void(CInstance* chat, Memo&)> started;  // right after its creation
  std::function<void(const Memo&)> check;               // two frames after the last press
};

class TalkEnds : public GameRun {};

TEST_F(TalkEnds, EveryConversationLeavesItsEndsState) {
  g_grimwardenEvents = 0;
  Overrides()[code::cvl_Object_Nightmare_Grimwarden_Other_10] = CountGrimwardenEvent;
  // The guides' own steps move and sound what an end creates: held still, the ends are seen as they left things.
  for (int32_t step : {code::cvl_Object_Quillamine_2_Step_0, code::cvl_Object_Quillamine_3_Step_0,
                       code::cvl_Object_Quillamine_Glimmerhand_Step_0, code::cvl_Object_Carmody_1_Afterchat_Create_0,
                       code::cvl_Object_Carmody_1_Afterchat_Step_0}) {
    Overrides()[step] = [](CInstance*, CInstance*) {};
  }
  auto player = [] { return First(obj::obj_player); };
  auto canmove = [&] { return SlotOf(player(), islot::canmove); };
  auto freed = [&](int32_t object, int32_t lastClip) {
    return [=](const Memo&) {
      EXPECT_EQ(CountOf(object), 0u);
      EXPECT_EQ(canmove(), 1);
      if (lastClip >= 0) {
        EXPECT_EQ(LastAudio(), Stop(lastClip));
      }
    };
  };
  auto watching = [] { return [](Memo&) { SetSlotOf(First(obj::obj_camera), islot::watch, 1); }; };
#define SPACE(Name) code::cvl_Object_##Name##_KeyPress_32
  std::vector<Row>
      rows =
          {
              {"Nightmare_Ashmane_Chat", obj::Nightmare_Ashmane_Chat, 1, -1, SPACE(Nightmare_Ashmane_Chat), nullptr,
               nullptr, freed(obj::Nightmare_Ashmane_Chat, snd::Ash_Mane_4)},
              {"Nightmare_Fernwick_Chat", obj::Nightmare_Fernwick_Chat, 1, -1, SPACE(Nightmare_Fernwick_Chat), nullptr,
               nullptr, freed(obj::Nightmare_Fernwick_Chat, snd::Fern_Wick_4)},
              {"Nightmare_Tamberlin_Chat", obj::Nightmare_Tamberlin_Chat, 9, -1, SPACE(Nightmare_Tamberlin_Chat),
               nullptr, [&](CInstance*, Memo& m) { m.values = {canmove()}; },
               [&](const Memo& m) {
                 EXPECT_EQ(m.values, std::vector<double>{0});  // its create stops the player
                 freed(obj::Nightmare_Tamberlin_Chat, snd::Tamberlin_4)(m);
                 CInstance* t = First(obj::Nightmare_Tamberlin);
                 ASSERT_NE(t, nullptr);
                 EXPECT_EQ(SlotOf(t, islot::active), 1);
                 EXPECT_EQ(SlotOf(t, islot::follow), 1);
                 EXPECT_EQ(BuiltinOf(t, varref::speed), 4);
               }},
              {"Nightmare_Castrel_Chat", obj::Nightmare_Castrel_Chat, 1, -1, SPACE(Nightmare_Castrel_Chat), watching(),
               nullptr,
               [&](const Memo& m) {
                 freed(obj::Nightmare_Castrel_Chat, snd::Castrel_12)(m);
                 EXPECT_EQ(SlotOf(First(obj::obj_camera), islot::watch), 0);
               }},
              {"Nightmare_Lissel_Chat", obj::Nightmare_Lissel_Chat, 1, -1, SPACE(Nightmare_Lissel_Chat), watching(),
               nullptr,
               [&](const Memo& m) {
                 freed(obj::Nightmare_Lissel_Chat, snd::Lissel_5)(m);
                 EXPECT_EQ(SlotOf(First(obj::obj_camera), islot::watch), 0);
               }},
              // Dies twice: the award comes once; the last press goes to the checkpoint, room 0 while unset.
              {"Death_Chat", obj::Death_Chat, 2, -1, SPACE(Death_Chat),
               [](Memo&) { CodeValue_SetReal(&Code_GameGlobals()[gslot::youdied], 0); },
               [&](CInstance* chat, Memo& m) {
                 GameLink_Destroy(chat);
                 talk::Start(player(), obj::Death_Chat, 0);
                 m.values = {static_cast<double>(CountOf(obj::Ach_You_Died_Object)), GlobalOf(gslot::youdied),
                             SlotOf(player(), islot::tex_fawnling_neck), SlotOf(player(), islot::tex_fawnling_head),
                             SlotOf(player(), islot::tex_fawnling_body)};
               },
               [&](const Memo& m) {
                 EXPECT_EQ(m.values, (std::vector<double>{1, 1, 81, 81, 81}));
                 EXPECT_EQ(m.presses, 7);  // the 0.1 line typing, the empty line at once
                 EXPECT_EQ(Room_CurrentIndex(), 0);
               }},
              // At line 5 the box turns maroon, the text dark red, the town music stops, the award comes; the
              // fourth line's clip plays on.
              {"Discovery_Chat at line 5", obj::Discovery_Chat, 7, 5, SPACE(Discovery_Chat),
               [](Memo&) { CodeValue_SetReal(&Code_GameGlobals()[gslot::bleachedribs], 0); }, nullptr,
               [&](const Memo&) {
                 CInstance* chat = First(obj::Discovery_Chat);
                 ASSERT_NE(chat, nullptr);
                 EXPECT_EQ(BuiltinOf(chat, varref::sprite_index), game::spr::Chatbox_Maroon);
                 EXPECT_EQ(SlotOf(chat, islot::avatar), game::spr::Bones_Avatar);
                 EXPECT_EQ(CountOf(obj::Ach_Bleached_Ribs_Object), 1u);
                 EXPECT_EQ(GlobalOf(gslot::bleachedribs), 1);
                 EXPECT_EQ(LastAudio(), Stop(snd::Town_Melody));
                 EXPECT_TRUE(Rec().playing.count(snd::Briar_Bud_33));
                 ASSERT_FALSE(Rec().texts.empty());
                 EXPECT_EQ(Rec().texts.back().colour, 128u);
               }},
              {"Discovery_Chat", obj::Discovery_Chat, 7, -1, SPACE(Discovery_Chat), nullptr, nullptr,
               [&](const Memo& m) {
                 freed(obj::Discovery_Chat, snd::Briar_Bud_35)(m);
                 EXPECT_TRUE(Heard(Stop(snd::Briar_Bud_33)));
                 EXPECT_EQ(std::count(Rec().audio.begin(), Rec().audio.end(), Stop(snd::Briar_Bud_34)), 2);
               }},
              {"Briarbud_Access_Denied", obj::Briarbud_Access_Denied, 1, -1, SPACE(Briarbud_Access_Denied), nullptr,
               nullptr, freed(obj::Briarbud_Access_Denied, snd::Briar_Bud_40)},
              {"Door_Locked_Chat", obj::Door_Locked_Chat, 1, -1, SPACE(Door_Locked_Chat), nullptr, nullptr,
               freed(obj::Door_Locked_Chat, snd::Briar_Bud_23)},
              {"Gloamwood_1_Chat", obj::Gloamwood_1_Chat, 1, -1, SPACE(Gloamwood_1_Chat), nullptr, nullptr,
               freed(obj::Gloamwood_1_Chat, snd::Briar_Bud_17)},
              {"Gloamwood_2_Chat", obj::Gloamwood_2_Chat, 1, -1, SPACE(Gloamwood_2_Chat), nullptr, nullptr,
               freed(obj::Gloamwood_2_Chat, snd::Briar_Bud_18)},
              {"Briarbud_Quillamine_Ignore", obj::Briarbud_Quillamine_Ignore, 1, -1, SPACE(Briarbud_Quillamine_Ignore),
               nullptr, nullptr,
               [&](const Memo& m) {
                 freed(obj::Briarbud_Quillamine_Ignore, -1)(m);
                 EXPECT_TRUE(Rec().audio.empty());
               }},
              {"Find_Gem", obj::Find_Gem, 1, -1, SPACE(Find_Gem), nullptr, nullptr,
               freed(obj::Find_Gem, snd::Briar_Bud_27)},
              {"Find_CRANK", obj::Find_CRANK, 1, -1, SPACE(Find_CRANK), nullptr, nullptr,
               freed(obj::Find_CRANK, snd::Briar_Bud_39)},
              {"Well_NoCRANK", obj::Well_NoCRANK, 1, -1, SPACE(Well_NoCRANK), nullptr, nullptr,
               freed(obj::Well_NoCRANK, snd::Briar_Bud_25)},
              {"Well_CRANK", obj::Well_CRANK, 1, -1, SPACE(Well_CRANK),
               [](Memo&) { CodeValue_SetReal(&Code_GameGlobals()[gslot::havekey], 0); }, nullptr,
               [&](const Memo& m) {
                 freed(obj::Well_CRANK, -1)(m);
                 EXPECT_EQ(GlobalOf(gslot::havekey), 1);
                 EXPECT_EQ(Rec().audio, (std::vector<std::string>{"play 36", "stop 36"}));
               }},
              {"Quillamine_1_Chat", obj::Quillamine_1_Chat, 1, -1, SPACE(Quillamine_1_Chat),
               [&](Memo&) {
                 SetSlotOf(First(obj::obj_camera), islot::watch, 1);
                 SetSlotOf(player(), islot::movetopos, 1);
               },
               nullptr,
               [&](const Memo& m) {
                 freed(obj::Quillamine_1_Chat, -1)(m);
                 CInstance* q = First(obj::Quillamine_1);
                 ASSERT_NE(q, nullptr);
                 EXPECT_EQ(SlotOf(q, islot::briartalk), 1);
                 EXPECT_EQ(SlotOf(q, islot::move), 1);
                 EXPECT_EQ(BuiltinOf(q, varref::direction), 0);
                 EXPECT_EQ(SlotOf(First(obj::obj_camera), islot::watch), 0);
                 EXPECT_EQ(SlotOf(player(), islot::movetopos), 0);
                 EXPECT_EQ(LastAudio(), Stop(snd::Briar_Bud_14));  // the last line has no clip
               }},
              // Hidden, it stays and takes Space for ever: one press completes its last line again, the next
              // raises its line past the last.
              {"Quillamine_2_Chat", obj::Quillamine_2_Chat, 4, -1, SPACE(Quillamine_2_Chat), nullptr, nullptr,
               [&](const Memo&) {
                 CInstance* chat = First(obj::Quillamine_2_Chat);
                 ASSERT_NE(chat, nullptr);
                 EXPECT_EQ(BuiltinOf(chat, varref::visible), 0);
                 EXPECT_EQ(BuiltinOf(GameLink_FindById(100837), varref::hspeed), 2);
                 EXPECT_EQ(canmove(), 0);
                 Table()[code::cvl_Object_Quillamine_2_Chat_KeyPress_32].function(chat, chat);
                 EXPECT_EQ(SlotOf(chat, islot::count), 7);
                 Table()[code::cvl_Object_Quillamine_2_Chat_KeyPress_32].function(chat, chat);
                 EXPECT_EQ(SlotOf(chat, islot::part), 6);
               }},
              {"Quillamine_2_2_Chat", obj::Quillamine_2_2_Chat, 4, -1, SPACE(Quillamine_2_2_Chat), nullptr, nullptr,
               [&](const Memo&) {
                 CInstance* chat = First(obj::Quillamine_2_2_Chat);
                 ASSERT_NE(chat, nullptr);
                 EXPECT_EQ(BuiltinOf(chat, varref::visible), 0);
                 EXPECT_EQ(GameLink_GetTargetReal(static_cast<int32_t>(BuiltinOf(chat, varref::id)),
                                                  game::VarId(varref::alarm), 0),
                           58);  // set to 60, two steps have counted down
                 EXPECT_EQ(canmove(), 0);
               }},
              {"Quillamine_2_3_Chat", obj::Quillamine_2_3_Chat, 4, -1, SPACE(Quillamine_2_3_Chat),
               [&](Memo& m) {
                 CInstance* g = First(obj::Quillamine_Guidance);
                 ASSERT_NE(g, nullptr);
                 m.x = g->x, m.y = g->y;
                 SetSlotOf(First(obj::obj_camera), islot::watch, 1);
               },
               nullptr,
               [&](const Memo& m) {
                 freed(obj::Quillamine_2_3_Chat, snd::Quillamine_22_Snd)(m);
                 CInstance* idle = First(obj::Quillamine_Idle);
                 CInstance* carmody = First(obj::Carmody_1);
                 ASSERT_NE(idle, nullptr);
                 ASSERT_NE(carmody, nullptr);
                 EXPECT_EQ(std::vector<double>({idle->x, idle->y, carmody->x, carmody->y}),
                           std::vector<double>({m.x, m.y, 352, 1568}));
                 EXPECT_EQ(GameLink_FindById(100857), nullptr);
                 EXPECT_EQ(CountOf(obj::Quillamine_Guidance), 0u);
                 EXPECT_EQ(SlotOf(First(obj::obj_camera), islot::watch), 0);
               }},
              {"Quillamine_After_Ombrisa_Chat", obj::Quillamine_After_Ombrisa_Chat, 3, -1,
               SPACE(Quillamine_After_Ombrisa_Chat), nullptr, nullptr,
               [&](const Memo&) {
                 EXPECT_EQ(Room_CurrentIndex(), game::rm::Gloamwood_Forest_Post_Ombrisa);
                 EXPECT_EQ(GlobalOf(gslot::spawnx), 576);
                 EXPECT_EQ(GlobalOf(gslot::spawny), 32);
                 EXPECT_TRUE(Heard(Stop(snd::Quillamine_15_Snd)));
               }},
              {"Quillamine_3_Chat", obj::Quillamine_3_Chat, 12, -1, SPACE(Quillamine_3_Chat), nullptr, nullptr,
               [&](const Memo&) {
                 EXPECT_EQ(CountOf(obj::Quillamine_3_Chat), 0u);
                 EXPECT_EQ(canmove(), 0);
                 EXPECT_EQ(BuiltinOf(player(), varref::speed), 2);
                 CInstance* q = First(obj::Quillamine_4);
                 ASSERT_NE(q, nullptr);
                 EXPECT_EQ(BuiltinOf(q, varref::hspeed), 2);
                 EXPECT_EQ(SlotOf(q, islot::moddir), 270);
                 EXPECT_FALSE(Rec().playing.count(snd::Quillamine_24_Snd));
               }},
              {"Fernwick_1_Chat", obj::Fernwick_1_Chat, 8, -1, SPACE(Fernwick_1_Chat), nullptr, nullptr,
               freed(obj::Fernwick_1_Chat, snd::Fern_Wick_2)},
              // Silent first line: the second starts its clip with nothing to stop.
              {"Castrel_1_Chat", obj::Castrel_1_Chat, 8, -1, SPACE(Castrel_1_Chat), nullptr, nullptr,
               [&](const Memo& m) {
                 freed(obj::Castrel_1_Chat, snd::Castrel_7)(m);
                 ASSERT_FALSE(Rec().audio.empty());
                 EXPECT_EQ(Rec().audio.front(), "play " + std::to_string(snd::Castrel_1));
               }},
              {"Castrel_2_Chat", obj::Castrel_2_Chat, 8, -1, SPACE(Castrel_2_Chat),
               [](Memo&) { CodeValue_SetReal(&Code_GameGlobals()[gslot::gavegem], 0); }, nullptr,
               [&](const Memo& m) {
                 freed(obj::Castrel_2_Chat, snd::Castrel_9)(m);
                 EXPECT_EQ(GlobalOf(gslot::gavegem), 1);
                 CInstance* c = First(obj::Castrel_1_Object);
                 ASSERT_NE(c, nullptr);
                 EXPECT_EQ(BuiltinOf(c, varref::vspeed), 3);
                 EXPECT_EQ(BuiltinOf(c, varref::sprite_index), game::spr::Wall_Vertical_X64);
               }},
              {"Ashmane_1_Chat", obj::Ashmane_1_Chat, 8, -1, SPACE(Ashmane_1_Chat),
               [](Memo&) { CodeValue_SetReal(&Code_GameGlobals()[gslot::enteredbright], 0); }, nullptr,
               [&](const Memo& m) {
                 freed(obj::Ashmane_1_Chat, snd::Ash_Mane_3)(m);
                 EXPECT_EQ(GlobalOf(gslot::enteredbright), 1);
               }},
              {"Tamberlin_1_Chat", obj::Tamberlin_1_Chat, 8, -1, SPACE(Tamberlin_1_Chat), nullptr, nullptr,
               freed(obj::Tamberlin_1_Chat, snd::Tamberlin_2)},
              {"Lissel_1_Chat", obj::Lissel_1_Chat, 6, -1, SPACE(Lissel_1_Chat), nullptr, nullptr,
               freed(obj::Lissel_1_Chat, snd::Lissel_1)},
              {"Wrenna_1_Chat", obj::Wrenna_1_Chat, 8, -1, SPACE(Wrenna_1_Chat), nullptr, nullptr,
               freed(obj::Wrenna_1_Chat, snd::Wrenna_1)},
              {"Wrenna_2_Chat", obj::Wrenna_2_Chat, 8, -1, SPACE(Wrenna_2_Chat), nullptr, nullptr,
               freed(obj::Wrenna_2_Chat, snd::Castrel_10)},
              {"Ombrisa_1_Chat", obj::Ombrisa_1_Chat, 3, -1, SPACE(Ombrisa_1_Chat),
               [&](Memo& m) {
                 CInstance* q = First(obj::Quillamine_2);
                 ASSERT_NE(q, nullptr);
                 m.x = q->x, m.y = q->y;
               },
               nullptr,
               [&](const Memo& m) {
                 EXPECT_EQ(CountOf(obj::Ombrisa_1_Chat), 0u);
                 EXPECT_EQ(canmove(), 0);
                 EXPECT_EQ(CountOf(obj::Quillamine_2), 0u);
                 CInstance* q = First(obj::Quillamine_3);
                 ASSERT_NE(q, nullptr);
                 EXPECT_EQ(std::vector<double>({q->x, q->y}), std::vector<double>({m.x, m.y}));
                 EXPECT_EQ(SlotOf(First(obj::obj_camera), islot::watchobj), obj::Quillamine_3);
                 CInstance* o = First(obj::Ombrisa_1);
                 ASSERT_NE(o, nullptr);
                 EXPECT_EQ(BuiltinOf(o, varref::vspeed), -3);
                 EXPECT_EQ(SlotOf(o, islot::moddir), 0);
                 EXPECT_EQ(LastAudio(), Stop(snd::Ombrisa_3_Snd));
               }},
              {"Carmody_1_Chat", obj::Carmody_1_Chat, 10, -1, SPACE(Carmody_1_Chat),
               [&](Memo& m) {
                 CInstance* c = First(obj::Carmody_3);
                 ASSERT_NE(c, nullptr);
                 m.x = c->x, m.y = c->y;
               },
               nullptr,
               [&](const Memo& m) {
                 EXPECT_EQ(CountOf(obj::Carmody_1_Chat), 0u);
                 EXPECT_EQ(canmove(), 0);
                 const auto after = All(obj::Carmody_1_Afterchat);
                 ASSERT_EQ(after.size(), 1u);
                 EXPECT_EQ(std::vector<double>({after[0]->x, after[0]->y}), std::vector<double>({m.x - 40, m.y}));
                 EXPECT_EQ(SlotOf(First(obj::obj_camera), islot::watch), 1);
                 EXPECT_EQ(SlotOf(First(obj::obj_camera), islot::watchobj), obj::Carmody_1_Afterchat);
               }},
              // The empty line leaves the third clip playing; the fourth stops it.
              {"Carmody_2_Chat", obj::Carmody_2_Chat, 10, -1, SPACE(Carmody_2_Chat),
               [&](Memo& m) {
                 CInstance* c = First(obj::Carmody_3);
                 ASSERT_NE(c, nullptr);
                 m.y = c->y;
                 m.values = {static_cast<double>(CountOf(obj::Nightmare_Grimwarden))};
                 g_grimwardenEvents = 0;
               },
               nullptr,
               [&](const Memo& m) {
                 EXPECT_EQ(CountOf(obj::Carmody_2_Chat), 0u);
                 EXPECT_EQ(canmove(), 0);
                 const auto glimmer = All(obj::Quillamine_Glimmerhand);
                 ASSERT_EQ(glimmer.size(), 1u);
                 EXPECT_EQ(std::vector<double>({glimmer[0]->x, glimmer[0]->y}), std::vector<double>({5824, m.y}));
                 EXPECT_GT(m.values[0], 0);
                 EXPECT_EQ(g_grimwardenEvents, m.values[0]);
                 const std::string stop3 = Stop(snd::Carmody_3_Snd),
                                   play4 = "play " + std::to_string(snd::Carmody_4_Snd);
                 const auto at = std::find(Rec().audio.begin(), Rec().audio.end(), stop3);
                 ASSERT_NE(at, Rec().audio.end());
                 EXPECT_EQ(*(at + 1), play4);
                 EXPECT_EQ(LastAudio(), Stop(snd::Carmody_4_Snd));
               }},
              {"Carmody_3_Chat", obj::Carmody_3_Chat, 13, -1, SPACE(Carmody_3_Chat), nullptr, nullptr,
               [&](const Memo&) {
                 EXPECT_EQ(Room_CurrentIndex(), game::rm::Credits);
                 EXPECT_EQ(LastAudio(), Stop(snd::Carmody_5_Snd));
               }},
              {"Umberlee_1_Chat", obj::Umberlee_1_Chat, 11, -1, SPACE(Umberlee_1_Chat), nullptr, nullptr,
               [&](const Memo& m) {
                 freed(obj::Umberlee_1_Chat, -1)(m);
                 EXPECT_TRUE(Rec().audio.empty());
               }},
              // Q skips the whole talk from its first line, typing or not.
              {"Umberlee_1_Chat on Q", obj::Umberlee_1_Chat, 11, 0, SPACE(Umberlee_1_Chat), nullptr,
               [](CInstance* chat, Memo&) {
                 Table()[code::cvl_Object_Umberlee_1_Chat_KeyPress_81].function(chat, chat);
               },
               freed(obj::Umberlee_1_Chat, -1)},
          };
#undef SPACE
  std::set<int32_t> covered;
  for (const Row& r : rows) covered.insert(r.object);
  EXPECT_EQ(covered.size(), talk::All().size());

  size_t row = 0;
  int32_t phase = 0, wentAt = 0;
  Memo memo;
  Run(
      {},
      [&](const Frame& f) {
        Rec().frame = f.step;
        if (f.step == 1) talktest::Install();
        if (f.step < 2 || row >= rows.size()) return;
        const Row& r = rows[row];
        SCOPED_TRACE(r.name);
        if (phase == 0) {
          Command_RoomGoto(r.room);
          wentAt = f.step;
          phase = 1;
        } else if (phase == 1) {
          if (f.room != r.room || f.step < wentAt + 2) return;
          memo = Memo{};
          if (r.before) r.before(memo);
          Rec().audio.clear();
          Rec().playing.clear();
          SetSlotOf(First(obj::obj_player), islot::canmove, 0);
          ASSERT_GE(talk::Start(First(obj::obj_player), r.object, 0), 0);
          CInstance* chat = First(r.object);
          ASSERT_NE(chat, nullptr);
          if (r.started) r.started(chat, memo);
          const auto live = All(r.object);
          if (live.empty()) {  // ended already
            phase = 2;
            return;
          }
          chat = live.back();
          const int32_t lines = static_cast<int32_t>(talk::LinesOf(r.object).size());
          for (int32_t k = 0; k < (r.advances < 0 ? lines : r.advances); ++k)
            memo.presses += Advance(chat, Table()[r.space].function);
          phase = 2;
        } else if (phase == 2) {
          phase = 3;  // the box started in this drawing pass draws first in the next
        } else {
          r.check(memo);
          ++row;
          phase = 0;
        }
      },
      400);
  EXPECT_EQ(row, rows.size());
  ExpectNoErrors();
}

// The line table: every conversation's lines in part order, every clip and face a resource of its
// kind, and the stored length the text's but on six lines whose difference shows in what a press does.
TEST(TalkLines, StoredLengthsAreTheTextsButForSixAndEveryClipAndFaceExists) {
  ASSERT_EQ(talk::All().size(), 35u);
  std::vector<std::string> differing;
  for (const talk::Chat& c : talk::All()) {
    ASSERT_FALSE(c.lines.empty()) << c.object;
    EXPECT_GE(c.lines[0].avatar, 0) << c.object;
    for (const auto& l : c.lines) {
      EXPECT_LT(l.clip, snd::kCount);
      EXPECT_GE(l.clip, -1);
      EXPECT_LT(l.avatar, game::spr::kCount);
      if (static_cast<int32_t>(std::strlen(l.text)) != l.length) {
        differing.push_back(std::to_string(c.object) + ":" + std::to_string(l.part) + ":" +
                            std::to_string(l.length - static_cast<int32_t>(std::strlen(l.text))));
      }
    }
  }
  EXPECT_EQ(differing,
            (std::vector<std::string>{"121:25:-1", "122:0:1", "131:2:1", "137:2:5", "137:4:-1", "143:14:1"}));
}

// Lines the game's design quotes are shown as written, however the lines around them were filled in.
TEST(TalkLines, QuotedLinesAreShownAsWritten) {
  struct Case {
    int32_t object, part;
    const char* text;
  };
  const Case cases[] = {{obj::Discovery_Chat, 0, "Now, where did that girl go?"},
                        {obj::Discovery_Chat, 4, "It's... it's... uhhhh..."},
                        {obj::Discovery_Chat, 6, "No. It can't be!"}};
  for (const Case& c : cases) {
    const auto lines = talk::LinesOf(c.object);
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.part == c.part; });
    ASSERT_NE(at, lines.end()) << c.object << ":" << c.part;
    EXPECT_STREQ(at->text, c.text) << c.object << ":" << c.part;
    EXPECT_EQ(at->length, static_cast<int32_t>(std::strlen(c.text))) << c.object << ":" << c.part;
  }
}

// A stored length past the text's end takes a press to reach once the text is whole; one short of it
// lets a press advance before the last character is typed.
TEST_F(TalkEnds, SixStoredLengthsShowInWhatAPressDoes) {
  struct Case {
    int32_t object, part, stored, text;
  };
  const Case cases[] = {{obj::Quillamine_1_Chat, 25, 15, 16}, {obj::Quillamine_2_Chat, 0, 34, 33},
                        {obj::Castrel_2_Chat, 2, 32, 31},     {obj::Ombrisa_1_Chat, 2, 18, 13},
                        {obj::Ombrisa_1_Chat, 4, 76, 77},     {obj::Umberlee_1_Chat, 14, 156, 155}};
  struct Seen {
    double part, count;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  size_t next = 0;
  int32_t wentAt = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) talktest::Install();
        if (f.step < 2 || next >= std::size(cases)) return;
        if (f.room != game::rm::Ombrisa_Chat || wentAt == 0) {
          if (wentAt == 0) Command_RoomGoto(game::rm::Ombrisa_Chat), wentAt = f.step;
          return;
        }
        if (f.step < wentAt + 2) return;
        const Case& c = cases[next++];
        ASSERT_GE(talk::Start(First(obj::obj_player), c.object, 0), 0);
        CInstance* chat = All(c.object).back();
        const talk::Chat* def = talk::Find(c.object);
        ASSERT_NE(def, nullptr);
        auto press = [&] { talk::Space(chat, *def); };
        for (int32_t k = 0; k < c.part; ++k) {
          const double part = SlotOf(chat, islot::part);
          while (SlotOf(chat, islot::part) == part) press();
        }
        SetSlotOf(chat, islot::count, std::min(c.stored, c.text));
        press();
        seen.push_back({SlotOf(chat, islot::part) - c.part, SlotOf(chat, islot::count)});
        GameLink_Destroy(chat);
        Command_RoomGoto(game::rm::Ombrisa_Chat);
        wentAt = f.step;
      },
      200);
  ExpectNoErrors();
  EXPECT_EQ(seen, (std::vector<Seen>{{1, 0}, {0, 34}, {0, 32}, {0, 18}, {1, 0}, {0, 156}}));
}

// The four ends that write a built-in variable of an instance the room lacks stop the game with the
// run time's error, naming the object or the instance.
struct Fatal {
  int32_t object, room, target;
};
class TalkFatalEnd : public GameRun, public ::testing::WithParamInterface<Fatal> {};

TEST_P(TalkFatalEnd, StopsTheGameNamingTheMissingTarget) {
  const Fatal c = GetParam();
  bool started = false;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          talktest::Install();
          Command_RoomGoto(c.room);
        }
        if (started || f.room != c.room || f.step < 3) return;
        started = true;
        ASSERT_GE(talk::Start(First(obj::obj_player), c.object, 0), 0);
        CInstance* chat = All(c.object).back();
        const talk::Chat* def = talk::Find(c.object);
        for (size_t k = 0; k < def->lines.size(); ++k) {
          const double part = SlotOf(chat, islot::part);
          while (SlotOf(chat, islot::part) == part) talk::Space(chat, *def);
        }
      },
      20);
  const std::string expected = "Unable to find any instance for object index '" + std::to_string(c.target) + "'";
  std::vector<std::string> all = errors.errors;
  all.insert(all.end(), host.errorBoxes.begin(), host.errorBoxes.end());
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const std::string& e) {
    return e.find(expected) != std::string::npos;
  })) << (all.empty() ? "no error" : all[0]);
}
INSTANTIATE_TEST_SUITE_P(TalkEnds, TalkFatalEnd,
                         ::testing::Values(Fatal{obj::Nightmare_Tamberlin_Chat, 1, obj::Nightmare_Tamberlin},
                                           Fatal{obj::Quillamine_1_Chat, 4, obj::Quillamine_1},
                                           Fatal{obj::Ombrisa_1_Chat, 1, obj::Ombrisa_1},
                                           Fatal{obj::Quillamine_2_Chat, 1, 100837}));

}  // namespace
