// Real input on a real X display: an X server (Xvfb) on a free display, the SDL window on X11, and
// xdotool typing, clicking and moving the focus through the X server. Checked through the runner's
// own wiring: the latched key states (held, repeated, released; left and right Shift; the backspace
// character), the wheel, Alt+Return with and without the game's permission, the pause event a
// focus loss to another window raises for one frame, and the pointer read where it rests when the
// window opens and when the focus comes back. The checks run in a child process whose DISPLAY
// is the fresh server. Without Xvfb or xdotool the test is skipped and says which is missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/IO/IO_Main.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Shell/Shell.h"
#include "runner/Shell/Shell_State.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/XvfbSupport.h"

namespace {

constexpr const char* kChildMark = "CORVALEN_XVFB_INPUT_CHILD";

// Runs xdotool with the arguments and waits for it.
bool Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = test::SpawnWithEnv(argv, {});
  int status = -1;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One frame of the runner's input: the window's messages, then the latch.
void Frame(platform::SdlWindow& window) {
  window.ProcessMessages();
  IO_StartFrame();
}

// Frames until the condition holds (the X server delivers asynchronously).
bool FramesUntil(platform::SdlWindow& window, const std::function<bool()>& condition) {
  return test::WaitFor([&] {
    Frame(window);
    return condition();
  });
}

void RunOnX11() {
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  Runner_InstallHooks();
  platform::SdlWindow window;
  platform::IWindow* previous = platform::Window_Set(&window);
  Display_ResetWindowState();
  // The pointer rests where it is when the window opens: the first step reads it there, with no
  // motion yet (the 200 x 150 window stands centred on the 800 x 600 screen, at (300, 225)).
  ASSERT_TRUE(Xdotool({"mousemove", "400", "300"}));
  ASSERT_TRUE(window.Create(200, 150, "input"));
  ASSERT_STREQ(platform::SdlWindow_VideoDriver(), "x11");
  IO_Init();
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 100);
  EXPECT_EQ(IO_GetWindowMouseY(), 75);
  Shell_ResetState();
  const std::string id = std::to_string(reinterpret_cast<uintptr_t>(window.NativeHandle()));
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  ASSERT_TRUE(FramesUntil(window, [&] { return window.Active(); }));

  // Held: pressed in the first frame only, down while held, released once.
  ASSERT_TRUE(Xdotool({"keydown", "w"}));
  ASSERT_TRUE(FramesUntil(window, [] { return IO_KeyDown(87); }));
  EXPECT_TRUE(IO_KeyPressed(87));
  Frame(window);
  EXPECT_TRUE(IO_KeyDown(87));
  EXPECT_FALSE(IO_KeyPressed(87));
  ASSERT_TRUE(Xdotool({"keyup", "w"}));
  ASSERT_TRUE(FramesUntil(window, [] { return !IO_KeyDown(87); }));
  EXPECT_TRUE(IO_KeyReleased(87));
  Frame(window);
  EXPECT_FALSE(IO_KeyReleased(87));

  // Left and right Shift: the generic code and each side's own.
  ASSERT_TRUE(Xdotool({"keydown", "Shift_L"}));
  ASSERT_TRUE(FramesUntil(window, [] { return IO_KeyDown(160); }));
  EXPECT_TRUE(IO_KeyDown(16));
  EXPECT_FALSE(IO_KeyDown(161));
  ASSERT_TRUE(Xdotool({"keydown", "Shift_R"}));
  ASSERT_TRUE(FramesUntil(window, [] { return IO_KeyDown(161); }));
  ASSERT_TRUE(Xdotool({"keyup", "Shift_L"}));
  ASSERT_TRUE(FramesUntil(window, [] { return !IO_KeyDown(160); }));
  EXPECT_TRUE(IO_KeyDown(161));
  ASSERT_TRUE(Xdotool({"keyup", "Shift_R"}));
  ASSERT_TRUE(FramesUntil(window, [] { return !IO_KeyDown(161) && !IO_KeyDown(16); }));

  // Backspace types character 8.
  ASSERT_TRUE(Xdotool({"key", "BackSpace"}));
  ASSERT_TRUE(FramesUntil(window, [] { return IO_GetLastChar() == 8; }));

  // The wheel, turned up over the window.
  ASSERT_TRUE(Xdotool({"mousemove", "--window", id, "50", "50"}));
  ASSERT_TRUE(Xdotool({"click", "4"}));
  ASSERT_TRUE(FramesUntil(window, [] { return IO_WheelUp(0); }));

  // Alt+Return: without the game's permission nothing changes; with it the window goes full screen.
  // Return is recorded either way.
  Core_State().options.fullScreenKeySwitch = false;
  ASSERT_TRUE(Xdotool({"key", "alt+Return"}));
  ASSERT_TRUE(FramesUntil(window, [] { return IO_KeyPressed(13) || IO_KeyReleased(13); }));
  for (int i = 0; i < 10; ++i) Frame(window);
  EXPECT_FALSE(Display_GetFullscreen());
  Core_State().options.fullScreenKeySwitch = true;
  ASSERT_TRUE(Xdotool({"key", "alt+Return"}));
  EXPECT_TRUE(FramesUntil(window, [] { return Display_GetFullscreen(); }));
  Display_SetFullscreen(false);

  // Focus lost to another program's window: the pause event marks exactly one frame.
  platform::SdlWindow other;
  ASSERT_TRUE(other.Create(50, 50, "other"));
  const std::string otherId = std::to_string(reinterpret_cast<uintptr_t>(other.NativeHandle()));
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", otherId}));
  EXPECT_TRUE(test::WaitFor([&] {
    Frame(window);
    Shell_ProcessFrame();
    return Shell_IsPaused();
  }));
  Frame(window);
  Shell_ProcessFrame();
  EXPECT_FALSE(Shell_IsPaused());
  EXPECT_NE(console.text.find("Pause event has been registered for this frame"), std::string::npos);
  EXPECT_TRUE(window.LostFocus()) << "a game that freezes without the focus would run on";

  // The pointer moves over the other window, which covers this one there (moved as a mouse moves it,
  // not warped): this window sees no motion, and reads where the pointer is when it gets the focus
  // back.
  ASSERT_TRUE(Xdotool({"mousemove", "380", "280"}));
  for (int i = 0; i < 20; ++i) Frame(window);
  ASSERT_TRUE(Xdotool({"mousemove_relative", "--", "40", "40"}));
  for (int i = 0; i < 20; ++i) Frame(window);
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  ASSERT_TRUE(FramesUntil(window, [] { return IO_GetWindowMouseX() == 120 && IO_GetWindowMouseY() == 95; }))
      << IO_GetWindowMouseX() << "," << IO_GetWindowMouseY();
  EXPECT_FALSE(window.LostFocus());

  other.Destroy();
  IO_Shutdown();
  platform::Window_Set(previous);
  window.Destroy();
  Display_ResetWindowState();
  Shell_ResetState();
}

TEST(RunnerXvfb, RealKeysMouseAndFocusReachTheRunner) {
  if (std::getenv(kChildMark) != nullptr) {
    RunOnX11();
    return;
  }
  const std::string xvfb = test::FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not on the PATH (set-up installs the xvfb package)";
  if (test::FindOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not on the PATH (set-up installs it)";
  const test::XvfbRun run = test::RunSelfOnXvfb(xvfb, 211, "800x600x24", "RunnerXvfb.*", kChildMark);
  ASSERT_FALSE(run.display.empty()) << "no free display number";
  ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "the checks on " << run.display << " failed";
}

}  // namespace
