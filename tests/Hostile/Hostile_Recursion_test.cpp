// Recursion that holds a long text at every level, on the bytecode interpreter with a small stack: the
// levels' texts count against the stack's bound, so the run ends with the stack's own error once they
// pass it (eight times the stack's bytes), long before the slots alone would; short texts go as deep as
// the slots allow.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_State.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int32_t kStack = 256 << 10;
constexpr int64_t kHeldBound = int64_t{kStack} * kHeldTextPerStackByte;
constexpr int32_t kText = 64 << 10;

class HostileRecursion : public testing::Test {
 protected:
  void SetUp() override {
    if (Variable_FindBuiltIn("argument0") < 0) Function_RegisterArgumentVariables();
    m_oldExec = std::exchange(Core_State().launch.oldExec, false);
    m_stack = VM_SetStackLimit(kStack);
    m_self.variables = new CVariableList();
    // Each counts its levels in `levels`: one passes the text down, one keeps a copy pending on its
    // level while it calls, one passes a short text.
    Script_AddText("scr_pass", "levels += 1; return scr_pass(argument0);");
    Script_AddText("scr_pending", "levels += 1; return held_text + scr_pending();");
    Script_AddText("scr_pass_beside", "levels += 1; return scr_pass_beside(argument0, argument1);");
    Script_AddText("scr_short",
                   "levels += 1; if (levels >= argument1) return 0; return scr_short(argument0, argument1);");
    // The same through script_execute of the script held in a variable, and one that never ends.
    if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
    Script_AddText("scr_exec_pass", "levels += 1; f = scr_exec_pass; return script_execute(f, argument0);");
    Script_AddText("scr_exec_ever", "levels += 1; return script_execute(scr_exec_ever, argument0 + 1);");
  }
  void TearDown() override {
    delete m_self.variables;
    m_self.variables = nullptr;
    Script_FreeAll();
    Code_FreeArguments();
    VM_SetStackLimit(m_stack);
    Core_State().launch.oldExec = m_oldExec;
  }

  // Runs `text` with `held_text` set to kText bytes; what it reported: its errors, then its boxes (a stack
  // that cannot grow shows "Stack overflow..." over the code's name and ends the run).
  std::vector<std::string> Run(const char* text) {
    test::ScopedErrorRecorder recorder;
    test::ScopedTestHost host;
    CCode code(text, false);
    EXPECT_TRUE(code.Compile("hostile")) << text;
    SValue value = CodeValue_Undefined();
    CodeValue_SetString(&value, std::string(kText, 'x').c_str());
    m_self.variables->Set(Code_Variable_Add("held_text"), ARRAY_INDEX_NONE, &value);
    Value_Free(&value);
    SValue result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, &code, &result);
    Value_Free(&result);
    std::vector<std::string> reported = recorder.errors;
    reported.insert(reported.end(), host.messages.begin(), host.messages.end());
    return reported;
  }
  double Depth() const {
    const SVariableNode* node = m_self.variables->Find(Code_Variable_Add("levels"));
    return node != nullptr && CodeValue_Kind(&node->value) == VALUE_REAL ? node->value.val : -1;
  }

  CInstance m_self;
  bool m_oldExec = false;
  int32_t m_stack = 0;
};

TEST_F(HostileRecursion, LevelsHoldingALongTextEndAtTheHeldBound) {
  // The text is counted passed beside an array too.
  for (const char* program : {"levels = 0; scr_pass(held_text);", "levels = 0; scr_pending();",
                              "levels = 0; var a; a[0] = 1; scr_pass_beside(a, held_text);"}) {
    SCOPED_TRACE(program);
    const std::vector<std::string> errors = Run(program);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Stack overflow..."), std::string::npos) << errors[0];
    // Each level holds the text once or twice (its argument and the copy it passes on).
    EXPECT_LE(Depth(), kHeldBound / kText + 1);
    EXPECT_GE(Depth(), kHeldBound / kText / 2 - 1);
  }
  // Short texts are held too, but a few bytes a level: the slots bound these levels first, far deeper.
  EXPECT_TRUE(Run("levels = 0; scr_short(\"x\", 400);").empty());
  EXPECT_EQ(Depth(), 400);
}

// A script entered through script_execute is a level of the caller's run: its texts count against the
// same bound, and recursion without end stops at the stack's bound with its box, where a run of its
// own for each call nested on the machine's stack until the process crashed.
TEST_F(HostileRecursion, ScriptExecuteLevelsEndAtTheStacksBounds) {
  std::vector<std::string> errors = Run("levels = 0; scr_exec_pass(held_text);");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Stack overflow..."), std::string::npos) << errors[0];
  EXPECT_LE(Depth(), kHeldBound / kText + 1);
  errors = Run("levels = 0; scr_exec_ever(0);");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Stack overflow..."), std::string::npos) << errors[0];
  EXPECT_GT(Depth(), 100);
}

}  // namespace
