// Arithmetic the compiled game code calls when an operand's kind is only known at run time. Each
// writes a fresh value to `result` (which holds no payload, or is one of the operands: that operand is
// then released) and leaves the operands as they were. Mismatched kinds go to the run-time error entry.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

SValue* Value_Add(SValue* result, const SValue* left, const SValue* right);
SValue* Value_Sub(SValue* result, const SValue* left, const SValue* right);
SValue* Value_Mul(SValue* result, const SValue* left, const SValue* right);
SValue* Value_MulRealValue(SValue* result, double left, const SValue* right);
SValue* Value_Div(SValue* result, const SValue* left, const SValue* right);
