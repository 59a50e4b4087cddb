#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "runner/Code/Code_State.h"
#include "tests/VM/VM_TestSupport.h"

namespace {

using vmtest::Assembler;
using vmtest::VMTest;

// One row: the code (its last value becomes the result) and the result text, or "error: " and the
// error text.
struct Row {
  const char* name;
  std::function<void(Assembler&, const vmtest::Builtins&)> code;
  std::string expected;
};

constexpr uint32_t D = VMT_DOUBLE, F = VMT_FLOAT, I = VMT_INT, L = VMT_LONG, B = VMT_BOOL, V = VMT_VARIABLE,
                   S = VMT_STRING;

// A string constant as a value.
void Str(Assembler& a, const char* text) { a.PushS(CodeBytecode_AddString(text)).Conv(S, V); }
void Real(Assembler& a, double d) { a.PushD(d).Conv(D, V); }
// A value of `kind` holding `payload` (vm_kind).
Assembler& Kind(Assembler& a, const vmtest::Builtins& b, uint32_t kind, int32_t payload) {
  Real(a, payload);  // the last pushed is the first argument
  Real(a, kind);
  return a.Call(b.kind, 2);
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // add
      {"add two values",
       [](Assembler& a, auto&) {
         Real(a, 1);
         Real(a, 0.5);
         a.Op(VM_ADD, V, V);
       },
       "real 1.5"},
      {"add int32 value and double",
       [](Assembler& a, auto& b) {
         Real(a, 1);
         a.Call(b.int32, 1).PushD(0.5).Op(VM_ADD, D, V);
       },
       "real 1.5"},
      {"add int32 values keeps int32",
       [](Assembler& a, auto& b) {
         Real(a, 2);
         a.Call(b.int32, 1).PushE(3).Op(VM_ADD, I, V);
       },
       "int32 5"},
      {"add int64 value and int",
       [](Assembler& a, auto& b) {
         Real(a, 2);
         a.Call(b.int64, 1).PushE(3).Op(VM_ADD, I, V);
       },
       "int64 5"},
      {"add int32 wraps",
       [](Assembler& a, auto&) { a.PushI(INT_MAX).PushE(1).Op(VM_ADD, I, I).Conv(I, L).Conv(L, S).Conv(S, V); },
       "string -2147483648"},
      {"sub and mul of ints wrap in 32 bits",
       [](Assembler& a, auto&) {
         a.PushI(INT_MIN).PushE(1).Op(VM_SUB, I, I).PushI(65536).PushI(65536).Op(VM_MUL, I, I).Op(VM_ADD, I, I);
         a.Conv(I, L).Conv(L, S).Conv(S, V);
       },
       "string 2147483647"},
      {"a row times the stride plus a column stays an int",
       [](Assembler& a, auto&) { a.PushE(3).PushI(32000).Op(VM_MUL, I, I).PushE(7).Op(VM_ADD, I, I).Conv(I, V); },
       "real 96007"},
      {"add strings",
       [](Assembler& a, auto&) {
         Str(a, "ab");
         Str(a, "cd");
         a.Op(VM_ADD, V, V);
       },
       "string abcd"},
      {"add string and number",
       [](Assembler& a, auto&) {
         Str(a, "ab");
         a.PushE(1).Op(VM_ADD, I, V);
       },
       "error: DoAdd :: Execution Error"},
      {"add undefined", [](Assembler& a, auto& b) { a.Call(b.undef, 0).PushE(1).Op(VM_ADD, I, V); },
       "error: undefined value"},
      {"add array", [](Assembler& a, auto& b) { a.Call(b.array, 0).PushE(1).Op(VM_ADD, I, V); },
       "error: illegal array use"},
      // A value of a kind no number has: a pointer's payload compares as an int, any other kind refuses.
      {"add pointer", [](Assembler& a, auto& b) { Kind(a, b, VALUE_PTR, 5).PushE(1).Op(VM_ADD, I, V); },
       "error: illegal pointer use"},
      {"pointer equals its payload",
       [](Assembler& a, auto& b) { Kind(a, b, VALUE_PTR, 5).PushE(5).Op(VM_SEQ, I, V).Conv(B, V); }, "real 1"},
      {"add a value of an unknown kind", [](Assembler& a, auto& b) { Kind(a, b, VALUE_VEC, 0).PushE(1).Op(VM_ADD, I, V); },
       "error: Malformed variable"},
      {"add floats", [](Assembler& a, auto&) { a.PushF(1).PushF(2).Op(VM_ADD, F, F); },
       "error: DoAdd :: Execution Error"},
      // sub, mul
      {"sub strings",
       [](Assembler& a, auto&) {
         Str(a, "a");
         Str(a, "b");
         a.Op(VM_SUB, V, V);
       },
       "error: DoSub :: Execution Engine - Cannot operate on string type"},
      {"sub bools", [](Assembler& a, auto&) { a.PushB(true).PushB(true).Op(VM_SUB, B, B); },
       "error: DoSub:: Execution Error"},
      {"mul repeats a string",
       [](Assembler& a, auto&) {
         a.PushD(3);
         Str(a, "ab");
         a.Op(VM_MUL, V, D);
       },
       "string ababab"},
      {"mul by -1 gives empty",
       [](Assembler& a, auto&) {
         a.PushD(-1);
         Str(a, "ab");
         a.Op(VM_MUL, V, D);
       },
       "string "},
      {"mul by 2.9 truncates",
       [](Assembler& a, auto&) {
         a.PushD(2.9);
         Str(a, "x");
         a.Op(VM_MUL, V, D);
       },
       "string xx"},
      {"mul string on the left",
       [](Assembler& a, auto&) {
         Str(a, "ab");
         a.PushD(3).Op(VM_MUL, D, V);
       },
       "error: DoMul :: Execution Error"},
      {"mul undefined", [](Assembler& a, auto& b) { a.Call(b.undef, 0).PushE(1).Op(VM_MUL, I, V); },
       "error: Variable is malformed"},
      {"mul huge repeat refused",
       [](Assembler& a, auto&) {
         a.PushD(1e15);
         Str(a, "ab");
         a.Op(VM_MUL, V, D);
       },
       "error: DoMul :: Execution Error - string too long"},
      // div, rem, mod
      {"div int32", [](Assembler& a, auto&) { a.PushE(7).PushE(2).Op(VM_DIV, I, I).Conv(I, V); }, "real 3"},
      {"div double", [](Assembler& a, auto&) { a.PushE(7).PushD(2).Op(VM_DIV, D, I).Conv(D, V); }, "real 3.5"},
      {"div by tiny", [](Assembler& a, auto&) { a.PushD(1).PushD(1e-11).Op(VM_DIV, D, D); },
       "error: DoDiv :: Divide by zero"},
      {"div int by 0", [](Assembler& a, auto&) { a.PushE(1).PushE(0).Op(VM_DIV, I, I); },
       "error: DoDiv :: Divide by zero"},
      {"div string",
       [](Assembler& a, auto&) {
         Str(a, "a");
         a.PushE(1).Op(VM_DIV, I, V);
       },
       "error: DoDiv :: Execution Engine - Cannot operate on string type"},
      {"rem doubles", [](Assembler& a, auto&) { a.PushD(7.9).PushD(2.5).Op(VM_REM, D, D).Conv(D, V); }, "real 3"},
      {"rem by 0.5", [](Assembler& a, auto&) { a.PushD(7).PushD(0.5).Op(VM_REM, D, D); },
       "error: DoRem :: Divide by zero"},
      {"rem string",
       [](Assembler& a, auto&) {
         Str(a, "a");
         a.PushE(1).Op(VM_REM, I, V);
       },
       "error: DoRem :: Execution Engine - Cannot operate on string type"},
      {"mod negative", [](Assembler& a, auto&) { a.PushE(-7).PushE(3).Op(VM_MOD, I, I).Conv(I, V); }, "real -1"},
      {"mod doubles", [](Assembler& a, auto&) { a.PushD(-7.5).PushD(2).Op(VM_MOD, D, D).Conv(D, V); }, "real -1.5"},
      {"mod int by 0", [](Assembler& a, auto&) { a.PushE(5).PushE(0).Op(VM_MOD, I, I); },
       "error: DoMod :: Divide by zero"},
      // Integer minimum by -1 wraps instead of trapping.
      {"div int32 min by -1", [](Assembler& a, auto&) { a.PushI(INT_MIN).PushE(-1).Op(VM_DIV, I, I).Conv(I, V); },
       "real -2147483648"},
      {"rem int32 min by -1", [](Assembler& a, auto&) { a.PushI(INT_MIN).PushE(-1).Op(VM_REM, I, I).Conv(I, V); },
       "real -2147483648"},
      {"mod int32 min by -1", [](Assembler& a, auto&) { a.PushI(INT_MIN).PushE(-1).Op(VM_MOD, I, I).Conv(I, V); },
       "real 0"},
      {"div int64 min by -1",
       [](Assembler& a, auto&) { a.PushL(LLONG_MIN).PushL(-1).Op(VM_DIV, L, L).Conv(L, S).Conv(S, V); },
       "string -9223372036854775808"},
      {"mod int64 min by -1",
       [](Assembler& a, auto&) { a.PushL(LLONG_MIN).PushL(-1).Op(VM_MOD, L, L).Conv(L, S).Conv(S, V); }, "string 0"},
      // bitwise and shifts
      {"and truncates doubles", [](Assembler& a, auto&) { a.PushD(6.9).PushE(3).Op(VM_AND, I, D).Conv(D, V); },
       "real 2"},
      {"or of bools is logical", [](Assembler& a, auto&) { a.PushB(false).PushB(true).Op(VM_OR, B, B).Conv(I, V); },
       "real 1"},
      {"xor of bools", [](Assembler& a, auto&) { a.PushB(true).PushB(true).Op(VM_XOR, B, B).Conv(I, V); }, "real 0"},
      {"and of strings",
       [](Assembler& a, auto&) {
         Str(a, "a");
         Str(a, "b");
         a.Op(VM_AND, V, V);
       },
       "error: DoAnd :: Execution Engine - Cannot operate on string type"},
      {"shl int32 count mod 32", [](Assembler& a, auto&) { a.PushE(1).PushE(33).Op(VM_SHL, I, I).Conv(I, V); },
       "real 2"},
      {"shl double by 64", [](Assembler& a, auto&) { a.PushD(1).PushE(64).Op(VM_SHL, I, D).Conv(D, V); }, "real 0"},
      {"shr int64 by 70 keeps the sign",
       [](Assembler& a, auto&) { a.PushL(-8).PushE(70).Op(VM_SHR, I, L).Conv(L, S).Conv(S, V); }, "string -1"},
      {"shr int32 arithmetic", [](Assembler& a, auto&) { a.PushE(-8).PushE(1).Op(VM_SHR, I, I).Conv(I, V); },
       "real -4"},
      // neg, not
      {"neg value",
       [](Assembler& a, auto&) {
         Real(a, 2.5);
         a.Op(VM_NEG, V);
       },
       "real -2.5"},
      {"neg string",
       [](Assembler& a, auto&) {
         Str(a, "a");
         a.Op(VM_NEG, V);
       },
       "error: DoNeg :: Execution Engine - Cannot operate on string type"},
      {"neg undefined", [](Assembler& a, auto& b) { a.Call(b.undef, 0).Op(VM_NEG, V); }, "error: undefined value"},
      {"not bool", [](Assembler& a, auto&) { a.PushB(false).Op(VM_NOT, B).Conv(B, V); }, "real 1"},
      {"not int", [](Assembler& a, auto&) { a.PushE(5).Op(VM_NOT, I).Conv(I, V); }, "real -6"},
      {"not double", [](Assembler& a, auto&) { a.PushD(5.7).Op(VM_NOT, D).Conv(D, V); }, "real -6"},
      {"not undefined", [](Assembler& a, auto& b) { a.Call(b.undef, 0).Op(VM_NOT, V); }, "error: Malformed variable"},
      // Each kind keeps its width and, in a value, its kind.
      {"neg float", [](Assembler& a, auto&) { a.PushF(2.5f).Op(VM_NEG, F).Conv(F, V); }, "real -2.5"},
      {"not long", [](Assembler& a, auto&) { a.PushL(5).Op(VM_NOT, L).Conv(L, S).Conv(S, V); }, "string -6"},
      {"neg int32 value",
       [](Assembler& a, auto& b) {
         Real(a, 7);
         a.Call(b.int32, 1).Op(VM_NEG, V);
       },
       "int32 -7"},
      {"not int64 value",
       [](Assembler& a, auto& b) {
         Real(a, 7);
         a.Call(b.int64, 1).Op(VM_NOT, V);
       },
       "int64 -8"},
      {"not array", [](Assembler& a, auto& b) { a.Call(b.array, 0).Op(VM_NOT, V); }, "error: illegal array use"},
      // conv
      {"conv true to bool", [](Assembler& a, auto&) { a.PushS(CodeBytecode_AddString("true")).Conv(S, B).Conv(B, V); },
       "real 1"},
      {"conv True to bool", [](Assembler& a, auto&) { a.PushS(CodeBytecode_AddString("True")).Conv(S, B).Conv(B, V); },
       "real 0"},
      {"conv 0.5 to bool", [](Assembler& a, auto&) { a.PushD(0.5).Conv(D, B).Conv(B, V); }, "real 0"},
      {"conv 0.51 to bool", [](Assembler& a, auto&) { a.PushD(0.51).Conv(D, B).Conv(B, V); }, "real 1"},
      {"conv float to double", [](Assembler& a, auto&) { a.PushF(2.5f).Conv(F, D).Conv(D, V); }, "real 2.5"},
      {"conv double to text", [](Assembler& a, auto&) { a.PushD(1234567).Conv(D, S).Conv(S, V); },
       "string 1.23457e+06"},
      {"conv bool to text", [](Assembler& a, auto&) { a.PushB(true).Conv(B, S).Conv(S, V); }, "string true"},
      {"conv text to number",
       [](Assembler& a, auto&) { a.PushS(CodeBytecode_AddString(" 12.5abc")).Conv(S, D).Conv(D, V); }, "real 12.5"},
      {"conv no number is 0", [](Assembler& a, auto&) { a.PushS(CodeBytecode_AddString("abc")).Conv(S, D).Conv(D, V); },
       "real 0"},
      {"conv text to int", [](Assembler& a, auto&) { a.PushS(CodeBytecode_AddString("-42.9")).Conv(S, I).Conv(I, V); },
       "real -42"},
      {"conv text to value keeps text", [](Assembler& a, auto&) { Str(a, "kept"); }, "string kept"},
      {"conv int64 value to value",
       [](Assembler& a, auto& b) {
         Real(a, 7);
         a.Call(b.int64, 1).Conv(V, V);
       },
       "real 7"},
      // To an int or a long: each source kind as its own width reads it.
      {"conv long to int wraps", [](Assembler& a, auto&) { a.PushL(0x100000005).Conv(L, I).Conv(I, V); }, "real 5"},
      {"conv double to long", [](Assembler& a, auto&) { a.PushD(-7.9).Conv(D, L).Conv(L, S).Conv(S, V); }, "string -7"},
      {"conv float to int", [](Assembler& a, auto&) { a.PushF(-2.5f).Conv(F, I).Conv(I, V); }, "real -2"},
      {"conv text to long",
       [](Assembler& a, auto&) { a.PushS(CodeBytecode_AddString("123x")).Conv(S, L).Conv(L, S).Conv(S, V); },
       "string 123"},
      {"conv int to long", [](Assembler& a, auto&) { a.PushE(-3).Conv(I, L).Conv(L, S).Conv(S, V); }, "string -3"},
      {"conv undefined as bool", [](Assembler& a, auto& b) { a.Call(b.undef, 0).Conv(V, I).Conv(I, V); }, "real 0"},
      {"conv double to double", [](Assembler& a, auto&) { a.PushD(1).Conv(D, D); }, "error: DoConv :: Execution Error"},
      // A variable of the target's own kind converts to itself.
      {"conv string value to string",
       [](Assembler& a, auto&) {
         Str(a, "a");
         a.Conv(V, S).Conv(S, V);
       },
       "string a"},
      {"conv int32 value to int",
       [](Assembler& a, auto& b) {
         Real(a, 7);
         a.Call(b.int32, 1).Conv(V, I).PushE(8).Op(VM_OR, I, I).Conv(I, V);
       },
       "real 15"},
      {"conv real value to double",
       [](Assembler& a, auto&) {
         Real(a, 2.5);
         a.Conv(V, D).Conv(D, V);
       },
       "real 2.5"},
      {"conv array", [](Assembler& a, auto& b) { a.Call(b.array, 0).Conv(V, D); }, "error: illegal array use"},
      // comparisons
      {"seq with epsilon",
       [](Assembler& a, auto&) { a.PushD(0.1).PushD(0.2).Op(VM_ADD, D, D).PushD(0.3).Op(VM_SEQ, D, D).Conv(B, V); },
       "real 1"},
      {"sne undefined and 0",
       [](Assembler& a, auto& b) { a.Call(b.undef, 0).PushE(0).Conv(I, V).Op(VM_SNE, V, V).Conv(B, V); }, "real 1"},
      {"undefined values compare by payload",
       [](Assembler& a, auto& b) {
         Kind(a, b, VALUE_UNDEFINED, 2);
         Kind(a, b, VALUE_UNDEFINED, 1).Op(VM_SGT, V, V).Conv(B, V);
       },
       "real 1"},
      {"conv undefined with a payload as bool",
       [](Assembler& a, auto& b) { Kind(a, b, VALUE_UNDEFINED, 3).Conv(V, I).Conv(I, V); }, "real 1"},
      {"seq undefined and 0",
       [](Assembler& a, auto& b) { a.Call(b.undef, 0).PushE(0).Conv(I, V).Op(VM_SEQ, V, V).Conv(B, V); }, "real 0"},
      {"seq two undefined",
       [](Assembler& a, auto& b) { a.Call(b.undef, 0).Call(b.undef, 0).Op(VM_SEQ, V, V).Conv(B, V); }, "real 1"},
      {"slt strings bytewise",
       [](Assembler& a, auto&) {
         Str(a, "abc");
         Str(a, "abd");
         a.Op(VM_SLT, V, V).Conv(B, V);
       },
       "real 1"},
      {"sge strings",
       [](Assembler& a, auto&) {
         Str(a, "b");
         Str(a, "abc");
         a.Op(VM_SGE, V, V).Conv(B, V);
       },
       "real 1"},
      {"seq same strings",
       [](Assembler& a, auto&) {
         Str(a, "x");
         a.Dup(V, 0).Op(VM_SEQ, V, V).Conv(B, V);
       },
       "real 1"},
      // Unlike the value equality of the containers, the compare takes a missing text for the empty one,
      // and where only one side has no text and the other is not empty, the left is the greater.
      {"seq null string and empty text",
       [](Assembler& a, auto& b) {
         a.Call(b.nullString, 0);
         Str(a, "");
         a.Op(VM_SEQ, V, V).Conv(B, V);
       },
       "real 1"},
      {"sgt null string and a text",
       [](Assembler& a, auto& b) {
         a.Call(b.nullString, 0);
         Str(a, "a");
         a.Op(VM_SGT, V, V).Conv(B, V);
       },
       "real 1"},
      {"sgt a text and null string",
       [](Assembler& a, auto& b) {
         Str(a, "a");
         a.Call(b.nullString, 0).Op(VM_SGT, V, V).Conv(B, V);
       },
       "real 1"},
      {"bool against double truncates",
       [](Assembler& a, auto&) { a.PushB(true).PushD(1.5).Op(VM_SLT, D, B).Conv(B, V); }, "real 0"},
      {"int32 compare wraps", [](Assembler& a, auto&) { a.PushI(INT_MIN).PushE(1).Op(VM_SLT, I, I).Conv(B, V); },
       "real 0"},
      {"int64 compare", [](Assembler& a, auto&) { a.PushL(5000000000LL).PushE(1).Op(VM_SGT, I, L).Conv(B, V); },
       "real 1"},
      {"bool against string",
       [](Assembler& a, auto&) {
         a.PushB(true);
         Str(a, "");
         a.Op(VM_SEQ, V, B).Conv(B, V);
       },
       "real 1"},
      {"number against string",
       [](Assembler& a, auto&) {
         a.PushE(1);
         Str(a, "1");
         a.Op(VM_SEQ, V, I);
       },
       "error: DoSet :: Invalid comparison type"},
  };
  return rows;
}

