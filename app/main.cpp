#include "app/GraphicsShell.h"
#include "platform/Process.h"
#include "platform/Termination.h"
#include "platform/Window.h"
#include "platform/posix/PosixProcess.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Runner/Runner.h"

int main(int argc, char** argv) {
  // SIGTERM ends the game in any loop (see Termination.h); installed before SDL starts.
  platform::Termination_Install(5);
  // A real window (offscreen where there is no display); it is made only once a game is loaded, and
  // the graphics device with it.
  // Programs the scripts start are spawned from argument vectors, never through a shell.
  platform::PosixProcessLauncher launcher;
  platform::ProcessLauncher_Set(&launcher);
  platform::SdlWindow window;
  platform::Window_Set(&window);
  app::GraphicsShell_Install(&window);
  const int code = Runner_Main(argc, argv);
  app::GraphicsShell_Install(nullptr);
  platform::Window_Set(nullptr);
  platform::ProcessLauncher_Set(nullptr);
  return code;
}
