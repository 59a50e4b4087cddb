// The parse-tree interpreter's operators: results in place on the left, errors as source errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Operator.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::ScopedValue;

// An operand: a real, a text (null for a string value without text), or an int32.
struct Operand {
  enum Kind { kReal, kString, kInt32 } kind;
  double real = 0;
  const char* text = nullptr;
};
Operand R(double d) { return {Operand::kReal, d, nullptr}; }
Operand S(const char* t) { return {Operand::kString, 0, t}; }
Operand I(int32_t i) { return {Operand::kInt32, static_cast<double>(i), nullptr}; }

void Set(SValue* v, const Operand& o) {
  switch (o.kind) {
    case Operand::kReal: CodeValue_SetReal(v, o.real); break;
    case Operand::kString: CodeValue_SetString(v, o.text); break;
    case Operand::kInt32: CodeValue_SetInt32(v, static_cast<int32_t>(o.real)); break;
  }
}

struct Expect {
  bool fails;
  Operand value;  // the left afterwards, when the operator succeeds
  const char* error;
};
Expect Gives(Operand o) { return {false, o, nullptr}; }
Expect Error(const char* message) { return {true, R(0), message}; }

class CodeOperator : public valuetest::ValueTest {
 protected:
  void SetUp() override {
    // The error module keeps one text block for the last error; have it before counting blocks.
    Code_State().codeErrorFlag = false;
    Code_Error_Compile(&m_code, 0, "");
    Code_State().codeErrorFlag = false;
    ValueTest::SetUp();
  }
  void TearDown() override {
    Code_State().codeErrorFlag = false;
    ValueTest::TearDown();
  }
  // The message part of the recorded source error.
  static std::string Recorded() {
    if (!Code_State().codeErrorFlag || Code_State().codeErrorText == nullptr) return "";
    const std::string prefix = "Error in expression: x\n position 1: ";
    const std::string text = Code_State().codeErrorText;
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
  }
  void Check(bool ok, SValue* left, const Expect& e) {
    if (e.fails) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(Recorded(), e.error);
      return;
    }
    ASSERT_TRUE(ok) << Recorded();
    EXPECT_FALSE(Code_State().codeErrorFlag);
    if (e.value.kind == Operand::kString) {
      ASSERT_EQ(left->kind, VALUE_STRING);
      EXPECT_STREQ(left->str ? left->str : "", e.value.text);
    } else {
      ASSERT_EQ(left->kind, VALUE_REAL);
      EXPECT_EQ(left->val, e.value.real);
    }
  }
  CCode m_code{"x", true};
};

