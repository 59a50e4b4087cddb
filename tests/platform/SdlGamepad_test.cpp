// SDL's game controllers read through virtual pads: the slot a pad takes, the pad-state layout (y
// growing upwards, triggers as bytes), rumble handed to the device, and departures.
#include "platform/sdl/SdlGamepad.h"
#include "platform/sdl/SdlGamepad_Testing.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/GlTestContext.h"

namespace {

struct RumbleLog {
  int calls = 0;
  uint16_t low = 0, high = 0;
};

int SDLCALL Rumble(void* userdata, Uint16 low, Uint16 high) {
  auto* log = static_cast<RumbleLog*>(userdata);
  ++log->calls;
  log->low = low;
  log->high = high;
  return 0;
}

// A virtual pad with every game-controller button and axis, which SDL maps as a game controller.
class VirtualPad {
 public:
  explicit VirtualPad(RumbleLog* log) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = log;
    desc.Rumble = Rumble;
    m_device = SDL_JoystickAttachVirtualEx(&desc);
    if (m_device >= 0) m_joystick = SDL_JoystickOpen(m_device);
  }
  ~VirtualPad() { Detach(); }
  bool ok() const { return m_joystick != nullptr; }
  void Axis(SDL_GameControllerAxis axis, int16_t value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
  }
  void Detach() {
    if (m_joystick == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  int m_device = -1;
  SDL_Joystick* m_joystick = nullptr;
};

TEST(SdlGamepad, TriggerBytesAndUpwardY) {
  const struct {
    int16_t sdl;
    uint8_t byte;
  } triggers[] = {{0, 0}, {-5, 0}, {16384, 127}, {16448, 128}, {32767, 255}};
  for (const auto& t : triggers) EXPECT_EQ(platform::SdlGamepad_TriggerByte(t.sdl), t.byte) << t.sdl;
  EXPECT_EQ(platform::SdlGamepad_UpwardY(-32768), 32767);
  EXPECT_EQ(platform::SdlGamepad_UpwardY(32767), -32767);
  EXPECT_EQ(platform::SdlGamepad_UpwardY(0), 0);
}

TEST(SdlGamepad, ReadsAVirtualPadInThePadLayoutAndLetsItGo) {
  platform::SdlGamepads pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  RumbleLog log;
  {
    VirtualPad pad(&log);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pads.Refresh();
    platform::GamepadReading r;
    ASSERT_TRUE(pads.Read(0, &r));
    EXPECT_FALSE(pads.Read(1, &r));
    EXPECT_NE(pads.Description(0), "");

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);  // pulled down
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    // A trigger's joystick axis spans -32768..32767 for the controller's 0..32767.
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 256);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pads.Refresh();
    ASSERT_TRUE(pads.Read(0, &r));
    EXPECT_EQ(r.leftY, 32767);
    EXPECT_EQ(r.leftX, 16384);
    EXPECT_EQ(r.rightY, -32767);
    EXPECT_EQ(r.leftTrigger, 255);
    EXPECT_EQ(r.rightTrigger, 128);
    EXPECT_EQ(r.buttons, (1u << 12) | (1u << 15) | (1u << 2) | (1u << 5) | (1u << 9));

    // Speeds reach the device; the same speed sent again only keeps it running (SDL renews its time).
    pads.SetRumble(0, 65535, 32767);
    pads.SetRumble(0, 65535, 32767);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.low, 65535);
    EXPECT_EQ(log.high, 32767);
    pads.SetRumble(0, 0, 0);
    EXPECT_EQ(log.calls, 2);
    EXPECT_EQ(log.low, 0);

    pad.Detach();
    pads.Refresh();
    EXPECT_FALSE(pads.Read(0, &r));
  }
  pads.Stop();
}

// With a window open SDL drops joystick input while no window has the keyboard focus, unless told
// otherwise; pads are read whether or not the game's window is in front.
TEST(SdlGamepad, ReadsThePadWhileAWindowWithoutFocusIsOpen) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");  // whatever an earlier test chose
  // The program's one hidden GL window: closing a GL context leaves the driver's allocations behind.
  ASSERT_NE(test::GlTest_Context().device, nullptr) << test::GlTest_Context().error;
  ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
  platform::SdlGamepads pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  RumbleLog log;
  VirtualPad pad(&log);
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1000);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pads.Refresh();
  platform::GamepadReading r;
  ASSERT_TRUE(pads.Read(0, &r));
  EXPECT_EQ(r.leftX, 1000);
  EXPECT_EQ(r.buttons, 1u << 12);
  pad.Detach();
  pads.Stop();
}

TEST(SdlGamepad, PadsTakeTheFirstFreeSlot) {
  platform::SdlGamepads pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  RumbleLog log;
  platform::GamepadReading r;
  VirtualPad first(&log), second(&log);
  ASSERT_TRUE(first.ok() && second.ok());
  pads.Refresh();
  ASSERT_TRUE(pads.Read(0, &r));
  ASSERT_TRUE(pads.Read(1, &r));
  first.Detach();
  pads.Refresh();
  EXPECT_FALSE(pads.Read(0, &r));
  EXPECT_TRUE(pads.Read(1, &r));  // the second keeps its slot
  VirtualPad third(&log);
  ASSERT_TRUE(third.ok());
  pads.Refresh();
  EXPECT_TRUE(pads.Read(0, &r));
  second.Detach();
  third.Detach();
  pads.Stop();
}

}  // namespace
