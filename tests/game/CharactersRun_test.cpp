// The characters in the running game: where their rooms put them, the talks the player's E key starts,
// the walks of the two Carmodys, Ombrisa turning toward the guide and Castrel's route and return.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "game/Runtime.h"
#include "runner/Code/Code_Function.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace S = game::islot;
namespace V = game::varref;
namespace G = game::gslot;

constexpr int32_t kE = 69;

double Var(CInstance* i, int32_t ref) { return GameLink_GetReal(i, game::VarId(ref)); }
void SetVar(CInstance* i, int32_t ref, double v) { GameLink_SetReal(i, game::VarId(ref), v); }
void SetGlobal(int32_t slot, double v) { CodeValue_SetReal(&Code_GameGlobals()[slot], v); }

// Puts the player at (x, y) so that a set-back keeps it there.
void PlacePlayer(double x, double y) {
  CInstance* p = First(obj::obj_player);
  ASSERT_NE(p, nullptr);
  SetVar(p, V::x, x);
  SetVar(p, V::y, y);
  SetVar(p, V::xprevious, x);
  SetVar(p, V::yprevious, y);
  SetSlotOf(p, S::canmove, 1);
}

class CharactersRun : public GameRun {};

TEST_F(CharactersRun, EachRoomHoldsItsCharacters) {
  struct Placed {
    int32_t room, object, id;  // id -1: not given
    double x, y;
  };
  const Placed placed[] = {
      {game::rm::Ombrisa_Chat, obj::Ombrisa_1, 100658, 128, 64},
      {game::rm::Castrel_House, obj::Lissel_1_Object, 101529, 160, 544},
      {game::rm::Brightmere, obj::Wrenna_1_Object, 102060, 2080, 2688},
      {game::rm::Brightmere, obj::Castrel_1_Object, 102048, 1888, 2368},
      {game::rm::Brightmere, obj::Carmody_2, -1, 2496, 1216},
      {game::rm::Brightmere, obj::Fernwick_1, -1, 384, 1536},
      {game::rm::Brightmere, obj::Tamberlin_1_Object, -1, 576, 2112},
      {game::rm::Brightmere, obj::Ashmane_1, -1, 1824, 3104},
      {game::rm::Evil_Gloamwood, obj::Carmody_3, 102848, 5312, 1696},
      {game::rm::Secret_House, obj::Umberlee_1, 103160, 384, 384},
  };
  const int32_t rooms[] = {game::rm::Ombrisa_Chat, game::rm::Castrel_House, game::rm::Brightmere,
                           game::rm::Evil_Gloamwood, game::rm::Secret_House};
  // Blocks drawn per instance in a frame.
  static std::map<CInstance*, int32_t> drawn;
  static TRoutine realBlock = nullptr, realCone = nullptr;
  size_t next = 0;
  int32_t arrived = -1;
  std::vector<int32_t> checked;
  Run(
      {},
      [&](const Frame& f) {
        if (realBlock == nullptr) {
          // The registry is filled at start-up: the drawing calls are counted from the first frame on.
          int32_t id = -1;
          ASSERT_TRUE(Function_Find("d3d_draw_block", &id));
          realBlock = CodeFunction_GetEntry(id).function;
          ASSERT_TRUE(Function_Find("d3d_draw_cone", &id));
          realCone = CodeFunction_GetEntry(id).function;
          Function_Replace("d3d_draw_block", [](SValue* r, CInstance* s, CInstance* o, int32_t n, SValue* a) {
            ++drawn[s];
            realBlock(r, s, o, n, a);
          });
          Function_Replace("d3d_draw_cone", [](SValue* r, CInstance* s, CInstance* o, int32_t n, SValue* a) {
            ++drawn[s];
            realCone(r, s, o, n, a);
          });
        }
        if (next < std::size(rooms) && f.room == rooms[next] && arrived < 0) arrived = f.step;
        if (arrived >= 0 && f.step == arrived + 2) {
          // Two frames in: each character stands where its room put it and drew its whole model.
          for (const Placed& p : placed) {
            if (p.room != f.room) continue;
            SCOPED_TRACE(p.object);
            const auto all = All(p.object);
            ASSERT_EQ(all.size(), 1u);
            CInstance* c = all[0];
            if (p.id >= 0) {
              EXPECT_EQ(Var(c, V::id), p.id);
            }
            EXPECT_EQ(Var(c, V::x), p.x);
            EXPECT_EQ(Var(c, V::y), p.y);
            EXPECT_EQ(drawn[c], SlotOf(c, S::maxshape));
            checked.push_back(p.object);
          }
          arrived = -1;
          if (++next == std::size(rooms)) {
            Function_Replace("d3d_draw_block", realBlock);
            Function_Replace("d3d_draw_cone", realCone);
          }
        }
        drawn.clear();
        if (arrived < 0 && next < std::size(rooms) && f.room != rooms[next]) {
          SetGlobal(G::enteredbright, 1);
          Command_RoomGoto(rooms[next]);
        }
      },
      60);
  EXPECT_EQ(checked.size(), std::size(placed));
  ExpectNoErrors();
}

