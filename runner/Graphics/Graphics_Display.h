// The display mode as the rest of the runner asks for it.
#pragma once

// Leaves full-screen mode when the game is in it, so that a dialog or message box can be seen.
void Graphics_LeaveFullscreen();
