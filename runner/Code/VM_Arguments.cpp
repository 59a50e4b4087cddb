#include "runner/Code/VM_Arguments.h"

SValue g_Arguments[kArgumentSlots] = {};
