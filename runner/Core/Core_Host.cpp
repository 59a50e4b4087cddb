#include "runner/Core/Core_Host.h"

#include "platform/Window.h"

void Window_PostQuit() { platform::Window().PostQuit(); }
