#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"

namespace {

void F_Sum3(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  result->kind = VALUE_REAL;
  result->val = Code_GetArgReal(args, 0) + Code_GetArgReal(args, 1) + Code_GetArgReal(args, 2);
}

void F_Length(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  const char* text = Code_GetArgString(args, 0);
  result->kind = VALUE_REAL;
  result->val = text != nullptr ? static_cast<double>(std::strlen(text)) : 0.0;
}

// A registry with a realistic number of entries in front of the one being called.
int32_t Register(const char* name, TRoutine function, int32_t argc) {
  Function_Finalize();
  for (int i = 0; i < 1500; ++i) Function_Add("filler", F_Sum3, 3);
  return Function_Add(name, function, argc) - 1;
}

}  // namespace

// A compiled-code call of a built-in with three real arguments: the copies, the call, the releases.
static void BM_VM_CallBuiltin_ThreeReals(benchmark::State& state) {
  const int32_t index = Register("sum3", F_Sum3, 3);
  SValue a = CodeValue_Undefined(), b = CodeValue_Undefined(), c = CodeValue_Undefined();
  CodeValue_SetReal(&a, 1.5);
  CodeValue_SetReal(&b, 2.0);
  CodeValue_SetReal(&c, -0.25);
  SValue* args[] = {&a, &b, &c};
  SValue result = CodeValue_Undefined();
  for (auto _ : state) {
    benchmark::DoNotOptimize(VM_CallBuiltin(nullptr, nullptr, &result, 3, index, args));
  }
  Function_Finalize();
}
BENCHMARK(BM_VM_CallBuiltin_ThreeReals);

// One string argument: its copy is a memory-manager block made and freed on every call.
static void BM_VM_CallBuiltin_OneString(benchmark::State& state) {
  const int32_t index = Register("length", F_Length, 1);
  SValue text = CodeValue_Undefined();
  CodeValue_SetString(&text, "a string argument of moderate length");
  SValue* args[] = {&text};
  SValue result = CodeValue_Undefined();
  for (auto _ : state) {
    benchmark::DoNotOptimize(VM_CallBuiltin(nullptr, nullptr, &result, 1, index, args));
  }
  Value_Free(&text);
  Function_Finalize();
}
BENCHMARK(BM_VM_CallBuiltin_OneString);

// Name lookup in a registry of 2,000 distinct names (about the runner's full set), each name once per
// iteration in registration order, as the loader resolves a game's names.
static void BM_Function_Find_2000Names(benchmark::State& state) {
  Function_Finalize();
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back("builtin_function_" + std::to_string(i * 7919 % 2003));
  for (const std::string& name : names) Function_Add(name.c_str(), F_Sum3, 3);
  for (auto _ : state) {
    for (const std::string& name : names) {
      int32_t id = -1;
      benchmark::DoNotOptimize(Function_Find(name.c_str(), &id));
      benchmark::DoNotOptimize(id);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
  Function_Finalize();
}
BENCHMARK(BM_Function_Find_2000Names);
