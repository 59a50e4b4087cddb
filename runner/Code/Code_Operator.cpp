#include "runner/Code/Code_Operator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Text.h"
#include "runner/Memory/Memory_Manager.h"

// Reals compare exactly here (no epsilon) and count as true from 0.5 up; integer operands round half
// to even. The bytecode interpreter has its own rules for all three.

namespace {

bool Fail(CCode* code, int position, const char* message) {
  Code_Error_Compile(code, position, message);
  return false;
}

inline bool IsReal(const SValue* v) { return CodeValue_Kind(v) == VALUE_REAL; }
inline bool IsString(const SValue* v) { return CodeValue_Kind(v) == VALUE_STRING; }
inline bool Truth(double d) { return d >= 0.5; }

template <typename T>
bool Compare(int op, T a, T b) {
  switch (op) {
    case OPERATOR_LESS: return a < b;
    case OPERATOR_LESS_EQUAL: return a <= b;
    case OPERATOR_NOT_EQUAL: return !(a == b);
    case OPERATOR_GREATER_EQUAL: return a >= b;
    case OPERATOR_GREATER: return a > b;
    default:  // 101 and 206
      return a == b;
  }
}

bool Comparison(CCode* code, int position, int op, SValue* left, const SValue* right) {
  if (left->kind != right->kind) return Fail(code, position, "Cannot compare arguments.");
  bool result;
  switch (CodeValue_Kind(left)) {
    case VALUE_REAL: result = Compare(op, left->val, right->val); break;
    case VALUE_STRING: {
      // strcmp orders bytes as unsigned characters; a missing text is the empty one.
      const int order = std::strcmp(left->str ? left->str : "", right->str ? right->str : "");
      result = Compare(op, order, 0);
      break;
    }
    case VALUE_INT32: result = Compare(op, left->v32, right->v32); break;
    case VALUE_INT64: result = Compare(op, left->v64, right->v64); break;
    default:
      // Arrays, pointers and undefined values have identity only, no order.
      if (op != OPERATOR_EQUAL_ASSIGN && op != OPERATOR_EQUAL && op != OPERATOR_NOT_EQUAL) {
        return Fail(code, position, "Cannot compare arguments.");
      }
      result = Compare(op, CodeValue_Kind(left) == VALUE_UNDEFINED ? nullptr : left->ptr,
                       CodeValue_Kind(left) == VALUE_UNDEFINED ? nullptr : right->ptr);
      break;
  }
  CodeValue_SetReal(left, result ? 1.0 : 0.0);
  return true;
}

void Concatenate(SValue* left, const SValue* right) {
  const size_t tailLength = Code_TextLength(right->str);
  if (tailLength == 0) return;  // nothing to add: the left stays as it was, even without a text
  left->str = Code_TextAppend(left->str, right->str, tailLength);
}

// The text repeated round(count) times; no copies for a count of 0 or less.
char* Repeat(double count, const char* text) {
  const int32_t n = Base_RoundToInt32(count);
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  const size_t copies = n > 0 && length > 0 ? static_cast<size_t>(n) : 0;
  char* block = static_cast<char*>(MemoryManager_Alloc(length * copies + 1, __FILE__, __LINE__, false));
  for (size_t i = 0; i < copies; ++i) std::memcpy(block + i * length, text, length);
  block[length * copies] = '\0';
  return block;
}

}  // namespace

bool Code_Operator_Unary(CCode* code, int position, int op, SValue* value) {
  if (!IsReal(value)) return Fail(code, position, "Wrong type of arguments to unary operator.");
  switch (op) {
    case OPERATOR_NOT: value->val = Truth(value->val) ? 0.0 : 1.0; return true;
    case OPERATOR_PLUS: return true;
    case OPERATOR_MINUS: value->val = -value->val; return true;
    case OPERATOR_BIT_NOT: value->val = ~Base_RoundToInt32(value->val); return true;
    default: return Fail(code, position, "Internal error: unknown unary operator.");
  }
}