TEST_F(CodeOperator, Binary) {
  const struct {
    int op;
    Operand left, right;
    Expect expect;
  } rows[] = {
      // Comparisons: exact reals, unsigned bytes, equal kind words only.
      {OPERATOR_EQUAL, R(1.1 + 2.2), R(3.3), Gives(R(0))},
      {OPERATOR_NOT_EQUAL, R(1.1 + 2.2), R(3.3), Gives(R(1))},
      {OPERATOR_EQUAL_ASSIGN, R(2), R(2), Gives(R(1))},
      {OPERATOR_LESS, R(1), R(2), Gives(R(1))},
      {OPERATOR_LESS_EQUAL, R(2), R(2), Gives(R(1))},
      {OPERATOR_GREATER_EQUAL, R(1), R(2), Gives(R(0))},
      {OPERATOR_GREATER, R(3), R(2), Gives(R(1))},
      {OPERATOR_EQUAL, S("same"), S("same"), Gives(R(1))},
      {OPERATOR_LESS, S("abc"), S("abd"), Gives(R(1))},
      {OPERATOR_GREATER, S("\xc3\xa9"), S("z"), Gives(R(1))},
      {OPERATOR_EQUAL, S(nullptr), S(""), Gives(R(1))},
      {OPERATOR_LESS, S(nullptr), S("a"), Gives(R(1))},
      {OPERATOR_EQUAL, I(3), I(3), Gives(R(1))},
      {OPERATOR_EQUAL, S("1"), R(1), Error("Cannot compare arguments.")},
      {OPERATOR_LESS, R(1), I(2), Error("Cannot compare arguments.")},
      // Logic: true from 0.5 up.
      {OPERATOR_AND, R(0.5), R(0.5), Gives(R(1))},
      {OPERATOR_AND, R(0.49), R(1), Gives(R(0))},
      {OPERATOR_OR, R(0.49), R(0.5), Gives(R(1))},
      {OPERATOR_OR, R(0), R(0.2), Gives(R(0))},
      {OPERATOR_XOR, R(1), R(1), Gives(R(0))},
      {OPERATOR_XOR, R(1), R(0), Gives(R(1))},
      {OPERATOR_AND, S("a"), R(1), Error("Wrong type of arguments for &&.")},
      {OPERATOR_OR, R(1), S("a"), Error("Wrong type of arguments for ||.")},
      {OPERATOR_XOR, S("a"), S("b"), Error("Wrong type of arguments for ^^.")},
      // Arithmetic.
      {OPERATOR_PLUS, R(1.5), R(2), Gives(R(3.5))},
      {OPERATOR_PLUS, S("ab"), S("cd"), Gives(S("abcd"))},
      {OPERATOR_PLUS, S(""), S("cd"), Gives(S("cd"))},
      {OPERATOR_PLUS, S(nullptr), S(nullptr), Gives(S(""))},
      {OPERATOR_PLUS, S("ab"), R(1), Error("Wrong type of arguments to +.")},
      {OPERATOR_MINUS, R(1), R(3), Gives(R(-2))},
      {OPERATOR_MINUS, S("a"), R(1), Error("Wrong type of arguments to -.")},
      {OPERATOR_TIMES, R(3), R(-2), Gives(R(-6))},
      {OPERATOR_TIMES, R(3), S("ab"), Gives(S("ababab"))},
      {OPERATOR_TIMES, R(0), S("ab"), Gives(S(""))},
      {OPERATOR_TIMES, R(-2), S("ab"), Gives(S(""))},
      {OPERATOR_TIMES, R(2.5), S("ab"), Gives(S("abab"))},  // halves round to even
      {OPERATOR_TIMES, R(3.5), S("x"), Gives(S("xxxx"))},
      {OPERATOR_TIMES, R(2), S(nullptr), Gives(S(""))},
      {OPERATOR_TIMES, S("ab"), R(3), Error("Wrong type of arguments to *.")},
      {OPERATOR_DIVIDE, R(1), R(4), Gives(R(0.25))},
      {OPERATOR_DIVIDE, R(1), R(0), Error("Division by 0.")},
      {OPERATOR_DIVIDE, R(1), R(-0.0), Error("Division by 0.")},
      {OPERATOR_DIVIDE, S("a"), R(1), Error("Wrong type of arguments to /.")},
      {OPERATOR_DIV, R(7), R(2), Gives(R(3))},
      {OPERATOR_DIV, R(-7), R(2), Gives(R(-3))},
      {OPERATOR_DIV, R(7.5), R(2.5), Gives(R(3))},
      {OPERATOR_DIV, R(7), R(1.5), Gives(R(7))},  // both sides truncated first
      {OPERATOR_DIV, R(-7.9), R(1.9), Gives(R(-7))},
      {OPERATOR_DIV, R(7), R(0), Error("Division by 0.")},
      {OPERATOR_DIV, R(7), R(0.5), Error("Division by 0.")},
      {OPERATOR_DIV, R(7), R(-0.9), Error("Division by 0.")},
      {OPERATOR_DIV, R(7), S("2"), Error("Wrong type of arguments to div.")},
      {OPERATOR_MOD, R(7), R(-2), Gives(R(1))},
      {OPERATOR_MOD, R(-7), R(2), Gives(R(-1))},
      {OPERATOR_MOD, R(5.5), R(2), Gives(R(1.5))},
      {OPERATOR_MOD, R(7), R(0.5), Gives(R(0))},
      {OPERATOR_MOD, R(7), R(0), Error("Modulo by 0.")},
      {OPERATOR_MOD, S("7"), R(2), Error("Wrong type of arguments to mod.")},
      // Bitwise: operands rounded half to even to 32 bits.
      {OPERATOR_BIT_OR, R(5), R(3), Gives(R(7))},
      {OPERATOR_BIT_AND, R(5), R(3), Gives(R(1))},
      {OPERATOR_BIT_XOR, R(5), R(3), Gives(R(6))},
      {OPERATOR_BIT_AND, R(2.5), R(3), Gives(R(2))},
      {OPERATOR_BIT_OR, R(3.5), R(0), Gives(R(4))},
      {OPERATOR_BIT_OR, R(-1), R(0), Gives(R(-1))},
      {OPERATOR_BIT_OR, S("a"), R(0), Error("Wrong type of arguments for |.")},
      {OPERATOR_BIT_AND, R(0), S("a"), Error("Wrong type of arguments for &.")},
      {OPERATOR_BIT_XOR, S("a"), R(0), Error("Wrong type of arguments for ^.")},
      {OPERATOR_SHIFT_LEFT, R(1), R(33), Gives(R(2))},
      {OPERATOR_SHIFT_LEFT, R(1), R(32), Gives(R(1))},
      {OPERATOR_SHIFT_LEFT, R(1), R(31), Gives(R(-2147483648.0))},
      {OPERATOR_SHIFT_LEFT, R(2.5), R(1), Gives(R(4))},
      {OPERATOR_SHIFT_LEFT, R(3), R(-1), Gives(R(-2147483648.0))},  // -1 & 31 = 31
      {OPERATOR_SHIFT_RIGHT, R(-8), R(1), Gives(R(-4))},
      {OPERATOR_SHIFT_RIGHT, R(256), R(36), Gives(R(16))},
      {OPERATOR_SHIFT_LEFT, S("a"), R(1), Error("Wrong type of arguments for <<.")},
      {OPERATOR_SHIFT_RIGHT, R(1), S("a"), Error("Wrong type of arguments for >>.")},
      // Codes that are no binary operator.
      {100, R(1), R(1), Error("Internal error: unknown binary operator.")},
      {223, R(1), R(1), Error("Internal error: unknown binary operator.")},
      {OPERATOR_NOT, R(1), R(1), Error("Internal error: unknown binary operator.")},
  };
  int line = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << line++ << " op " << row.op);
    Code_State().codeErrorFlag = false;
    ScopedValue left, right;
    Set(&left, row.left);
    Set(&right, row.right);
    const bool ok = Code_Operator_Binary(&m_code, 0, row.op, &left, &right);
    Check(ok, &left, row.expect);
  }
}

