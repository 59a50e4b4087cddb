// The gamepads as scripts see them: the rows over a scripted backend (mapping of the constants, dead
// zone, threshold, triggers, one-poll presses, vibration re-sent, connection events, range errors),
// and the same rows over SDL's real game-controller path with a virtual pad.
#include "runner/Gamepad/Gamepad.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/Gamepad.h"
#include "platform/sdl/SdlGamepad.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Gamepad/Gamepad_State.h"
#include "runner/Run/Run_Async.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using calltest::CallBuiltinReal;

SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}

class FakePads final : public platform::IGamepadBackend {
 public:
  bool Start() override { return startable; }
  void Stop() override {}
  void Refresh() override {}
  bool Read(int32_t slot, platform::GamepadReading* out) override {
    if (!present[slot]) return false;
    *out = state[slot];
    return true;
  }
  void SetRumble(int32_t slot, uint16_t left, uint16_t right) override { rumble.push_back({slot, left, right}); }
  std::string Description(int32_t slot) override { return present[slot] ? "fake" : ""; }

  bool startable = true;
  bool present[platform::kGamepadSlots] = {};
  platform::GamepadReading state[platform::kGamepadSlots];
  struct Sent {
    int32_t slot;
    uint16_t left, right;
  };
  std::vector<Sent> rumble;
};

// The connection events waiting in the pending list, oldest first: ("gamepad discovered", 0), ...
std::vector<std::pair<std::string, int>> TakeConnectionEvents() {
  std::vector<std::pair<std::string, int>> out;
  for (HTTP_REQ_CONTEXT* r = RunAsync_PendingHead(); r != nullptr; r = r->next) {
    int32_t map = -1;
    EXPECT_EQ(r->onEvent(r, r->userData, &map), GAMEPAD_SUBTYPE_SYSTEM_EVENT);
    CDS_Map* m = DsMap_Get(map);
    if (m == nullptr) continue;
    SValue key = CodeValue_Undefined();
    CodeValue_SetString(&key, "event_type");
    const SDsMapEntry* type = m->Find(&key);
    CodeValue_SetString(&key, "pad_index");
    const SDsMapEntry* index = m->Find(&key);
    Value_Free(&key);
    if (type != nullptr && index != nullptr)
      out.insert(out.begin(), {type->value.str, static_cast<int>(index->value.val)});
  }
  RunAsync_FreeAll();
  return out;
}

class GamepadRows : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Finalize();
    Gamepad_RegisterFunctions();
    platform::Gamepads_Set(&pads);
  }
  void TearDown() override {
    Gamepad_FreeAll();
    Gamepad_ResetState();
    platform::Gamepads_Set(nullptr);
    Function_Finalize();
    RunAsync_FreeAll();
    DS_FreeAll();
  }
  double Row(const char* name, std::vector<double> numbers) {
    std::vector<SValue> args;
    for (double d : numbers) args.push_back(Real(d));
    return CallBuiltinReal(name, std::move(args));
  }
  // One frame: the pad's new state, then the poll.
  void Frame(const platform::GamepadReading& r, int slot = 0) {
    pads.state[slot] = r;
    Gamepad_PollXInput();
  }

  FakePads pads;
  test::ScopedTestHost host;
};

TEST_F(GamepadRows, RegisterEighteenRowsInOrder) {
  const regtest::Table expected = regtest::ParseRows(
      "gamepad_is_supported 0 gamepad_get_device_count 0 gamepad_is_connected 1 gamepad_get_description 1 "
      "gamepad_get_button_threshold 1 gamepad_set_button_threshold 2 gamepad_get_axis_deadzone 1 "
      "gamepad_set_axis_deadzone 2 gamepad_button_count 1 gamepad_button_check 2 gamepad_button_check_pressed 2 "
      "gamepad_button_check_released 2 gamepad_button_value 2 gamepad_axis_count 1 gamepad_axis_value 2 "
      "gamepad_set_vibration 3 gamepad_set_color 2 gamepad_set_colour 2");
  EXPECT_EQ(regtest::RegisteredBy(Gamepad_RegisterFunctions), expected);
}

TEST_F(GamepadRows, ConnectionChangesArePostedAsSystemEvents) {
  pads.present[1] = true;
  Gamepad_Init(true);
  EXPECT_EQ(Row("gamepad_get_device_count", {}), 4);
  EXPECT_EQ(Row("gamepad_is_connected", {1}), 1);
  EXPECT_EQ(Row("gamepad_is_connected", {0}), 0);
  EXPECT_EQ(Row("gamepad_button_count", {1}), 16);
  EXPECT_EQ(Row("gamepad_axis_count", {1}), 4);
  EXPECT_EQ(Row("gamepad_axis_count", {0}), 0);
  using Events = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(TakeConnectionEvents(), (Events{{"gamepad discovered", 1}}));

  // Arrivals wait for a device change; departures are seen by the poll.
  pads.present[3] = true;
  Gamepad_PollXInput();
  EXPECT_EQ(Row("gamepad_is_connected", {3}), 0);
  Gamepad_Detect();
  EXPECT_EQ(Row("gamepad_is_connected", {3}), 1);
  pads.present[1] = false;
  Gamepad_PollXInput();
  EXPECT_EQ(Row("gamepad_is_connected", {1}), 0);
  EXPECT_EQ(TakeConnectionEvents(), (Events{{"gamepad discovered", 3}, {"gamepad lost", 1}}));
}

