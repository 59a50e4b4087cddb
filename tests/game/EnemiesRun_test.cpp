// The nightmares in the running game: made by the test beside the title room (away from its walls)
// or met in the evil forest, stepped by the runner's own passes, their touches through its collisions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/Runtime.h"
#include "runner/Base/Base_Maths.h"
#include "runner/Code/Code_Function.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace S = game::islot;
namespace V = game::varref;

CInstance* Make(double x, double y, int32_t object) {
  return Instance_FindById(GameLink_Create(static_cast<float>(x), static_cast<float>(y), object));
}
double Var(CInstance* i, int32_t ref) { return GameLink_GetReal(i, game::VarId(ref)); }
void Put(CInstance* i, int32_t ref, double v) { GameLink_SetReal(i, game::VarId(ref), v); }
void Place(CInstance* i, double x, double y) {
  Put(i, V::x, x);
  Put(i, V::y, y);
}
size_t Count(int32_t object) { return All(object).size(); }
// The player off any floor would fall and restart the room: it is held at height 0 every frame.
CInstance* HeldPlayer() {
  CInstance* p = First(obj::obj_player);
  if (p != nullptr) {
    SetSlotOf(p, S::z, 0);
    SetSlotOf(p, S::zspeed, 0);
  }
  return p;
}

// The sounds played, as "sound,priority,loop".
std::vector<std::string>& Played() {
  static std::vector<std::string> played;
  return played;
}
void FakePlay(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  std::string s;
  for (int32_t i = 0; i < argc; ++i) s += (i ? "," : "") + std::to_string(static_cast<int>(args[i].val));
  Played().push_back(s);
  CodeValue_SetReal(result, 1);
}
void FakeStop(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  Played().push_back("stop " + std::to_string(static_cast<int>(args[0].val)));
}

// Blocks drawn, by the instance drawn.
std::map<CInstance*, int>& Drawn() {
  static std::map<CInstance*, int> drawn;
  return drawn;
}
void CountBlock(SValue*, CInstance* self, CInstance*, int32_t, SValue*) { ++Drawn()[self]; }

class Enemies : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    Played().clear();
    Drawn().clear();
  }
  CInstance* Player() { return HeldPlayer(); }
  static void Listen() {
    RecordBuiltin(game::fnref::audio_play_sound, "audio_play_sound", FakePlay);
    RecordBuiltin(game::fnref::audio_stop_sound, "audio_stop_sound", FakeStop);
    Function_Replace("d3d_draw_block", CountBlock);
  }
};

TEST_F(Enemies, LisselFacesThePlayerOnceAndRisesToTalkInStep151) {
  std::vector<double> facing;
  CInstance* lissel = nullptr;
  std::map<int32_t, std::pair<double, size_t>> seen;  // step -> (z, chats)
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        if (f.step == 1) {
          CInstance* p = Player();
          Place(p, 1000, 1000);
          // Player east, west, south, north of her, on her spot, and off the axes.
          const double at[][2] = {{900, 1000}, {1100, 1000}, {1000, 900}, {1000, 1100}, {1000, 1000}, {1003, 1007}};
          for (const auto& a : at) {
            CInstance* l = Make(a[0], a[1], obj::Nightmare_Lissel);
            facing.push_back(SlotOf(l, S::moddir));
            if (a[0] == 900)
              lissel = l;
            else
              GameLink_Destroy(l);
          }
          Place(p, 3000, 3000);  // her facing was taken at her creation and stays
          return;
        }
        const int32_t steps = f.step - 1;
        if (steps == 150 || steps == 151 || steps == 200) {
          seen[steps] = {SlotOf(lissel, S::z), Count(obj::Nightmare_Lissel_Chat)};
          EXPECT_EQ(SlotOf(lissel, S::moddir), -90);
        }
      },
      202);
  ExpectNoErrors();
  const float off = Math_PointDirection(1003, 1007, 1000, 1000) - 90.0f;
  EXPECT_EQ(facing, (std::vector<double>{-90, 90, 180, 0, -90, static_cast<double>(off)}));
  EXPECT_EQ(seen[150].first, -3.655409308578328e-14);
  EXPECT_EQ(seen[150].second, 0u);
  EXPECT_EQ(seen[151].second, 1u);
  EXPECT_EQ(seen[151].first, -3.655409308578328e-14);
  EXPECT_EQ(seen[200].second, 1u);
}

