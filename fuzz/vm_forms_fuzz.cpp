// Differential check of the bytecode interpreter's two ways of running a block: arbitrary text is
// compiled as a program and run on each block's pre-decoded form, then again decoding the same
// bytecode as it goes. What the program prints, the errors it reports, its result and the instances'
// variables afterwards must be the same; a difference stops the process. Both runs start from the
// same state: globals, instance variables and argument slots are made afresh for each, and a step
// budget ends loops (at the same instruction on both ways).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/ScriptFuzzWorld.h"

#include "platform/Host.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Random.h"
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
#include "runner/VM/VM_Testing.h"
#include "runner/Variable/Variable_Main.h"

namespace {

constexpr size_t kMaxInput = 2048;
constexpr int64_t kStepBudget = 10000;

std::string g_output;  // printed text and error reports of the run in progress, in order

void RecordError(const char* message, void*) {
  g_output += "error: ";
  g_output += message;
  g_output += "\n";
}
void RecordConsole(const char* text, size_t n, void*) { g_output.append(text, n); }

using scriptfuzz::FuzzWorld;
using scriptfuzz::kScripts;
FuzzWorld* g_world = nullptr;

void InitOnce() { g_world = scriptfuzz::ScriptFuzz_Init(RecordConsole, RecordError); }

// A value as text: kind and bits, so that two runs agree only when the values are the same.
// Arrays are described to a few levels only: an array can hold itself.
std::string Describe(const SValue& v, int depth = 0) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_REAL: return "r" + Base_FormatString("%a", v.val);
    case VALUE_STRING: return std::string("s") + (v.str != nullptr ? v.str : "<null>");
    case VALUE_INT32: return "i" + std::to_string(v.v32);
    case VALUE_INT64: return "l" + std::to_string(v.v64);
    case VALUE_ARRAY: {
      if (depth >= 3) return "[...]";
      std::string out = "[";
      const SValueArray* a = v.arr;
      if (a != nullptr) {
        for (int32_t r = 0; r < a->rowCount; ++r) {
          for (int32_t c = 0; c < a->rows[r].length; ++c) out += Describe(a->rows[r].items[c], depth + 1) + ",";
          out += ";";
        }
      }
      return out + "]";
    }
    default: return "k" + std::to_string(CodeValue_Kind(&v));
  }
}

// Runs the text once on one way and answers everything it left to see.
std::string RunOnce(const std::string& text, bool plain) {
  Core_State().launch.oldExec = false;
  VM_SetPlainDecode(plain);
  Variable_PrepareGlobals();
  g_world->ResetVariables();
  Code_FreeArguments();
  Code_State().codeErrorFlag = false;
  Random_SetSeed(12345);
  g_output.clear();
  std::string seen;
  CCode code(text.c_str(), false);
  if (code.Compile("fuzz")) {
    SValue result = CodeValue_Undefined();
    Code_State().argumentCount = 0;
    Code_State().codeStepBudget = kStepBudget;
    const bool ran = Code_Execute(g_world->self(), g_world->other(), &code, &result);
    seen += ran ? "ran " : "failed ";
    seen += "budget " + std::to_string(Code_State().codeStepBudget) + "\n";
    Code_State().codeStepBudget = -1;
    seen += "result " + Describe(result) + "\n";
    Value_Free(&result);
    for (int i = 0; i < FuzzWorld::kCount; ++i) {
      CVariableList* list = g_world->instance(i)->variables;
      for (int32_t id = VM_USER_VARIABLE_BASE; list != nullptr && id < VM_USER_VARIABLE_BASE + 64; ++id) {
        if (SVariableNode* node = list->Find(id))
          seen += std::to_string(i) + "." + std::to_string(id) + "=" + Describe(node->value) + "\n";
      }
    }
  } else {
    seen += "compile error\n";
  }
  Code_State().codeErrorFlag = false;
  VM_SetPlainDecode(false);
  return seen + g_output;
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
  // The clock moves between the two runs: programs that may read it are not compared.
  if (text.find("time") != std::string::npos || text.find("date") != std::string::npos) return 0;

  for (const auto& script : kScripts) Script_AddText(script[0], script[1]);
  const std::string fast = RunOnce(text, false);
  const std::string plain = RunOnce(text, true);
  if (fast != plain) {
    std::fprintf(stderr, "pre-decoded run:\n%s\nplain run:\n%s\n", fast.c_str(), plain.c_str());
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
