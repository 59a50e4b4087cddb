// The area's state as one object: its reset frees what every module owns and puts back the values of
// start-up, installed hooks included.
#include <gtest/gtest.h>

#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Runner/Runner_Hooks.h"
#include "tests/support/TestSupport.h"

namespace {

void Native(CInstance*, CInstance*) {}
const CompiledCodeEntry kTable[] = {{"cvl_Script_native", Native}};

CompiledGameLink* Fill(CompiledGameLink* link) {
  link->globalCount = 2;
  link->codeCount = 1;
  link->codeTable = kTable;
  return link;
}

int32_t FindEverything(const char*) { return 0; }
void IgnoreError(const char*, void*) {}
void Reported(const char*) {}

TEST(CodeState, ResetFreesWhatTheModulesOwnAndRestoresStartUp) {
  test::ScopedTestHost host;
  Code_ResetState();
  const int64_t blocks = MemoryManager_BlocksInUse();

  // Every module holds something, owned memory included.
  Function_Add("f", nullptr, 0);
  Code_Constant_Define("k", "\"text\"");
  Variable_AddBuiltIn("b", nullptr, nullptr);
  Variable_PrepareGlobals();
  Variable_DeclareGlobal(Code_Variable_Add("g"));
  {
    CVariableList list;  // its node goes to the spare list
    list.FindOrAdd(Code_Variable_Add("v"));
  }
  Code_GameSetProvider(Fill);
  Code_GameCreateLink();
  Code_GameCreateGlobals();
  Code_Add(0, false);
  CCode text("1 +", true);
  Code_Error_Compile(&text, 3, "bad");
  SCodeState& s = Code_State();
  s.errorLast = Code_StringDup("last");
  CodeValue_SetString(&s.arguments[3], "argument");
  s.argumentCount = 4;
  s.codeStepBudget = 5;
  s.mathEpsilon = 0.5;
  s.currentBuiltin = 0;
  s.suppressErrors = true;
  s.errorAborting = true;
  CodeFunction_SetLookups({FindEverything, FindEverything, nullptr});
  Code_SetRuntimeErrorHandler(IgnoreError, &s);
  Code_Hooks hooks;
  hooks.findScript = FindEverything;
  hooks.reported = Reported;
  Code_SetHooks(hooks);

  Code_ResetState();

  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks) << "the reset leaves memory-manager blocks behind";
  const SCodeState fresh;
  EXPECT_EQ(s.codeStepBudget, fresh.codeStepBudget);
  EXPECT_EQ(s.mathEpsilon, fresh.mathEpsilon);
  EXPECT_EQ(s.currentBuiltin, fresh.currentBuiltin);
  EXPECT_EQ(s.arrayIndexError.rowLength, fresh.arrayIndexError.rowLength);
  EXPECT_FALSE(s.codeErrorFlag || s.errorAborting || s.suppressErrors);
  EXPECT_EQ(s.codeErrorText, nullptr);
  EXPECT_EQ(s.errorLast, nullptr);
  EXPECT_EQ(s.argumentCount, 0);
  EXPECT_EQ(CodeValue_Kind(&s.arguments[3]), VALUE_REAL);
  EXPECT_EQ(s.runtimeErrorHandler, fresh.runtimeErrorHandler);
  EXPECT_EQ(s.runtimeErrorUser, nullptr);
  EXPECT_EQ(s.hooks.reported, nullptr);
  EXPECT_EQ(s.hooks.findScript, nullptr);
  EXPECT_EQ(s.functionLookups.findScript, nullptr);
  EXPECT_EQ(CodeFunction_Count(), 0);
  EXPECT_TRUE(s.builtinIndex.empty());
  EXPECT_EQ(s.builtinsIndexed, 0);
  EXPECT_EQ(Code_Constant_Count(), 0);
  EXPECT_EQ(Code_Variable_Count(), 0);
  EXPECT_EQ(s.userVariables.freeNodes, nullptr);
  EXPECT_EQ(CodeVariable_BuiltInCount(), 0);
  EXPECT_EQ(s.variables.globals, nullptr);
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 0);
  EXPECT_EQ(Code_Count(), 0);
  EXPECT_EQ(Code_ListCount(), 0);
  EXPECT_EQ(Code_GetCompiledEntry(0), nullptr);
  EXPECT_EQ(Code_GameLink(), nullptr);
  EXPECT_EQ(s.gameLink.provider, nullptr);
  int32_t id = 0;
  EXPECT_FALSE(Function_Find("f", &id));

  Runner_InstallHooks();  // as the test programs start
}

}  // namespace
