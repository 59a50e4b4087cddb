// The props in the running game, played from recorded input: the talk key beside the well, the
// tables, the gem and the crank; the crank taken, the well giving the key; six tables eaten for one
// award in the whole game; taken props staying taken across visits; solid props stopping the player
// and the others letting it through; the crank's model drawn in the step pass as in the draw pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/GameCode.h"
#include "game/Runtime.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "tests/game/GameHarness.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;

constexpr int32_t kBrightmere = 8, kCastrelHouse = 6, kElsewhere = 7;

class PropsRun : public GameRun {};

double Count(int32_t object) { return static_cast<double>(All(object).size()); }
double X(CInstance* i) { return GameLink_GetReal(i, game::VarId(game::varref::x)); }
double Y(CInstance* i) { return GameLink_GetReal(i, game::VarId(game::varref::y)); }
void Place(CInstance* i, double x, double y) {
  GameLink_SetReal(i, game::VarId(game::varref::x), x);
  GameLink_SetReal(i, game::VarId(game::varref::y), y);
}

// A plan of the run: what the probe does after the draw of each step, and the steps the talk key is
// pressed in (the player is placed in the probe of the step before).
struct Plan {
  std::map<int32_t, std::function<void()>> at;
  std::set<int32_t> talks;
  std::set<int32_t> spaces;
  int32_t last = 0;
  void Do(int32_t step, std::function<void()> action) {
    at[step] = std::move(action);
    last = std::max(last, step);
  }
  // Places the player at (x, y) and presses the talk key in the next step; `then` looks at the result.
  void Talk(int32_t step, std::function<std::pair<double, double>()> where, std::function<void()> then) {
    Do(step, [where] {
      const auto [x, y] = where();
      Place(First(obj::obj_player), x, y);
    });
    talks.insert(step + 1);
    Do(step + 1, std::move(then));
  }
  std::vector<Step> Input() const {
    std::vector<Step> input(last + 2);
    for (int32_t s : talks) input[s].keys.insert('E');
    for (int32_t s : spaces) input[s].keys.insert(' ');
    return input;
  }
};

std::pair<double, double> NearWell() {
  CInstance* well = First(obj::Well_Object);
  return {X(well), Y(well) + 40};  // 40 below the middle, outside the well's 52 x 52 mask
}

TEST_F(PropsRun, TheCrankLetsTheWellGiveTheKey) {
  Plan plan;
  std::vector<std::string> problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  };
  plan.Do(1, [] { Command_RoomGoto(kBrightmere); });
  // No crank: one conversation, and a second talk while it is open adds none.
  plan.Talk(9, NearWell, [&] {
    expect(Count(obj::Well_NoCRANK) == 1, "first talk opens Well_NoCRANK");
    expect(SlotOf(First(obj::obj_player), islot::canmove) == 0, "the player stops");
  });
  plan.Talk(11, NearWell,
            [&] { expect(Count(obj::Well_NoCRANK) == 1 && Count(obj::Well_CRANK) == 0, "a second talk adds none"); });
  plan.Do(13, [] { Command_RoomGoto(kCastrelHouse); });
  plan.Talk(
      21,
      [] {
        CInstance* crank = First(obj::The_CRANK);
        return std::pair<double, double>{X(crank), Y(crank) + 10};
      },
      [&] {
        expect(GlobalOf(gslot::haveCRANK) == 1, "the crank is taken");
        expect(Count(obj::Find_CRANK) == 1 && Count(obj::The_CRANK) == 0, "its conversation opens and it goes");
        expect(SlotOf(First(obj::obj_player), islot::canmove) == 0, "the player stops for it");
      });
  plan.Do(23, [] { Command_RoomGoto(kBrightmere); });
  plan.Talk(31, NearWell, [&] {
    expect(Count(obj::Well_CRANK) == 1 && Count(obj::Well_NoCRANK) == 0, "with the crank: Well_CRANK");
  });
  // Space through the conversation (a press completes a line, the next goes on): its end gives the key
  // and frees the player.
  for (int32_t step = 33; step < 113; step += 2) plan.spaces.insert(step);
  plan.Do(114, [&] {
    expect(Count(obj::Well_CRANK) == 0, "Well_CRANK ends");
    expect(GlobalOf(gslot::havekey) == 1, "its end gives the key");
    expect(SlotOf(First(obj::obj_player), islot::canmove) == 1, "and frees the player");
  });
  plan.Talk(115, NearWell, [&] {
    expect(Count(obj::Well_CRANK) == 0 && Count(obj::Well_NoCRANK) == 0, "with the key: nothing opens");
    expect(SlotOf(First(obj::obj_player), islot::canmove) == 1, "and the player keeps moving");
  });

  std::vector<int32_t> rooms;
  Run(
      plan.Input(),
      [&](const Frame& f) {
        auto it = plan.at.find(f.step);
        if (it == plan.at.end()) return;
        rooms.push_back(f.room);
        it->second();
      },
      plan.last + 1);
  ExpectNoErrors();
  EXPECT_EQ(rooms, (std::vector<int32_t>{0, 8, 8, 8, 8, 8, 6, 6, 6, 8, 8, 8, 8, 8}));
  EXPECT_TRUE(problems.empty()) << problems.front();
}

