#include "runner/Code/Code_Compiled.h"

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Value.h"
#include "runner/Code/Variable_Registry.h"

SCompiledHooks Compiled_SetHooks(const SCompiledHooks& hooks) {
  const SCompiledHooks before = Code_State().compiledHooks;
  Code_State().compiledHooks = hooks;
  return before;
}

SValue* Compiled_Call(int32_t id, SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  Value_Free(result);
  if (id < 0 || id >= Function_Count() || argc < 0) return result;
  const SBuiltinFunction& entry = Function_GetEntry(id);
  // Few built-ins take more than a dozen arguments; the rest get a block of their own.
  constexpr int32_t kPadded = 16;
  if (entry.argCount > argc) {
    SValue padded[kPadded];
    SValue* place = entry.argCount <= kPadded ? padded : new SValue[static_cast<size_t>(entry.argCount)];
    for (int32_t i = 0; i < argc; ++i) place[i] = args[i];
    for (int32_t i = argc; i < entry.argCount; ++i) place[i] = Value_Undefined();
    Code_State().currentBuiltin = id;
    entry.function(result, self, other, argc, place);
    if (place != padded) delete[] place;
    return result;
  }
  Code_State().currentBuiltin = id;
  entry.function(result, self, other, argc, args);
  return result;
}

SValue* Compiled_Slot(CInstance* self, int32_t slot) {
  if (self == nullptr || slot < 0 || Code_State().compiledHooks.instanceSlots == nullptr) return nullptr;
  int32_t count = 0;
  SValue* slots = Code_State().compiledHooks.instanceSlots(self, &count);
  return slots != nullptr && slot < count ? &slots[slot] : nullptr;
}

bool Compiled_GetBuiltinVariable(CInstance* self, int32_t id, SValue* result) {
  Value_Free(result);
  const SBuiltinVariable* entry = Variable_GetBuiltIn(id);
  return entry != nullptr && entry->getter != nullptr && entry->getter(self, ARRAY_INDEX_NONE, result);
}

bool Compiled_SetBuiltinVariable(CInstance* self, int32_t id, SValue* value) {
  const SBuiltinVariable* entry = Variable_GetBuiltIn(id);
  if (entry == nullptr || !entry->writable || entry->setter == nullptr) return false;
  return entry->setter(self, ARRAY_INDEX_NONE, value);
}
