#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_ProfilerReport.h"

namespace {

// The work a mark site brackets, kept small so the site's own cost shows.
inline void Work(int64_t* sum, int64_t i) {
  *sum += i;
  benchmark::DoNotOptimize(*sum);
}

// Baseline: the same loop with no mark site.
void BM_Profiler_NoSite(benchmark::State& state) {
  int64_t sum = 0, i = 0;
  for (auto _ : state) Work(&sum, ++i);
}
BENCHMARK(BM_Profiler_NoSite);

// A mark site while the profiler is off: one byte test each side.
void BM_Profiler_InactiveSite(benchmark::State& state) {
  Profiler_Shutdown();
  int64_t sum = 0, i = 0;
  for (auto _ : state) {
    ProfilerMark mark(PROFILE_BUILTIN, 7);
    Work(&sum, ++i);
  }
}
BENCHMARK(BM_Profiler_InactiveSite);

// An active push/pop pair on the system clock, under a script mark as in a built-in call.
void BM_Profiler_ActivePushPop(benchmark::State& state) {
  Timing_Init();
  Profiler_Init(nullptr, 0);
  Profiler_SetEnabled(true);
  Profiler_BeginFrame();
  Profiler_Push(PROFILE_CODE, 3);
  int64_t sum = 0, i = 0;
  for (auto _ : state) {
    Profiler_Push(PROFILE_BUILTIN, 7);
    Work(&sum, ++i);
    Profiler_Pop();
  }
  Profiler_Pop();
  Profiler_EndFrame();
  state.counters["nodes"] = CoreProfiler_GetTotals().nodeCount;
  Profiler_Shutdown();
}
BENCHMARK(BM_Profiler_ActivePushPop);

// Pairs that find their node among 32 siblings (a script calling many different built-ins).
void BM_Profiler_ActivePushPopWide(benchmark::State& state) {
  Timing_Init();
  Profiler_Init(nullptr, 0);
  Profiler_SetEnabled(true);
  Profiler_BeginFrame();
  int64_t sum = 0, i = 0;
  for (auto _ : state) {
    Profiler_Push(PROFILE_BUILTIN, static_cast<int32_t>(i & 31));
    Work(&sum, ++i);
    Profiler_Pop();
  }
  Profiler_EndFrame();
  Profiler_Shutdown();
}
BENCHMARK(BM_Profiler_ActivePushPopWide);

}  // namespace