int g_awards = 0;
CompiledEventFn g_award = nullptr;
void CountedAward(CInstance* self, CInstance* other) {
  ++g_awards;
  g_award(self, other);
}

TEST_F(PropsRun, SixTablesEatenMakeOneAwardInTheWholeGame) {
  const std::vector<std::pair<double, double>> tables = {{2048, 2848}, {2048, 2752}, {672, 2080},
                                                         {384, 1824},  {544, 1824},  {352, 2080}};
  g_awards = 0;
  CompiledGameLink link{};
  CompiledGame_FillLinkRecord(&link);
  g_award = link.codeTable[game::code::cvl_Object_Ach_Truffle_Snout_Object_Create_0].function;
  Overrides()[game::code::cvl_Object_Ach_Truffle_Snout_Object_Create_0] = CountedAward;
  Plan plan;
  std::vector<std::string> problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  };
  auto positions = [](int32_t object) {
    std::vector<std::pair<double, double>> p;
    for (CInstance* i : All(object)) p.push_back({X(i), Y(i)});
    std::sort(p.begin(), p.end());
    return p;
  };
  std::vector<std::pair<double, double>> sorted = tables;
  std::sort(sorted.begin(), sorted.end());
  // One visit: the six tables eaten one by one beside each, 20 below its middle.
  auto eatAll = [&](int32_t from, int visit) {
    for (int i = 0; i < 6; ++i) {
      const double tx = tables[i].first, ty = tables[i].second;
      plan.Talk(
          from + 2 * i,
          [tx, ty] {
            return std::pair<double, double>{tx, ty + 20};
          },
          [&, i, visit] {
            const std::string at = "visit " + std::to_string(visit) + " table " + std::to_string(i);
            expect(Count(obj::Table) == 5 - i && Count(obj::Table_Eaten) == i + 1, at + ": replaced");
            expect(SlotOf(First(obj::Well_Object), islot::eaten) == i + 1, at + ": counted");
          });
    }
  };
  plan.Do(1, [] { Command_RoomGoto(kBrightmere); });
  plan.Do(8, [&] {
    expect(positions(obj::Table) == sorted, "six tables at their places");
    expect(SlotOf(First(obj::Well_Object), islot::eaten) == 0, "nothing eaten yet");
  });
  eatAll(9, 1);
  plan.Do(21, [&] {
    expect(positions(obj::Table_Eaten) == sorted, "eaten tables where the tables stood");
    expect(g_awards == 1 && Count(obj::Ach_Truffle_Snout_Object) == 1, "one award");
    expect(GlobalOf(gslot::trufflesnoute) == 1, "the award's flag");
  });
  // An eaten table does not answer the talk key: a gem 30 beyond it does.
  plan.Talk(
      22,
      [&] {
        const auto [tx, ty] = tables[0];
        GameLink_Create(static_cast<float>(tx), static_cast<float>(ty + 50), obj::Red_Gem);
        return std::pair<double, double>{tx, ty + 20};
      },
      [&] {
        expect(Count(obj::Table_Eaten) == 6 && SlotOf(First(obj::Well_Object), islot::eaten) == 6, "eaten stays eaten");
        expect(GlobalOf(gslot::havegem) == 1, "the gem beyond it answers");
      });
  plan.Do(24, [] { Command_RoomGoto(kElsewhere); });
  plan.Do(32, [] { Command_RoomGoto(kBrightmere); });
  plan.Do(40, [&] {
    expect(positions(obj::Table) == sorted && Count(obj::Table_Eaten) == 0, "whole again on the next visit");
    expect(SlotOf(First(obj::Well_Object), islot::eaten) == 0, "the new well counts from 0");
  });
  eatAll(41, 2);
  plan.Do(56, [&] { expect(g_awards == 1, "no second award"); });

  Run(
      plan.Input(),
      [&](const Frame& f) {
        auto it = plan.at.find(f.step);
        if (it != plan.at.end()) it->second();
      },
      plan.last + 1);
  ExpectNoErrors();
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first: " << problems.front();
}

