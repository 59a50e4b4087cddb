#include <benchmark/benchmark.h>

#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_ValueOperator.h"
#include "runner/Instance/Instance.h"

namespace {

// What compiled code pays for "x += y" when both are dynamically typed reals, and for a string join.
void BM_Value_AddReals(benchmark::State& state) {
  SValue x = CodeValue_Undefined(), y = CodeValue_Undefined();
  CodeValue_SetReal(&x, 1);
  CodeValue_SetReal(&y, 0.5);
  for (auto _ : state) {
    Value_Add(&x, &x, &y);
    benchmark::DoNotOptimize(x.val);
  }
}
BENCHMARK(BM_Value_AddReals);

void BM_Value_AddStrings(benchmark::State& state) {
  SValue a = CodeValue_Undefined(), b = CodeValue_Undefined();
  CodeValue_SetString(&a, "player_name");
  CodeValue_SetString(&b, ": score");
  for (auto _ : state) {
    SValue r = CodeValue_Undefined();
    Value_Add(&r, &a, &b);
    benchmark::DoNotOptimize(r.str);
    Value_Free(&r);
  }
  Value_Free(&a);
  Value_Free(&b);
}
BENCHMARK(BM_Value_AddStrings);

// Running a native event through its code object: the per-event overhead of the frame loop.
int g_counter = 0;
void CountEvent(CInstance*, CInstance*) { ++g_counter; }
const CompiledCodeEntry kEntry[] = {{"cvl_Object_obj_bench_Step_0", CountEvent}};

void BM_Code_ExecuteNative(benchmark::State& state) {
  Code_SetCompiledTable(kEntry, 1);
  CCode* code = Code_GetByIndex(Code_Add(0, false));
  CInstance self;
  SValue result = CodeValue_Undefined();
  for (auto _ : state) benchmark::DoNotOptimize(Code_Execute(&self, &self, code, &result));
  benchmark::DoNotOptimize(g_counter);
  Code_Finalize();
}
BENCHMARK(BM_Code_ExecuteNative);

// A name lookup over the built-in table, as asset_get_index and the run-time compiler do it.
void BM_Code_ConstantFind(benchmark::State& state) {
  Code_Constant_Init();
  const char* names[] = {"c_white", "vk_space", "ugc_match_ControllerBindings", "self"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Code_Constant_Find(names[i++ & 3]));
  Code_Constant_Finalize();
}
BENCHMARK(BM_Code_ConstantFind);

}  // namespace
