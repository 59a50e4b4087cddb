// The value operators compiled game code calls for dynamically typed operands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_ValueOperator.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::Int32;
using valuetest::Int64;
using valuetest::Real;
using valuetest::ScopedValue;
using valuetest::Str;

SValue Marked(double d) {
  SValue v = Real(d);
  v.kind |= 0x1000000;  // a data-structure mark above the kind bits
  return v;
}
SValue Array() {
  SValue v = CodeValue_Undefined();
  valuetest::FillRow(&v, 0, {1, 2});
  return v;
}

using Op = std::function<SValue*(SValue* result, SValue* left, SValue* right)>;

struct Case {
  const char* what;
  Op op;
  std::function<SValue()> left, right;
  uint32_t kind;      // of the result
  double real;        // when the result is a real
  const char* text;   // when it is a string
  const char* error;  // the run-time error, or null
};

class ValueOperator : public valuetest::ValueTest {};

TEST_F(ValueOperator, Table) {
  const Op add = [](SValue* r, SValue* a, SValue* b) { return Value_Add(r, a, b); };
  const Op addInt = [](SValue* r, SValue* a, SValue*) { return Value_AddValueInt(r, a, 2); };
  const Op realAdd = [](SValue* r, SValue*, SValue* b) { return Value_AddRealValue(r, 1.5, b); };
  const Op subInt = [](SValue* r, SValue* a, SValue*) { return Value_SubValueInt(r, a, 2); };
  const Op sub = [](SValue* r, SValue* a, SValue* b) { return Value_Sub(r, a, b); };
  const Op realSub = [](SValue* r, SValue*, SValue* b) { return Value_SubRealValue(r, 10, b); };
  const Op mul = [](SValue* r, SValue* a, SValue* b) { return Value_Mul(r, a, b); };
  const Op intMul = [](SValue* r, SValue*, SValue* b) { return Value_MulIntValue(r, 3, b); };
  const Op realMul = [](SValue* r, SValue*, SValue* b) { return Value_MulRealValue(r, 0.5, b); };
  const Op div = [](SValue* r, SValue* a, SValue* b) { return Value_Div(r, a, b); };
  const Op divReal = [](SValue* r, SValue* a, SValue*) { return Value_DivValueReal(r, a, 4); };
  auto R = [](double d) { return [d] { return Real(d); }; };
  auto S = [](const char* t) { return [t] { return Str(t); }; };
  auto I = [](int32_t i) { return [i] { return Int32(i); }; };
  auto L = [](int64_t i) { return [i] { return Int64(i); }; };
  auto M = [](double d) { return [d] { return Marked(d); }; };
  auto A = [] { return Array(); };
  auto U = [] { return CodeValue_Undefined(); };
  const uint32_t real = VALUE_REAL, str = VALUE_STRING;

  const Case cases[] = {
      {"real + real", add, R(1), R(2.5), real, 3.5, nullptr, nullptr},
      {"real + int32", add, R(1), I(-4), real, -3, nullptr, nullptr},
      {"real + int64", add, R(1), L(int64_t{1} << 40), real, 1099511627777.0, nullptr, nullptr},
      {"real + string", add, R(1), S("x"), real, 1, nullptr, "unable to add a string to a number"},
      {"real + array", add, R(1), A, real, 1, nullptr, "invalid type for +="},
      {"real + undefined", add, R(1), U, real, 1, nullptr, "invalid type for +="},
      {"string + string", add, S("ab"), S("cd"), str, 0, "abcd", nullptr},
      {"string + real", add, S("ab"), R(1), str, 0, "ab", "unable to add a number to string"},
      {"string + array", add, S("ab"), A, str, 0, "ab", "invalid type for +="},
      {"undefined + real", add, U, R(1), VALUE_UNDEFINED, 0, nullptr, nullptr},
      {"marked real + real", add, M(1), R(1), real | 0x1000000, 1, nullptr, nullptr},
      {"real + marked real", add, R(1), M(2), real, 3, nullptr, nullptr},
      {"real + int", addInt, R(1), U, real, 3, nullptr, nullptr},
      {"string + int", addInt, S("s"), U, str, 0, "s", "unable to add a number to string"},
      {"array + int", addInt, A, U, VALUE_ARRAY, 0, nullptr, nullptr},
      {"double + real", realAdd, U, R(2), real, 3.5, nullptr, nullptr},
      {"double + int32", realAdd, U, I(2), real, 3.5, nullptr, nullptr},
      {"double + string", realAdd, U, S("s"), real, 1.5, nullptr, "unable to add a string to a number"},
      {"double + array", realAdd, U, A, real, 1.5, nullptr, "invalid type for +="},
      {"real - int", subInt, R(5), U, real, 3, nullptr, nullptr},
      {"string - int", subInt, S("s"), U, str, 0, "s", nullptr},
      {"real - real", sub, R(5), R(0.5), real, 4.5, nullptr, nullptr},
      {"real - int64", sub, R(5), L(7), real, -2, nullptr, nullptr},
      {"string - real", sub, S("text"), R(1), str, 0, "text", nullptr},
      {"real - string", sub, R(5), S("x"), real, 5, nullptr, nullptr},
      {"double - real", realSub, U, R(4), real, 6, nullptr, nullptr},
      {"double - int32", realSub, U, I(4), real, 6, nullptr, nullptr},
      {"double - string", realSub, U, S("x"), real, 10, nullptr, nullptr},
      {"real * real", mul, R(3), R(2.5), real, 7.5, nullptr, nullptr},
      {"real * int32", mul, R(3), I(-2), real, -6, nullptr, nullptr},
      {"real * string", mul, R(3), S("x"), real, 3, nullptr, "invalid type for *="},
      {"string * real", mul, S("ab"), R(3), str, 0, "ab", "invalid type for *="},
      {"int * real", intMul, U, R(2.5), real, 7.5, nullptr, nullptr},
      {"int * int64", intMul, U, L(5), real, 15, nullptr, nullptr},
      {"int * string", intMul, U, S("x"), real, 3, nullptr, "invalid type for *="},
      {"double * real", realMul, U, R(3), real, 1.5, nullptr, nullptr},
      {"double * undefined", realMul, U, U, real, 0.5, nullptr, "invalid type for *="},
      {"real / real", div, R(7), R(2), real, 3.5, nullptr, nullptr},
      {"real / int32", div, R(7), I(2), real, 3.5, nullptr, nullptr},
      {"real / string", div, R(7), S("x"), real, 7, nullptr, "invalid type for /="},
      {"string / real", div, S("ab"), R(2), str, 0, "ab", "invalid type for /="},
      {"real / zero", div, R(1), R(0), real, INFINITY, nullptr, nullptr},
      {"real / double", divReal, R(2), U, real, 0.5, nullptr, nullptr},
      {"int32 / double", divReal, I(2), U, VALUE_INT32, 0, nullptr, "invalid type for /="},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedErrorRecorder recorder;
    ScopedValue left, right, result;
    left.v = c.left();
    right.v = c.right();
    const SValue leftBefore = left.v, rightBefore = right.v;
    const std::string leftText = CodeValue_Kind(&left.v) == VALUE_STRING ? left->str : "";

    EXPECT_EQ(c.op(&result, &left, &right), &result.v);

    EXPECT_EQ(result->kind, c.kind);
    if (c.kind == VALUE_REAL) {
      EXPECT_EQ(result->val, c.real);
    }
    if (c.text != nullptr) {
      EXPECT_STREQ(result->str, c.text);
      // A text of its own, or a share of the left's that the result holds.
      if (result->str == left->str) {
        EXPECT_EQ(Code_TextHolders(left->str), 2);
      }
    }
    if (c.kind == VALUE_ARRAY) {
      EXPECT_EQ(result->arr, left->arr);
    }
    if (c.error != nullptr) {
      EXPECT_EQ(recorder.errors, std::vector<std::string>{c.error});
    } else {
      EXPECT_TRUE(recorder.errors.empty()) << recorder.errors.front();
    }
    // The operands are left as they were.
    EXPECT_EQ(std::memcmp(&left.v, &leftBefore, sizeof(SValue)), 0);
    EXPECT_EQ(std::memcmp(&right.v, &rightBefore, sizeof(SValue)), 0);
    if (!leftText.empty()) {
      EXPECT_EQ(leftText, left->str);
    }
  }
}