TEST_F(Enemies, TamberlinAndWrennaWaitHiddenThenChaseTheFollowedPlayer) {
  struct Seen {
    double direction, moddir, speed;
  };
  std::vector<Seen> tamberlin, wrenna;
  CInstance* t = nullptr;
  CInstance* w = nullptr;
  size_t drawnHidden = 99;
  const double below[] = {1000, 1200}, above[] = {1000, 800}, right[] = {1200, 1000};
  const double* sides[] = {below, above, right};
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        CInstance* p = Player();
        if (f.step == 1) {
          Listen();
          Place(p, 5000, 5000);
          t = Make(1000, 1000, obj::Nightmare_Tamberlin);
          w = Make(1000, 1000, obj::Nightmare_Wrenna);
          SetSlotOf(t, S::chatted, 1);  // talked already: no conversation in this test
          return;
        }
        if (f.step == 2) {
          // Following but not active: Wrenna does not turn.
          SetSlotOf(w, S::follow, 1);
          Place(p, 1000, 1200);
        }
        if (f.step == 4) {
          EXPECT_EQ(Var(w, V::direction), 90);
          drawnHidden = Drawn()[t] + Drawn()[w];
          Put(t, V::visible, 1);
          Put(w, V::visible, 1);
          SetSlotOf(t, S::follow, 1);
          SetSlotOf(w, S::follow, 1);
          SetSlotOf(w, S::active, 1);
        }
        const int32_t k = f.step - 4;
        if (k >= 0 && k < 3) {
          if (k > 0) {
            tamberlin.push_back({Var(t, V::direction), SlotOf(t, S::moddir), Var(t, V::speed)});
            wrenna.push_back({Var(w, V::direction), SlotOf(w, S::moddir), Var(w, V::speed)});
          }
          Place(t, 1000, 1000);
          Place(w, 1000, 1000);
          Place(p, sides[k][0], sides[k][1]);
        }
        if (f.step == 7) {
          tamberlin.push_back({Var(t, V::direction), SlotOf(t, S::moddir), Var(t, V::speed)});
          wrenna.push_back({Var(w, V::direction), SlotOf(w, S::moddir), Var(w, V::speed)});
          EXPECT_GT(Drawn()[t], 0);
        }
      },
      8);
  ExpectNoErrors();
  EXPECT_EQ(drawnHidden, 0u);
  const double expected[][2] = {{270, 540}, {90, 360}, {0, 270}};
  ASSERT_EQ(tamberlin.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tamberlin[i].direction, expected[i][0]) << i;
    EXPECT_EQ(tamberlin[i].moddir, expected[i][1]) << i;
    EXPECT_EQ(tamberlin[i].speed, 1.5) << i;
    EXPECT_EQ(wrenna[i].direction, expected[i][0]) << i;
    EXPECT_EQ(wrenna[i].moddir, expected[i][1]) << i;
  }
}

