// The walker against hand-computed tables, played headless with recorded input: thrust, friction and
// per-axis clamping, steps and walls, falling and landing, the fall out of the world, the mouse look,
// the focus going to another program, portals, the talk key, the mask drop and the full-screen key.
// Each case builds its own ground under the player (the room's walls are put out of reach) so the
// numbers depend on nothing else.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameCode.h"
#include "runner/Display/Display_Window.h"
#include "runner/IO/IO_Main.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;

class Player : public GameRun {};

std::vector<Step> Hold(std::vector<Step> steps, std::set<int32_t> keys, int count) {
  for (int i = 0; i < count; ++i) steps.push_back(Step{keys});
  return steps;
}

TEST_F(Player, ThrustFrictionAndClampingFollowTheTables) {
  // Steps 0-1 idle; 2-61 W; 62-81 nothing; 82 the test turns the player to 45; 83-122 W and A.
  std::vector<Step> input = Idle(2);
  input = Hold(input, {'W'}, 60);
  input = Hold(input, {}, 21);
  input = Hold(input, {'W', 'A'}, 40);
  std::map<int32_t, std::pair<double, double>> speed;
  std::map<int32_t, double> direction;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 1) Ground(p, 0);
        if (f.step == 82) {
          p->SetDirection(45);
          SetSlotOf(p, islot::xspeed, 0);
          SetSlotOf(p, islot::yspeed, 0);
        }
        speed[f.step] = {SlotOf(p, islot::xspeed), SlotOf(p, islot::yspeed)};
        direction[f.step] = p->direction;
      },
      123);
  ExpectNoErrors();
  // W alone at direction 0: v := v * 0.92 + 0.24 (as a single), towards 0.24 / 0.08 = 3.
  double v = 0;
  for (int32_t step = 2; step <= 61; ++step) {
    v = Clamp4(v * 0.92 + Ldx(0.24, 0));
    ASSERT_DOUBLE_EQ(speed[step].first, v) << step;
    ASSERT_EQ(speed[step].second, 0) << step;
  }
  EXPECT_NEAR(speed[61].first, 3 * (1 - std::pow(0.92, 60)), 1e-6);
  EXPECT_LT(speed[61].first, 3);
  // Friction alone: exactly 0.92 a step, never 0.
  for (int32_t step = 62; step <= 81; ++step) {
    ASSERT_EQ(speed[step].first, speed[step - 1].first * 0.92) << step;
  }
  EXPECT_GT(speed[81].first, 0);
  // W and A at 45: x gains and loses the same; y gains twice and stops at -4, though its unclamped
  // limit would be about -4.24.
  double x = 0, y = 0;
  for (int32_t step = 83; step <= 122; ++step) {
    x = Clamp4(Clamp4(x * 0.92 + Ldx(0.24, 45)) + Ldx(0.24, 135));
    y = Clamp4(Clamp4(y * 0.92 + Ldy(0.24, 45)) + Ldy(0.24, 135));
    ASSERT_NEAR(speed[step].first, x, 1e-12) << step;
    ASSERT_NEAR(speed[step].second, y, 1e-12) << step;
  }
  EXPECT_NEAR(speed[83].second, -0.3394, 0.0001);
  EXPECT_EQ(speed[122].second, -4);
  EXPECT_NEAR(speed[122].first, 0, 1e-6);
  // The mouse stayed at the window's centre: no turn.
  EXPECT_EQ(direction[81], 0);
  EXPECT_EQ(direction[122], 45);
}

class StepUp : public GameRun, public ::testing::WithParamInterface<std::pair<double, bool>> {};