TEST_F(ValueOperator, NullTextsJoinAsEmpty) {
  ScopedValue a, b, r1, r2;
  CodeValue_SetString(&a, nullptr);
  CodeValue_SetString(&b, "tail");
  Value_Add(&r1, &a, &b);
  ASSERT_EQ(r1->kind, VALUE_STRING);
  EXPECT_STREQ(r1->str, "tail");
  CodeValue_SetString(&b, nullptr);
  Value_Add(&r2, &a, &b);
  EXPECT_EQ(r2->kind, VALUE_STRING);
  EXPECT_EQ(r2->str, nullptr);
}

TEST_F(ValueOperator, ResultMayBeAnOperand) {
  test::ScopedErrorRecorder recorder;
  ScopedValue s, t, x, one;
  CodeValue_SetString(&s, "ab");
  CodeValue_SetString(&t, "cd");
  Value_Add(&s, &s, &t);  // s = s + t
  EXPECT_STREQ(s->str, "abcd");
  Value_Add(&t, &s, &t);  // t = s + t
  EXPECT_STREQ(t->str, "abcdcd");
  Value_Add(&s, &s, &one);  // a mismatch leaves s as it was
  EXPECT_STREQ(s->str, "abcd");
  CodeValue_SetReal(&x, 2);
  CodeValue_SetReal(&one, 1);
  Value_Mul(&x, &x, &x);
  Value_Sub(&x, &x, &one);
  EXPECT_EQ(x->val, 3);
  CodeValue_SetString(&t, "x");
  Value_AddRealValue(&t, 1, &t);  // the string operand is given up for the real result
  EXPECT_EQ(t->kind, VALUE_REAL);
  EXPECT_EQ(t->val, 1);
  EXPECT_EQ(recorder.errors.size(), 2u);
}

}  // namespace
