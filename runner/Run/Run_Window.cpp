#include "runner/Run/Run_Window.h"

#include "platform/Window.h"

void Window_PostQuit() { platform::Window().PostQuit(); }
