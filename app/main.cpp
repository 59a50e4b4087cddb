#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Run/Runner.h"

int main(int argc, char** argv) {
  // A real window (offscreen where there is no display); it is made only once a game is loaded.
  platform::SdlWindow window;
  platform::Window_Set(&window);
  const int code = Runner_Main(argc, argv);
  platform::Window_Set(nullptr);
  return code;
}
