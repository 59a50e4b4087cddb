// The pieces the built-in variables' getters and setters share: the conversions of assigned values
// and the accessor tables each group exposes to the registration.
#pragma once

#include <cstdint>

#include "runner/Base/Numeric.h"
#include "runner/Code/Value.h"
#include "runner/Variable/Variable_Main.h"

struct SBuiltinAccessor {
  const char* name;
  VariableGetter getter;
  VariableSetter setter;  // null: read-only
};

// The accessors of each group, by name, in no particular order (the registration fixes the order).
const SBuiltinAccessor* Variable_InstanceAccessors(int32_t* count);
const SBuiltinAccessor* Variable_GlobalAccessors(int32_t* count);
const SBuiltinAccessor* Variable_ArgumentAccessors(int32_t* count);

namespace builtin {

// The number an assignment carries. Values that hold no number (texts, arrays, undefined) count as 0
// rather than having their payload bits read as one.
inline double Real(const SValue* v) {
  switch (Value_Kind(v)) {
    case VALUE_REAL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return 0.0;
  }
}

// The text an assignment carries; null for anything but a string.
inline const char* Text(const SValue* v) { return Value_Kind(v) == VALUE_STRING ? v->str : nullptr; }

inline int32_t Round(double d) { return Numeric_RoundToInt32(d); }
inline int32_t RoundThroughFloat(double d) { return Numeric_RoundToInt32(static_cast<float>(d)); }
// Instance style: anything that does not round to 0 is true (so -1 is true).
inline bool InstanceFlag(double d) { return RoundThroughFloat(d) != 0; }
// Room style: true from 1 upwards once rounded (so -1 and 0.5 are false).
inline bool RoomFlag(double d) { return Round(d) >= 1; }

// Backgrounds and views are indexed 0..7, alarms 0..11; anything else addresses the first.
inline int32_t Slot(int32_t index, int32_t count) { return index >= 0 && index < count ? index : 0; }

inline bool SetReal(SValue* result, double d) {
  Value_SetReal(result, d);
  return true;
}
// A copy of the text; null gives a string value without text.
inline bool SetText(SValue* result, const char* text) {
  Value_SetString(result, text);
  return true;
}

}  // namespace builtin
