// Differential check of the bytecode interpreter's two ways of running a block (see VMFormsCompare.h) on
// arbitrary text: a difference stops the process. The scripts, globals and names an input makes go with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/ScriptFuzzWorld.h"
#include "fuzz/VMFormsCompare.h"

#include "platform/Host.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/Variable/Variable_Main.h"

namespace {

constexpr size_t kMaxInput = 2048;

using scriptfuzz::FuzzWorld;
using scriptfuzz::kScripts;
FuzzWorld* g_world = nullptr;

void InitOnce() { g_world = scriptfuzz::ScriptFuzz_Init(vmforms::RecordConsole, vmforms::RecordError); }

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
  // The clock moves between the two runs: programs that may read it are not compared.
  if (text.find("time") != std::string::npos || text.find("date") != std::string::npos) return 0;

  for (const auto& script : kScripts) Script_AddText(script[0], script[1]);
  if (const std::string differences = vmforms::CompareForms(g_world, text); !differences.empty()) {
    std::fprintf(stderr, "%s", differences.c_str());
    __builtin_trap();
  }

  // Nothing of this input stays: scripts, globals, variable names, compiled strings, argument slots.
  Script_FreeAll();
  Variable_PrepareGlobals();
  g_world->ResetVariables();
  Code_FreeArguments();
  Code_Variable_Finalize();
  CodeBytecode_FreeStrings();
  VM_FreeEnvList();
  Core_State().launch.oldExec = false;
  Code_State().errorOccurred = false;
  Core_State().newRoom = ROOM_CODE_NONE;
  return 0;
}
