#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "runner/Core/Core_Timing.h"

// Frame pacing at 60 fps on the real clock: how late each frame's wait ends, and how much of the
// waiting time the process spends on the processor. 600 frames, as a game would run for ten seconds.
static void BM_Run_PacingLateness60fps(benchmark::State& state) {
  constexpr int64_t kFrameMicros = 1000000 / 60;
  std::vector<int64_t> lateness;
  lateness.reserve(600);
  Timing_Init();
  const std::clock_t cpuStart = std::clock();
  int64_t wallStart = Timing_GetTime();
  for (auto _ : state) {
    const int64_t target = Timing_GetTime() + kFrameMicros;
    Timing_Wait(kFrameMicros);
    lateness.push_back(Timing_GetTime() - target);
  }
  const double wall = static_cast<double>(Timing_GetTime() - wallStart) / 1e6;
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::sort(lateness.begin(), lateness.end());
  state.counters["median_late_us"] = static_cast<double>(lateness[lateness.size() / 2]);
  state.counters["p99_late_us"] = static_cast<double>(lateness[lateness.size() * 99 / 100]);
  state.counters["cpu_busy_fraction"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_Run_PacingLateness60fps)->Iterations(600)->Unit(benchmark::kMillisecond);
