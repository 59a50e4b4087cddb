#include <benchmark/benchmark.h>

#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

// The element write of compiled code on an array its value owns, after the array has its size: the
// path of `a[i] = x` in a loop. Reports the allocations made while timing (expected 0).
static void BM_Value_ElementForWrite_Owned(benchmark::State& state) {
  const int32_t length = static_cast<int32_t>(state.range(0));
  SValue a = CodeValue_Undefined();
  Value_ElementForWrite(&a, length - 1);
  const int64_t blocks = MemoryManager_BlocksInUse();
  int32_t i = 0;
  for (auto _ : state) {
    SValue* e = Value_ElementForWrite(&a, i);
    e->val = i;
    benchmark::DoNotOptimize(e);
    if (++i == length) i = 0;
  }
  state.counters["allocs"] = static_cast<double>(MemoryManager_BlocksInUse() - blocks);
  Value_Free(&a);
}
BENCHMARK(BM_Value_ElementForWrite_Owned)->Arg(1000);

// Same, for a 2-D index (row 3 of 4): one division splits it.
static void BM_Value_ElementForWrite_Owned2D(benchmark::State& state) {
  SValue a = CodeValue_Undefined();
  Value_ElementForWrite(&a, 3 * ARRAY_ROW_STRIDE + 999);
  int32_t i = 0;
  for (auto _ : state) {
    SValue* e = Value_ElementForWrite(&a, 3 * ARRAY_ROW_STRIDE + i);
    e->val = i;
    benchmark::DoNotOptimize(e);
    if (++i == 1000) i = 0;
  }
  Value_Free(&a);
}
BENCHMARK(BM_Value_ElementForWrite_Owned2D);

// b = a, then b[0] = x: the non-owner's first write copies the whole array.
static void BM_Value_CopyOnWrite(benchmark::State& state) {
  const int32_t length = static_cast<int32_t>(state.range(0));
  SValue a = CodeValue_Undefined();
  for (int32_t i = 0; i < length; ++i) Value_ElementForWrite(&a, i)->val = i;
  SValue b = CodeValue_Undefined();
  for (auto _ : state) {
    Value_Assign(&b, &a, ARRAY_INDEX_NONE);
    SValue* e = Value_ElementForWrite(&b, 0);
    e->val = -1;
    benchmark::DoNotOptimize(e);
    Value_Free(&b);
  }
  state.SetItemsProcessed(state.iterations() * length);
  Value_Free(&a);
}
BENCHMARK(BM_Value_CopyOnWrite)->Arg(1000);

// The text of reals as `string` makes it, half whole numbers and half with two decimals, appended to
// one growing block (rewound when it reaches 64 KB).
static void BM_Value_AppendText_Reals(benchmark::State& state) {
  size_t capacity = 0;
  char* start = nullptr;
  char* cursor = nullptr;
  SValue v = CodeValue_Undefined();
  int64_t i = 0;
  for (auto _ : state) {
    v.kind = VALUE_REAL;
    v.val = (i & 1) ? static_cast<double>(i) * 0.37 : static_cast<double>(i);
    Value_AppendText(&cursor, &start, &capacity, &v);
    if (cursor - start > 65536) cursor = start;
    ++i;
  }
  benchmark::DoNotOptimize(start);
  MEM_FREE(start);
}
BENCHMARK(BM_Value_AppendText_Reals);
