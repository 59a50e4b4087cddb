// The gamepad as the walker and its camera read it: the game runs live on the headless window with a
// test pad behind the gamepad seam, its input recorded. The first face button leaves the title room
// and the recording, played back without the pad, does the same; the third face button talks;
// letting go of the first releases Enter and Space. The left stick thrusts (cancelled by the key of
// the same way), stays out of its dead zone and turns; the shoulder triggers zoom, the right stick
// tilts and orbits, and its button lines the eye up as Control does unless both are held.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "game/GameCode.h"
#include "platform/Gamepad.h"
#include "runner/Core/Core_Testing.h"
#include "runner/IO/IO_State.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;

// Pad 0 reads whatever the test last put in `now`; the other slots are empty.
class TestPad final : public platform::IGamepadBackend {
 public:
  bool Start() override { return true; }
  void Stop() override {}
  void Refresh() override {}
  bool Read(int32_t slot, platform::GamepadReading* out) override {
    if (slot != 0) return false;
    *out = now;
    return true;
  }
  void SetRumble(int32_t, uint16_t, uint16_t) override {}
  std::string Description(int32_t slot) override { return slot == 0 ? "test pad" : ""; }
  platform::GamepadReading now;
};

// Buttons of the reading (face 1, face 3, the right stick's press) and a full push of a stick.
constexpr uint16_t kFace1 = 1 << 12, kFace3 = 1 << 14, kStickPress = 1 << 7;
constexpr int16_t kFull = 32767, kFullBack = -32768;
constexpr int32_t kEnter = 13, kSpace = 32, kControl = 17;

// What the pad and the keyboard hold from a step on.
struct Hold {
  platform::GamepadReading pad;
  std::set<int32_t> keys;
};
Hold Buttons(uint16_t bits, std::set<int32_t> keys = {}) {
  Hold h;
  h.pad.buttons = bits;
  h.keys = std::move(keys);
  return h;
}
Hold Sticks(int16_t lx, int16_t ly, int16_t rx, int16_t ry, std::set<int32_t> keys = {}) {
  Hold h;
  h.pad.leftX = lx, h.pad.leftY = ly, h.pad.rightX = rx, h.pad.rightY = ry;
  h.keys = std::move(keys);
  return h;
}

class Pad : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    previous = platform::Gamepads_Set(&pad);
  }
  void TearDown() override {
    platform::Gamepads_Set(previous);
    GameRun::TearDown();
  }
  // Runs live: each entry of the script holds from its step on; keys change through the window's
  // queue (they reach the step after they are pushed, so each goes in after the step before).
  void Live(std::map<int32_t, Hold> script, std::function<void(const Frame&)> probe, int32_t maxSteps) {
    std::set<int32_t> held;
    auto apply = [&](int32_t step) {
      auto it = script.upper_bound(step);
      if (it == script.begin()) return;
      --it;
      pad.now = it->second.pad;
      for (int32_t k : it->second.keys) {
        if (!held.count(k)) window.window.PushKey(k, true);
      }
      for (int32_t k : held) {
        if (!it->second.keys.count(k)) window.window.PushKey(k, false);
      }
      held = it->second.keys;
    };
    apply(0);
    RunRecording(
        recording,
        [&](const Frame& f) {
          if (probe) probe(f);
          apply(f.step + 1);
        },
        maxSteps);
  }

  // Phases of `length` steps from step 2, each holding its input; the player looks without the mouse
  // and stands on its own ground. `each` sees every frame; `start` prepares phase k in the frame
  // before it (`early`) or in its first frame.
  static constexpr int32_t kFirst = 2;
  static int32_t StepOf(int32_t phase, int32_t length, int32_t j) { return kFirst + length * phase + j; }
  void Phases(const std::vector<Hold>& holds, int32_t length, bool early,
              const std::function<void(const Frame&, CInstance*)>& each,
              const std::function<void(int32_t, CInstance*)>& start) {
    std::map<int32_t, Hold> script;
    const int32_t n = static_cast<int32_t>(holds.size());
    for (int32_t k = 0; k < n; ++k) script[StepOf(k, length, 0)] = holds[k];
    Live(
        script,
        [&](const Frame& f) {
          CInstance* p = First(obj::obj_player);
          if (p == nullptr) return;
          if (f.step == 0) SetSlotOf(p, islot::mouse, 0);
          if (f.step == 1) Ground(p);
          each(f, p);
          const int32_t s = f.step + (early ? 1 : 0) - kFirst;
          if (s >= 0 && s % length == 0 && s / length < n) start(s / length, p);
        },
        StepOf(n, length, 0));
  }

  TestPad pad;
  platform::IGamepadBackend* previous = nullptr;
  const std::string recording = dir.File("pad.rec");
};

