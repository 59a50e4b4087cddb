#include "runner/Graphics/Graphics_Display.h"

// No window yet: nothing can be full screen.
void Graphics_LeaveFullscreen() {}
