// The pieces the built-in variables' getters and setters share: the reading of assigned values
// and the accessor tables each group exposes to the registration.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Variable/Variable_Main.h"

struct SBuiltinAccessor {
  const char* name;
  VariableGetter getter;
  VariableSetter setter;  // null: read-only
};

// The accessors of each group, by name, in no particular order (the registration fixes the order).
const SBuiltinAccessor* Function_InstanceAccessors(int32_t* count);
const SBuiltinAccessor* Function_GlobalAccessors(int32_t* count);
const SBuiltinAccessor* Function_ArgumentAccessors(int32_t* count);

namespace function_access {

// The number an assignment carries, read as a built-in reads any number kind: values that hold no
// number (texts, arrays, undefined) count as 0 rather than having their payload bits read as one.
// Setters convert it with BuiltinNumber's named rules (Round, RoundSingle, Single, FlagRoundFromOne...).
inline BuiltinNumber Assigned(SValue* v) { return BuiltinArgs(1, v).Number(0); }
// The text an assignment carries; null for anything but a string.
inline const char* AssignedText(SValue* v) { return BuiltinArgs(1, v).TextOrNull(0); }

// Backgrounds and views are indexed 0..7, alarms 0..11; anything else addresses the first.
inline int32_t Slot(int32_t index, int32_t count) { return index >= 0 && index < count ? index : 0; }

inline bool SetReal(SValue* result, double d) {
  CodeValue_SetReal(result, d);
  return true;
}
// A copy of the text; null gives a string value without text.
inline bool SetText(SValue* result, const char* text) {
  CodeValue_SetString(result, text);
  return true;
}

}  // namespace function_access
