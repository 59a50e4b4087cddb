#include "runner/Code/VM_Arguments.h"

SValue g_Arguments[kArgumentSlots] = {};
int32_t g_ArgumentCount = 0;