class VMArithTest : public VMTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(VMArithTest, Row) {
  const Row& row = Rows()[GetParam()];
  Assembler a;
  row.code(a, ids);
  const std::string got = Run(a);
  if (row.expected.rfind("error: ", 0) == 0) {
    EXPECT_EQ("error: " + Error(), row.expected) << row.name;
    EXPECT_EQ(got, "undefined") << row.name;
  } else {
    EXPECT_EQ(got, row.expected) << row.name;
    EXPECT_TRUE(errors.errors.empty()) << row.name << ": " << Error();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, VMArithTest, ::testing::Range<size_t>(0, Rows().size()), [](const auto& info) {
  std::string name = Rows()[info.param].name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// A text read as a number takes its leading number only, in each shape the C library reads.
TEST_F(VMTest, TextsConvertByTheirLeadingNumber) {
  const struct {
    const char* text;
    uint32_t to;
    const char* expected;
  } cases[] = {
      {"\t+.5x", D, "real 0.5"},
      {"-.25", D, "real -0.25"},
      {"5.e1z", D, "real 50"},
      {"3e+", D, "real 3"},
      {"7.", D, "real 7"},
      {"0x1f", D, "real 0"},
      {"-.", D, "real 0"},
      {" +12z", I, "real 12"},
      {"99999999999", I, "real 2147483647"},
      {"-99999999999", I, "real -2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(Assembler().PushS(CodeBytecode_AddString(c.text)).Conv(S, c.to).Conv(c.to, V)), c.expected) << c.text;
  }
}

TEST_F(VMTest, EqualityFollowsTheEpsilon) {
  const double saved = Code_State().mathEpsilon;
  Code_State().mathEpsilon = 0;
  EXPECT_EQ(Run(Assembler().PushD(0.1).PushD(0.2).Op(VM_ADD, D, D).PushD(0.3).Op(VM_SEQ, D, D).Conv(B, V)), "real 0");
  Code_State().mathEpsilon = saved;
}

}  // namespace