// With no well in the room a table is still eaten: nothing is counted and nothing is raised.
TEST_F(PropsRun, ATableIsEatenWithNoWellToCountIt) {
  Plan plan;
  bool replaced = false;
  plan.Do(1, [] { Command_RoomGoto(kBrightmere); });
  plan.Talk(
      9,
      [] {
        for (CInstance* w : All(obj::Well_Object)) GameLink_Destroy(w);
        return std::pair<double, double>{544, 1844};
      },
      [&] { replaced = Count(obj::Table) == 5 && Count(obj::Table_Eaten) == 1 && Count(obj::Well_Object) == 0; });
  Run(
      plan.Input(),
      [&](const Frame& f) {
        auto it = plan.at.find(f.step);
        if (it != plan.at.end()) it->second();
      },
      plan.last + 1);
  ExpectNoErrors();
  EXPECT_TRUE(replaced);
}

// Counts of the gem's and the crank's events per visit.
std::map<std::string, int> g_events;
void GemCreate(CInstance* s, CInstance* o) {
  ++g_events["gem create"];
  cvl_Object_Red_Gem_Create_0(s, o);
}
void GemDraw(CInstance* s, CInstance* o) {
  ++g_events["gem draw"];
  cvl_Object_Red_Gem_Draw_0(s, o);
}
void CrankCreate(CInstance* s, CInstance* o) {
  ++g_events["crank create"];
  cvl_Object_The_CRANK_Create_0(s, o);
}
void CrankStep(CInstance* s, CInstance* o) {
  ++g_events["crank step"];
  cvl_Object_The_CRANK_Step_0(s, o);
}
void CrankDraw(CInstance* s, CInstance* o) {
  ++g_events["crank draw"];
  cvl_Object_The_CRANK_Draw_0(s, o);
}

TEST_F(PropsRun, TakenGemAndCrankStayTaken) {
  namespace code = game::code;
  Overrides()[code::cvl_Object_Red_Gem_Create_0] = GemCreate;
  Overrides()[code::cvl_Object_Red_Gem_Draw_0] = GemDraw;
  Overrides()[code::cvl_Object_The_CRANK_Create_0] = CrankCreate;
  Overrides()[code::cvl_Object_The_CRANK_Step_0] = CrankStep;
  Overrides()[code::cvl_Object_The_CRANK_Draw_0] = CrankDraw;
  g_events.clear();
  std::vector<std::map<std::string, int>> visits;
  Plan plan;
  std::vector<std::string> problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  };
  auto go = [&](int32_t room) {
    visits.push_back(g_events);
    g_events.clear();
    Command_RoomGoto(room);
  };
  auto at = [](int32_t object) {
    return [object] {
      CInstance* i = First(object);
      return std::pair<double, double>{X(i), Y(i)};
    };
  };
  plan.Do(1, [&] { go(kBrightmere); });
  plan.Talk(9, at(obj::Red_Gem), [&] {
    expect(GlobalOf(gslot::havegem) == 1, "the gem is taken");
    expect(Count(obj::Find_Gem) == 1 && Count(obj::Red_Gem) == 0, "its conversation opens and it goes");
    expect(SlotOf(First(obj::obj_player), islot::canmove) == 0, "the player stops for it");
  });
  plan.Do(11, [&] { go(kElsewhere); });
  plan.Do(19, [&] { go(kBrightmere); });
  plan.Do(27, [&] {
    expect(Count(obj::Red_Gem) == 0, "no gem on the next visit");
    go(kCastrelHouse);
  });
  plan.Talk(35, at(obj::The_CRANK), [&] {
    expect(GlobalOf(gslot::haveCRANK) == 1, "the crank is taken");
    expect(Count(obj::Find_CRANK) == 1 && Count(obj::The_CRANK) == 0, "its conversation opens and it goes");
  });
  plan.Do(37, [&] { go(kElsewhere); });
  plan.Do(45, [&] { go(kCastrelHouse); });
  plan.Do(53, [&] {
    expect(Count(obj::The_CRANK) == 0, "no crank on the next visit");
    go(kElsewhere);
  });

  Run(
      plan.Input(),
      [&](const Frame& f) {
        auto it = plan.at.find(f.step);
        if (it != plan.at.end()) it->second();
      },
      plan.last + 1);
  ExpectNoErrors();
  EXPECT_TRUE(problems.empty()) << problems.front();
  // Per visit: the first in the town draws the gem until it is taken; the second creates a gem that goes
  // before any draw; in the house the crank draws in both passes; on the return it never draws at all.
  ASSERT_EQ(visits.size(), 7u);
  EXPECT_EQ(visits[1]["gem create"], 1);
  EXPECT_GT(visits[1]["gem draw"], 0);
  EXPECT_EQ(visits[3]["gem create"], 1);
  EXPECT_EQ(visits[3]["gem draw"], 0);
  EXPECT_EQ(visits[4]["crank create"], 1);
  EXPECT_GT(visits[4]["crank step"], 0);
  EXPECT_EQ(visits[4]["crank step"], visits[4]["crank draw"]);
  EXPECT_EQ(visits[6]["crank create"], 1);
  EXPECT_EQ(visits[6]["crank step"] + visits[6]["crank draw"], 0);
}