// A wall whose top is less than 8 above the feet is climbed at once; at 8 it blocks that axis only.
TEST_P(StepUp, ClimbsBelowEightAndSlidesAlongAHigherWall) {
  const double height = GetParam().first;
  const bool climbs = GetParam().second;
  std::vector<Step> input = Idle(2);
  input = Hold(input, {'W', 'A'}, 40);
  double startX = 0, startY = 0, wallLeft = 0;
  std::vector<double> z, xs, x, y;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 1) {
          Ground(p, 0);
          p->SetDirection(0);  // W pushes +x, A pushes -y
          startX = p->x, startY = p->y;
          // A 256-square wall from 20 units ahead, spanning the player's slide along y, reaching `height`
          // above the feet.
          CInstance* wall = Instance_FindById(
              GameLink_Create(static_cast<float>(p->x + 20), static_cast<float>(p->y - 240), obj::obj_floor_sq256));
          SetSlotOf(wall, islot::zbottom, -10);
          SetSlotOf(wall, islot::ztop, height);
          wallLeft = p->x + 20;
        }
        if (f.step >= 2) {
          z.push_back(SlotOf(p, islot::z));
          xs.push_back(SlotOf(p, islot::xspeed));
          x.push_back(p->x);
          y.push_back(p->y);
        }
      },
      41);
  ExpectNoErrors();
  ASSERT_EQ(x.size(), 40u);
  // The player's mask reaches 3 units right of x, so it meets the wall once x + 3 + xspeed >= wallLeft.
  if (climbs) {
    EXPECT_EQ(z.back(), height);
    EXPECT_GT(x.back(), wallLeft);
  } else {
    EXPECT_EQ(z.back(), 0);
    EXPECT_LT(x.back() + 3, wallLeft);
    EXPECT_EQ(xs.back(), 0);
    EXPECT_LT(y.back(), startY - 20);  // still sliding along y
  }
  EXPECT_GT(x.back(), startX);
}
INSTANTIATE_TEST_SUITE_P(Player, StepUp,
                         ::testing::Values(std::pair{7.9, true}, std::pair{8.0, false}, std::pair{20.0, false}));

int g_landings = 0, g_deaths = 0;
void RecordSound(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (argc >= 1 && (args[0].kind & VALUE_KIND_MASK) == VALUE_REAL) {
    g_landings += args[0].val == game::snd::snd_landing;
    g_deaths += args[0].val == game::snd::snd_die;
  }
}