std::vector<int> g_heard;
void FernwickTalks(CInstance*, CInstance*) { g_heard.push_back(1); }

TEST_F(Pad, FaceButtonsPressKeysInTheGamesOwnQueue) {
  // Face 1 from step 10 to 12, the keyboard's Space from step 12 on, face 3 at step 30.
  const std::map<int32_t, Hold> script = {
      {10, Buttons(kFace1)},           {12, Buttons(kFace1, {kSpace})}, {13, Buttons(0, {kSpace})},
      {30, Buttons(kFace3, {kSpace})}, {32, Buttons(0, {kSpace})},
  };
  Overrides()[game::code::cvl_Object_Fernwick_1_Other_10] = FernwickTalks;
  struct Seen {
    std::map<int32_t, int32_t> roomAt;
    std::map<int32_t, std::pair<bool, bool>> enterSpaceHeld;
    std::map<int32_t, size_t> heard;
    std::vector<double> arrival;
  };
  auto watch = [&](Seen* seen) {
    g_heard.clear();
    return [seen](const Frame& f) {
      seen->roomAt[f.step] = f.room;
      seen->enterSpaceHeld[f.step] = {IO_State().step.keyDown[kEnter] != 0, IO_State().step.keyDown[kSpace] != 0};
      seen->heard[f.step] = g_heard.size();
      CInstance* p = First(obj::obj_player);
      if (f.room == 1 && seen->arrival.empty() && p != nullptr) {
        seen->arrival = {p->x, p->y, static_cast<double>(All(obj::obj_player).size()),
                         static_cast<double>(All(obj::obj_camera).size())};
      }
      // A talker beside the player, well within reach, before the talk key.
      if (f.step == 25 && p != nullptr) {
        GameLink_Create(static_cast<float>(p->x + 20), static_cast<float>(p->y), obj::Fernwick_1);
      }
    };
  };
  Seen live, replay;
  Live(script, watch(&live), 40);
  ExpectNoErrors();
  // The recording holds the keys the buttons made: played back with the pad quiet, the same happens.
  CoreOptions_ResetFlags();
  Core_State().newRoom = ROOM_CODE_NONE;
  window.window.ClearQuit();  // the first run's end asked the window to quit
  pad.now = platform::GamepadReading{};
  EXPECT_EQ(RunPlayback(recording, watch(&replay), 40), 0) << console.text;
  ExpectNoErrors();
  EXPECT_EQ(replay.roomAt, live.roomAt);
  EXPECT_EQ(replay.enterSpaceHeld, live.enterSpaceHeld);
  EXPECT_EQ(replay.heard, live.heard);

  // Face 1 is seen in step 10, its Enter in step 11, whose end changes the room.
  EXPECT_EQ(live.roomAt[10], 0);
  EXPECT_EQ(live.roomAt.count(11), 0u) << "a step that ends in a room change is not drawn";
  EXPECT_EQ(live.roomAt[12], 1);
  EXPECT_EQ(live.arrival, (std::vector<double>{64, 1408, 1, 1}));
  EXPECT_EQ(live.roomAt[40], 1);
  // Enter and Space held from step 11; letting go of face 1 in step 13 lets go of both in step 14,
  // though the keyboard still holds Space.
  EXPECT_EQ(live.enterSpaceHeld[12], std::make_pair(true, true));
  EXPECT_EQ(live.enterSpaceHeld[13], std::make_pair(true, true));
  EXPECT_EQ(live.enterSpaceHeld[14], std::make_pair(false, false));
  // Face 3 in step 30 talks in step 31, once.
  EXPECT_EQ(live.heard[30], 0u);
  EXPECT_EQ(live.heard[31], 1u);
  EXPECT_EQ(live.heard[40], 1u);
}

