#include "runner/Function/Function_VarArguments.h"

#include <array>
#include <utility>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Function/Function_Variables.h"
#include "runner/Object/Object_State.h"

namespace {

constexpr const char* kSlotNames[kArgumentSlots] = {
    "argument0", "argument1", "argument2",  "argument3",  "argument4",  "argument5",  "argument6",  "argument7",
    "argument8", "argument9", "argument10", "argument11", "argument12", "argument13", "argument14", "argument15"};

// argument[i]: the whole value of slot i, which the running script must have been given.
bool GetArgument(CInstance*, int32_t index, SValue* result) {
  if (index < 0 || index >= Code_State().argumentCount) {
    VM_RuntimeError("illegal access of argument, argument is not provided to script");
  }
  Value_Free(result);
  // Nothing is read beyond the slots, whatever the error handler chose: the result stays undefined.
  if (index < 0 || index >= kArgumentSlots) {
    *result = CodeValue_Undefined();
    return true;
  }
  Value_CopyShared(result, &Code_State().arguments[index]);
  return true;
}

bool SetArgument(CInstance*, int32_t index, SValue* value) {
  if (index < 0 || index >= kArgumentSlots) index = 0;
  Value_Assign(&Code_State().arguments[index], value, ARRAY_INDEX_NONE);
  return true;
}

// argumentN, or element i of it when indexed.
template <int N>
bool GetArgumentN(CInstance*, int32_t index, SValue* result) {
  return Value_ReadElement(result, &Code_State().arguments[N], index);
}

template <int N>
bool SetArgumentN(CInstance*, int32_t index, SValue* value) {
  Value_Assign(&Code_State().arguments[N], value, index);
  return true;
}

bool GetArgumentCount(CInstance*, int32_t, SValue* result) {
  CodeValue_SetReal(result, Code_State().argumentCount);
  return true;
}

bool GetArgumentRelative(CInstance*, int32_t, SValue* result) {
  CodeValue_SetReal(result, Object_State().argumentRelative ? 1.0 : 0.0);
  return true;
}

template <int... N>
constexpr std::array<SBuiltinAccessor, sizeof...(N)> SlotAccessors(std::integer_sequence<int, N...>) {
  return {SBuiltinAccessor{kSlotNames[N], GetArgumentN<N>, SetArgumentN<N>}...};
}

constexpr auto kSlots = SlotAccessors(std::make_integer_sequence<int, kArgumentSlots>{});

// argument_relative, argument, argument0 .. argument15, argument_count: the registration order.
const std::array<SBuiltinAccessor, kArgumentSlots + 3> kArgumentAccessors = [] {
  std::array<SBuiltinAccessor, kArgumentSlots + 3> all{};
  all[0] = {"argument_relative", GetArgumentRelative, nullptr};
  all[1] = {"argument", GetArgument, SetArgument};
  for (int i = 0; i < kArgumentSlots; ++i) all[static_cast<size_t>(i) + 2] = kSlots[static_cast<size_t>(i)];
  all[kArgumentSlots + 2] = {"argument_count", GetArgumentCount, nullptr};
  return all;
}();

}  // namespace

const SBuiltinAccessor* Function_ArgumentAccessors(int32_t* count) {
  *count = static_cast<int32_t>(kArgumentAccessors.size());
  return kArgumentAccessors.data();
}

void Function_RegisterArgumentVariables() {
  if (Variable_FindBuiltIn("argument") >= 0) return;  // a game loaded again keeps its registrations
  for (size_t i = 1; i < kArgumentAccessors.size(); ++i) {
    Variable_AddBuiltIn(kArgumentAccessors[i].name, kArgumentAccessors[i].getter, kArgumentAccessors[i].setter,
                        /*literalName=*/true);
  }
}
