// Calls a registered built-in by name the way the interpreters do, for tests of the rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"

namespace calltest {

// The built-in `name` run on `self` and `other` with `args`, which it frees; the caller owns the result.
inline SValue CallBuiltin(const char* name, std::vector<SValue> args, CInstance* self = nullptr,
                          CInstance* other = nullptr) {
  int32_t index = -1;
  EXPECT_TRUE(Function_Find(name, &index)) << name;
  SValue result = CodeValue_Undefined();
  std::vector<SValue*> pointers;
  for (SValue& v : args) pointers.push_back(&v);
  Code_State().currentBuiltin = index;
  VM_CallBuiltin(self, other, &result, static_cast<int32_t>(pointers.size()), index, pointers.data());
  for (SValue& v : args) Value_Free(&v);
  return result;
}

// The result as a real, or `otherwise` when the row left something else.
inline double CallBuiltinReal(const char* name, std::vector<SValue> args, CInstance* self = nullptr,
                              double otherwise = -99.0) {
  SValue result = CallBuiltin(name, std::move(args), self);
  const double d = CodeValue_Kind(&result) == VALUE_REAL ? result.val : otherwise;
  Value_Free(&result);
  return d;
}

}  // namespace calltest
