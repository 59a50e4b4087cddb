// The entry points the game's compiled code calls besides the link record: built-ins by their resolved
// id, the runner's variables by their resolved id, and the instances' compiled slots. Instances and
// variable access live above this floor, so start-up installs them here.
#pragma once

#include <cstdint>

#include "runner/Code/Value.h"

class CInstance;

struct SCompiledHooks {
  // The runner's variable access (built-in variables by index, ARRAY_INDEX_NONE for no index).
  bool (*getVariable)(CInstance* self, int32_t id, int32_t index, SValue* result) = nullptr;
  bool (*setVariable)(CInstance* self, int32_t id, int32_t index, SValue* value) = nullptr;
  // The instance's compiled slots (CompiledGame_InstanceSlotCount of them), or null.
  SValue* (*slots)(CInstance* instance) = nullptr;
};
// Installs the hooks (copied) and returns the ones in force before.
SCompiledHooks CompiledGame_SetHooks(const SCompiledHooks& hooks);

// Calls the built-in with callable id `id` with `argc` arguments (missing ones up to its registered count
// are undefined). An id that names no built-in (-1: a name nothing had at load) leaves the result
// undefined and does nothing else, so code calling a built-in this build lacks runs on quietly.
void CompiledGame_Call(int32_t id, SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args);

// A variable's value as a real (strings and undefined read as 0), and writing a real.
double CompiledGame_GetReal(CInstance* self, int32_t id);
void CompiledGame_SetReal(CInstance* self, int32_t id, double value);

// The instance's compiled slots, or null (no instance, no hooks, no slots).
SValue* CompiledGame_Slots(CInstance* instance);