bool Code_Operator_Binary(CCode* code, int position, int op, SValue* left, const SValue* right) {
  const bool reals = IsReal(left) && IsReal(right);
  switch (op) {
    case OPERATOR_EQUAL_ASSIGN:
    case OPERATOR_LESS:
    case OPERATOR_LESS_EQUAL:
    case OPERATOR_EQUAL:
    case OPERATOR_NOT_EQUAL:
    case OPERATOR_GREATER_EQUAL:
    case OPERATOR_GREATER: return Comparison(code, position, op, left, right);

    case OPERATOR_AND:
    case OPERATOR_OR:
    case OPERATOR_XOR: {
      if (!reals) {
        return Fail(code, position,
                    op == OPERATOR_AND  ? "Wrong type of arguments for &&."
                    : op == OPERATOR_OR ? "Wrong type of arguments for ||."
                                        : "Wrong type of arguments for ^^.");
      }
      const bool a = Truth(left->val), b = Truth(right->val);
      const bool r = op == OPERATOR_AND ? (a && b) : op == OPERATOR_OR ? (a || b) : (a != b);
      left->val = r ? 1.0 : 0.0;
      return true;
    }

    case OPERATOR_PLUS:
      if (reals) {
        left->val += right->val;
      } else if (IsString(left) && IsString(right)) {
        Concatenate(left, right);
      } else {
        return Fail(code, position, "Wrong type of arguments to +.");
      }
      return true;

    case OPERATOR_MINUS:
      if (!reals) return Fail(code, position, "Wrong type of arguments to -.");
      left->val -= right->val;
      return true;

    case OPERATOR_TIMES:
      if (reals) {
        left->val *= right->val;
      } else if (IsReal(left) && IsString(right)) {
        char* text = Repeat(left->val, right->str);
        CodeValue_TakeString(left, text);
      } else {
        return Fail(code, position, "Wrong type of arguments to *.");
      }
      return true;

    case OPERATOR_DIVIDE:
      if (!reals) return Fail(code, position, "Wrong type of arguments to /.");
      if (right->val == 0.0) return Fail(code, position, "Division by 0.");
      left->val /= right->val;
      return true;

    case OPERATOR_DIV:
      if (!reals) return Fail(code, position, "Wrong type of arguments to div.");
      // Both sides are truncated before dividing, as the bytecode's integer division does, so a divisor
      // that truncates to 0 is a division by 0.
      if (std::trunc(right->val) == 0.0) return Fail(code, position, "Division by 0.");
      left->val = std::trunc(std::trunc(left->val) / std::trunc(right->val));
      return true;

    case OPERATOR_MOD:
      if (!reals) return Fail(code, position, "Wrong type of arguments to mod.");
      if (right->val == 0.0) return Fail(code, position, "Modulo by 0.");
      left->val = left->val - right->val * std::trunc(left->val / right->val);
      return true;

    case OPERATOR_BIT_OR:
    case OPERATOR_BIT_AND:
    case OPERATOR_BIT_XOR: {
      if (!reals) {
        return Fail(code, position,
                    op == OPERATOR_BIT_OR    ? "Wrong type of arguments for |."
                    : op == OPERATOR_BIT_AND ? "Wrong type of arguments for &."
                                             : "Wrong type of arguments for ^.");
      }
      const int32_t a = Base_RoundToInt32(left->val), b = Base_RoundToInt32(right->val);
      left->val = op == OPERATOR_BIT_OR ? (a | b) : op == OPERATOR_BIT_AND ? (a & b) : (a ^ b);
      return true;
    }

    case OPERATOR_SHIFT_LEFT:
    case OPERATOR_SHIFT_RIGHT: {
      if (!reals) {
        return Fail(code, position,
                    op == OPERATOR_SHIFT_LEFT ? "Wrong type of arguments for <<." : "Wrong type of arguments for >>.");
      }
      const int32_t a = Base_RoundToInt32(left->val);
      const int count = Base_RoundToInt32(right->val) & 31;
      left->val = op == OPERATOR_SHIFT_LEFT ? static_cast<int32_t>(static_cast<uint32_t>(a) << count) : a >> count;
      return true;
    }

    default: return Fail(code, position, "Internal error: unknown binary operator.");
  }
}
