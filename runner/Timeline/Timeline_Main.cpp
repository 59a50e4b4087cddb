#include "runner/Timeline/Timeline_Main.h"

// No time lines are loaded yet.
const char* TimeLine_GetName(int32_t) { return "<undefined>"; }
