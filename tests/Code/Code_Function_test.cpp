#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Function/Function_Registrars.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_NameHash.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::Int32;
using valuetest::Int64;
using valuetest::Ptr;
using valuetest::Real;

void Nop(SValue*, CInstance*, CInstance*, int32_t, SValue*) {}
void Other(SValue*, CInstance*, CInstance*, int32_t, SValue*) {}

class FunctionTest : public ::testing::Test {
 protected:
  void SetUp() override { Function_Finalize(); }
  void TearDown() override {
    CodeFunction_SetLookups({nullptr, nullptr, nullptr});
    Function_Finalize();
  }
};

// The table grows 500 entries at a time.
TEST_F(FunctionTest, TheTableGrowsByFiveHundredEntries) {
  const struct {
    int32_t entries;
    int32_t capacity;
  } rows[] = {{1, 500}, {500, 500}, {501, 1000}, {1001, 1500}};
  int32_t added = 0;
  for (const auto& row : rows) {
    for (; added < row.entries; ++added) Function_Add(("f" + std::to_string(added)).c_str(), Nop, 0);
    EXPECT_EQ(Code_State().builtinCapacity, row.capacity) << row.entries;
  }
}

TEST_F(FunctionTest, AddAppendsAndFindTakesTheFirstOfDuplicates) {
  EXPECT_EQ(Function_Add("alpha", Nop, 1), 1);
  EXPECT_EQ(Function_Add("beta", Nop, -1), 2);
  EXPECT_EQ(Function_Add("alpha", Other, 3), 3);

  int32_t id = 42;
  ASSERT_TRUE(Function_Find("alpha", &id));
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(Function_Find("beta", &id));
  EXPECT_EQ(id, 1);
  // Names are matched exactly.
  EXPECT_FALSE(Function_Find("Alpha", &id));
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(Function_Find("alph", &id));
  EXPECT_FALSE(Function_Find("", &id));
  EXPECT_FALSE(Function_Find(nullptr, &id));
  EXPECT_EQ(id, -1);

  Function_Replace("alpha", Other);
  EXPECT_EQ(CodeFunction_GetEntry(0).function, Other);
  EXPECT_EQ(CodeFunction_GetEntry(2).function, Other);
  Function_Replace("alpha", Nop);
  EXPECT_EQ(CodeFunction_GetEntry(0).function, Nop);
  EXPECT_EQ(CodeFunction_GetEntry(2).function, Other);  // only the first match changes
  Function_Replace("absent", Other);
  EXPECT_EQ(CodeFunction_GetEntry(1).function, Nop);
  EXPECT_EQ(CodeFunction_Count(), 3);

  // A table's quiet row keeps its mark until its function is replaced: the run loop trusts it.
  SBuiltinFunction* row = CodeFunction_AppendEntries(1);
  *row = {"gamma", Nop, 1, Base_NameHash("gamma"), FUNCTION_QUIET};
  EXPECT_EQ(CodeFunction_GetEntry(3).flags, FUNCTION_QUIET);
  EXPECT_EQ(CodeFunction_GetEntry(0).flags, 0u);
  Function_Replace("gamma", Other);
  EXPECT_EQ(CodeFunction_GetEntry(3).function, Other);
  EXPECT_EQ(CodeFunction_GetEntry(3).flags, 0u);
}

TEST_F(FunctionTest, EntriesSurviveGrowthAndLongNamesAreCut) {
  int32_t id = -1;
  for (int i = 0; i < 1201; ++i) {
    Function_Add(("f" + std::to_string(i)).c_str(), Nop, i % 7 - 1);
    // Looked up while the table is still growing: entries added after a lookup are found too.
    if (i == 10) {
      EXPECT_TRUE(Function_Find("f10", &id));
    }
  }
  const std::string name63(63, 'n');
  const std::string name80 = std::string(63, 'm') + std::string(17, 'x');
  EXPECT_EQ(Function_Add(name63.c_str(), Nop, 0), 1202);
  EXPECT_EQ(Function_Add(name80.c_str(), Nop, 0), 1203);

  ASSERT_TRUE(Function_Find("f1100", &id));
  EXPECT_EQ(id, 1100);
  EXPECT_EQ(Function_GetArgCount(1100), 1100 % 7 - 1);
  ASSERT_TRUE(Function_Find("f0", &id));
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(Function_Find(name63.c_str(), &id));
  EXPECT_EQ(id, 1201);
  EXPECT_STREQ(CodeFunction_GetEntry(1202).name, std::string(63, 'm').c_str());

  Function_Finalize();
  EXPECT_EQ(CodeFunction_Count(), 0);
  EXPECT_FALSE(Function_Find("f0", &id));
  EXPECT_EQ(Function_Add("again", Nop, 0), 1);
}

