#include "runner/Extension/Extension_Main.h"

// No extension package is loaded yet.
int32_t Extension_FindFunction(const char*) { return -1; }
int32_t Extension_GetArgCount(int32_t) { return -100; }
