#include "runner/Code/Code_ValueOperator.h"

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Text.h"

// The left operand's kind is tested on the whole kind word: a value carrying data-structure marks is
// not a plain real here. The right operand only has to be a number of some kind; its payload is never
// read as a number unless it is one.

namespace {

inline bool IsRealWord(const SValue* v) { return v->kind == VALUE_REAL; }
inline bool IsStringWord(const SValue* v) { return v->kind == VALUE_STRING; }

inline bool AsNumber(const SValue* v, double* out) {
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: *out = v->val; return true;
    case VALUE_INT32: *out = v->v32; return true;
    case VALUE_INT64: *out = static_cast<double>(v->v64); return true;
    default: return false;
  }
}

// A result that is also an operand gives that operand's payload up before taking the new one.
inline void ReleaseIfOperand(SValue* result, const SValue* a, const SValue* b) {
  if (result == a || result == b) Value_Free(result);
}

inline SValue* SetOperatorReal(SValue* result, const SValue* a, const SValue* b, double d) {
  ReleaseIfOperand(result, a, b);
  result->kind = VALUE_REAL;
  result->val = d;
  return result;
}

inline SValue* CopyLeft(SValue* result, const SValue* left, const SValue* right) {
  if (result == left) return result;
  if (result == right) {
    SValue copy = CodeValue_Undefined();
    Value_CopyShared(&copy, left);
    Value_Free(result);
    *result = copy;
    return result;
  }
  Value_CopyShared(result, left);
  return result;
}

// What a right operand that is not a number is told when it meets a number.
const char* MismatchText(const SValue* right, const char* otherwise) {
  return CodeValue_Kind(right) == VALUE_STRING ? "unable to add a string to a number" : otherwise;
}

}  // namespace

SValue* Value_Add(SValue* result, const SValue* left, const SValue* right) {
  double r;
  if (IsRealWord(left)) {
    if (AsNumber(right, &r)) return SetOperatorReal(result, left, right, left->val + r);
    VM_RuntimeError("%s", MismatchText(right, "invalid type for +="));
  } else if (IsStringWord(left)) {
    if (CodeValue_Kind(right) == VALUE_STRING) {
      char* text = left->str != nullptr || right->str != nullptr ? Code_TextConcat(left->str, right->str) : nullptr;
      ReleaseIfOperand(result, left, right);
      result->kind = VALUE_STRING;
      result->str = text;
      return result;
    }
    VM_RuntimeError("%s", AsNumber(right, &r) ? "unable to add a number to string" : "invalid type for +=");
  }
  return CopyLeft(result, left, right);
}

SValue* Value_AddValueInt(SValue* result, const SValue* left, int32_t right) {
  if (IsRealWord(left)) return SetOperatorReal(result, left, nullptr, left->val + right);
  if (IsStringWord(left)) VM_RuntimeError("%s", "unable to add a number to string");
  return CopyLeft(result, left, nullptr);
}

SValue* Value_AddRealValue(SValue* result, double left, const SValue* right) {
  double r;
  if (AsNumber(right, &r)) return SetOperatorReal(result, right, nullptr, left + r);
  VM_RuntimeError("%s", MismatchText(right, "invalid type for +="));
  return SetOperatorReal(result, right, nullptr, left);
}

SValue* Value_SubValueInt(SValue* result, const SValue* left, int32_t right) {
  if (IsRealWord(left)) return SetOperatorReal(result, left, nullptr, left->val - right);
  return CopyLeft(result, left, nullptr);
}

SValue* Value_Sub(SValue* result, const SValue* left, const SValue* right) {
  double r;
  if (IsRealWord(left) && AsNumber(right, &r)) return SetOperatorReal(result, left, right, left->val - r);
  return CopyLeft(result, left, right);
}

SValue* Value_SubRealValue(SValue* result, double left, const SValue* right) {
  double r;
  if (AsNumber(right, &r)) return SetOperatorReal(result, right, nullptr, left - r);
  return SetOperatorReal(result, right, nullptr, left);
}

SValue* Value_Mul(SValue* result, const SValue* left, const SValue* right) {
  double r;
  if (IsRealWord(left) && AsNumber(right, &r)) return SetOperatorReal(result, left, right, left->val * r);
  VM_RuntimeError("%s", "invalid type for *=");
  return CopyLeft(result, left, right);
}

SValue* Value_MulIntValue(SValue* result, int32_t left, const SValue* right) {
  return Value_MulRealValue(result, left, right);
}

SValue* Value_MulRealValue(SValue* result, double left, const SValue* right) {
  double r;
  if (AsNumber(right, &r)) return SetOperatorReal(result, right, nullptr, left * r);
  VM_RuntimeError("%s", "invalid type for *=");
  return SetOperatorReal(result, right, nullptr, left);
}

SValue* Value_Div(SValue* result, const SValue* left, const SValue* right) {
  double r;
  if (IsRealWord(left) && AsNumber(right, &r)) return SetOperatorReal(result, left, right, left->val / r);
  VM_RuntimeError("%s", "invalid type for /=");
  return CopyLeft(result, left, right);
}

SValue* Value_DivValueReal(SValue* result, const SValue* left, double right) {
  if (IsRealWord(left)) return SetOperatorReal(result, left, nullptr, left->val / right);
  VM_RuntimeError("%s", "invalid type for /=");
  return CopyLeft(result, left, nullptr);
}
