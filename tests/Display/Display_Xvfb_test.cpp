// A real desktop window: an X server (Xvfb) on a free display, the SDL window on X11 with its system
// handle and the X clipboard, the GL device, a cleared frame and a quad read back, then full screen, windowed again and a resize, each
// followed by the device reset that must give the back buffer the new size. The checks run in a child
// process of this test program, so that SDL starts there on X11 whatever else this process opened.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/GraphicsShell.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Run/Run_Loop.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

constexpr const char* kChildMark = "CORVALEN_XVFB_CHILD";
constexpr int32_t kScreenW = 800, kScreenH = 600;

std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : extraEnv) {
      if (entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0) replaced = true;
    }
    // The child picks its video driver by the display alone.
    if (!replaced && entry.rfind("SDL_VIDEODRIVER=", 0) != 0) envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> env;
  for (std::string& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -1;
  return pid;
}

// Pumps the window until the condition holds (X11 applies size changes asynchronously).
template <typename F>
bool PumpUntil(platform::SdlWindow& window, F condition) {
  for (int i = 0; i < 200; ++i) {
    window.ProcessMessages();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

void BackBufferSize(uint32_t* w, uint32_t* h) {
  GR_Device()->GetSurfaceSize(GR_Device()->GetBackBuffer(), w, h);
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
  ASSERT_NE(GR_Device(), nullptr);
  uint32_t w = 0, h = 0;
  BackBufferSize(&w, &h);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 150u);

  ASSERT_TRUE(GR_D3D_StartFrame());
  Draw_ResetState();
  Draw_Clear(0xFF0000);  // blue
  Draw_SetColour(0x0000FF);
  Draw_Rectangle(10.0f, 10.0f, 29.0f, 29.0f, false);
  GR_Batch_Flush();
  EXPECT_EQ(test::GlTest_Pixel(GR_Device(), 5, 5), 0xFF0000FFu);
  EXPECT_EQ(test::GlTest_Pixel(GR_Device(), 20, 20), 0xFFFF0000u);
  EXPECT_EQ(test::GlTest_Pixel(GR_Device(), 30, 20), 0xFF0000FFu);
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
  EXPECT_TRUE(PumpUntil(window, [&] { return Display_GetClientWidth() == kScreenW; }))
      << Display_GetClientWidth();

  // Windowed again at the size from before.
  Display_SetFullscreen(false);
  ASSERT_TRUE(GR_D3D_ResetDisplay());
  Display_State().deviceResetCountdown = 0;  // what the frame does when it resets
  BackBufferSize(&w, &h);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 150u);
  EXPECT_FALSE(window.Fullscreen());
  EXPECT_TRUE(PumpUntil(window, [&] { return Display_GetClientWidth() == 200; })) << Display_GetClientWidth();

  // A script's resize, applied by the reset, and drawing at the new size.
  Display_SetWindowSize(300, 220);
  ASSERT_TRUE(GR_D3D_ResetDisplay());
  Display_State().deviceResetCountdown = 0;  // what the frame does when it resets
  BackBufferSize(&w, &h);
  EXPECT_EQ(w, 300u);
  EXPECT_EQ(h, 220u);
  EXPECT_TRUE(PumpUntil(window,
                        [&] { return Display_GetClientWidth() == 300 && Display_GetClientHeight() == 220; }))
      << Display_GetClientWidth() << "x" << Display_GetClientHeight();
  ASSERT_TRUE(GR_D3D_StartFrame());
  GR_SetViewport(0, 0, 300, 220);
  Draw_Clear(0x00FF00);
  GR_Batch_Flush();
  EXPECT_EQ(test::GlTest_Pixel(GR_Device(), 299, 219), 0xFF00FF00u);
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
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not on the PATH";
  int display = -1;
  for (int n = 91; n < 200 && display < 0; ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (!Exists(lock) && !Exists(socket)) display = n;
  }
  ASSERT_GE(display, 0) << "no free display number";
  const std::string name = ":" + std::to_string(display);
  const pid_t server = Spawn({xvfb, name, "-screen", "0", std::to_string(kScreenW) + "x" +
                                  std::to_string(kScreenH) + "x24", "-nolisten", "tcp"}, {});
  ASSERT_GT(server, 0);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  for (int i = 0; i < 500 && !Exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int status = -1;
  const bool started = Exists(socket);
  if (started) {
    // The X11 client and D-Bus libraries keep blocks until exit: under the leak checker the child
    // still looks for memory errors, but not for leaks.
    const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=DisplayXvfb.*"},
                              {"DISPLAY=" + name, std::string(kChildMark) + "=1",
                               "LSAN_OPTIONS=detect_leaks=0"});
    EXPECT_GT(child, 0);
    if (child > 0) waitpid(child, &status, 0);
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  ASSERT_TRUE(started) << "Xvfb did not start on " << name;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the checks on " << name << " failed";
}

}  // namespace
