// The entry points compiled game code calls: built-ins by resolved id (unknown ids quietly undefined,
// missing arguments padded), variables on instances, and instance slots.
#include "runner/GameLink/GameLink_Calls.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Instance/Instance.h"
#include "runner/Variable/Variable_Main.h"

namespace {

struct Seen {
  int32_t argc = -1;
  std::vector<uint32_t> kinds;
  std::vector<double> reals;
  const char* current = "";
};
Seen g_seen;

void Record(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_seen.argc = argc;
  g_seen.current = CodeFunction_CurrentName();
  for (int32_t i = 0; i < argc; ++i) {
    g_seen.kinds.push_back(CodeValue_Kind(&args[i]));
    g_seen.reals.push_back(CodeValue_Kind(&args[i]) == VALUE_REAL ? args[i].val : 0.0);
  }
  CodeValue_SetReal(result, 42);
}

class CompiledCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Finalize();
    g_seen = Seen{};
  }
  void TearDown() override { Function_Finalize(); }
};

TEST_F(CompiledCallsTest, CallsByIdPaddingToTheRegisteredCountAndIgnoresUnknownIds) {
  Function_Add("three", Record, 3);
  Function_Add("any", Record, -1);
  SValue args[2];
  args[0] = CodeValue_Undefined();
  args[1] = CodeValue_Undefined();
  CodeValue_SetReal(&args[0], 7);
  SValue result = CodeValue_Undefined();
  CodeValue_SetString(&result, "stale");  // released, never leaked or returned

  GameLink_Call(0, &result, nullptr, nullptr, 1, args);
  EXPECT_EQ(g_seen.argc, 3);
  EXPECT_EQ(g_seen.kinds, (std::vector<uint32_t>{VALUE_REAL, VALUE_UNDEFINED, VALUE_UNDEFINED}));
  EXPECT_EQ(g_seen.reals[0], 7);
  EXPECT_STREQ(g_seen.current, "three");
  ASSERT_EQ(CodeValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 42);

  g_seen = Seen{};
  GameLink_Call(1, &result, nullptr, nullptr, 2, args);
  EXPECT_EQ(g_seen.argc, 2);  // any count: nothing added

  for (int32_t id : {-1, 2, FUNCTION_SCRIPT_BASE, -100}) {
    g_seen = Seen{};
    CodeValue_SetReal(&result, 5);
    GameLink_Call(id, &result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(g_seen.argc, -1) << id;
    EXPECT_EQ(CodeValue_Kind(&result), VALUE_UNDEFINED) << id;
  }
  Value_Free(&args[0]);
}

TEST_F(CompiledCallsTest, VariablesReadAsRealsAndSlotsAreTheInstances) {
  CInstance self;
  self.variables = new CVariableList();
  const int32_t id = Code_Variable_Find("compiled_calls_variable");
  const int32_t text = Code_Variable_Find("compiled_calls_text");
  GameLink_SetReal(&self, id, 2.5);
  EXPECT_EQ(GameLink_GetReal(&self, id), 2.5);
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, "text");
  ASSERT_TRUE(Variable_SetValue(&self, text, ARRAY_INDEX_NONE, &v));
  Value_Free(&v);
  EXPECT_EQ(GameLink_GetReal(&self, text), 0.0);  // a string reads as 0
  EXPECT_EQ(GameLink_GetReal(nullptr, id), 0.0);  // a failed read too
  SValue slots[3];
  self.slots = slots;
  EXPECT_EQ(GameLink_Slots(&self), slots);
  EXPECT_EQ(GameLink_Slots(nullptr), nullptr);
  self.slots = nullptr;
  delete self.variables;
  self.variables = nullptr;
}

}  // namespace
