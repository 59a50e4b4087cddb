#include "runner/Variable/Variable_Arguments.h"

#include <string>
#include <utility>

#include "runner/Code/VM_Arguments.h"
#include "runner/Code/VM_Error.h"
#include "runner/Variable/Variable_Main.h"

namespace {

// argument[i]: the whole value of slot i, which the running script must have been given.
bool GetArgument(CInstance*, int32_t index, SValue* result) {
  if (index < 0 || index >= g_ArgumentCount) {
    VM_RuntimeError("illegal access of argument, argument is not provided to script");
  }
  Value_Free(result);
  // Nothing is read beyond the slots, whatever the error handler chose.
  if (index < 0 || index >= kArgumentSlots) {
    Value_SetReal(result, 0.0);
    return true;
  }
  Value_CopyShared(result, &g_Arguments[index]);
  return true;
}

bool SetArgument(CInstance*, int32_t index, SValue* value) {
  if (index < 0 || index >= kArgumentSlots) index = 0;
  Value_Assign(&g_Arguments[index], value, ARRAY_INDEX_NONE);
  return true;
}

// argumentN, or element i of it when indexed.
template <int N>
bool GetArgumentN(CInstance*, int32_t index, SValue* result) {
  return Value_ReadElement(result, &g_Arguments[N], index);
}

template <int N>
bool SetArgumentN(CInstance*, int32_t index, SValue* value) {
  Value_Assign(&g_Arguments[N], value, index);
  return true;
}

bool GetArgumentCount(CInstance*, int32_t, SValue* result) {
  Value_SetReal(result, g_ArgumentCount);
  return true;
}

template <int... N>
void RegisterSlots(std::integer_sequence<int, N...>) {
  (Variable_AddBuiltIn(("argument" + std::to_string(N)).c_str(), GetArgumentN<N>, SetArgumentN<N>), ...);
}

}  // namespace

void Variable_RegisterArguments() {
  if (Variable_FindBuiltIn("argument") >= 0) return;  // a game loaded again keeps its registrations
  Variable_AddBuiltIn("argument", GetArgument, SetArgument);
  RegisterSlots(std::make_integer_sequence<int, kArgumentSlots>{});
  Variable_AddBuiltIn("argument_count", GetArgumentCount, nullptr);
}
