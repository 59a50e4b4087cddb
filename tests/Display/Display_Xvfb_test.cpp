// A real desktop window: an X server (Xvfb) on a free display, the SDL window on X11 with its system
// handle and the X clipboard, the GL device, a cleared frame and a quad read back, then full screen,
// windowed again and a resize, each followed by the device reset that must give the back buffer the new
// size, and the window's size as the X server has it (no window manager runs there). The checks run in
// a child process of this test program, so that SDL starts there on X11 whatever else this process
// opened.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GraphicsShell.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Run/Run_Loop.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/XvfbSupport.h"

namespace {

constexpr const char* kChildMark = "CORVALEN_XVFB_CHILD";
constexpr int32_t kScreenW = 800, kScreenH = 600;

// Pumps the window until the condition holds (X11 applies size changes asynchronously).
template <typename F>
bool PumpUntil(platform::SdlWindow& window, F condition) {
  return test::WaitFor([&] {
    window.ProcessMessages();
    return condition();
  });
}

// The window's place and size as the X server has them ("X,Y WxH"), asked of xdotool: SDL answers the
// size it asked for, which is not what the window got when nobody gave it that size.
std::string ServerGeometry(void* handle) {
  const std::string command =
      "xdotool getwindowgeometry " + std::to_string(reinterpret_cast<uintptr_t>(handle)) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  int x = -1, y = -1, w = -1, h = -1;
  const size_t at = out.find("Position:"), size = out.find("Geometry:");
  if (at == std::string::npos || size == std::string::npos) return {};
  std::sscanf(out.c_str() + at, "Position: %d,%d", &x, &y);
  std::sscanf(out.c_str() + size, "Geometry: %dx%d", &w, &h);
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
}

void BackBufferSize(uint32_t* w, uint32_t* h) {
  Graphics_GetDevice()->GetSurfaceSize(Graphics_GetDevice()->GetBackBuffer(), w, h);
}

// The checks themselves, in the child with DISPLAY set to the fresh server.
void RunOnX11() {
  test::ScopedTestHost host;
  platform::SdlWindow window;
  platform::IWindow* previous = platform::Window_Set(&window);
  app::GraphicsShell_Install(&window);
  Display_ResetWindowState();
  ASSERT_TRUE(window.Create(200, 150, "Xvfb"));
  ASSERT_STREQ(platform::SdlWindow_VideoDriver(), "x11");
  EXPECT_EQ(Display_GetWidth(), kScreenW);
  EXPECT_EQ(Display_GetHeight(), kScreenH);
  EXPECT_EQ(Display_GetColourDepth(), 32);
  // On X11 the window has a system handle, and the clipboard is the X server's selection.
  EXPECT_NE(Display_NativeHandle(), nullptr);
  ASSERT_TRUE(Display_SetClipboardText("Grüße über X11"));
  EXPECT_TRUE(PumpUntil(window, [] { return Display_ClipboardHasText(); }));
  EXPECT_EQ(Display_ClipboardText(), "Grüße über X11");

  ASSERT_TRUE(GR_D3D_Init(200, 150, 0));
  ASSERT_NE(Graphics_GetDevice(), nullptr);
  uint32_t w = 0, h = 0;
  BackBufferSize(&w, &h);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 150u);

  ASSERT_TRUE(GR_D3D_StartFrame());
  GraphicsDraw_ResetState();
  Draw_Clear(0xFF0000);  // blue
  Draw_SetColour(0x0000FF);
  Draw_Rectangle(10.0f, 10.0f, 29.0f, 29.0f, false);
  GR_Batch_Flush();
  EXPECT_EQ(test::GlTest_Pixel(Graphics_GetDevice(), 5, 5), 0xFF0000FFu);
  EXPECT_EQ(test::GlTest_Pixel(Graphics_GetDevice(), 20, 20), 0xFFFF0000u);
  EXPECT_EQ(test::GlTest_Pixel(Graphics_GetDevice(), 30, 20), 0xFF0000FFu);
  // The drawing window stays hidden until its first picture, which shows it.
  EXPECT_FALSE(window.Visible());
  ASSERT_TRUE(GR_D3D_EndFrame(true));
  Display_ShowWindowOnce();  // what the frame does after its first present
  EXPECT_TRUE(PumpUntil(window, [&] { return window.Visible(); }));

