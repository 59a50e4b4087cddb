#include "runner/Code/CompiledGameCalls.h"

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"

namespace {

double AsReal(const SValue& v) {
  switch (Value_Kind(&v)) {
    case VALUE_REAL: return v.val;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return 0.0;
  }
}

// Built-ins take at most this many arguments from compiled code.
constexpr int32_t kMaxArgs = 16;

}  // namespace

SCompiledHooks CompiledGame_SetHooks(const SCompiledHooks& hooks) {
  SCompiledHooks& held = Code_State().gameLink.hooks;
  const SCompiledHooks previous = held;
  held = hooks;
  return previous;
}

void CompiledGame_Call(int32_t id, SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  Value_Free(result);
  *result = Value_Undefined();
  if (id < 0 || id >= Function_Count() || argc < 0 || argc > kMaxArgs) return;
  const SBuiltinFunction& entry = Function_GetEntry(id);
  if (entry.function == nullptr) return;
  SValue padded[kMaxArgs];
  int32_t count = argc;
  if (entry.argCount > argc && entry.argCount <= kMaxArgs) {
    for (int32_t i = 0; i < argc; ++i) padded[i] = args[i];
    for (int32_t i = argc; i < entry.argCount; ++i) padded[i] = Value_Undefined();
    args = padded;
    count = entry.argCount;
  }
  const int32_t outer = Code_State().currentBuiltin;
  Code_State().currentBuiltin = id;
  entry.function(result, self, other, count, args);
  Code_State().currentBuiltin = outer;
}

double CompiledGame_GetReal(CInstance* self, int32_t id) {
  const SCompiledHooks& hooks = Code_State().gameLink.hooks;
  SValue v = Value_Undefined();
  if (hooks.getVariable == nullptr || !hooks.getVariable(self, id, ARRAY_INDEX_NONE, &v)) return 0.0;
  const double d = AsReal(v);
  Value_Free(&v);
  return d;
}

void CompiledGame_SetReal(CInstance* self, int32_t id, double value) {
  const SCompiledHooks& hooks = Code_State().gameLink.hooks;
  if (hooks.setVariable == nullptr) return;
  SValue v = Value_Undefined();
  Value_SetReal(&v, value);
  hooks.setVariable(self, id, ARRAY_INDEX_NONE, &v);
  Value_Free(&v);
}

SValue* CompiledGame_Slots(CInstance* instance) {
  const SCompiledHooks& hooks = Code_State().gameLink.hooks;
  return instance != nullptr && hooks.slots != nullptr ? hooks.slots(instance) : nullptr;
}
