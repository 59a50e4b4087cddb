// The game's scripts: the table of named functions, each bound to its compiled function.
#pragma once

#include <cstdint>

// The index of the script with exactly this name (case-sensitive), or -1.
int32_t Script_FindByName(const char* name);
