// Reading and writing built-in variables by name, as scripts reach them through the registry.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/Variable/Variable_Main.h"

namespace builtintest {

inline int32_t Id(const char* name) {
  const int32_t id = Variable_FindBuiltIn(name);
  EXPECT_GE(id, 0) << name << " is not registered";
  return id;
}

// The value read, as a real (NaN when the read failed or gave no real).
inline double Get(CInstance* self, const char* name, int32_t index = ARRAY_INDEX_NONE) {
  SValue v = CodeValue_Undefined();
  const bool ok = Variable_GetValue(self, Id(name), index, &v);
  const double d = ok && CodeValue_Kind(&v) == VALUE_REAL ? v.val : std::nan("");
  Value_Free(&v);
  return d;
}

// The text read; "<null>" for a string without text, "<not a string>" otherwise.
inline std::string GetText(CInstance* self, const char* name) {
  SValue v = CodeValue_Undefined();
  std::string out = "<not a string>";
  if (Variable_GetValue(self, Id(name), ARRAY_INDEX_NONE, &v) && CodeValue_Kind(&v) == VALUE_STRING) {
    out = v.str != nullptr ? v.str : "<null>";
  }
  Value_Free(&v);
  return out;
}

inline bool Set(CInstance* self, const char* name, double d, int32_t index = ARRAY_INDEX_NONE) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  const bool ok = Variable_SetValue(self, Id(name), index, &v);
  Value_Free(&v);
  return ok;
}

inline bool SetText(CInstance* self, const char* name, const char* text) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, text);
  const bool ok = Variable_SetValue(self, Id(name), ARRAY_INDEX_NONE, &v);
  Value_Free(&v);
  return ok;
}

}  // namespace builtintest