TEST_F(FunctionTest, AppendedRowsFollowTheEntriesBeforeThemThroughAGrowthOfManySteps) {
  Function_Add("first", Nop, 1);
  std::vector<std::string> names;
  for (int i = 0; i < 9000; ++i) names.push_back("row" + std::to_string(i));
  SBuiltinFunction* row = CodeFunction_AppendEntries(static_cast<int32_t>(names.size()));
  for (int i = 0; i < 9000; ++i) *row++ = {names[i].c_str(), Other, i % 5, Base_NameHash(names[i].c_str())};
  EXPECT_EQ(Function_Add("last", Nop, 2), 9002);

  int32_t id = -1;
  ASSERT_TRUE(Function_Find("first", &id));
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(Function_Find("row8999", &id));
  EXPECT_EQ(id, 9000);
  EXPECT_EQ(Function_GetArgCount(id), 8999 % 5);
  EXPECT_EQ(CodeFunction_GetEntry(id).name, names[8999].c_str());
  ASSERT_TRUE(Function_Find("last", &id));
  EXPECT_EQ(id, 9001);
  EXPECT_EQ(Function_GetArgCount(id), 2);
}

TEST_F(FunctionTest, StaticNamesAreKeptByReferenceUnlessTooLong) {
  static const char kShort[] = "static_name";
  static const std::string kLong(80, 's');
  EXPECT_EQ(Function_Add(kShort, Nop, 2, FUNCTION_STATIC_NAME), 1);
  EXPECT_EQ(Function_Add(kLong.c_str(), Other, 0, FUNCTION_STATIC_NAME), 2);
  EXPECT_EQ(CodeFunction_GetEntry(0).name, kShort);
  EXPECT_STREQ(CodeFunction_GetEntry(1).name, std::string(63, 's').c_str());
  int32_t id = -1;
  ASSERT_TRUE(Function_Find("static_name", &id));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(Function_GetArgCount(id), 2);
}

// Stand-ins for the script and extension tables.
int32_t FakeScript(const char* name) { return std::strcmp(name, "shared") == 0 ? 3 : -1; }
int32_t FakeExtension(const char* name) {
  if (std::strcmp(name, "shared") == 0) return 7;
  return std::strcmp(name, "ext_only") == 0 ? 2 : -1;
}
int32_t FakeExtensionArgCount(int32_t id) { return id == 2 ? 4 : id == 7 ? -1 : -100; }

TEST_F(FunctionTest, ScriptsShadowExtensionsWhichShadowBuiltIns) {
  Function_Add("shared", Nop, 0);
  Function_Add("builtin_only", Nop, 0);
  int32_t id = -1;

  // With no script or extension loaded, the built-in is found.
  ASSERT_TRUE(Function_Find("shared", &id));
  EXPECT_EQ(id, 0);

  CodeFunction_SetLookups({FakeScript, FakeExtension, FakeExtensionArgCount});
  ASSERT_TRUE(Function_Find("shared", &id));
  EXPECT_EQ(id, 100003);
  ASSERT_TRUE(Function_Find("ext_only", &id));
  EXPECT_EQ(id, 500002);
  ASSERT_TRUE(Function_Find("builtin_only", &id));
  EXPECT_EQ(id, 1);

  CodeFunction_SetLookups({nullptr, FakeExtension, FakeExtensionArgCount});
  ASSERT_TRUE(Function_Find("shared", &id));
  EXPECT_EQ(id, 500007);
}

TEST_F(FunctionTest, ArgCountByIdRange) {
  Function_Add("two", Nop, 2);
  Function_Add("any", Nop, -1);
  CodeFunction_SetLookups({FakeScript, FakeExtension, FakeExtensionArgCount});
  const struct {
    int32_t id;
    int32_t count;
  } cases[] = {
      {0, 2},       {1, -1},      {2, -100},   {99999, -100}, {-1, -100},     {-5, -100}, {INT32_MIN, -100},
      {100000, -1}, {499999, -1}, {500002, 4}, {500007, -1},  {500003, -100},
  };
  for (const auto& c : cases) EXPECT_EQ(Function_GetArgCount(c.id), c.count) << "id " << c.id;

  // The extension seam with nothing loaded names nothing.
  CodeFunction_SetLookups({nullptr, nullptr, nullptr});
  EXPECT_EQ(Function_GetArgCount(500002), -100);
}


