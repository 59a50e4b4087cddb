// Compiles arbitrary text as a program and runs it on both interpreters (bytecode, then the parse-tree
// interpreter of "-oldexec") for a few instances, with a step budget so that loops end. Compile errors
// and run-time errors are expected and recorded; nothing may crash, leak, overflow or end the process.
// Bytecode from the generator must also pass the verifier. A couple of text scripts (one recursive,
// one returning an array) and built-ins that make every value kind are there to be called.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/ScriptFuzzWorld.h"
#include "platform/Host.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Verify.h"
#include "runner/Variable/Variable_Main.h"

namespace {

constexpr size_t kMaxInput = 2048;
constexpr int64_t kStepBudget = 10000;

void IgnoreError(const char*, void*) {}
void DiscardConsole(const char*, size_t, void*) {}

using scriptfuzz::FuzzWorld;
using scriptfuzz::kScripts;
FuzzWorld* g_world = nullptr;

void InitOnce() { g_world = scriptfuzz::ScriptFuzz_Init(DiscardConsole, IgnoreError); }

void RunOnce(const std::string& text, bool oldExec) {
  Core_State().launch.oldExec = oldExec;
  Variable_PrepareGlobals();
  g_world->ResetVariables();
  Code_State().codeErrorFlag = false;
  CCode code(text.c_str(), false);
  if (code.Compile("fuzz")) {
    // What our own generator writes must pass the check that untrusted bytecode gets.
    const VMBuffer* bytes = code.vmCode;
    if (bytes != nullptr && !VM_Verify(bytes->bytes, bytes->size, nullptr)) __builtin_trap();
    SValue result = CodeValue_Undefined();
    Code_State().argumentCount = 0;
    Code_State().codeStepBudget = kStepBudget;
    Code_Execute(g_world->self(), g_world->other(), &code, &result);
    Code_State().codeStepBudget = -1;
    Value_Free(&result);
  }
  Code_State().codeErrorFlag = false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = (InitOnce(), true);
  (void)initialised;
  if (size > kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at a NUL, as text does

  // Scripts compiled for bytecode keep their tree too, so both interpreters can call them.
  Core_State().launch.oldExec = false;
  for (const auto& script : kScripts) Script_AddText(script[0], script[1]);
  RunOnce(text, false);
  RunOnce(text, true);

  // Nothing of this input stays: scripts, globals, variable names, compiled strings, argument slots.
  scriptfuzz::DropInput(g_world);
  return 0;
}
