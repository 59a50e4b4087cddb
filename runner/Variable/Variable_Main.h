// Reads and writes of variables on an instance (built-in ones through their accessors, the others
// through the instance's list) and by target. The names and the globals are the script machinery's.
#pragma once

#include <cstdint>

#include "runner/Code/Code_VariableRegistry.h"

class CInstance;

bool Variable_GetValue(CInstance* instance, int32_t id, int32_t index, SValue* result);
bool Variable_SetValue(CInstance* instance, int32_t id, int32_t index, SValue* value);

// By target: -3 all, 0..99999 an object, 100000+ an instance id (self and other resolved by the caller).
bool Variable_GetFromTarget(int32_t target, int32_t id, int32_t index, SValue* result);
bool Variable_GetSlotFromTarget(int32_t target, int32_t slot, int32_t index, SValue* result);
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t index, SValue* value);