TEST_F(GamepadRows, ConstantsMapToTheirButtonsAndAxes) {
  pads.present[0] = true;
  Gamepad_Init(true);
  const struct {
    double constant;
    int bit;
  } buttons[] = {{32769, 12}, {32770, 13}, {32771, 14}, {32772, 15}, {32773, 8}, {32774, 9}, {32777, 5},
                 {32778, 4},  {32779, 6},  {32780, 7},  {32781, 0},  {32782, 1}, {32783, 2}, {32784, 3}};
  for (const auto& b : buttons) {
    platform::GamepadReading r;
    r.buttons = static_cast<uint16_t>(1u << b.bit);
    Frame(r);
    EXPECT_EQ(Row("gamepad_button_check", {0, b.constant}), 1) << b.constant;
    EXPECT_EQ(Row("gamepad_button_check", {0, static_cast<double>(b.bit)}), 1) << b.bit;
    // Another constant does not see it.
    EXPECT_EQ(Row("gamepad_button_check", {0, b.constant == 32769 ? 32770.0 : 32769.0}), 0) << b.constant;
  }
  // Other constants of 32768 and above address button 0 (pad up).
  platform::GamepadReading up;
  up.buttons = 1;
  Frame(up);
  EXPECT_EQ(Row("gamepad_button_check", {0, 40000}), 1);
  EXPECT_EQ(Row("gamepad_button_check", {0, 16}), 0);  // beyond the 16 buttons
  EXPECT_EQ(Row("gamepad_button_check", {0, -1}), 0);

  platform::GamepadReading sticks;
  sticks.leftX = 16384;
  sticks.leftY = 16384;  // pushed up
  sticks.rightX = -8192;
  sticks.rightY = -32768;
  Frame(sticks);
  const struct {
    double axis;
    double value;
  } axes[] = {{32785, 0.5}, {32786, -0.5}, {32787, -0.25}, {32788, 1.0}, {0, 0.5},
              {1, 0.5},     {3, -1.0},     {4, 0.0},       {50000, 0.5}, {-1, 0.0}};
  for (const auto& a : axes) EXPECT_DOUBLE_EQ(Row("gamepad_axis_value", {0, a.axis}), a.value) << a.axis;
}

TEST_F(GamepadRows, DeadZoneScalesWhatLiesBeyondIt) {
  pads.present[0] = true;
  Gamepad_Init(true);
  EXPECT_EQ(Row("gamepad_set_axis_deadzone", {0, 0.2}), 0);
  EXPECT_FLOAT_EQ(Row("gamepad_get_axis_deadzone", {0}), 0.2f);
  const struct {
    int16_t raw;
    double value;
  } cases[] = {{19661, 0.5}, {4915, 0.0}, {-19661, -0.5}, {0, 0.0}, {6554, 0.0}, {-32768, -1.0}};
  for (const auto& c : cases) {
    platform::GamepadReading r;
    r.leftX = c.raw;
    Frame(r);
    EXPECT_NEAR(Row("gamepad_axis_value", {0, 32785}), c.value, 1e-4) << c.raw;
  }
  // An axis read as a button honours the dead zone and the side (0x2000: negative).
  platform::GamepadReading r;
  r.rightX = -16384;
  Frame(r);
  EXPECT_DOUBLE_EQ(Row("gamepad_button_value", {0, 0x1000 | 0x2000 | 2}), 0.5);
  EXPECT_DOUBLE_EQ(Row("gamepad_button_value", {0, 0x1000 | 2}), 0.0);
  EXPECT_EQ(Row("gamepad_button_check", {0, 0x1000 | 0x2000 | 2}), 1);
  EXPECT_DOUBLE_EQ(Row("gamepad_button_value", {0, 0x1000 | 9}), 0.0);  // no axis 9
}

