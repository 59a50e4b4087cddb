#include <benchmark/benchmark.h>

#include "runner/Code/Code_Variable.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

// A script frame's locals: a fresh list gets `n` variables, is read once each and is cleared, as a
// call does. After the first round its nodes come from the free list; "allocs" counts the blocks
// made while timing (expected 0).
static void BM_Variable_FrameCycle(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, 1.0);
  SValue r = CodeValue_Undefined();
  {
    CVariableList warm;
    for (int32_t k = 0; k < n; ++k) warm.Set(VARIABLE_USER_BASE + k, ARRAY_INDEX_NONE, &v);
  }
  const int64_t blocks = MemoryManager_BlocksInUse();
  for (auto _ : state) {
    CVariableList locals;
    for (int32_t k = 0; k < n; ++k) locals.Set(VARIABLE_USER_BASE + k, ARRAY_INDEX_NONE, &v);
    for (int32_t k = 0; k < n; ++k) locals.Get(VARIABLE_USER_BASE + k, ARRAY_INDEX_NONE, &r);
    benchmark::DoNotOptimize(r.val);
  }
  state.counters["allocs"] = static_cast<double>(MemoryManager_BlocksInUse() - blocks);
  Value_Free(&r);
}
BENCHMARK(BM_Variable_FrameCycle)->Arg(4)->Arg(32);

// A read of one of `n` instance variables by id: the bucket walk.
static void BM_Variable_Get(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  CVariableList list;
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, 2.0);
  for (int32_t k = 0; k < n; ++k) list.Set(VARIABLE_USER_BASE + k, ARRAY_INDEX_NONE, &v);
  SValue r = CodeValue_Undefined();
  int32_t k = 0;
  for (auto _ : state) {
    list.Get(VARIABLE_USER_BASE + k, ARRAY_INDEX_NONE, &r);
    benchmark::DoNotOptimize(r.val);
    if (++k == n) k = 0;
  }
}
BENCHMARK(BM_Variable_Get)->Arg(16)->Arg(256);