// Off a ledge: 32 steps to full speed -8, feet settled within 1 unit of the ground, the landing sound
// only at full speed; below -1000 the death sound, a restart and one achievement, then none.
TEST_F(Player, FallsLandsAndDiesOnceWithOneAchievement) {
  g_landings = g_deaths = 0;
  struct Seen {
    double z, zspeed;
  };
  std::map<int32_t, Seen> seen;
  int landingsAtShortFall = -1, landingsAtLongFall = -1;
  double ledgeZ = 0;
  double feetAboveGround = -1;
  int restarts = 0, achievements = 0, firstRoomFrames = 0;
  CInstance* floor = nullptr;
  CInstance* lastPlayer = nullptr;
  double youdiedother = -1;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          RecordBuiltin(game::fnref::audio_play_sound, "audio_play_sound", RecordSound);
          Command_RoomGoto(game::rm::Road_To_Gloamwood);
          return;
        }
        CInstance* p = First(obj::obj_player);
        if (f.room != game::rm::Road_To_Gloamwood || p == nullptr) return;
        youdiedother = GlobalOf(gslot::youdiedother);
        achievements = std::max<int>(achievements, All(obj::Ach_You_Died_Other_Object).size());
        if (p != lastPlayer) {
          restarts += lastPlayer != nullptr;
          lastPlayer = p;
          firstRoomFrames = f.step;
          floor = Ground(p, 0);
        }
        const int32_t t = f.step - firstRoomFrames;
        if (restarts == 0) {
          // 1-4 a short fall onto a floor 2 below; from 10, off the ledge: 40 steps in the air, then a floor.
          if (t == 1) {
            SetSlotOf(floor, islot::ztop, -2);
            SetSlotOf(floor, islot::zbottom, -12);
          }
          if (t == 8) landingsAtShortFall = g_landings;
          if (t == 10) {
            ledgeZ = SlotOf(p, islot::z);
            SetSlotOf(floor, islot::ztop, -4000);
            SetSlotOf(floor, islot::zbottom, -5000);
          }
          if (t >= 11 && t <= 50) seen[t - 10] = {SlotOf(p, islot::z), SlotOf(p, islot::zspeed)};
          if (t == 50) {
            const double ground = SlotOf(p, islot::z) - 50.5;
            SetSlotOf(floor, islot::ztop, ground);
            SetSlotOf(floor, islot::zbottom, ground - 10);
          }
          if (t == 60) {
            landingsAtLongFall = g_landings;
            feetAboveGround = SlotOf(p, islot::z) - SlotOf(floor, islot::ztop);
            SetSlotOf(floor, islot::ztop, -4000);
            SetSlotOf(floor, islot::zbottom, -5000);
          }
        } else if (restarts == 1 && t == 5) {
          SetSlotOf(floor, islot::ztop, -4000);
          SetSlotOf(floor, islot::zbottom, -5000);
        }
      },
      700);
  ExpectNoErrors();
  EXPECT_EQ(landingsAtShortFall, 0);
  // Settled on the floor 2 below: within 1 unit above it.
  EXPECT_GE(ledgeZ, -2);
  EXPECT_LT(ledgeZ, -1);
  // In the air: z keeps its value in the first step, then drops by the speed of the step before.
  EXPECT_EQ(seen[1].z, ledgeZ);
  EXPECT_EQ(seen[1].zspeed, -0.25);
  double z = ledgeZ, zspeed = -0.25;
  for (int32_t k = 2; k <= 40; ++k) {
    z += zspeed;
    zspeed = std::max(-8.0, zspeed - 0.25);
    ASSERT_EQ(seen[k].z, z) << k;
    ASSERT_EQ(seen[k].zspeed, zspeed) << k;
  }
  EXPECT_EQ(seen[31].zspeed, -7.75);
  EXPECT_EQ(seen[32].zspeed, -8);
  EXPECT_EQ(landingsAtLongFall, 1);
  EXPECT_GE(feetAboveGround, 0);
  EXPECT_LT(feetAboveGround, 1);
  EXPECT_EQ(g_deaths, 2);
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(achievements, 1);
  EXPECT_EQ(youdiedother, 1);
}

// 30 pixels left of the centre turn the view 8 degrees to the left; the tilt follows the vertical
// offset and stops at -90 and 90; with control taken away nothing turns and the cursor is left alone.
TEST_F(Player, MouseLookTurnsTiltsAndWarpsOnlyUnderControl) {
  std::vector<Step> input = Idle(3);
  input.push_back(Step{{}, 240 - 30, 136});                          // step 3: 8 degrees left
  input.push_back(Step{{}, 240, 136 + 10});                          // step 4: tilt +2.4
  for (int i = 0; i < 4; ++i) input.push_back(Step{{}, 240, 0});     // 5-8: up to -90
  for (int i = 0; i < 10; ++i) input.push_back(Step{{}, 240, 271});  // 9-18: down to 90
  input.push_back(Step{{}, 240 - 30, 136});                          // 19: held, no turn
  std::map<int32_t, std::pair<double, double>> look;
  int32_t warpsWhileHeld = -1;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 1) Ground(p, 0);
        look[f.step] = {p->direction, SlotOf(p, islot::ztilt)};
        if (f.step == 18) {
          SetSlotOf(p, islot::canmove, 0);
          window.window.mouseX = window.window.mouseY = -12345;
        }
        if (f.step == 19) warpsWhileHeld = window.window.mouseX != -12345;
      },
      20);
  ExpectNoErrors();
  EXPECT_EQ(look[2].first, 0);
  EXPECT_NEAR(look[3].first, 8, 1e-12);
  EXPECT_NEAR(look[4].second, 2.4, 1e-12);
  EXPECT_NEAR(look[5].second, 2.4 - 136 * 0.24, 1e-9);
  EXPECT_EQ(look[8].second, -90);
  EXPECT_EQ(look[18].second, 90);
  EXPECT_EQ(look[19].first, look[18].first);
  EXPECT_EQ(warpsWhileHeld, 0);
}

