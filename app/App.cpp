#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/GraphicsShell.h"
#include "platform/FileChooser.h"
#include "platform/Gamepad.h"
#include "platform/MemoryRoom.h"
#include "platform/Process.h"
#include "platform/Termination.h"
#include "platform/Window.h"
#include "platform/posix/DesktopFileChooser.h"
#include "platform/posix/PosixProcess.h"
#include "platform/sdl/SdlGamepad.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Memory/Memory_OutOfMemory.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_WindowDialogs.h"
#include "runner/Runner/Runner.h"

namespace app {

namespace {

constexpr const char* kNoDisplay =
    "No display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are not set). "
    "To run it without a window, set SDL_VIDEODRIVER=offscreen.";

// A player sees the window only on a real display; offscreen, dialogs take the headless answers.
bool WindowIsSeen() {
  const char* driver = platform::SdlWindow_VideoDriver();
  return driver[0] != '\0' && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Runs that name SDL's offscreen or dummy driver have nobody to show a file chooser to.
bool HeadlessRequested() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

int App_Main(int argc, char** argv, CompiledGameFillFn fill) {
  // A player who starts the game with no display would get no window and no word, and no key could
  // reach it: stop and say so. Headless runs ask for it by naming SDL's driver.
  if (!platform::SdlWindow_HaveDisplay() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return 1;
  }
  // SIGTERM ends the game in any loop (see Termination.h); installed before SDL starts.
  platform::Termination_Install(5);
  Memory_InstallHandler();
  platform::MemoryRoom_KeepFreed();
  // Programs the scripts start are spawned from argument vectors, never through a shell.
  platform::PosixProcessLauncher launcher;
  platform::ProcessLauncher_Set(&launcher);
  // File dialogs are the desktop's; headless, they answer as cancelled.
  platform::DesktopFileChooser chooser;
  if (!HeadlessRequested()) platform::FileChooser_Set(&chooser);
  // The window is made only once a game is loaded, and the graphics device with it.
  platform::SdlGamepads gamepads;
  platform::Gamepads_Set(&gamepads);
  platform::SdlWindow window;
  platform::Window_Set(&window);
  GraphicsShell_Install(&window);
  WindowDialogs dialogs(WindowIsSeen);
  Run_DialogSetProvider(&dialogs);
  CompiledGameFillFn previous = Code_GameSetProvider(fill);
  const int code = Runner_Main(argc, argv);
  Code_GameSetProvider(previous);
  Run_DialogSetProvider(nullptr);
  GraphicsShell_Install(nullptr);
  platform::Window_Set(nullptr);
  platform::Gamepads_Set(nullptr);
  platform::FileChooser_Set(nullptr);
  platform::ProcessLauncher_Set(nullptr);
  return code;
}

}  // namespace app
