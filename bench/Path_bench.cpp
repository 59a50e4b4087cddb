// Filling a path one point at a time, as scripts and the planners do: smooth (open and closed) and
// straight, then changing one point in the middle of the filled smooth path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "runner/Path/Path_Main.h"

namespace {

// Points along a wobbling spiral: every corner of the smooth curve is subdivided.
void AddPoints(CPath* path, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float a = static_cast<float>(i) * 0.7f;
    const float r = 50.0f + static_cast<float>(i % 17) * 9.0f;
    path->AddPoint(r * std::cos(a) + static_cast<float>(i), r * std::sin(a), 100.0f);
  }
}

// range(0) points added to an empty path of kind range(1) (0 straight, 1 smooth), open when range(2) is 0,
// at precision 8.
void BM_Path_AddPoints(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  CPath path;
  path.SetKind(static_cast<int32_t>(state.range(1)));
  path.SetClosed(state.range(2) != 0);
  path.SetPrecision(8);
  for (auto _ : state) {
    path.Clear();
    AddPoints(&path, n);
    benchmark::DoNotOptimize(path.GetLength());
  }
  state.counters["computed"] = path.ComputedCount();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Path_AddPoints)
    ->Args({4000, 1, 0})
    ->Args({4000, 1, 1})
    ->Args({4000, 0, 1})
    ->Args({1000, 1, 1})
    ->Unit(benchmark::kMillisecond);

// One point in the middle of a filled smooth path moved: the whole curve is built again.
void BM_Path_ChangeMiddlePoint(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  CPath path;
  path.SetKind(PATH_KIND_SMOOTH);
  path.SetPrecision(8);
  AddPoints(&path, n);
  float y = 0.0f;
  for (auto _ : state) {
    path.ChangePoint(n / 2, 10.0f, y, 100.0f);
    y = 30.0f - y;
    benchmark::DoNotOptimize(path.GetLength());
  }
}
BENCHMARK(BM_Path_ChangeMiddlePoint)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
