// The platform's script-callback queue: calls are taken in order with their arguments, and values
// that name no call are dropped without putting the queue out of step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/DS/DS_Testing.h"
#include "runner/Script/Script_Main.h"
#include "runner/Shell/Shell.h"
#include "runner/Shell/Shell_State.h"
#include "runner/Shell/Shell_Testing.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/Variable/Variable_Main.h"

namespace {

std::vector<std::string> g_calls;

// Records "count:first argument" of the script calling it.
void F_CbRecord(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  const SCodeState& code = Code_State();
  std::string first = "-";
  if (code.argumentCount > 0 && CodeValue_Kind(&code.arguments[0]) == VALUE_REAL) {
    first = std::to_string(static_cast<int>(code.arguments[0].val));
  } else if (code.argumentCount > 0 && CodeValue_Kind(&code.arguments[0]) == VALUE_STRING) {
    first = code.arguments[0].str;
  }
  g_calls.push_back(std::to_string(code.argumentCount) + ":" + first);
  CodeValue_SetReal(result, 0.0);
}

class ShellCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t id = -1;
    if (!Function_Find("cb_record", &id)) Function_Add("cb_record", F_CbRecord, 0);
    VM_Init();
    Variable_PrepareGlobals();
    m_script = Script_AddText("scr_cb", "cb_record()");
    ASSERT_GE(m_script, 0) << (Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : "");
    g_calls.clear();
  }
  void TearDown() override {
    Shell_ResetState();
    DS_ResetState();
    Script_FreeAll();
    Code_FreeArguments();
    Code_State().codeErrorFlag = false;
  }
  void Put(std::vector<SDsQueueValue> values) {
    DsQueue_EnqueueValues(m_queue, static_cast<int32_t>(values.size()), values.data());
  }
  int32_t m_script = -1;
  int32_t m_queue = -1;
};

TEST_F(ShellCallbacks, DrainsCallsInOrderAndDropsWhatNamesNoCall) {
  Qovo_ProcessCallbacks();  // no queue: nothing happens
  m_queue = DsQueue_Create();
  Shell_SetCallbackQueue(m_queue);
  const double s = m_script;
  Put({{s, nullptr},
       {2, nullptr},
       {0, "hello"},
       {5, nullptr},  // a call with two arguments
       {0, "junk"},
       {-1, nullptr},  // no script index: dropped
       {s, nullptr},
       {0, nullptr},  // no arguments
       {9999, nullptr},
       {1, nullptr},
       {7, nullptr},  // no such script: its call is skipped whole
       {s, nullptr},
       {1, nullptr},
       {42, nullptr}});
  Qovo_ProcessCallbacks();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"2:hello", "0:-", "1:42"}));
  EXPECT_EQ(DsQueue_Size(m_queue), 0);

  // A call cut short by the end of the queue performs nothing and leaves the queue empty.
  Put({{s, nullptr}, {3, nullptr}, {1, nullptr}});
  Qovo_ProcessCallbacks();
  EXPECT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(DsQueue_Size(m_queue), 0);
}
}  // namespace
