// The calls the game's compiled code makes into the runner, by the ids the link record resolved:
// built-ins, built-in variables and the instance's own variable slots.
#pragma once

#include <cstdint>

struct SValue;
class CInstance;

// What the entry points need of the instances, which live above the script machinery; start-up
// installs it.
struct SCompiledHooks {
  // The instance's compiled slots and their count (null and 0 when it has none).
  SValue* (*instanceSlots)(CInstance* self, int32_t* count) = nullptr;
};
// Installs the hooks (copied) and returns the ones in force before.
SCompiledHooks Compiled_SetHooks(const SCompiledHooks& hooks);

// Calls the built-in with registry index `id`. The built-in may read up to its registered count
// whatever `argc` is: the places past the passed arguments hold undefined values. An id naming no
// built-in (-1 for a name nothing had, or a script or extension id) leaves `result` undefined and
// does nothing: built-ins another part of the runner has not registered yet are quiet.
SValue* Compiled_Call(int32_t id, SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args);

// Own variable `slot` of the instance, or null when it has no such slot.
SValue* Compiled_Slot(CInstance* self, int32_t slot);

// A built-in variable (its registry index) read as a whole value; false, with `result` undefined,
// for an id with no getter.
bool Compiled_GetBuiltinVariable(CInstance* self, int32_t id, SValue* result);
// Written through its setter; false for an id that names no writable variable.
bool Compiled_SetBuiltinVariable(CInstance* self, int32_t id, SValue* value);
