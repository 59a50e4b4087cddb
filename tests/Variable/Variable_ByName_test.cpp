// Variables by name: the element packing and its guard, existence as the read's success, and the plain
// read that gives [0, 0] of an array but a plain value whole (never the not-an-array error).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Instance/Instance.h"
#include "runner/Variable/Variable_ByName.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tests/support/VariableTestSupport.h"

namespace {

using valuetest::ScopedValue;

class ByName : public vartest::VariableTest {
 protected:
  void SetUp() override {
    vartest::VariableTest::SetUp();
    Variable_PrepareGlobals();
  }
  test::ScopedErrorRecorder errors;
};

TEST_F(ByName, ElementsPackRowsOf32000AndRefuseIndexesFromThere) {
  test::ScopedTestHost host;
  const struct {
    int32_t row, column;
    bool accepted;
    int32_t element;
  } cases[] = {
      {0, 5, true, 5},       {2, 3, true, 64003},     {31999, 31999, true, 1023999999},
      {-1, 0, true, -32000},                           // passed on: the variable layer answers it as a bad element
      {0, -7, true, -7},     {INT32_MIN, 0, true, 0},  // wraps as 32-bit arithmetic does
      {32000, 0, false, 0},  {0, 32000, false, 0},    {INT32_MAX, -1, false, 0},
  };
  for (const auto& c : cases) {
    host.errorBoxes.clear();
    int32_t element = 12345;
    EXPECT_EQ(VariableByName_Element(c.row, c.column, &element), c.accepted) << c.row << "," << c.column;
    if (c.accepted) {
      EXPECT_EQ(element, c.element) << c.row << "," << c.column;
      EXPECT_TRUE(host.errorBoxes.empty());
    } else {
      EXPECT_EQ(element, 12345);
      ASSERT_EQ(host.errorBoxes.size(), 1u);
      EXPECT_NE(host.errorBoxes[0].find("Array index >= 32000"), std::string::npos);
    }
  }
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
  Code_State().errorOccurred = false;
}

// (That any use makes a name known is checked where the name table may grow: the built-in tests.)
TEST_F(ByName, ExistenceFollowsTheRead) {
  EXPECT_TRUE(VariableByName_GlobalExists("name"));  // an unset read succeeds
  Core_State().uninitialisedVarsAreErrors = true;
  EXPECT_FALSE(VariableByName_GlobalExists("name"));
  CInstance self;
  self.variables = new CVariableList();
  EXPECT_FALSE(VariableByName_LocalExists(&self, "hp"));
  EXPECT_FALSE(VariableByName_LocalExists(nullptr, "hp"));
  ScopedValue one;
  CodeValue_SetReal(&one.v, 1.0);
  VariableByName_LocalSet(&self, "hp", 0, &one.v);
  EXPECT_TRUE(VariableByName_LocalExists(&self, "hp"));
  EXPECT_FALSE(VariableByName_GlobalExists(nullptr));
  delete self.variables;
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(ByName, PlainReadsTakeElementZeroOfAnArrayAndAPlainValueWhole) {
  ScopedValue three, text;
  CodeValue_SetReal(&three.v, 3.0);
  CodeValue_SetString(&text.v, "text");
  CodeVariable_Globals()->Set(Id("score"), ARRAY_INDEX_NONE, &three.v);  // as compiled code stores it
  ScopedValue got;
  ASSERT_TRUE(VariableByName_GlobalGet("score", &got.v));
  EXPECT_EQ(vartest::RealOf(got.v), 3.0);
  EXPECT_TRUE(errors.errors.empty());

  // A plain write makes it an array whose [0, 0] the plain read gives; element reads see the rest.
  VariableByName_GlobalSet("score", 0, &text.v);
  VariableByName_GlobalSet("score", 2, &three.v);
  ASSERT_TRUE(VariableByName_GlobalGet("score", &got.v));
  ASSERT_EQ(CodeValue_Kind(&got.v), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_STREQ(got.v.str, "text");
  ASSERT_TRUE(VariableByName_GlobalGetElement("score", 2, &got.v));
  EXPECT_EQ(vartest::RealOf(got.v), 3.0);
  EXPECT_FALSE(VariableByName_GlobalGetElement("score", 5, &got.v));  // outside: real 0, false
  EXPECT_EQ(vartest::RealOf(got.v), 0.0);

  // Element reads of a plain value are the variable layer's error.
  CodeVariable_Globals()->Set(Id("zz"), ARRAY_INDEX_NONE, &three.v);
  VariableByName_GlobalGetElement("zz", 1, &got.v);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0], "trying to index a variable which is not an array");
}

}  // namespace
