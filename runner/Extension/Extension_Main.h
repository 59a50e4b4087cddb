// Extension packages: functions of external libraries and of extension script code, named by id.
#pragma once

#include <cstdint>

// The id of the first extension function with exactly this name, or -1.
int32_t Extension_FindFunction(const char* name);
// The argument count of the function with this id (-1 for any number), or -100 when no function has it.
int32_t Extension_GetArgCount(int32_t id);
