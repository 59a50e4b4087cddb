// The entry points compiled game code calls: built-ins by resolved id (padded to their registered
// count, quiet for an id that names nothing), own slots through the installed hook, built-in
// variables through their getters and setters.
#include "runner/Code/Code_Compiled.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Value.h"
#include "runner/Code/Variable_Registry.h"

namespace {

// What the last call saw: its count and the kinds of the places it may read.
int32_t g_argc = -1;
std::vector<uint32_t> g_kinds;
double g_stored = 0;

void Probe(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_argc = argc;
  g_kinds.clear();
  for (int32_t i = 0; i < 3; ++i) g_kinds.push_back(Value_Kind(&args[i]));
  Value_SetReal(result, args[0].val * 2);
}

bool GetStored(CInstance*, int32_t, SValue* result) {
  Value_SetReal(result, g_stored);
  return true;
}
bool SetStored(CInstance*, int32_t, SValue* value) {
  g_stored = value->val;
  return true;
}

class CompiledTest : public ::testing::Test {
 protected:
  void TearDown() override { Code_ResetState(); }
};

TEST_F(CompiledTest, CallsPadToTheRegisteredCountAndIgnoreUnknownIds) {
  Function_Add("probe", Probe, 3);
  SValue arg;
  arg.val = 21;
  arg.flags = 0;
  arg.kind = VALUE_REAL;
  SValue result = Value_Undefined();
  Compiled_Call(0, &result, nullptr, nullptr, 1, &arg);
  EXPECT_EQ(g_argc, 1);
  EXPECT_EQ(g_kinds, (std::vector<uint32_t>{VALUE_REAL, VALUE_UNDEFINED, VALUE_UNDEFINED}));
  EXPECT_EQ(result.val, 42);
  EXPECT_EQ(Code_State().currentBuiltin, 0);

  // -1 (a name nothing had), a script id and an id past the table: nothing runs, the result is
  // undefined.
  for (int32_t id : {-1, 1, FUNCTION_SCRIPT_BASE}) {
    g_argc = -1;
    Value_SetString(&result, "left over");
    Compiled_Call(id, &result, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(g_argc, -1) << id;
    EXPECT_EQ(Value_Kind(&result), VALUE_UNDEFINED) << id;
  }
}

TEST_F(CompiledTest, SlotsComeFromTheHookWithinTheirCount) {
  EXPECT_EQ(Compiled_Slot(reinterpret_cast<CInstance*>(8), 0), nullptr);  // no hook yet
  static SValue slots[2];
  Compiled_SetHooks({[](CInstance* self, int32_t* count) -> SValue* {
    *count = self != nullptr ? 2 : 0;
    return self != nullptr ? slots : nullptr;
  }});
  CInstance* self = reinterpret_cast<CInstance*>(8);
  EXPECT_EQ(Compiled_Slot(self, 0), &slots[0]);
  EXPECT_EQ(Compiled_Slot(self, 1), &slots[1]);
  EXPECT_EQ(Compiled_Slot(self, 2), nullptr);
  EXPECT_EQ(Compiled_Slot(self, -1), nullptr);
  EXPECT_EQ(Compiled_Slot(nullptr, 0), nullptr);
}

TEST_F(CompiledTest, BuiltinVariablesGoThroughGetterAndSetter) {
  Variable_AddBuiltIn("stored", GetStored, SetStored);
  Variable_AddBuiltIn("readonly", GetStored, nullptr);
  const int32_t stored = Variable_FindBuiltIn("stored");
  const int32_t readonly = Variable_FindBuiltIn("readonly");
  SValue v;
  v.val = 7.5;
  v.flags = 0;
  v.kind = VALUE_REAL;
  EXPECT_TRUE(Compiled_SetBuiltinVariable(nullptr, stored, &v));
  SValue out = Value_Undefined();
  EXPECT_TRUE(Compiled_GetBuiltinVariable(nullptr, stored, &out));
  EXPECT_EQ(out.val, 7.5);
  EXPECT_FALSE(Compiled_SetBuiltinVariable(nullptr, readonly, &v));
  EXPECT_FALSE(Compiled_SetBuiltinVariable(nullptr, -1, &v));
  EXPECT_FALSE(Compiled_GetBuiltinVariable(nullptr, -1, &out));
  EXPECT_EQ(Value_Kind(&out), VALUE_UNDEFINED);
}

}  // namespace
