// The values behind argument0 ... argument15: the arguments of the script that is running.
#pragma once

#include "runner/Code/Value.h"

inline constexpr int kArgumentSlots = 16;
extern SValue g_Arguments[kArgumentSlots];
// The value behind argument_count: the number of arguments the running script was called with.
extern int32_t g_ArgumentCount;