TEST_F(GamepadRows, TriggersAreHeldFromHalfAndPressesLastOnePoll) {
  pads.present[0] = true;
  Gamepad_Init(true);
  const struct {
    uint8_t trigger;
    double value;
    bool held;
  } cases[] = {{127, 127 / 256.0, false}, {128, 0.5, true}, {255, 255 / 256.0, true}, {0, 0.0, false}};
  for (const auto& c : cases) {
    platform::GamepadReading r;
    r.leftTrigger = c.trigger;
    Frame(r);
    EXPECT_DOUBLE_EQ(Row("gamepad_button_value", {0, 32775}), c.value) << int(c.trigger);
    EXPECT_EQ(Row("gamepad_button_check", {0, 32775}), c.held ? 1 : 0) << int(c.trigger);
  }

  const uint16_t a = 1u << 12;
  const struct {
    uint16_t buttons;
    int held, pressed, released;
  } frames[] = {{a, 1, 1, 0}, {a, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
  for (const auto& f : frames) {
    platform::GamepadReading r;
    r.buttons = f.buttons;
    Frame(r);
    EXPECT_EQ(Row("gamepad_button_check", {0, 32769}), f.held);
    EXPECT_EQ(Row("gamepad_button_check_pressed", {0, 32769}), f.pressed);
    EXPECT_EQ(Row("gamepad_button_check_released", {0, 32769}), f.released);
  }
}

TEST_F(GamepadRows, RangeErrorsKeepTheOldValuesAndBadIndicesReadNothing) {
  pads.present[0] = true;
  Gamepad_Init(true);
  EXPECT_EQ(Row("gamepad_set_button_threshold", {0, 1.5}), 0);
  EXPECT_FLOAT_EQ(Row("gamepad_get_button_threshold", {0}), 0.5f);
  EXPECT_EQ(Row("gamepad_set_axis_deadzone", {0, -0.1}), 0);
  EXPECT_EQ(Row("gamepad_set_button_threshold", {0, 0.25}), 0);
  EXPECT_FLOAT_EQ(Row("gamepad_get_button_threshold", {0}), 0.25f);
  ASSERT_EQ(host.errorBoxes.size(), 2u);
  EXPECT_NE(host.errorBoxes[0].find("Button threshold is outside the accepted range"), std::string::npos);
  EXPECT_NE(host.errorBoxes[1].find("Axis dead zone is outside the accepted range"), std::string::npos);

  for (double pad : {-1.0, 4.0, 3.6}) {
    EXPECT_EQ(Row("gamepad_is_connected", {pad}), 0) << pad;
    EXPECT_EQ(Row("gamepad_get_button_threshold", {pad}), 0) << pad;
    EXPECT_EQ(Row("gamepad_axis_value", {pad, 0}), 0) << pad;
  }
  SValue text = calltest::CallBuiltin("gamepad_get_description", {Real(7)});
  EXPECT_STREQ(text.str, "");
  Value_Free(&text);
  text = calltest::CallBuiltin("gamepad_get_description", {Real(0.4)});
  EXPECT_STREQ(text.str, "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
  Value_Free(&text);
}

TEST_F(GamepadRows, VibrationIsClampedAndSentOnEveryPoll) {
  pads.present[2] = true;
  Gamepad_Init(true);
  Row("gamepad_set_vibration", {2, 1.5, 0.5});
  Gamepad_PollXInput();
  Gamepad_PollXInput();
  Row("gamepad_set_vibration", {2, -1, std::nan("")});
  Gamepad_PollXInput();
  ASSERT_EQ(pads.rumble.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pads.rumble[i].slot, 2);
    EXPECT_EQ(pads.rumble[i].left, 65535);
    EXPECT_EQ(pads.rumble[i].right, 32767);
  }
  EXPECT_EQ(pads.rumble[2].left, 0);
  EXPECT_EQ(pads.rumble[2].right, 0);
}

TEST_F(GamepadRows, WithoutDevicesOrWithoutTheGamesFlagNothingIsRead) {
  pads.present[0] = true;
  pads.startable = false;
  Gamepad_Init(true);
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Row("gamepad_is_supported", {}), 0);
  EXPECT_EQ(Row("gamepad_button_check", {0, 0}), 0);
  EXPECT_EQ(Row("gamepad_axis_value", {0, 0}), 0);
  Row("gamepad_set_colour", {0, 0x0000FF});
  const std::string warning = "!!!!! xinput1_3.dll not found. Gamepad support disabled";
  EXPECT_NE(console.text.find(warning), std::string::npos);
  EXPECT_EQ(console.text.find(warning), console.text.rfind(warning));  // once per run
  EXPECT_NE(console.text.find("setting pad color to 0x1ff0000"), std::string::npos);
  Gamepad_FreeAll();
  Gamepad_ResetState();

  pads.startable = true;
  Gamepad_Init(false);
  EXPECT_EQ(Row("gamepad_is_supported", {}), 1);
  EXPECT_EQ(Row("gamepad_is_connected", {0}), 0);
}

// The game's own reading of the left stick through SDL's controller path: pushed up reads negative.
TEST_F(GamepadRows, SdlVirtualPadPushedUpReadsNegativeOnTheVerticalAxis) {
  platform::SdlGamepads sdl;
  platform::Gamepads_Set(&sdl);
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  ASSERT_NE(joystick, nullptr);
  Gamepad_Init(true);
  EXPECT_EQ(Row("gamepad_is_connected", {0}), 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Gamepad_PollXInput();
  EXPECT_LT(Row("gamepad_axis_value", {0, 32786}), -0.99);
  EXPECT_EQ(Row("gamepad_button_check_pressed", {0, 32776}), 1);
  Gamepad_FreeAll();
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