// Frames the game stood frozen, counted by the platform's per-frame work, which still runs.
struct Frozen {
  void (*chained)() = nullptr;
  std::function<void(int32_t)> atFrame;
  int32_t frames = 0;
};
Frozen& FrozenFrames() {
  static Frozen f;
  return f;
}

// Another program's window takes the focus while the pointer is off the centre and wanders over this
// one: the game stands still (no step, no turn, no tilt, no walk); the user clicks back in far from the
// centre, and that turns nothing either; then the mouse look works as before. Live input, as the
// window hands it over: each warp of the game's is heard back as a motion, as an X server sends one.
TEST_F(Player, LosingTheFocusFreezesTheGameAndComingBackTurnsNothing) {
  struct Look {
    double direction, tilt, x, y;
    int32_t steps;
  };
  auto look = [](CInstance* p) {
    return Look{p->direction, SlotOf(p, islot::ztilt), p->x, p->y, Run_State().game.stepCounter};
  };
  Look before{}, whileFrozen{}, back{}, after{};
  int32_t focusLostAt = -1, pointerWhileFrozen = -1;
  std::pair<int32_t, int32_t> pointerBack;
  FrozenFrames() = Frozen{};
  platform::NullWindow& win = window.window;
  // The pointer rests at the middle of the screen, where the window opens centred.
  const platform::ScreenRect screen = win.displays[0].bounds;
  win.mouseX = screen.x + screen.width / 2;
  win.mouseY = screen.y + screen.height / 2;
  RunRecording(
      dir.File("live.rec"),
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        int32_t px = 0, py = 0;
        win.PointerInWindow(&px, &py);
        win.MovePointer(px, py);
        if (f.step == 1) Ground(p, 0);
        if (f.step == 5) win.MovePointer(240 - 30, 136);  // a turn left, the game warps back
        if (f.step == 8) win.MovePointer(240 + 20, 136);  // and some of it back
        if (f.step == 10) {
          before = look(p);
          // The pointer is off the centre when the focus goes, and then crosses this window.
          win.MovePointer(240 + 40, 136 - 25);
          win.LoseFocus();
          win.MovePointer(12, 260);
          focusLostAt = f.step;
          FrozenFrames().chained = Run_State().hooks.platformPerFrame;
          FrozenFrames().atFrame = [&](int32_t frame) {
            if (frame != 30) return;
            whileFrozen = look(First(obj::obj_player));
            pointerWhileFrozen = IO_GetWindowMouseX();
            win.GainFocus(450, 20);
          };
          Run_Hooks hooks = Run_State().hooks;
          hooks.platformPerFrame = [] {
            Frozen& z = FrozenFrames();
            if (z.chained) z.chained();
            if (platform::Window().Active()) return;
            if (z.atFrame) z.atFrame(++z.frames);
          };
          Run_SetHooks(hooks);
        }
        if (focusLostAt >= 0 && f.step > focusLostAt && back.steps == 0) {
          back = look(p);
          pointerBack = {px, py};
          win.MovePointer(240 - 30, 136);
        } else if (back.steps != 0 && after.steps == 0) {
          after = look(p);
          Game_RequestEnd();
        }
      },
      200);
  ExpectNoErrors();
  EXPECT_TRUE(Core_State().options.freezeOnLostFocus) << "the game's options freeze it while the focus is away";
  ASSERT_GT(focusLostAt, 0);
  // Directions are kept in single precision.
  EXPECT_NEAR(before.direction, 8 - 20 * 0.8 / 3, 1e-5) << "the mouse look turned before the focus went";
  EXPECT_EQ(FrozenFrames().frames, 30);
  // The counter moves at the end of a step: the one the focus went in ended, and none ran after it.
  EXPECT_EQ(whileFrozen.steps, before.steps + 1) << "a step ran while the focus was away";
  EXPECT_EQ(whileFrozen.direction, before.direction);
  EXPECT_EQ(whileFrozen.tilt, before.tilt);
  EXPECT_EQ(pointerWhileFrozen, 240) << "the pointer reads where the game put it";
  EXPECT_EQ(back.steps, whileFrozen.steps);
  EXPECT_EQ(back.direction, before.direction) << "the click back in turned the player";
  EXPECT_EQ(back.tilt, before.tilt) << "the click back in tilted the view";
  EXPECT_EQ(back.x, before.x);
  EXPECT_EQ(back.y, before.y);
  // Put back where the game keeps it, or its first motion would be a jump from where the click was.
  EXPECT_EQ(pointerBack, std::make_pair(240, 136));
  EXPECT_NEAR(after.direction, before.direction + 8, 1e-5) << "the mouse look works again";
  EXPECT_NE(console.text.find("Pause event has been registered for this frame"), std::string::npos);
  FrozenFrames() = Frozen{};
}