TEST_F(Enemies, TamberlinTalksOnceWhenThePlayersYComesWithinFour) {
  CInstance* near = nullptr;
  CInstance* edge = nullptr;
  std::vector<size_t> chats;
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        if (f.step == 1) {
          CInstance* p = Player();
          Place(p, 5000, 1004);
          edge = Make(1000, 1000, obj::Nightmare_Tamberlin);    // 4 above: never
          near = Make(2000, 1000.1, obj::Nightmare_Tamberlin);  // 3.9 above
          for (CInstance* t : {near, edge}) {
            Put(t, V::visible, 1);
            SetSlotOf(t, S::follow, 0);
          }
          return;
        }
        chats.push_back(Count(obj::Nightmare_Tamberlin_Chat));
        if (f.step == 2) {
          EXPECT_EQ(SlotOf(near, S::chatted), 1);
          EXPECT_EQ(SlotOf(edge, S::chatted), 0);
          EXPECT_EQ(Var(near, V::speed), 0);
          // The conversation ends: it chases again at the chase speed, and never talks again.
          SetSlotOf(near, S::follow, 1);
          SetSlotOf(near, S::active, 1);
          Put(near, V::speed, 4);
        }
        if (f.step == 3) {
          EXPECT_EQ(Var(near, V::speed), 1.5);
        }
      },
      40);
  ExpectNoErrors();
  ASSERT_FALSE(chats.empty());
  for (size_t c : chats) EXPECT_EQ(c, 1u);
}

TEST_F(Enemies, AWallTakesBackOnlyItsAxisOfTheStep) {
  struct Case {
    double x;
    bool side, updown;
    double ex, ey;  // after one step of (+2, +2)
  };
  const Case cases[] = {{1000, true, false, 1000, 1002},
                        {2000, false, true, 2002, 1000},
                        {3000, true, true, 3000, 1000},
                        {4000, false, false, 4002, 1002}};
  std::vector<CInstance*> made;
  std::vector<std::pair<double, double>> after;
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        if (f.step == 1) {
          Place(Player(), 9000, 9000);
          for (const Case& c : cases) {
            // Walls just ahead: the enemy's 8 x 8 box reaches them after moving 2.
            if (c.side) Make(c.x + 6, 990, obj::Abandoned_Wall_Ver);
            if (c.updown) Make(c.x - 10, 1006, obj::Abandoned_Wall_Hor);
            CInstance* e = Make(c.x, 1000, obj::Generic_Nightmare);
            SetSlotOf(e, S::canfollow, 0);
            Put(e, V::hspeed, 2);
            Put(e, V::vspeed, 2);
            made.push_back(e);
          }
          return;
        }
        if (f.step == 2) {
          for (CInstance* e : made) after.push_back({Var(e, V::x), Var(e, V::y)});
        }
      },
      3);
  ExpectNoErrors();
  ASSERT_EQ(after.size(), std::size(cases));
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, cases[i].ex) << i;
    EXPECT_EQ(after[i].second, cases[i].ey) << i;
  }
}

TEST_F(Enemies, ATouchStartsTheDeathSceneOnceWithOneSound) {
  std::set<std::string> textures;
  std::string expected;
  double canmove = -1;
  bool hiddenHarmless = false;
  size_t chatsLater = 0, soundsLater = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        CInstance* p = Player();
        if (f.step == 1) {
          Listen();
          Place(p, 1000, 1000);
          // Both chasers on the player, still hidden.
          for (int32_t object : {obj::Nightmare_Tamberlin, obj::Nightmare_Wrenna}) {
            CInstance* e = Make(1000, 1000, object);
            SetSlotOf(e, S::chatted, 1);
            Put(e, V::speed, 0);
          }
          return;
        }
        if (f.step == 5) {
          hiddenHarmless = Count(obj::Death_Chat) == 0 && Played().empty() && SlotOf(p, S::canmove) != 0;
          for (CInstance* e : All(obj::Nightmare_Parent)) Put(e, V::visible, 1);
        }
        if (f.step == 6) {
          canmove = SlotOf(p, S::canmove);
          SValue arg = CodeValue_Undefined(), tex = CodeValue_Undefined();
          CodeValue_SetReal(&arg, game::bg::Grimwarden_Body);
          GameLink_Call(game::FnId(game::fnref::background_get_texture), &tex, p, p, 1, &arg);
          char buf[64];
          std::snprintf(buf, sizeof buf, "%d:%.17g", CodeValue_Kind(&tex), tex.val);
          expected = buf;
          Value_Free(&tex);
          for (CInstance* i : All(-3)) {
            if (i->slots == nullptr) continue;
            const SValue& v = i->slots[S::my_tex];
            std::snprintf(buf, sizeof buf, "%d:%.17g", CodeValue_Kind(&v), v.val);
            textures.insert(buf);
          }
          for (CInstance* e : All(obj::Nightmare_Tamberlin)) EXPECT_EQ(SlotOf(e, S::talk), 0);
        }
        if (f.step == 106) {
          chatsLater = Count(obj::Death_Chat);
          soundsLater = Played().size();
        }
      },
      106);
  ExpectNoErrors();
  EXPECT_TRUE(hiddenHarmless);
  EXPECT_EQ(canmove, 0);
  EXPECT_EQ(textures, (std::set<std::string>{expected}));
  EXPECT_EQ(chatsLater, 1u);
  EXPECT_EQ(soundsLater, 1u);
  EXPECT_EQ(Played(), (std::vector<std::string>{"3,10,0"}));
}