  // Full screen: the window covers the screen and the back buffer takes its size.
  Display_SetFullscreen(true);
  ASSERT_TRUE(GR_D3D_ResetDisplay());
  Display_State().deviceResetCountdown = 0;  // what the frame does when it resets
  BackBufferSize(&w, &h);
  EXPECT_EQ(w, static_cast<uint32_t>(kScreenW));
  EXPECT_EQ(h, static_cast<uint32_t>(kScreenH));
  EXPECT_TRUE(window.Fullscreen());
  EXPECT_TRUE(PumpUntil(window, [&] { return Display_GetClientWidth() == kScreenW; })) << Display_GetClientWidth();
  // No window manager runs on this display: the window itself must take the screen.
  const std::string screen = "0,0 " + std::to_string(kScreenW) + "x" + std::to_string(kScreenH);
  std::string got;
  EXPECT_TRUE(PumpUntil(window, [&] { return (got = ServerGeometry(Display_NativeHandle())) == screen; })) << got;

  // Windowed again at the size from before.
  Display_SetFullscreen(false);
  ASSERT_TRUE(GR_D3D_ResetDisplay());
  Display_State().deviceResetCountdown = 0;  // what the frame does when it resets
  BackBufferSize(&w, &h);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 150u);
  EXPECT_FALSE(window.Fullscreen());
  EXPECT_TRUE(PumpUntil(window, [&] { return Display_GetClientWidth() == 200; })) << Display_GetClientWidth();
  EXPECT_TRUE(PumpUntil(window, [&] { return (got = ServerGeometry(Display_NativeHandle())).ends_with(" 200x150"); }))
      << got;

  // A script's resize, applied by the reset, and drawing at the new size.
  Display_SetWindowSize(300, 220);
  ASSERT_TRUE(GR_D3D_ResetDisplay());
  Display_State().deviceResetCountdown = 0;  // what the frame does when it resets
  BackBufferSize(&w, &h);
  EXPECT_EQ(w, 300u);
  EXPECT_EQ(h, 220u);
  EXPECT_TRUE(PumpUntil(window, [&] { return Display_GetClientWidth() == 300 && Display_GetClientHeight() == 220; }))
      << Display_GetClientWidth() << "x" << Display_GetClientHeight();
  ASSERT_TRUE(GR_D3D_StartFrame());
  GR_SetViewport(0, 0, 300, 220);
  Draw_Clear(0x00FF00);
  GR_Batch_Flush();
  EXPECT_EQ(test::GlTest_Pixel(Graphics_GetDevice(), 299, 219), 0xFF00FF00u);
  ASSERT_TRUE(GR_D3D_EndFrame(true));
  // The window's own size changes never come back as the user's: no further reset is scheduled.
  for (int i = 0; i < 20; ++i) window.ProcessMessages();
  int32_t pw, ph;
  EXPECT_FALSE(Display_GetPendingSize(&pw, &ph)) << pw << "x" << ph;
  EXPECT_EQ(Display_State().deviceResetCountdown, 0);

  Texture_FreeAll();
  GR_FreeResources();
  app::GraphicsShell_Install(nullptr);
  platform::Window_Set(previous);
  window.Destroy();
  Display_ResetWindowState();
  EXPECT_TRUE(host.messages.empty());
}

TEST(DisplayXvfb, RealWindowFollowsFullScreenAndResize) {
  if (std::getenv(kChildMark) != nullptr) {
    RunOnX11();
    return;
  }
  const std::string xvfb = test::FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not on the PATH";
  if (test::FindOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not on the PATH (set-up installs it)";
  const test::XvfbRun run = test::RunSelfOnXvfb(
      xvfb, 91, std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24", "DisplayXvfb.*", kChildMark);
  ASSERT_FALSE(run.display.empty()) << "no free display number";
  ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "the checks on " << run.display << " failed";
}

}  // namespace