TEST_F(Pad, TheLeftStickThrustsAndTurnsAsTheKeysWould) {
  struct Phase {
    const char* what;
    Hold hold;
    bool canMove;
    double thrust;  // per step along x at direction 0: +1 forward, -1 back, 0 none
    double turn;    // per step
  };
  const Phase phases[] = {
      {"stick forward", Sticks(0, kFull, 0, 0), true, 1, 0},
      {"stick forward and W cancel", Sticks(0, kFull, 0, 0, {'W'}), true, 0, 0},
      {"stick back", Sticks(0, kFullBack, 0, 0), true, -1, 0},
      {"stick back and S cancel", Sticks(0, kFullBack, 0, 0, {'S'}), true, 0, 0},
      {"forward inside the dead zone", Sticks(0, 11000, 0, 0), true, 0, 0},
      {"W and the stick pushed only into the dead zone", Sticks(0, 11000, 0, 0, {'W'}), true, 1, 0},
      {"stick full left turns anticlockwise", Sticks(kFullBack, 0, 0, 0), true, 0, 4},
      {"no turn without control", Sticks(kFullBack, 0, 0, 0), false, 0, 0},
  };
  constexpr int32_t kLength = 8;
  std::vector<Hold> holds;
  for (const Phase& phase : phases) holds.push_back(phase.hold);
  std::map<int32_t, std::pair<double, double>> speedDirection;
  std::map<int32_t, double> yspeed;
  Phases(
      holds, kLength, true,
      [&](const Frame& f, CInstance* p) {
        speedDirection[f.step] = {SlotOf(p, islot::xspeed), p->direction};
        yspeed[f.step] = SlotOf(p, islot::yspeed);
      },
      [&](int32_t k, CInstance* p) {
        // At rest, facing 0.
        p->SetDirection(0);
        SetSlotOf(p, islot::xspeed, 0);
        SetSlotOf(p, islot::yspeed, 0);
        SetSlotOf(p, islot::canmove, phases[k].canMove ? 1 : 0);
      });
  ExpectNoErrors();
  for (size_t i = 0; i < std::size(phases); ++i) {
    const Phase& phase = phases[i];
    SCOPED_TRACE(phase.what);
    double v = 0;
    for (int32_t j = 0; j < kLength; ++j) {
      const int32_t step = StepOf(static_cast<int32_t>(i), kLength, j);
      v = Clamp4(v * 0.92 + phase.thrust * Ldx(0.24, 0));
      if (!phase.canMove) v = 0;
      EXPECT_DOUBLE_EQ(speedDirection[step].first, v) << step;
      EXPECT_EQ(yspeed[step], 0) << step;
      EXPECT_DOUBLE_EQ(speedDirection[step].second, phase.turn * (j + 1)) << step;
    }
  }
}

TEST_F(Pad, TriggersZoomAndTheRightStickTiltsOnlyUnderControl) {
  struct Phase {
    const char* what;
    Hold hold;
    bool canMove;
    double zoomStep, tiltStep;
  };
  Hold rightTrigger, leftTrigger;
  rightTrigger.pad.rightTrigger = 255;
  leftTrigger.pad.leftTrigger = 255;
  const Phase phases[] = {
      {"right trigger zooms in", rightTrigger, true, -2, 0},
      {"left trigger zooms out", leftTrigger, true, 2, 0},
      {"no zoom without control", rightTrigger, false, 0, 0},
      {"right stick up tilts down", Sticks(0, 0, 0, kFull), true, 0, -2.5},
      {"right stick down tilts up", Sticks(0, 0, 0, kFullBack), true, 0, 2.5},
      {"no tilt without control", Sticks(0, 0, 0, kFull), false, 0, 0},
  };
  constexpr int32_t kLength = 12;
  std::vector<Hold> holds;
  for (const Phase& phase : phases) holds.push_back(phase.hold);
  std::map<int32_t, std::pair<double, double>> zoomTilt;
  Phases(
      holds, kLength, true,
      [&](const Frame& f, CInstance* p) {
        zoomTilt[f.step] = {GlobalOf(gslot::zoom), SlotOf(p, islot::ztilt)};
      },
      [&](int32_t k, CInstance* p) {
        CodeValue_SetReal(&Code_GameGlobals()[gslot::zoom], 24);
        SetSlotOf(p, islot::ztilt, 0);
        SetSlotOf(p, islot::canmove, phases[k].canMove ? 1 : 0);
      });
  ExpectNoErrors();
  for (size_t i = 0; i < std::size(phases); ++i) {
    const Phase& phase = phases[i];
    SCOPED_TRACE(phase.what);
    for (int32_t j = 0; j < kLength; ++j) {
      const int32_t step = StepOf(static_cast<int32_t>(i), kLength, j);
      // The limits are 8 and 40 (from 24, eight steps each way reach them).
      const double zoom = std::fmin(40, std::fmax(8, 24 + phase.zoomStep * (j + 1)));
      EXPECT_EQ(zoomTilt[step].first, zoom) << step;
      EXPECT_EQ(zoomTilt[step].second, phase.tiltStep * (j + 1)) << step;
    }
  }
}