TEST_F(Enemies, WrennasAlarmComesEvery8To18StepsAndMovesHerOnlyWhileActive) {
  std::set<double> armed;
  CInstance* w = nullptr;
  std::vector<double> speeds;
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        if (f.step == 1) {
          // Each Create draws its first interval from the runner's generator.
          for (int i = 0; i < 300; ++i) {
            CInstance* e = Make(3000 + 16 * i, 3000, obj::Nightmare_Wrenna);
            armed.insert(GameLink_GetTargetReal(static_cast<int32_t>(Var(e, V::id)), game::VarId(V::alarm), 0));
            if (i > 0)
              GameLink_Destroy(e);
            else
              w = e;
          }
          return;
        }
        speeds.push_back(Var(w, V::speed));
        if (f.step == 20) SetSlotOf(w, S::active, 1);
      },
      60);
  ExpectNoErrors();
  EXPECT_EQ(armed.size(), 11u);
  EXPECT_EQ(*armed.begin(), 8);
  EXPECT_EQ(*armed.rbegin(), 18);
  // Standing while inactive; 0.75 from the first firing after she is made active, 8 to 18 steps on.
  size_t moved = 0;
  while (moved < speeds.size() && speeds[moved] == 0) ++moved;
  ASSERT_LT(moved, speeds.size());
  EXPECT_GE(moved, 19u);
  EXPECT_LE(moved, 19u + 18u);
  EXPECT_EQ(speeds[moved], 0.75f);
}

TEST_F(Enemies, CastrelWalksToHisLineAndTalksOnce) {
  CInstance* c = nullptr;
  std::map<int32_t, double> y;
  std::map<int32_t, size_t> chats;
  double moddir = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        if (f.step == 1) {
          Place(Player(), 1888, 2816);
          c = Make(1888, 2624, obj::Nightmare_Castrel);
          moddir = SlotOf(c, S::moddir);
          return;
        }
        const int32_t steps = f.step - 1;
        y[steps] = Var(c, V::y);
        chats[steps] = Count(obj::Nightmare_Castrel_Chat);
      },
      80);
  ExpectNoErrors();
  EXPECT_EQ(moddir, 180);
  EXPECT_EQ(y[1], 2627);
  EXPECT_EQ(y[63], 2813);
  EXPECT_EQ(y[64], 2816);
  EXPECT_EQ(chats[64], 0u);
  EXPECT_EQ(chats[65], 1u);
  EXPECT_EQ(y[79], 2816);
  EXPECT_EQ(chats[79], 1u);
}

