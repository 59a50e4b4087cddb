// The SDL key table against the Windows virtual-key codes, and SDL events as they reach the input
// tables through the window backend's feed.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>
#include <cstring>

#include "platform/sdl/SdlKeys.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"

namespace {

using platform::SdlKeys_ToVirtualKey;

struct KeyCase {
  SDL_Keycode key;
  SDL_Scancode scancode;
  int32_t vk;
};

TEST(IOSdlKeysTest, TableGivesWindowsVirtualKeys) {
  const KeyCase cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 65},
      {SDLK_z, SDL_SCANCODE_Z, 90},
      {SDLK_z, SDL_SCANCODE_Y, 90},  // a German layout: letters follow the layout
      {SDLK_0, SDL_SCANCODE_0, 48},
      {SDLK_9, SDL_SCANCODE_9, 57},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, 49},  // a French layout: the digit row keeps its digits
      {0x0444, SDL_SCANCODE_A, 65},          // a Cyrillic layout: taken by position
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_F24, SDL_SCANCODE_F24, 135},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 160},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 161},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 162},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 163},
      {SDLK_LALT, SDL_SCANCODE_LALT, 164},
      {SDLK_RALT, SDL_SCANCODE_RALT, 165},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
      {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(SdlKeys_ToVirtualKey(c.key, c.scancode, true), c.vk) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(IOSdlKeysTest, KeypadWithoutNumLockGivesTheNavigationKeys) {
  const KeyCase cases[] = {
      {SDLK_KP_7, SDL_SCANCODE_KP_7, 36},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 38},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 33},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, 37},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 12},
      {SDLK_KP_6, SDL_SCANCODE_KP_6, 39},
      {SDLK_KP_1, SDL_SCANCODE_KP_1, 35},
      {SDLK_KP_2, SDL_SCANCODE_KP_2, 40},
      {SDLK_KP_3, SDL_SCANCODE_KP_3, 34},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 45},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 46},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_a, SDL_SCANCODE_A, 65},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(SdlKeys_ToVirtualKey(c.key, c.scancode, false), c.vk) << SDL_GetScancodeName(c.scancode);
  }
}

class IOSdlFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO_Reset();
    IO_Init();
    IO_StartFrame();
  }
  void TearDown() override { IO_Reset(); }

  static void Key(uint32_t type, SDL_Keycode key, SDL_Scancode scancode, uint16_t mod = KMOD_NUM, uint8_t repeat = 0) {
    SDL_Event e{};
    e.key.type = type;
    e.key.windowID = kWindow;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    platform::SdlKeys_Feed(e, kWindow);
  }
  static constexpr uint32_t kWindow = 3;
};

TEST_F(IOSdlFeedTest, SidedModifiersAlsoHoldTheGenericKey) {
  Key(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
  Key(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  IO_StartFrame();
  for (int32_t k : {16, 161, 17, 162}) EXPECT_TRUE(IO_KeyPressed(k)) << k;
  EXPECT_FALSE(IO_KeyDown(160));
  Key(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
  IO_StartFrame();
  EXPECT_TRUE(IO_KeyReleased(16));
  EXPECT_TRUE(IO_KeyReleased(161));
  EXPECT_TRUE(IO_KeyDown(17));
}

TEST_F(IOSdlFeedTest, TextControlCharactersButtonsWheelAndOtherWindows) {
  SDL_Event text{};
  text.text.type = SDL_TEXTINPUT;
  text.text.windowID = kWindow;
  std::strcpy(text.text.text, "h\xc3\xa9\xf0\x9f\x98\x80");
  platform::SdlKeys_Feed(text, kWindow);
  Key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NUM, 1);  // a repeat still types
  Key(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
  SDL_Event other = text;
  other.text.windowID = kWindow + 1;
  platform::SdlKeys_Feed(other, kWindow);

  SDL_Event button{};
  button.button.type = SDL_MOUSEBUTTONDOWN;
  button.button.windowID = kWindow;
  button.button.button = SDL_BUTTON_RIGHT;
  button.button.x = 4;
  button.button.y = 5;
  platform::SdlKeys_Feed(button, kWindow);
  SDL_Event wheel{};
  wheel.wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = kWindow;
  wheel.wheel.y = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  platform::SdlKeys_Feed(wheel, kWindow);
  IO_StartFrame();

  EXPECT_STREQ(IO_GetKeyboardString(), "h\xc3\xa9");
  EXPECT_EQ(IO_GetLastChar(), 3u);  // Control+C
  EXPECT_TRUE(IO_KeyPressed(67));
  EXPECT_TRUE(IO_ButtonPressed(2, 0));  // SDL's right button is Windows' 2
  EXPECT_FALSE(IO_ButtonPressed(3, 0));
  EXPECT_TRUE(IO_WheelDown(0));

  SDL_Event focus{};
  focus.window.type = SDL_WINDOWEVENT;
  focus.window.windowID = kWindow;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  platform::SdlKeys_Feed(focus, kWindow);
  IO_StartFrame();
  EXPECT_TRUE(IO_KeyReleased(67));
  EXPECT_TRUE(IO_ButtonReleased(2, 0));
}

}  // namespace