// E near a character: its conversation opens once and the player stops; again, still once. The
// conversations themselves are stand-ins here, so they stay open.
TEST_F(CharactersRun, TheEKeyStartsEachKindOfTalk) {
  struct Case {
    const char* name;
    int32_t character;
    double dx, dy;  // the player from the character; dy < 0: at the distance -dy, measured
    double havegem, gavegem;
    int32_t chat;  // -1: nothing opens
  };
  const Case cases[] = {
      {"stop then open", obj::Fernwick_1, 0, 20, 0, 0, obj::Fernwick_1_Chat},
      {"unless the gem was given", obj::Wrenna_1_Object, 0, 20, 0, 0, obj::Wrenna_1_Chat},
      {"gem given", obj::Wrenna_1_Object, 0, 20, 0, 1, -1},
      {"gem flag not a number", obj::Wrenna_1_Object, 0, 20, 0, std::nan(""), -1},
      {"open then stop", obj::Ashmane_1, 0, 20, 0, 0, obj::Ashmane_1_Chat},
      {"Castrel at first", obj::Castrel_1_Object, 0, 20, 0, 0, obj::Castrel_1_Chat},
      {"Castrel with the gem", obj::Castrel_1_Object, 0, 20, 0.2, 0, obj::Castrel_2_Chat},
      {"Castrel with almost no gem", obj::Castrel_1_Object, 0, 20, 1e-11, 0, obj::Castrel_1_Chat},
      {"Castrel after the gem", obj::Castrel_1_Object, 0, 20, 1, 1, obj::Wrenna_2_Chat},
      {"too far", obj::Tamberlin_1_Object, 0, 100, 0, 0, -1},
      // Placed so that the runner's distance from the player's box is exactly 48, then 47.
      {"at the reach", obj::Tamberlin_1_Object, 0, -48, 0, 0, -1},
      {"inside the reach", obj::Tamberlin_1_Object, 0, -47, 0, 0, obj::Tamberlin_1_Chat},
  };
  const int32_t chats[] = {obj::Fernwick_1_Chat, obj::Wrenna_1_Chat, obj::Ashmane_1_Chat,  obj::Castrel_1_Chat,
                           obj::Castrel_2_Chat,  obj::Wrenna_2_Chat, obj::Tamberlin_1_Chat};
  constexpr int kFirst = 20, kEvery = 10;
  std::vector<Step> input(kFirst + kEvery * std::size(cases) + 10);
  for (size_t i = 0; i < std::size(cases); ++i) {
    input[kFirst + kEvery * i + 1].keys = {kE};
    input[kFirst + kEvery * i + 4].keys = {kE};
  }
  int32_t done = 0;
  Run(
      input,
      [&](const Frame& f) {
        if (f.step == 1) {
          SetGlobal(G::enteredbright, 1);
          Command_RoomGoto(game::rm::Brightmere);
        }
        if (f.step < kFirst || f.room != game::rm::Brightmere) return;
        const int i = (f.step - kFirst) / kEvery, at = (f.step - kFirst) % kEvery;
        if (i >= static_cast<int>(std::size(cases))) return;
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto count = [&] {
          size_t n = 0;
          for (int32_t chat : chats) n += All(chat).size();
          return n;
        };
        CInstance* player = First(obj::obj_player);
        ASSERT_NE(player, nullptr);
        if (at == 0) {
          for (int32_t chat : chats) {
            for (CInstance* open : All(chat)) GameLink_Destroy(open);
          }
          SetGlobal(G::havegem, c.havegem);
          SetGlobal(G::gavegem, c.gavegem);
          CInstance* who = First(c.character);
          ASSERT_NE(who, nullptr);
          if (c.dy >= 0) {
            PlacePlayer(Var(who, V::x) + c.dx, Var(who, V::y) + c.dy);
          } else {
            const double wx = Var(who, V::x), wy = Var(who, V::y);
            PlacePlayer(wx, wy + 100);
            const double d100 = game::Call(player, game::fnref::distance_to_point, {wx, wy});
            PlacePlayer(wx, wy + 100 - (d100 + c.dy));
            EXPECT_EQ(game::Call(player, game::fnref::distance_to_point, {wx, wy}), -c.dy);
          }
        } else if (at == 2 || at == 5) {
          if (c.chat < 0) {
            EXPECT_EQ(count(), 0u);
            EXPECT_EQ(SlotOf(player, S::canmove), 1);
          } else {
            EXPECT_EQ(All(c.chat).size(), 1u);
            EXPECT_EQ(count(), 1u);
            EXPECT_EQ(SlotOf(player, S::canmove), 0);
          }
          if (at == 5) ++done;
        }
      },
      kFirst + kEvery * static_cast<int>(std::size(cases)) + 5);
  EXPECT_EQ(done, static_cast<int>(std::size(cases)));
  ExpectNoErrors();
}