TEST_F(Enemies, ABuriedNightmareWakesRisesFollowsAndGivesUp) {
  CInstance* far = nullptr;
  CInstance* near = nullptr;
  double gap = 0;                               // box distance minus centre distance along x
  std::map<int32_t, std::vector<double>> seen;  // step -> near's z, rise, speed, direction; far's z
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        CInstance* p = Player();
        if (f.step == 1) {
          Place(p, 10000, 1000);
          CInstance* probe = Make(9000, 1000, obj::Generic_Nightmare);
          gap = game::Call(probe, game::fnref::distance_to_object, {obj::obj_player}) - 1000;
          GameLink_Destroy(probe);
          far = Make(10000 - 200 + gap, 1000, obj::Generic_Nightmare);
          near = Make(10000 - 150 + gap, 1000, obj::Generic_Nightmare);
          return;
        }
        const int32_t steps = f.step - 1;
        seen[steps] = {SlotOf(near, S::z), SlotOf(near, S::rise), Var(near, V::speed), Var(near, V::direction),
                       SlotOf(far, S::z)};
        if (steps == 35) Place(p, Var(near, V::x) + 300 - gap, 1000);
      },
      40);
  ExpectNoErrors();
  // The one 200 away stays buried.
  EXPECT_EQ(seen[38][4], -14);
  EXPECT_LT(seen[34][0], 0);
  EXPECT_EQ(seen[34][1], 1);
  EXPECT_EQ(seen[35][0], 0);
  EXPECT_EQ(seen[35][1], 0);
  EXPECT_EQ(seen[35][2], 1.95f);  // speeds are kept in single precision
  EXPECT_EQ(seen[35][3], 0);      // straight toward the player, due east
  EXPECT_EQ(seen[36][2], 0);
  EXPECT_NEAR(seen[36][0], -0.1, 1e-12);
  EXPECT_NEAR(seen[37][0], -0.2, 1e-12);
}

// A height holding text: the buried one's rise adds to it, which is the run-time error, and the text
// stays; Lissel reads it as 0, already risen, so she talks at once and adds nothing.
TEST_F(Enemies, ARiseOfAHeightHoldingTextIsAnError) {
  std::vector<std::string> heights;  // after the first step: Lissel's, the buried one's
  size_t chats = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        HeldPlayer();
        static CInstance* lissel;
        static CInstance* buried;
        if (f.step == 1) {
          Place(Player(), 1000, 1000);
          lissel = Make(900, 1000, obj::Nightmare_Lissel);
          buried = Make(1100, 1000, obj::Generic_Nightmare);  // within 192: it rises at once
          CodeValue_SetString(game::SlotValue(lissel, S::z), "low");
          CodeValue_SetString(game::SlotValue(buried, S::z), "deep");
          return;
        }
        if (f.step == 2) {
          for (CInstance* i : {lissel, buried}) {
            const SValue* z = game::SlotValue(i, S::z);
            heights.push_back(CodeValue_Kind(z) == VALUE_STRING ? z->str : "not text");
          }
          chats = Count(obj::Nightmare_Lissel_Chat);
        }
      },
      3);
  EXPECT_EQ(heights, (std::vector<std::string>{"low", "deep"}));
  EXPECT_EQ(chats, 1u);
  ASSERT_FALSE(errors.errors.empty());
  for (const std::string& e : errors.errors) EXPECT_EQ(e, "unable to add a number to string");
}

