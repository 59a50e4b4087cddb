// The miscellaneous group's calls that games make often, through the built-in call as compiled code
// makes them: event_user (on the game's main road) and the variable reads by name.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_Testing.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"

namespace {

int g_events = 0;
void CountEvent(CInstance*, CInstance*) { ++g_events; }
const CompiledCodeEntry kEntry[] = {{"cvl_Object_obj_bench_Other_10", CountEvent}};

int32_t Index(const char* name) {
  int32_t index = -1;
  Function_Find(name, &index);
  return index;
}

// event_user(0) performing a user event the instance's parent defines.
void BM_Misc_EventUser(benchmark::State& state) {
  Function_Finalize();
  InitMiscFunctions();
  Code_SetCompiledTable(kEntry, 1);
  Object_InitTable();
  auto* base = new CObject();
  base->index = 0;
  base->AddEvent(gamedata::EV_OTHER, 10)->SetCode(0);
  Object_Insert(base);
  auto* child = new CObject();
  child->index = 1;
  child->parentIndex = 0;
  Object_Insert(child);
  Object_ResolveParents();
  CInstance self;
  self.object_index = 1;
  const int32_t index = Index("event_user");
  SValue n = CodeValue_Undefined();
  CodeValue_SetReal(&n, 0);
  SValue* args[] = {&n};
  SValue result = CodeValue_Undefined();
  for (auto _ : state) VM_CallBuiltin(&self, &self, &result, 1, index, args);
  benchmark::DoNotOptimize(g_events);
  Object_FreeAll();
  Code_Finalize();
  Function_Finalize();
}
BENCHMARK(BM_Misc_EventUser);

// variable_global_get of a set variable among 1,000 user names.
void BM_Misc_VariableGlobalGet(benchmark::State& state) {
  Function_Finalize();
  InitMiscFunctions();
  Variable_PrepareGlobals();
  for (int i = 0; i < 1000; ++i) Code_Variable_Add(("bench_name_" + std::to_string(i)).c_str());
  SValue name = CodeValue_Undefined(), value = CodeValue_Undefined();
  CodeValue_SetString(&name, "bench_name_777");
  CodeValue_SetReal(&value, 5);
  SValue* setArgs[] = {&name, &value};
  SValue result = CodeValue_Undefined();
  VM_CallBuiltin(nullptr, nullptr, &result, 2, Index("variable_global_set"), setArgs);
  const int32_t index = Index("variable_global_get");
  SValue* args[] = {&name};
  for (auto _ : state) benchmark::DoNotOptimize(VM_CallBuiltin(nullptr, nullptr, &result, 1, index, args));
  Value_Free(&result);
  Value_Free(&name);
  Variable_PrepareGlobals();
  Function_Finalize();
}
BENCHMARK(BM_Misc_VariableGlobalGet);

}  // namespace
