// Requests to the game's window from the rest of the runner.
#pragma once

// Asks the window's message loop to end; the frame loop also ends on the pending room code -400.
void Window_PostQuit();