TEST_F(FunctionTest, NumericGettersConvertAndReportWrongKinds) {
  Function_Add("probe_fn", Nop, -1);
  Code_State().currentBuiltin = 0;
  int marker = 0;
  SValue text = CodeValue_Undefined();
  CodeValue_SetString(&text, "12");
  SValue array = CodeValue_Undefined();
  Value_ElementForWrite(&array, 0);

  const char* kNumber = "probe_fn argument 1 incorrect type expecting a Number";
  const char* kNumberOrPointer = "probe_fn argument 1 incorrect type expecting a Number or Pointer";
  const struct {
    SValue value;
    double real;
    int32_t integer;
    intptr_t word;
    bool numberError;       // Real and Int refuse it
    bool numberOrPtrError;  // NumberOrPointer refuses it
  } cases[] = {
      {Real(2.5), 2.5, 2, 2, false, false},
      {Real(-2.7), -2.7, -2, -2, false, false},
      {Real(-1.0), -1.0, -1, -1, false, false},
      {Real(3e10), 3e10, INT32_MIN, INT32_MIN, false, false},
      {Int32(-7), -7.0, -7, -7, false, false},
      {Int64(0x100000005LL), 4294967301.0, 5, 5, false, false},
      {Int64(-1), -1.0, -1, -1, false, false},
      {Ptr(&marker), 0.0, 0, reinterpret_cast<intptr_t>(&marker), true, false},
      {text, 0.0, 0, -1, true, true},
      {array, 0.0, 0, -1, true, true},
      {CodeValue_Undefined(), 0.0, 0, -1, true, true},
  };
  int row = 0;
  for (auto c : cases) {
    SCOPED_TRACE(row++);
    test::ScopedErrorRecorder errors;
    EXPECT_EQ(Code_GetArgReal(&c.value, 0), c.real);
    EXPECT_EQ(Code_GetArgInt(&c.value, 0), c.integer);
    EXPECT_EQ(Code_GetArgNumberOrPointer(&c.value, 0), c.word);
    std::vector<std::string> expected;
    if (c.numberError) expected = {kNumber, kNumber};
    if (c.numberOrPtrError) expected.push_back(kNumberOrPointer);
    EXPECT_EQ(errors.errors, expected);
  }
  Value_Free(&text);
  Value_Free(&array);
}

TEST_F(FunctionTest, StringGetterReturnsTheArgumentsOwnText) {
  Function_Add("str_fn", Nop, -1);
  Code_State().currentBuiltin = 0;
  SValue args[2] = {Real(5), CodeValue_Undefined()};
  CodeValue_SetString(&args[1], "hello");
  test::ScopedErrorRecorder errors;
  EXPECT_EQ(Code_GetArgString(args, 1), args[1].str);
  EXPECT_TRUE(errors.errors.empty());
  EXPECT_EQ(Code_GetArgString(args, 0), nullptr);
  EXPECT_EQ(Code_GetArgReal(args, 1), 0.0);
  EXPECT_EQ(errors.errors, (std::vector<std::string>{
                               "str_fn argument 1 incorrect type expecting a String",
                               "str_fn argument 2 incorrect type expecting a Number",
                           }));
  Value_Free(&args[1]);
}

// The name in an argument error is that of the built-in the call path is running.
const char* g_seenText = "unset";
void ReadsAString(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  g_seenText = Code_GetArgString(args, 0);
}

TEST_F(FunctionTest, ArgumentErrorsNameTheBuiltInBeingCalled) {
  Function_Add("first_fn", Nop, 0);
  int32_t index = Function_Add("string_length", ReadsAString, 1) - 1;
  SValue five = Real(5);
  SValue* args[] = {&five};
  SValue result = CodeValue_Undefined();
  test::ScopedErrorRecorder errors;
  VM_CallBuiltin(nullptr, nullptr, &result, 1, index, args);
  EXPECT_EQ(g_seenText, nullptr);
  EXPECT_EQ(errors.errors, std::vector<std::string>{"string_length argument 1 incorrect type expecting a String"});
}

TEST_F(FunctionTest, InitLogsEveryGroupLabelOnOneLine) {
  test::ScopedConsoleCapture capture;
  InitCVLFunctions();
  // Registrars may log their own text; the labels come in this order and end the line.
  const char* labels[] = {"HighScore..", "Game..",       "Math..",        "Graphic..", "Action..",
                          "File..",      "Resource..",   "Interaction..", "3D..",      "Particle..",
                          "Misc..",      "DS..",         "Sound..",       "Physics..", "Gamepad..",
                          "Buffers..",   "Networking..", "Shaders..",     "Qovo..",    "Fini\n"};
  size_t at = 0;
  for (const char* label : labels) {
    const size_t found = capture.text.find(label, at);
    ASSERT_NE(found, std::string::npos) << label;
    at = found + std::strlen(label);
  }
  EXPECT_EQ(at, capture.text.size());
}

}  // namespace