// The room's walls go far below reach and a slab goes under the player, who stands on it at rest.
void Ground(CInstance* player) {
  for (CInstance* w : All(obj::parent_wall)) {
    SetSlotOf(w, islot::zbottom, -5000);
    SetSlotOf(w, islot::ztop, -4000);
  }
  CInstance* floor = Instance_FindById(
      GameLink_Create(static_cast<float>(player->x - 128), static_cast<float>(player->y - 128), obj::obj_floor_sq256));
  SetSlotOf(floor, islot::zbottom, -10);
  SetSlotOf(floor, islot::ztop, 0);
  for (int32_t slot : {islot::z, islot::zbottom, islot::zspeed, islot::xspeed, islot::yspeed})
    SetSlotOf(player, slot, 0);
  SetSlotOf(player, islot::ztop, 30);
  SetSlotOf(player, islot::canmove, 1);
}

bool Overlap(CInstance* a, CInstance* b) {
  a->ComputeBoundingBox();
  b->ComputeBoundingBox();
  return a->bbox_right >= b->bbox_left && a->bbox_left <= b->bbox_right && a->bbox_bottom >= b->bbox_top &&
         a->bbox_top <= b->bbox_bottom;
}

// A stand-in audio backend: which sounds play, and the stops asked for.
std::set<int32_t> g_playing;
std::vector<int32_t> g_stopped;
int32_t SoundArg(int32_t argc, SValue* args) {
  return argc >= 1 && (args[0].kind & VALUE_KIND_MASK) == VALUE_REAL ? static_cast<int32_t>(args[0].val) : -1;
}
void FakeIsPlaying(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  CodeValue_SetReal(result, g_playing.count(SoundArg(argc, args)) ? 1 : 0);
}
void FakeStop(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_playing.erase(SoundArg(argc, args));
  g_stopped.push_back(SoundArg(argc, args));
}

