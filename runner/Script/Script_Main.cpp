#include "runner/Script/Script_Main.h"

// No script table is loaded yet.
int32_t Script_FindByName(const char*) { return -1; }
