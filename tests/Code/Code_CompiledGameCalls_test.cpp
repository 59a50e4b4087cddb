// The entry points compiled game code calls: built-ins by resolved id (unknown ids quietly undefined,
// missing arguments padded), variables through the installed access, and instance slots.
#include "runner/Code/Code_CompiledGameCalls.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"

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
    previous = Code_State().hooks;
    Code_SetHooks(Code_Hooks{});
  }
  void TearDown() override {
    Code_SetHooks(previous);
    Function_Finalize();
  }
  Code_Hooks previous;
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

SValue g_slots[3];
double g_variable = 0;
int32_t g_setId = -1, g_setIndex = 0;

TEST_F(CompiledCallsTest, VariablesAndSlotsGoThroughTheInstalledAccess) {
  // Without hooks: reads are 0, writes and slots nothing.
  EXPECT_EQ(GameLink_GetReal(nullptr, 3), 0.0);
  GameLink_SetReal(nullptr, 3, 1.0);
  EXPECT_EQ(GameLink_Slots(reinterpret_cast<CInstance*>(g_slots)), nullptr);

  Code_Hooks hooks;
  hooks.getVariable = [](CInstance*, int32_t id, int32_t, SValue* out) {
    if (id == 9) return false;
    if (id == 8) {
      CodeValue_SetString(out, "text");
      return true;
    }
    CodeValue_SetReal(out, g_variable);
    return true;
  };
  hooks.setVariable = [](CInstance*, int32_t id, int32_t index, SValue* v) {
    g_setId = id;
    g_setIndex = index;
    g_variable = v->val;
    return true;
  };
  hooks.slots = [](CInstance* i) { return reinterpret_cast<SValue*>(i); };
  Code_SetHooks(hooks);
  GameLink_SetReal(nullptr, 3, 2.5);
  EXPECT_EQ(g_setId, 3);
  EXPECT_EQ(g_setIndex, ARRAY_INDEX_NONE);
  EXPECT_EQ(GameLink_GetReal(nullptr, 3), 2.5);
  EXPECT_EQ(GameLink_GetReal(nullptr, 8), 0.0);  // a string reads as 0
  EXPECT_EQ(GameLink_GetReal(nullptr, 9), 0.0);  // a failed read too
  EXPECT_EQ(GameLink_Slots(reinterpret_cast<CInstance*>(g_slots)), g_slots);
  EXPECT_EQ(GameLink_Slots(nullptr), nullptr);
}

}  // namespace
