#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/Memory/Memory_Hash.h"
#include "runner/Memory/Memory_List.h"

namespace {

struct Instance {
  int32_t id;
};

// Instances by id: 512 buckets, ids from 100000 up, as a room of about 2,000 instances fills it.
void BM_Hash_LookupInstanceById(benchmark::State& state) {
  const int32_t entries = static_cast<int32_t>(state.range(0));
  std::vector<Instance> instances(entries);
  Hash<Instance> byId(512);
  for (int32_t i = 0; i < entries; ++i) {
    instances[i].id = 100000 + i;
    byId.Insert(instances[i].id, &instances[i]);
  }
  // A fixed scatter over the ids, so lookups land on every chain position.
  int32_t i = 0;
  for (auto _ : state) {
    i = (i + 769) % entries;
    benchmark::DoNotOptimize(byId.Find(100000 + i));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Hash_LookupInstanceById)->Arg(2000);

// A missed lookup walks a whole chain.
void BM_Hash_LookupMissing(benchmark::State& state) {
  std::vector<Instance> instances(2000);
  Hash<Instance> byId(512);
  for (int32_t i = 0; i < 2000; ++i) byId.Insert(100000 + i, &instances[i]);
  int32_t i = 0;
  for (auto _ : state) {
    i = (i + 769) % 2000;
    benchmark::DoNotOptimize(byId.Find(200000 + i));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Hash_LookupMissing);

// One step's worth of a pending list: 32 distinct instances added, then the list emptied.
void BM_List_AddUnique32(benchmark::State& state) {
  std::vector<Instance> instances(32);
  List list;
  for (auto _ : state) {
    for (Instance& inst : instances) benchmark::DoNotOptimize(list.AddUnique(&inst));
    list.Clear();
  }
  state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_List_AddUnique32);

}  // namespace
