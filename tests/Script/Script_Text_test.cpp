// Scripts compiled from text: how they join the table, and Script_Perform running their code.
#include <gtest/gtest.h>

#include <string>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

class ScriptTextTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Core_State().launch.oldExec = GetParam();
    m_self.variables = new CVariableList();
  }
  void TearDown() override {
    delete m_self.variables;
    m_self.variables = nullptr;
    Script_FreeAll();
    Code_FreeArguments();
    VM_FreeEnvList();
    Code_State().argumentCount = 0;
    Code_State().codeErrorFlag = false;
    Core_State().launch.oldExec = false;
  }
  CInstance m_self;
};

TEST_P(ScriptTextTest, JoinsTheTableAndKeepsItsText) {
  const int32_t first = Script_AddText("scr_five", "return 5;");
  ASSERT_EQ(first, 0) << (Code_State().codeErrorText ? Code_State().codeErrorText : "");
  const int32_t second = Script_AddText("scr_twice", "return scr_five() * 2;");  // calls the first
  ASSERT_EQ(second, 1) << (Code_State().codeErrorText ? Code_State().codeErrorText : "");
  EXPECT_EQ(Script_Count(), 2);
  EXPECT_EQ(Script_FindByName("scr_twice"), 1);
  EXPECT_STREQ(Script_GetName(1), "scr_twice");

  CScript* script = Script_Get(0);
  ASSERT_NE(script, nullptr);
  ASSERT_NE(script->GetCode(), nullptr);
  EXPECT_EQ(script->GetCompiledEntry(), nullptr);
  char* text = script->GetText();
  EXPECT_STREQ(text, "return 5;");
  MEM_FREE(text);

  // Preparing the table leaves text scripts alone: they have no compiled function to bind.
  test::ScopedConsoleCapture console;
  EXPECT_TRUE(Script_Prepare());
  EXPECT_EQ(console.text, "");
}

TEST_P(ScriptTextTest, ACompileErrorLeavesTheTableAsItWas) {
  ASSERT_EQ(Script_AddText("scr_ok", "return 1;"), 0);
  Code_State().codeErrorFlag = true;  // an earlier error must not hide this one
  EXPECT_EQ(Script_AddText("scr_bad", "x = 1 # 2;"), -1);
  EXPECT_EQ(Script_Count(), 1);
  EXPECT_EQ(Script_FindByName("scr_bad"), -1);
  ASSERT_NE(Code_State().codeErrorText, nullptr);
  EXPECT_EQ(std::string(Code_State().codeErrorText),
            "Error in code at line 1:\n   x = 1 # 2;\n\nat position 7: Unexpected symbol.");
  // The slot is free again for the next script.
  EXPECT_EQ(Script_AddText("scr_next", "return 2;"), 1);
}

TEST_P(ScriptTextTest, PerformRunsTheCodeAndPutsTheCallersArgumentsBack) {
  ASSERT_EQ(Script_AddText("scr_twice", "x = 21; return x * 2;"), 0);
  ASSERT_EQ(Script_AddText("scr_nothing", "x = 3;"), 1);
  CodeValue_SetString(&Code_State().arguments[0], "caller's");
  Code_State().argumentCount = 1;

  SValue args[2] = {valuetest::Real(1), valuetest::Str("two")};
  SValue result = CodeValue_Undefined();
  ASSERT_TRUE(Script_Perform(0, &m_self, &m_self, 2, &result, args));
  ASSERT_EQ(CodeValue_Kind(&result), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(result.val, 42.0);
  EXPECT_EQ(Code_State().argumentCount, 1);
  EXPECT_STREQ(Code_State().arguments[0].str, "caller's");

  // A script that returns nothing answers real 0, whatever the result held.
  CodeValue_SetString(&result, "old");
  ASSERT_TRUE(Script_Perform(1, &m_self, &m_self, 0, &result, nullptr));
  ASSERT_EQ(CodeValue_Kind(&result), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(result.val, 0.0);
  for (SValue& v : args) Value_Free(&v);
}

INSTANTIATE_TEST_SUITE_P(Interpreters, ScriptTextTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tree" : "Bytecode"; });

}  // namespace