TEST_F(Enemies, FernwickRisesAndHoldsThePlayerThenTalksOnce) {
  CInstance* e = nullptr;
  double gap = 0;
  std::map<int32_t, std::vector<double>> seen;  // step -> z, player canmove, chats, cantalk
  Run(
      {},
      [&](const Frame& f) {
        if (f.room != game::rm::Test_Level || f.step < 1) return;
        CInstance* p = HeldPlayer();
        if (f.step == 1) {
          Place(p, 10000, 1000);
          e = Make(9000, 1000, obj::Nightmare_Fernwick);
          gap = game::Call(e, game::fnref::distance_to_object, {obj::obj_player}) - 1000;
          Place(e, 10000 - 300 + gap, 1000);
          return;
        }
        const int32_t steps = f.step - 1;
        seen[steps] = {SlotOf(e, S::z), SlotOf(p, S::canmove), static_cast<double>(Count(obj::Nightmare_Fernwick_Chat)),
                       SlotOf(e, S::cantalk)};
        if (steps == 3) Place(e, 10000 - 250 + gap, 1000);
        if (steps == 50) Place(e, 10000 - 100 + gap, 1000);
      },
      60);
  ExpectNoErrors();
  EXPECT_EQ(seen[3], (std::vector<double>{-14, 1, 0, 1}));  // 300 away: nothing
  EXPECT_NEAR(seen[4][0], -13.6, 1e-12);
  EXPECT_EQ(seen[4][1], 0);
  EXPECT_EQ(seen[4][2], 0);
  EXPECT_EQ(seen[40][0], 0);  // risen in 35 steps and held there
  EXPECT_EQ(seen[50][2], 0);
  EXPECT_EQ(seen[51][2], 1);
  EXPECT_EQ(seen[51][3], 0);
  EXPECT_EQ(seen[59][2], 1);
}

TEST_F(Enemies, TheEvilTownsChasersWaitHiddenAtTheirPlaces) {
  std::vector<double> seen;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          Listen();
          Command_RoomGoto(game::rm::Evil_Brightmere);
          return;
        }
        if (f.room != game::rm::Evil_Brightmere || !seen.empty() || f.step < 30) return;
        CInstance* t = Instance_FindById(102507);
        CInstance* w = First(obj::Nightmare_Wrenna);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(w, nullptr);
        seen = {Var(t, V::x), Var(t, V::y), Var(t, V::visible), Var(t, V::direction),
                Var(w, V::x), Var(w, V::y), Var(w, V::visible), static_cast<double>(Drawn()[t] + Drawn()[w])};
      },
      40);
  ExpectNoErrors();
  EXPECT_EQ(seen, (std::vector<double>{192, 2560, 0, 90, 800, 2176, 0, 0}));
}

TEST_F(Enemies, TheForestsNightmaresAndTheGrimwardensWalkToTheirPoint) {
  std::vector<double> directions;
  size_t generics = 0;
  int drawnHidden = -1;
  double walked = -1;
  bool started = false;
  int32_t begin = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          Listen();
          Command_RoomGoto(game::rm::Evil_Gloamwood);
          return;
        }
        if (f.room != game::rm::Evil_Gloamwood) return;
        HeldPlayer();
        if (!started) {
          started = true;
          begin = f.step;
          generics = Count(obj::Generic_Nightmare);
          for (int32_t id : {103024, 103025, 103026, 103027})
            directions.push_back(Var(Instance_FindById(id), V::direction));
          Drawn().clear();
          // Keep the player out of the nightmares' reach.
          Place(First(obj::obj_player), 5344, 200);
          for (CInstance* g : All(obj::Nightmare_Grimwarden)) {
            SValue arg = CodeValue_Undefined(), result = CodeValue_Undefined();
            CodeValue_SetReal(&arg, 0);
            GameLink_Call(game::FnId(game::fnref::event_user), &result, g, g, 1, &arg);
          }
          return;
        }
        if (f.step == begin + 160) {
          drawnHidden = 0;
          for (CInstance* g : All(obj::Nightmare_Grimwarden)) drawnHidden += Drawn()[g];
          CInstance* g = Instance_FindById(103025);
          walked = std::hypot(Var(g, V::x) - 5344, Var(g, V::y) - 1696);
        }
      },
      240);
  ExpectNoErrors();
  EXPECT_EQ(generics, 39u);
  EXPECT_EQ(directions, (std::vector<double>{315, 233.13009643554688, 36.869895935058594, 135}));
  EXPECT_EQ(drawnHidden, 0);
  EXPECT_GE(walked, 0);
  EXPECT_LE(walked, 1);
}

}  // namespace
