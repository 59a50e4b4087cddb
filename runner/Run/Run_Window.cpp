#include "runner/Run/Run_Window.h"

// No window yet: the pending room code alone ends the game.
void Window_PostQuit() {}