// Carmody_1 walks off when the player stands on exactly one side of the lines x 352 and y 1792;
// Carmody_2 backs off once the player is nearer than 512, and keeps going.
TEST_F(CharactersRun, TheCarmodysLeave) {
  struct Case {
    double px, py;
    bool walks;
  };
  const Case walk[] = {{300, 1800, true}, {400, 1000, true}, {300, 1000, false}, {400, 1900, false}};
  std::vector<CInstance*> carmodys;
  int checkedWalk = 0, checkedRetreat = 0;
  CInstance* retreating = nullptr;
  double gap = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          SetGlobal(G::enteredbright, 1);
          Command_RoomGoto(game::rm::Brightmere);
        }
        if (f.room != game::rm::Brightmere) return;
        // One Carmody_1 per case, each created with the player placed for it, looked at a step later.
        const int i = f.step - 10;
        if (i >= 0 && i < 2 * static_cast<int>(std::size(walk))) {
          const Case& c = walk[i / 2];
          if (i % 2 == 0) {
            for (CInstance* old : All(obj::Carmody_1)) GameLink_Destroy(old);
            PlacePlayer(c.px, c.py);
            game::Create(352, 1568, obj::Carmody_1);
          } else {
            CInstance* carmody = First(obj::Carmody_1);
            ASSERT_NE(carmody, nullptr);
            EXPECT_EQ(Var(carmody, V::hspeed), c.walks ? -3 : 0) << c.px << "," << c.py;
            EXPECT_EQ(SlotOf(carmody, S::moddir), c.walks ? 90 : 180) << c.px << "," << c.py;
            ++checkedWalk;
          }
        }
        // Carmody_2: the player just outside 512, then at 511.5, then far away again.
        CInstance* two = First(obj::Carmody_2);
        if (two == nullptr) return;
        if (f.step == 20) {
          for (CInstance* old : All(obj::Carmody_1)) GameLink_Destroy(old);
          PlacePlayer(Var(two, V::x), Var(two, V::y) + 600);
        }
        if (f.step == 21 || f.step == 23) {
          // The player where the runner's distance is exactly 512, then 511 (boxes are whole pixels).
          SetVar(two, V::vspeed, 0);
          SetVar(two, V::y, 1216);
          const double want = f.step == 21 ? 512 : 511;
          PlacePlayer(Var(two, V::x), 1216 + 600);
          const double d600 = game::Call(two, game::fnref::distance_to_object, {obj::obj_player});
          PlacePlayer(Var(two, V::x), 1216 + 600 - (d600 - want));
          gap = game::Call(two, game::fnref::distance_to_object, {obj::obj_player});
          EXPECT_EQ(gap, want);
        }
        if (f.step == 22) {
          EXPECT_EQ(Var(two, V::vspeed), 0);
          ++checkedRetreat;
        }
        if (f.step == 24) {
          EXPECT_EQ(Var(two, V::vspeed), -3);
          retreating = two;
          PlacePlayer(Var(two, V::x), 100);
        }
        if (f.step == 40 && retreating != nullptr) {
          EXPECT_EQ(Var(retreating, V::vspeed), -3);
          ++checkedRetreat;
        }
      },
      42);
  EXPECT_EQ(checkedWalk, 4);
  EXPECT_EQ(checkedRetreat, 2);
  ExpectNoErrors();
}

