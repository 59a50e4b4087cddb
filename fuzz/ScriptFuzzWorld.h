// What the script fuzzers share: a quiet host, a small world of five instances, built-ins that make every
// value kind, two text scripts to call, and the set-up that installs them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/Host.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Runner/Runner_Scripting.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"

namespace scriptfuzz {

// Message boxes are dropped; a script error must never end the process.
class QuietHost final : public platform::IHost {
 public:
  [[noreturn]] void Exit(int) override { std::abort(); }
  void ShowMessage(const char*, const char*) override {}
  bool ErrorBox(const char*, const char*, bool) override { return false; }
};

// Instances 100000.. of objects 0, 0, 1, 2 (and 3 waiting as an object change), one deactivated.
class FuzzWorld final : public IInstanceWorld {
 public:
  FuzzWorld() { Reset(); }
  ~FuzzWorld() override {
    for (CInstance& instance : m_instances) instance.Free();
  }
  CInstance* self() { return &m_instances[0]; }
  CInstance* instance(int i) { return &m_instances[i]; }
  static constexpr int kCount = 5;
  CInstance* other() { return &m_instances[1]; }
  void ResetVariables() {
    for (CInstance& instance : m_instances) {
      delete instance.variables;
      instance.variables = new CVariableList();
    }
  }
  // New records in place of the old, built-in variables (x, alarm[0], ...) as a new instance has them.
  void Reset() {
    const int32_t objects[] = {0, 0, 1, 2, 3};
    for (int32_t i = 0; i < kCount; ++i) {
      m_instances[i].Free();
      std::destroy_at(&m_instances[i]);
      std::construct_at(&m_instances[i]);
      m_instances[i].id = 100000 + i;
      m_instances[i].object_index = objects[i];
      m_instances[i].variables = new CVariableList();
    }
    m_instances[2].deactivated = 1;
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
  void ForEachPendingObjectChange(InstanceVisitor visit, void* user) override { visit(&m_instances[4], user); }
  void ForEachPendingActivation(InstanceVisitor, void*) override {}

 private:
  static constexpr int kInRoom = 4;
  CInstance m_instances[5];
};

inline int g_pointee = 0;
inline void F_MakeInt32(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetInt32(result, CodeValue_Kind(&args[0]) == VALUE_REAL ? Base_TruncToInt32(args[0].val) : 0);
}
inline void F_MakeInt64(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetInt64(result, CodeValue_Kind(&args[0]) == VALUE_REAL ? Base_TruncToInt64(args[0].val) : 0);
}
inline void F_MakePtr(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  CodeValue_SetPtr(result, &g_pointee);
}
inline void F_MakeUndefined(SValue* result, CInstance*, CInstance*, int32_t, SValue*) { Value_Free(result); }
inline void F_Fail(SValue*, CInstance*, CInstance*, int32_t, SValue*) { VM_RuntimeError("fuzz failure"); }

inline const char* const kScripts[][2] = {
    {"scr_rec", "if (argument0 > 0) return scr_rec(argument0 - 1) + argument_count; return argument1;"},
    {"scr_arr", "var r; r[argument0 mod 4, 1] = argument1; with (all) r[0] += 1; return r;"},
};

// Registers the built-ins and the value-making ones above, and installs the world; the texts of kScripts
// are added by the caller once its own state is ready.
inline FuzzWorld* ScriptFuzz_Init(ConsoleSink console, RuntimeErrorHandler errors) {
  static QuietHost host;
  platform::Host_Set(&host);
  CoreConsole_SetStdoutSink(console, nullptr);
  Code_SetRuntimeErrorHandler(errors, nullptr);
  Runner_OpenScripting();
  Function_Add("make_int32", F_MakeInt32, 1);
  Function_Add("make_int64", F_MakeInt64, 1);
  Function_Add("make_ptr", F_MakePtr, 0);
  Function_Add("make_undefined", F_MakeUndefined, 0);
  Function_Add("fail", F_Fail, 0);
  auto* world = new FuzzWorld();
  Instance_SetWorld(world);
  return world;
}

// Forgets everything an input made: scripts, globals, variable names, compiled strings, argument slots,
// the interpreter's pools and the flags a run may leave set.
inline void DropInput(FuzzWorld* world) {
  Script_FreeAll();
  Variable_PrepareGlobals();
  world->ResetVariables();
  Code_FreeArguments();
  Code_Variable_Finalize();
  CodeBytecode_FreeStrings();
  VM_FreeEnvList();
  Core_State().launch.oldExec = false;
  Code_State().errorOccurred = false;
  Core_State().newRoom = ROOM_CODE_NONE;
}

}  // namespace scriptfuzz