// The player walks along x at each prop from 40 to its left, the voice clip of the tables playing.
TEST_F(PropsRun, SolidPropsStopThePlayerAndTheOthersLetItThrough) {
  struct Case {
    const char* name;
    int32_t object;
    bool create;  // made for the case at a free place; else the room's first one
    bool blocked;
    bool stopsVoice;
  };
  const Case cases[] = {
      {"well", obj::Well_Object, false, true, false},      {"table", obj::Table, false, true, true},
      {"eaten table", obj::Table_Eaten, true, true, true}, {"clothesline", obj::Clothesline_Decor, false, false, false},
      {"gem", obj::Red_Gem, true, false, false},           {"crank", obj::The_CRANK, true, false, false},
  };
  constexpr int32_t kWalk = 30, kCase = kWalk + 3, kFirst = 9;
  std::vector<Step> input = Idle(kFirst + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (int32_t s = 0; s < kWalk; ++s) input.push_back(Step{{'W'}});
    input.push_back(Step{});
    input.push_back(Step{});
    input.push_back(Step{});
  }
  struct Seen {
    bool overlapped = false;
    double endX = 0, propX = 0;
    std::vector<int32_t> stopped;
    bool stillPlaying = false;
  };
  std::vector<Seen> seen(std::size(cases));
  CInstance* prop = nullptr;
  Run(
      input,
      [&](const Frame& f) {
        if (f.step == 1) {
          RecordBuiltin(game::fnref::audio_is_playing, "audio_is_playing", FakeIsPlaying);
          RecordBuiltin(game::fnref::audio_stop_sound, "audio_stop_sound", FakeStop);
          Command_RoomGoto(kBrightmere);
          return;
        }
        if (f.step < kFirst) return;
        const int32_t k = (f.step - kFirst) / kCase, phase = (f.step - kFirst) % kCase;
        if (k >= static_cast<int32_t>(std::size(cases))) return;
        const Case& c = cases[k];
        CInstance* player = First(obj::obj_player);
        if (phase == 0) {
          prop = c.create ? Instance_FindById(GameLink_Create(1200, 2400 + 100 * k, c.object)) : First(c.object);
          if (prop == nullptr) return;
          Place(player, X(prop) - 40, Y(prop));
          GameLink_SetReal(player, game::VarId(game::varref::direction), 0);
          Ground(player);
          g_playing = {45};
          g_stopped.clear();
          seen[k].propX = X(prop);
          return;
        }
        if (prop == nullptr || phase > kWalk) return;
        if (c.blocked && Overlap(player, prop)) seen[k].overlapped = true;
        if (phase == kWalk) {
          seen[k].endX = X(player);
          seen[k].stopped = g_stopped;
          seen[k].stillPlaying = g_playing.count(45) != 0;
        }
      },
      kFirst + kCase * static_cast<int32_t>(std::size(cases)) + 1);
  ExpectNoErrors();
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const Seen& s = seen[k];
    if (c.blocked) {
      EXPECT_FALSE(s.overlapped) << c.name;
      EXPECT_LT(s.endX, s.propX - 10) << c.name;
      EXPECT_GT(s.endX, s.propX - 36) << c.name << ": the player walked up to it";
    } else {
      EXPECT_GT(s.endX, s.propX + 10) << c.name;
    }
    EXPECT_EQ(s.stopped, c.stopsVoice ? std::vector<int32_t>{45} : std::vector<int32_t>{}) << c.name;
    EXPECT_EQ(s.stillPlaying, !c.stopsVoice) << c.name;
  }
}

// The crank's step pass makes the very calls its draw pass makes; with no device neither fails.
TEST_F(PropsRun, TheCrankDrawsInTheStepPassAsInTheDrawPass) {
  std::vector<std::vector<platform::gfx::RecCall>> logs;
  std::vector<std::vector<platform::gfx::RecDraw>> draws;
  bool ran = false;
  Run(
      Idle(20),
      [&](const Frame& f) {
        if (f.step == 1) {
          Command_RoomGoto(kCastrelHouse);
          return;
        }
        if (f.step != 9 || ran) return;
        ran = true;
        CInstance* crank = First(obj::The_CRANK);
        ASSERT_NE(crank, nullptr);
        GameLink_SetReal(crank, game::VarId(game::varref::direction), 30);
        {
          platform::gfx::RecordingDevice device;
          test::ScopedDevice onRecorder(&device);
          // One draw first, so the device's state is the same before each of the two compared.
          cvl_Object_The_CRANK_Draw_0(crank, crank);
          for (CompiledEventFn event : {cvl_Object_The_CRANK_Step_0, cvl_Object_The_CRANK_Draw_0}) {
            device.ClearLog();
            event(crank, crank);
            logs.push_back(device.calls);
            draws.push_back(device.draws);
          }
        }
        test::ScopedDevice none(nullptr);
        cvl_Object_The_CRANK_Step_0(crank, crank);
        cvl_Object_The_CRANK_Draw_0(crank, crank);
      },
      12);
  ExpectNoErrors();
  ASSERT_EQ(logs.size(), 2u);
  ASSERT_EQ(logs[0].size(), logs[1].size());
  for (size_t i = 0; i < logs[0].size(); ++i) {
    EXPECT_EQ(logs[0][i].op, logs[1][i].op) << i;
    EXPECT_EQ(logs[0][i].a, logs[1][i].a) << i;
  }
  ASSERT_EQ(draws[0].size(), 3u);  // three blocks
  ASSERT_EQ(draws[1].size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(draws[0][i].vertices, draws[1][i].vertices) << i;
}

}  // namespace
