#include <benchmark/benchmark.h>

#include <cstdlib>

#include "runner/Memory/Memory_Manager.h"

// An alloc/free pair through the manager against the plain C heap, at sizes the runner uses most
// (short texts, value rows, instance records).
static void BM_MemoryManager_AllocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = MemoryManager_Alloc(size, __FILE__, __LINE__, false);
    benchmark::DoNotOptimize(p);
    MemoryManager_Free(p);
  }
}
BENCHMARK(BM_MemoryManager_AllocFree)->Arg(16)->Arg(64)->Arg(512);

static void BM_Malloc_Free(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_Malloc_Free)->Arg(16)->Arg(64)->Arg(512);
