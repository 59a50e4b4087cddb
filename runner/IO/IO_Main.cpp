#include "runner/IO/IO_Main.h"

// No input state is kept yet.
void IO_Clear() {}