// The eye a frame after the heading: straight behind the player's facing with the stick's button,
// towed from the camera when Control is held too; the right stick's sideways push swings it round
// the player by 5 degrees a step, but not while the player is held.
TEST_F(Pad, TheRightStickOrbitsAndItsButtonLinesUpTheEye) {
  struct Case {
    const char* what;
    Hold hold;
    bool canMove;
    double orbit;                   // degrees a step the line from the eye to the player turns; NAN: no fixed eye
    std::pair<double, double> eye;  // the eye relative to the player, zoom 24, when it stays
  };
  const Case cases[] = {
      {"stick button: the player's facing", Buttons(kStickPress), true, 0, {0, 24}},
      {"stick button and Control: towed from the camera", Buttons(kStickPress, {kControl}), true, 0, {-24, 0}},
      {"stick pushed left: the eye swings", Sticks(0, 0, kFullBack, 0), true, 5, {NAN, NAN}},
      {"stick pushed left while held: towed", Sticks(0, 0, kFullBack, 0), false, 0, {-24, 0}},
  };
  constexpr int32_t kLength = 5;
  std::vector<Hold> holds;
  for (const Case& c : cases) holds.push_back(c.hold);
  std::map<int32_t, std::pair<double, double>> eye;
  // Once the phase's input is in: the heading drawn that step starts from where the camera is put.
  Phases(
      holds, kLength, false,
      [&](const Frame& f, CInstance* p) {
        if (CInstance* camera = First(obj::obj_camera)) eye[f.step] = {camera->x - p->x, camera->y - p->y};
      },
      [&](int32_t k, CInstance* p) {
        // The player faces 90 (up the screen); the camera is put 100 to its left.
        p->SetDirection(90);
        SetSlotOf(p, islot::canmove, cases[k].canMove ? 1 : 0);
        if (CInstance* camera = First(obj::obj_camera)) {
          camera->SetPosition(static_cast<float>(p->x - 100), static_cast<float>(p->y));
        }
      });
  ExpectNoErrors();
  auto lineTo = [](std::pair<double, double> e) {  // the direction from the eye to the player
    return std::atan2(e.second, -e.first) * 180 / std::numbers::pi;
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const int32_t first = StepOf(static_cast<int32_t>(i), kLength, 0);
    // The eye put 100 to the left in the phase's first step is towed in the next.
    for (int32_t step = first + 1; step < first + kLength; ++step) {
      if (c.orbit != 0 && step == first + 1) continue;
      if (c.orbit == 0) {
        EXPECT_NEAR(eye[step].first, c.eye.first, 1e-3) << step;
        EXPECT_NEAR(eye[step].second, c.eye.second, 1e-3) << step;
      } else {
        EXPECT_NEAR(std::hypot(eye[step].first, eye[step].second), 24, 1e-3) << step;
        EXPECT_NEAR(lineTo(eye[step]) - lineTo(eye[step - 1]), c.orbit, 1e-3) << step;
      }
    }
  }
}

}  // namespace