TEST_F(CodeOperator, Unary) {
  const struct {
    int op;
    Operand value;
    Expect expect;
  } rows[] = {
      {OPERATOR_NOT, R(0.5), Gives(R(0))},
      {OPERATOR_NOT, R(0.49), Gives(R(1))},
      {OPERATOR_NOT, R(-3), Gives(R(1))},
      {OPERATOR_PLUS, R(3.25), Gives(R(3.25))},
      {OPERATOR_MINUS, R(3.25), Gives(R(-3.25))},
      {OPERATOR_BIT_NOT, R(0), Gives(R(-1))},
      {OPERATOR_BIT_NOT, R(2.5), Gives(R(-3))},
      {OPERATOR_BIT_NOT, R(3.5), Gives(R(-5))},
      {OPERATOR_MINUS, S("a"), Error("Wrong type of arguments to unary operator.")},
      {OPERATOR_NOT, I(1), Error("Wrong type of arguments to unary operator.")},
      {OPERATOR_LESS, R(1), Error("Internal error: unknown unary operator.")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "op " << row.op);
    Code_State().codeErrorFlag = false;
    ScopedValue value;
    Set(&value, row.value);
    Check(Code_Operator_Unary(&m_code, 0, row.op, &value), &value, row.expect);
  }
}

TEST_F(CodeOperator, ErrorsNameTheSourcePosition) {
  CCode code("a / b", true);
  ScopedValue left, right;
  CodeValue_SetReal(&left, 1);
  CodeValue_SetReal(&right, 0);
  ASSERT_FALSE(Code_Operator_Binary(&code, 2, OPERATOR_DIVIDE, &left, &right));
  ASSERT_NE(Code_State().codeErrorText, nullptr);
  EXPECT_STREQ(Code_State().codeErrorText, "Error in expression: a / b\n position 3: Division by 0.");
  EXPECT_EQ(left->val, 1);  // a failed operator leaves the left alone
}

TEST_F(CodeOperator, StringResultsOwnTheirTexts) {
  // Concatenation appends in the left's block; a comparison releases the left's text.
  ScopedValue left, right;
  CodeValue_SetString(&left, "ab");
  CodeValue_SetString(&right, "ab");
  ASSERT_TRUE(Code_Operator_Binary(&m_code, 0, OPERATOR_PLUS, &left, &left));
  EXPECT_STREQ(left->str, "abab");
  ASSERT_TRUE(Code_Operator_Binary(&m_code, 0, OPERATOR_EQUAL, &left, &right));
  EXPECT_EQ(left->kind, VALUE_REAL);
  EXPECT_EQ(left->val, 0);
  EXPECT_STREQ(right->str, "ab");
}

}  // namespace
