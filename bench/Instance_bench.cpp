// Making instances into a room's depth-ordered list and the id table, and looking them up by id.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_Table.h"

namespace {

void BM_Instance_CreateIntoRoomList(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::mt19937 random(2101988);
  std::uniform_int_distribution<int> depths(-1000, 1000);
  std::vector<float> depth(static_cast<size_t>(n));
  for (float& d : depth) d = static_cast<float>(depths(random));
  std::vector<CInstance*> made;
  made.reserve(static_cast<size_t>(n));
  for (auto _ : state) {
    CInstanceList list;
    CInstanceHash table(512);
    for (int32_t i = 0; i < n; ++i) {
      auto* instance = new CInstance(0.0f, 0.0f, 100001 + i, -1, false);
      instance->depth = depth[static_cast<size_t>(i)];
      list.InsertByDepth(instance);
      table.Insert(instance->id, instance);
      made.push_back(instance);
    }
    benchmark::DoNotOptimize(list.head);
    state.PauseTiming();
    list.Clear();
    table.Clear(HASH_DELETE);
    made.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Instance_CreateIntoRoomList)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_Instance_FindById(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  CInstanceHash table(512);
  for (int32_t i = 0; i < count; ++i) {
    table.Insert(100001 + i, new CInstance(0.0f, 0.0f, 100001 + i, -1, false));
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> ids(100001, 100000 + count);
  for (auto _ : state) benchmark::DoNotOptimize(table.Find(ids(random)));
  table.Clear(HASH_DELETE);
}
BENCHMARK(BM_Instance_FindById)->Arg(10000)->Arg(200000);

}  // namespace