// Ombrisa turns toward the guide: the single-precision direction less 90; with no guide, 0. The guide
// is put where the scene in Ombrisa's room has it: placed, after its first step, at the talk and after.
TEST_F(CharactersRun, OmbrisaFacesTheGuide) {
  struct Case {
    double gx, gy;  // the guide, or NaN: none
    double moddir;
  };
  const Case cases[] = {{96, 192, 165.96376}, {96, 189, 165.64067}, {96, 64, 90}, {96, 61, 84.64418}, {NAN, NAN, 0}};
  int checked = 0;
  // The guide stays where the test puts it.
  Overrides()[game::code::cvl_Object_Quillamine_2_Step_0] = [](CInstance*, CInstance*) {};
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) Command_RoomGoto(game::rm::Ombrisa_Chat);
        if (f.room != game::rm::Ombrisa_Chat || f.step < 10) return;
        const int i = (f.step - 10) / 2;
        if (i >= static_cast<int>(std::size(cases))) return;
        const Case& c = cases[i];
        CInstance* ombrisa = First(obj::Ombrisa_1);
        ASSERT_NE(ombrisa, nullptr);
        if ((f.step - 10) % 2 == 0) {
          CInstance* guide = First(obj::Quillamine_2);
          if (std::isnan(c.gx)) {
            if (guide != nullptr) GameLink_Destroy(guide);
          } else {
            ASSERT_NE(guide, nullptr);
            SetVar(guide, V::speed, 0);
            SetVar(guide, V::x, c.gx);
            SetVar(guide, V::y, c.gy);
          }
          return;
        }
        const double moddir = SlotOf(ombrisa, S::moddir);
        EXPECT_NEAR(moddir, c.moddir, 1e-5) << i;
        // What the step stores is held exactly in single precision.
        EXPECT_EQ(moddir, static_cast<float>(moddir));
        ++checked;
      },
      25);
  EXPECT_EQ(checked, static_cast<int>(std::size(cases)));
  ExpectNoErrors();
}

// After the gem is handed over Castrel walks its marked route: down to the right-hand marker, along
// to the downward one, down to the stop; made anew with the gem given, it stands at the route's end.
TEST_F(CharactersRun, CastrelWalksItsRouteAndComesBackToItsEnd) {
  CInstance* castrel = nullptr;
  std::vector<double> turns;  // moddir each time it changes
  double lastModdir = 180;
  bool settled = false;
  struct Return {
    double gavegem;
    bool moved;
  };
  const Return returns[] = {{1, true}, {1 + 5e-11, true}, {2, false}, {1.000001, false}, {std::nan(""), false}};
  int checkedReturns = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          SetGlobal(G::enteredbright, 1);
          Command_RoomGoto(game::rm::Brightmere);
        }
        if (f.room != game::rm::Brightmere) return;
        if (castrel == nullptr) {
          castrel = First(obj::Castrel_1_Object);
          ASSERT_NE(castrel, nullptr);
          // What the end of Castrel's second conversation does.
          SetVar(castrel, V::sprite_index, 13);
          SetVar(castrel, V::vspeed, 3);
          return;
        }
        if (f.step < 400) {
          castrel = GameLink_FindById(102048);
          ASSERT_NE(castrel, nullptr) << f.step;
          const double m = SlotOf(castrel, S::moddir);
          if (m != lastModdir) turns.push_back(m);
          lastModdir = m;
          if (!settled && f.step > 300) {
            settled = true;
            EXPECT_EQ(Var(castrel, V::x), 2077);
            EXPECT_EQ(Var(castrel, V::y), 2656);
            EXPECT_EQ(Var(castrel, V::hspeed), 0);
            EXPECT_EQ(Var(castrel, V::vspeed), 0);
            EXPECT_EQ(m, 180);
          }
          return;
        }
        const int i = f.step - 400;
        if (i >= 0 && i < static_cast<int>(std::size(returns))) {
          for (CInstance* old : All(obj::Castrel_1_Object)) GameLink_Destroy(old);
          SetGlobal(G::gavegem, returns[i].gavegem);
          const int32_t made = game::Create(1888, 2368, obj::Castrel_1_Object);
          CInstance* c = GameLink_FindById(made);
          ASSERT_NE(c, nullptr);
          EXPECT_EQ(Var(c, V::x), returns[i].moved ? 2080 : 1888) << returns[i].gavegem;
          EXPECT_EQ(Var(c, V::y), returns[i].moved ? 2656 : 2368) << returns[i].gavegem;
          EXPECT_EQ(Var(c, V::sprite_index), returns[i].moved ? 9 : 42) << returns[i].gavegem;
          ++checkedReturns;
        }
      },
      410);
  EXPECT_TRUE(settled);
  EXPECT_EQ(turns, (std::vector<double>{270, 180}));
  EXPECT_EQ(checkedReturns, 5);
  ExpectNoErrors();
}

}  // namespace
