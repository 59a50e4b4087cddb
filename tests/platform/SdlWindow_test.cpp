// The SDL window as the graphics device's home: the desktop depth it reports and the GL device it makes;
// its clipboard and system handle.
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_pixels.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWindow_Testing.h"
#include "tests/support/GlTestContext.h"

namespace {

TEST(SdlWindow, DesktopDepthCountsFourBytePixelsAsThirtyTwoBits) {
  const struct {
    uint32_t format;
    int32_t depth;
  } cases[] = {
      {SDL_PIXELFORMAT_RGB888, 32}, {SDL_PIXELFORMAT_ARGB8888, 32}, {SDL_PIXELFORMAT_XRGB8888, 32},
      {SDL_PIXELFORMAT_RGB565, 16}, {SDL_PIXELFORMAT_RGB555, 16},   {SDL_PIXELFORMAT_RGB24, 24},
      {SDL_PIXELFORMAT_RGB332, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SdlWindow_DepthOfFormat(c.format), c.depth) << c.format;
}

TEST(SdlWindow, MakesAGlDeviceOfItsDrawableSizeThatGoesWithTheWindow) {
  // The shared test window holds the video subsystem, so the GL driver stays loaded after this
  // window goes (Mesa's allocations would otherwise be reported from an unloaded library).
  test::GlTest_Context();
  platform::SdlWindow input;
  ASSERT_TRUE(input.Create(8, 8, "input only"));
  std::string error;
  EXPECT_EQ(input.CreateDevice(platform::gfx::PresentParams{}, &error), nullptr);
  EXPECT_EQ(error, "the window has no OpenGL support");
  input.Destroy();

  platform::SdlWindow window;
  window.SetOpenGL(true);
  ASSERT_TRUE(window.Create(40, 30, "device"));
  int32_t width = 0, height = 0;
  window.DrawableSize(&width, &height);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
  const int32_t depth = window.DesktopBitsPerPixel();
  EXPECT_TRUE(depth == 16 || depth == 32) << depth;

  platform::gfx::IDevice* device = window.CreateDevice(platform::gfx::PresentParams{}, &error);
  ASSERT_NE(device, nullptr) << error;
  uint32_t w = 0, h = 0;
  device->GetSurfaceSize(device->GetBackBuffer(), &w, &h);
  EXPECT_EQ(w, 40u);
  EXPECT_EQ(h, 30u);
  ASSERT_EQ(device->Clear(platform::gfx::CLEAR_TARGET, 0xFF102030u, 1.0f, 0), platform::gfx::kOk);
  ASSERT_EQ(device->Present(), platform::gfx::kOk);
  // The back buffer keeps its pixels after a present.
  uint8_t bgra[4] = {};
  ASSERT_EQ(device->ReadPixels(device->GetBackBuffer(), platform::gfx::Rect{39, 29, 40, 30}, bgra), platform::gfx::kOk);
  EXPECT_EQ(bgra[0], 0x30);
  EXPECT_EQ(bgra[1], 0x20);
  EXPECT_EQ(bgra[2], 0x10);
  EXPECT_EQ(bgra[3], 0xFF);
  window.Destroy();
  EXPECT_EQ(window.Device(), nullptr);
}

// Without a desktop (the offscreen driver) there is no system handle, and SDL keeps the clipboard's
// text itself; the text goes through as UTF-8 either way.
TEST(SdlWindow, ClipboardRoundTripAndTheSystemHandle) {
  test::GlTest_Context();
  platform::SdlWindow window;
  EXPECT_FALSE(window.SetClipboardText("before the window")) << "no video, no clipboard";
  EXPECT_EQ(window.NativeHandle(), nullptr);
  ASSERT_TRUE(window.Create(8, 8, "clipboard"));
  if (std::string(platform::SdlWindow_VideoDriver()) == "offscreen") EXPECT_EQ(window.NativeHandle(), nullptr);
  ASSERT_TRUE(window.SetClipboardText("Grüße ❄ 雪"));
  EXPECT_TRUE(window.HasClipboardText());
  EXPECT_EQ(window.ClipboardText(), "Grüße ❄ 雪");
  window.Destroy();
  EXPECT_EQ(window.ClipboardText(), "");
}

// Synthetic keys go into our own event queue: the next message pump hands them to the input sink as
// the virtual key they name, and nothing before it sees them.
TEST(SdlWindow, PushedKeysArriveAtTheNextPump) {
  struct Keys : platform::IInputSink {
    std::vector<std::string> seen;
    void KeyDown(int32_t vk, bool) override { seen.push_back("down " + std::to_string(vk)); }
    void KeyUp(int32_t vk) override { seen.push_back("up " + std::to_string(vk)); }
  } keys;
  test::GlTest_Context();
  platform::SdlWindow window;
  EXPECT_FALSE(window.PushKey(13, true)) << "no window, no queue";
  ASSERT_TRUE(window.Create(8, 8, "keys"));
  platform::IInputSink* previous = platform::InputSink_Set(&keys);
  window.ProcessMessages();  // whatever the window's creation queued
  keys.seen.clear();
  ASSERT_TRUE(window.PushKey(13, true));
  ASSERT_TRUE(window.PushKey(65, true));
  ASSERT_TRUE(window.PushKey(13, false));
  EXPECT_TRUE(keys.seen.empty());
  window.ProcessMessages();
  EXPECT_EQ(keys.seen, (std::vector<std::string>{"down 13", "down 65", "up 13"}));
  EXPECT_FALSE(window.PushKey(0, true)) << "a code no key has";
  platform::InputSink_Set(previous);
  window.Destroy();
}

// Records the pointer positions the window hands to the input.
struct Moves : platform::IInputSink {
  std::vector<std::pair<int32_t, int32_t>> seen;
  void MouseMove(int32_t x, int32_t y) override { seen.emplace_back(x, y); }
  // The focus coming back, as a move to (-1, -1).
  void FocusGained() override { seen.emplace_back(-1, -1); }
};

// A window event of the system's for `window`.
void PushWindowEvent(platform::SdlWindow& window, uint8_t event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window.Handle());
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Where warps are refused, the window keeps a pointer of its own, moved by relative motion: the step's
// "centre minus pointer" reads the motion since the last warp, as with a real warp.
TEST(SdlWindow, RefusedWarpsMoveAPointerOfOurOwn) {
  Moves moves;
  test::GlTest_Context();
  platform::SdlWindow window;
  ASSERT_TRUE(window.Create(80, 60, "pointer"));
  window.SetWarpRefused(true);
  platform::SdlKeys_InstallCursorReader();
  platform::IInputSink* previous = platform::InputSink_Set(&moves);
  window.ProcessMessages();
  moves.seen.clear();
  int32_t wx = 0, wy = 0, cx = 0, cy = 0;
  window.GetPosition(&wx, &wy);

  ASSERT_TRUE(window.WarpMouseInWindow(40, 30));
  ASSERT_TRUE(platform::Input_ReadCursor(&cx, &cy));
  EXPECT_EQ(std::make_pair(cx - wx, cy - wy), std::make_pair(40, 30));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window.Handle());
  motion.motion.xrel = 5;
  motion.motion.yrel = -3;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  window.ProcessMessages();
  EXPECT_EQ(moves.seen, (std::vector<std::pair<int32_t, int32_t>>{{45, 27}, {50, 24}}));
  ASSERT_TRUE(platform::Input_ReadCursor(&cx, &cy));
  EXPECT_EQ(std::make_pair(cx - wx, cy - wy), std::make_pair(50, 24));
  ASSERT_TRUE(window.WarpMouseInWindow(40, 30));
  ASSERT_TRUE(platform::Input_ReadCursor(&cx, &cy));
  EXPECT_EQ(std::make_pair(cx - wx, cy - wy), std::make_pair(40, 30));

  // Losing the focus hands the pointer back; the reader answers the system's position again.
  PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
  moves.seen.clear();
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  window.ProcessMessages();
  ASSERT_EQ(moves.seen.size(), 1u);
  EXPECT_NE(moves.seen[0], std::make_pair(45, 27));
  platform::InputSink_Set(previous);
  window.Destroy();
}

// The pointer where it is now, with no motion seen: read after a warp into the window, and handed
// to the input as a motion when the window gets the focus back, before the focus itself. The focus
// is lost only once another program took it: an offscreen window never has it and never loses it.
TEST(SdlWindow, ReadsThePointerAndHandsItOnWhenTheFocusReturns) {
  Moves moves;
  test::GlTest_Context();
  platform::SdlWindow window;
  int32_t x = -1, y = -1;
  EXPECT_FALSE(window.PointerInWindow(&x, &y)) << "no window";
  ASSERT_TRUE(window.Create(80, 60, "pointer"));
  platform::IInputSink* previous = platform::InputSink_Set(&moves);
  ASSERT_TRUE(window.WarpMouseInWindow(30, 20));
  window.ProcessMessages();
  moves.seen.clear();
  ASSERT_TRUE(window.PointerInWindow(&x, &y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 20));
  EXPECT_FALSE(window.Active());
  EXPECT_FALSE(window.LostFocus());
  PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
  window.ProcessMessages();
  EXPECT_TRUE(window.LostFocus());
  PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
  window.ProcessMessages();
  EXPECT_FALSE(window.LostFocus());
  EXPECT_EQ(moves.seen, (std::vector<std::pair<int32_t, int32_t>>{{30, 20}, {-1, -1}}));
  platform::InputSink_Set(previous);
  window.Destroy();
}

TEST(SdlWindow, BringingToFrontNeedsAWindow) {
  test::GlTest_Context();
  EXPECT_EQ(platform::Window_BringToFront(), 0);
  platform::SdlWindow window;
  ASSERT_TRUE(window.Create(8, 8, "front"));
  platform::IWindow* previous = platform::Window_Set(&window);
  EXPECT_EQ(platform::Window_BringToFront(), 1);
  EXPECT_TRUE(window.Visible());
  platform::Window_Set(previous);
  window.Destroy();
}

TEST(SdlWindow, AQuitPostedForAnEarlierWindowDoesNotEndTheNext) {
  // The program's one hidden GL window keeps SDL's event queue alive between the two windows.
  ASSERT_NE(test::GlTest_Context().device, nullptr) << test::GlTest_Context().error;
  {
    platform::SdlWindow first;
    ASSERT_TRUE(first.Create(8, 8, "first"));
    first.PostQuit();
  }
  platform::SdlWindow next;
  ASSERT_TRUE(next.Create(8, 8, "next"));
  next.ProcessMessages();
  EXPECT_FALSE(next.QuitRequested());
  next.PostQuit();
  next.ProcessMessages();
  EXPECT_TRUE(next.QuitRequested());
}

// A virtual joystick read as the joystick rows read it: axes 0 to 65535, button bits, the hat in
// hundredths of a degree (65535 centred).
TEST(SdlWindow, ReadsAVirtualJoystick) {
  platform::SdlWindow window;
  platform::JoystickReading r;
  ASSERT_FALSE(window.ReadJoystick(0, &r)) << "no joystick attached yet";
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_EQ(index, 0);
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, 0, -32768);
  SDL_JoystickSetVirtualAxis(stick, 1, 32767);
  SDL_JoystickSetVirtualButton(stick, 2, 1);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);
  ASSERT_TRUE(window.ReadJoystick(0, &r));
  EXPECT_EQ(r.name, SDL_JoystickName(stick));
  EXPECT_EQ(r.axes, 6);
  EXPECT_EQ(r.buttons, 4);
  EXPECT_TRUE(r.hasPov);
  EXPECT_EQ(r.x, 0u);
  EXPECT_EQ(r.y, 65535u);
  EXPECT_EQ(r.z, 32768u);  // at rest
  EXPECT_EQ(r.buttonBits, 4u);
  EXPECT_EQ(r.pov, 9000u);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
  ASSERT_TRUE(window.ReadJoystick(0, &r));
  EXPECT_EQ(r.pov, 65535u);
  EXPECT_FALSE(window.ReadJoystick(1, &r));
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  window.Destroy();
}

}  // namespace