std::vector<int> g_talkOrder;
void Fernwick0(CInstance*, CInstance*) { g_talkOrder.push_back(0); }
void Door1(CInstance*, CInstance*) { g_talkOrder.push_back(1); }

// E reaches the nearest talker within 48 of the player's box (47.9 yes, 48 no), then the door-like
// talker with its user event 1.
TEST_F(Player, TheTalkKeyReachesTheNearestTalkerInReach) {
  struct Case {
    double fernwickGap;  // from the box's right edge
    double secondGap;    // a second Fernwick, -1 none
    double doorGap;      // -1 none
    std::vector<int> expected;
  };
  const Case cases[] = {
      {47.9, -1, -1, {0}}, {48, -1, -1, {}}, {47.9, -1, 10, {0, 1}}, {60, -1, 47, {1}}, {40, 20, -1, {0}},
  };
  Overrides()[game::code::cvl_Object_Fernwick_1_Other_10] = Fernwick0;
  Overrides()[game::code::cvl_Object_Abandoned_House_Door_Outside_Brightmere_Object_Other_11] = Door1;
  std::vector<Step> input = Idle(2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    input.push_back(Step{{'E'}});
    input.push_back(Step{});
    input.push_back(Step{});
  }
  std::vector<std::vector<int>> heard;
  std::vector<int32_t> made;
  std::vector<int32_t> secondIds;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr || f.step < 1) return;
        if (f.step == 1) Ground(p, 0);
        const int32_t k = (f.step - 1) / 3, phase = (f.step - 1) % 3;
        if (phase == 0 && k < static_cast<int32_t>(std::size(cases))) {
          if (k > 0) heard.push_back(g_talkOrder);
          g_talkOrder.clear();
          for (int32_t id : made) {
            if (CInstance* i = Instance_FindById(id)) GameLink_Destroy(i);
          }
          made.clear();
          p->ComputeBoundingBox();
          const double right = p->bbox_right, midY = p->y;
          const Case& c = cases[k];
          made.push_back(
              GameLink_Create(static_cast<float>(right + c.fernwickGap), static_cast<float>(midY), obj::Fernwick_1));
          if (c.secondGap >= 0) {
            made.push_back(
                GameLink_Create(static_cast<float>(right + c.secondGap), static_cast<float>(midY), obj::Fernwick_1));
          }
          if (c.doorGap >= 0) {
            made.push_back(GameLink_Create(static_cast<float>(p->x), static_cast<float>(p->bbox_bottom + c.doorGap),
                                           obj::Abandoned_House_Door_Outside_Brightmere_Object));
          }
        }
      },
      2 + 3 * static_cast<int32_t>(std::size(cases)) + 1);
  heard.push_back(g_talkOrder);
  ExpectNoErrors();
  ASSERT_EQ(heard.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(heard[i], cases[i].expected) << i;
}

}  // namespace

