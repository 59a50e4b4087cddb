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

#include "platform/Host.h"
#include "runner/Base/Numeric.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/VM_Arguments.h"
#include "runner/Code/VM_Bytecode.h"
#include "runner/Code/VM_Error.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Verify.h"
#include "runner/Core/Console.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/InstanceWorld.h"
#include "runner/Core/Core_State.h"
#include "runner/Script/Script_Main.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Variable/Variable_Main.h"
#include "runner/Runner/Runner_Hooks.h"

namespace {

constexpr size_t kMaxInput = 2048;
constexpr int64_t kStepBudget = 10000;

// Message boxes are dropped; a script error must never end the process.
class QuietHost final : public platform::IHost {
 public:
  [[noreturn]] void Exit(int) override { std::abort(); }
  void ShowMessage(const char*, const char*) override {}
  bool ErrorBox(const char*, const char*, bool) override { return false; }
};

void IgnoreError(const char*, void*) {}
void DiscardConsole(const char*, size_t, void*) {}

// Instances 100000.. of objects 0, 0, 1, 2 (and 3 waiting as an object change), one deactivated.
class FuzzWorld final : public IInstanceWorld {
 public:
  FuzzWorld() {
    const int32_t objects[] = {0, 0, 1, 2, 3};
    for (int32_t i = 0; i < 5; ++i) {
      m_instances[i].id = 100000 + i;
      m_instances[i].object_index = objects[i];
    }
    m_instances[2].deactivated = 1;
  }
  CInstance* self() { return &m_instances[0]; }
  CInstance* other() { return &m_instances[1]; }
  void ResetVariables() {
    for (CInstance& instance : m_instances) {
      delete instance.variables;
      instance.variables = new CVariableList();
    }
  }

  CInstance* FindById(int32_t id) override {
    for (CInstance& instance : m_instances) {
      if (instance.id == id) return &instance;
    }
    return nullptr;
  }
  void ForEachInRoom(InstanceVisitor visit, void* user) override {
    for (int i = 0; i < kInRoom; ++i) {
      if (!visit(&m_instances[i], user)) return;
    }
  }
  void ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) override {
    for (int i = 0; i < kInRoom; ++i) {
      if (m_instances[i].object_index == objectIndex && !visit(&m_instances[i], user)) return;
    }
  }
  void ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) override {
    ForEachOfObject(objectIndex, visit, user);
  }
  void ForEachPendingObjectChange(InstanceVisitor visit, void* user) override {
    visit(&m_instances[4], user);
  }
  void ForEachPendingActivation(InstanceVisitor, void*) override {}

 private:
  static constexpr int kInRoom = 4;
  CInstance m_instances[5];
};

int g_pointee = 0;
void F_MakeInt32(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  Value_SetInt32(result, Value_Kind(&args[0]) == VALUE_REAL ? Numeric_TruncToInt32(args[0].val) : 0);
}
void F_MakeInt64(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  Value_SetInt64(result, Value_Kind(&args[0]) == VALUE_REAL ? Numeric_TruncToInt64(args[0].val) : 0);
}
void F_MakePtr(SValue* result, CInstance*, CInstance*, int32_t, SValue*) { Value_SetPtr(result, &g_pointee); }
void F_MakeUndefined(SValue* result, CInstance*, CInstance*, int32_t, SValue*) { Value_Free(result); }
void F_Fail(SValue*, CInstance*, CInstance*, int32_t, SValue*) { VM_RuntimeError("fuzz failure"); }

const char* const kScripts[][2] = {
    {"scr_rec", "if (argument0 > 0) return scr_rec(argument0 - 1) + argument_count; return argument1;"},
    {"scr_arr", "var r; r[argument0 mod 4, 1] = argument1; with (all) r[0] += 1; return r;"},
};

FuzzWorld* g_world = nullptr;

void InitOnce() {
  static QuietHost host;
  platform::Host_Set(&host);
  Console_SetStdoutSink(DiscardConsole, nullptr);
  VM_SetRuntimeErrorHandler(IgnoreError, nullptr);
  InitCVLFunctions();
  Function_Add("make_int32", F_MakeInt32, 1);
  Function_Add("make_int64", F_MakeInt64, 1);
  Function_Add("make_ptr", F_MakePtr, 0);
  Function_Add("make_undefined", F_MakeUndefined, 0);
  Function_Add("fail", F_Fail, 0);
  Code_Constant_Init();
  Variable_RegisterArguments();
  g_world = new FuzzWorld();
  World_Set(g_world);
}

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
    SValue result = Value_Undefined();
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
  Script_FreeAll();
  Variable_PrepareGlobals();
  g_world->ResetVariables();
  Code_FreeArguments();
  Code_Variable_Finalize();
  VM_FreeStrings();
  VM_FreeEnvList();
  Core_State().launch.oldExec = false;
  Code_State().errorOccurred = false;
  Core_State().newRoom = ROOM_CODE_NONE;
  return 0;
}
