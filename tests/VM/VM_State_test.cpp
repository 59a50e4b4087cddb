// The area's reset: what the interpreter, the string table and the breakpoints hold is
// freed, the code words under armed breakpoints come back, and every member is at its start-up value.
#include "runner/VM/VM_State.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Main.h"
#include "runner/GameData/GameData.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Testing.h"

namespace {

bool FindNothing(int32_t, CCode**, const char**) { return false; }

uint32_t FirstWord(const VMBuffer* code) {
  uint32_t word;
  std::memcpy(&word, code->bytes, 4);
  return word;
}

TEST(VMState, ResetFreesWhatTheAreaHoldsAndPutsBackBreakpointWords) {
  // Code run by earlier tests leaves the area's pools and tables filled; the byte count below must
  // cover only what this test makes the area hold.
  VM_ResetState();
  const int32_t script = Script_AddText("scr_reset", "a = 1;\nb = a + 2;\n");
  ASSERT_GE(script, 0);
  const VMBuffer* code = Script_Get(script)->GetCode()->vmCode;
  const uint32_t original = FirstWord(code);
  const int64_t bytes = MemoryManager_BytesInUse();

  VM_Init();  // makes the with-collection list
  ASSERT_TRUE(VM_AddBreakpoint(VM_DebuggerScriptCodeId(script)));
  VM_ArmBreakpoints();
  ASSERT_NE(FirstWord(code), original);
  CodeBytecode_AddString("a text only this test adds");
  VM_SetStackLimit(32768);
  VM_SetScriptHooks({FindNothing, nullptr});
  VM_State().debugger.attached = true;
  ASSERT_GT(MemoryManager_BytesInUse(), bytes);

  VM_ResetState();
  EXPECT_EQ(FirstWord(code), original);
  EXPECT_EQ(VM_BreakpointCount(), 0);
  EXPECT_FALSE(VM_State().debugger.armed);
  EXPECT_EQ(CodeBytecode_StringCount(), GameData_StringCount());
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
  EXPECT_EQ(VM_State().interpreter.withList.items, nullptr);
  EXPECT_FALSE(VM_State().debugger.attached);
  EXPECT_EQ(VM_SetStackLimit(kDefaultStackLimit), kDefaultStackLimit);
  EXPECT_EQ(VM_SetScriptHooks({}).find, &VM_FindScriptInTable);
  Script_FreeAll();
}

}  // namespace