namespace {

// The create event's start values: the player at the arrival point, its camera where it was placed,
// one camera only; then the automatic walk, which stalls less than 3 units short.
TEST_F(Player, StartsAtTheArrivalPointAndWalksByItselfInStepsOfThree) {
  std::vector<double> start, cameras;
  std::vector<double> walk;
  Run(
      {},
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 0) {
          CInstance* camera = First(obj::obj_camera);
          start = {p->x,
                   p->y,
                   SlotOf(p, islot::zbottom),
                   SlotOf(p, islot::ztop),
                   SlotOf(p, islot::canmove),
                   camera != nullptr ? camera->x : -1,
                   camera != nullptr ? camera->y : -1};
          GameLink_Create(500, 500, obj::obj_player);
          cameras.push_back(All(obj::obj_camera).size());
          GameLink_Destroy(Instance_FindById(static_cast<int32_t>(All(obj::obj_player).back()->id)));
        }
        if (f.step == 2) {
          Ground(p, 0);
          SetSlotOf(p, islot::canmove, 0);
          SetSlotOf(p, islot::movetopos, 1);
          SetSlotOf(p, islot::postomovex, p->x + 10);
          SetSlotOf(p, islot::postomovey, p->y - 2);
        }
        if (f.step >= 2 && f.step <= 8) {
          walk.push_back(p->x);
          walk.push_back(p->y);
        }
      },
      9);
  ExpectNoErrors();
  // Placed at (128, 128) in the title room, whose own camera stands at (128, 160) and has made its
  // first move (zoom 24 along its start direction 0); the player's create event takes the globals'
  // arrival point (64, 1408), and the game-service object's game start puts it back at (128, 128)
  // with its feet at -1.
  EXPECT_EQ(start, (std::vector<double>{128, 128, -1, 29, 1, 152, 160}));
  EXPECT_EQ(cameras, std::vector<double>{1});
  // x: +3, +3, +3, then +3 -3 every step. y, 2 above: only the "above" test acts in the first step
  // (-3), then +3 -3 every step.
  ASSERT_EQ(walk.size(), 14u);
  std::vector<double> moved;
  for (size_t i = 0; i < walk.size(); i += 2) {
    moved.push_back(walk[i] - walk[0]);
    moved.push_back(walk[i + 1] - walk[1]);
  }
  EXPECT_EQ(moved, (std::vector<double>{0, 0, 3, -3, 6, -3, 9, -3, 9, -3, 9, -3, 9, -3}));
}

// Portals: in the road they wait for Quillamine_1 to come within 128 (box to box); elsewhere they
// take the player at once, to the portal's room and arrival point.
TEST_F(Player, PortalsOpenAsTheRoomSays) {
  struct Trip {
    int32_t from;
    std::vector<double> arrivedAt;  // room, x, y
    int32_t stepsInFrom = 0;
  };
  Trip road{game::rm::Road_To_Gloamwood, {}, 0}, deep{game::rm::Deep_Gloamwood_Forest, {}, 0};
  Trip* trip = &road;
  int32_t enteredAt = -1, phaseStep = -1;
  bool toDeep = false;
  std::vector<int32_t> roomWhileShut;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          Command_RoomGoto(road.from);
          return;
        }
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.room == trip->from) {
          if (enteredAt < 0) {
            enteredAt = f.step;
            Ground(p, 0);
            CInstance* portal = First(obj::Portal);
            p->SetPosition(portal->x + 16, portal->y + 16);
            if (CInstance* q = First(obj::Quillamine_1)) q->SetPosition(5000, 5000);
          }
          phaseStep = f.step - enteredAt;
          ++trip->stepsInFrom;
          if (trip == &road) {
            p->ComputeBoundingBox();
            CInstance* q = First(obj::Quillamine_1);
            if (phaseStep == 3 && q != nullptr) q->SetPosition(p->bbox_right + 128, p->y);
            if (phaseStep >= 4 && phaseStep <= 6) roomWhileShut.push_back(f.room);
            if (phaseStep == 6 && q != nullptr) q->SetPosition(p->bbox_right + 100, p->y);
          }
          return;
        }
        if (trip->arrivedAt.empty() && f.room != trip->from && enteredAt >= 0) {
          trip->arrivedAt = {static_cast<double>(f.room), p->x, p->y};
          if (!toDeep) {
            toDeep = true;
            trip = &deep;
            enteredAt = -1;
            Command_RoomGoto(deep.from);
          } else {
            Game_RequestEnd();
          }
        }
      },
      100);
  ExpectNoErrors();
  EXPECT_EQ(roomWhileShut, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(road.stepsInFrom, 7);  // shut until the character came within 100
  EXPECT_EQ(road.arrivedAt, (std::vector<double>{2, 448, 5008}));
  EXPECT_EQ(deep.stepsInFrom, 1);
  EXPECT_EQ(deep.arrivedAt, (std::vector<double>{8, 1888, 3360}));
}

// Side walls undo the step along x, up-and-down walls along y; touching Castrel drops the mask until
// the next frame's alarm; F11 twice is back to windowed; R restarts the room.
TEST_F(Player, WallsMaskDropFullScreenAndRestart) {
  std::vector<Step> input = Idle(2);
  input = Hold(input, {'W', 'A'}, 8);  // 2-9: into a side wall
  input = Hold(input, {}, 10);         // 10-19
  input = Hold(input, {122}, 1);       // 20: F11
  input = Hold(input, {}, 2);
  input = Hold(input, {122}, 1);  // 23: F11
  input = Hold(input, {}, 2);
  input = Hold(input, {'R'}, 1);  // 26: R
  input = Hold(input, {}, 3);
  std::vector<double> xs, ys;
  std::vector<double> sprites;
  std::vector<bool> fullscreen;
  CInstance* firstPlayer = nullptr;
  bool restarted = false;
  CInstance* castrel = nullptr;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 1) {
          firstPlayer = p;
          Ground(p, 0);
          p->SetDirection(0);
          // A side wall 5 to the right, the length of the player's slide.
          for (int i = 0; i < 4; ++i) {
            GameLink_Create(static_cast<float>(p->x + 8), static_cast<float>(p->y - 100 + 32 * i),
                            obj::Castrel_House_Wall_Side_Object);
          }
        }
        if (f.step >= 2 && f.step <= 9) {
          xs.push_back(p->x);
          ys.push_back(p->y);
        }
        if (f.step == 12)
          castrel = Instance_FindById(
              GameLink_Create(static_cast<float>(p->x), static_cast<float>(p->y), obj::Castrel_1_Object));
        if (f.step >= 13 && f.step <= 16) sprites.push_back(p->sprite_index);
        if (f.step == 14 && castrel != nullptr) castrel->SetPosition(p->x + 500, p->y);
        if (f.step == 20 || f.step == 23) fullscreen.push_back(Display_GetFullscreen());
        if (f.step == 28) restarted = p != firstPlayer;
      },
      29);
  ExpectNoErrors();
  // x stops short of the wall and stays; y goes on.
  ASSERT_EQ(xs.size(), 8u);
  EXPECT_EQ(xs[7], xs[6]);
  EXPECT_LT(xs[7] + 3, xs[0] + 8);
  EXPECT_LT(ys[7], ys[6]);
  EXPECT_EQ(sprites, (std::vector<double>{-1, -1, game::spr::spr_decomask1, game::spr::spr_decomask1}));
  EXPECT_EQ(fullscreen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(restarted);
}

}  // namespace
