// Data structures: map adds and finds against std::unordered_map, the list's text form both ways, the
// list sort (an insertion sort, quadratic by design) and the map's find_next walk (each step searches
// again from the key, also quadratic by design).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Base/Base_Random.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_State.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

std::vector<std::string> Keys(int64_t n) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) keys.push_back("player_" + std::to_string(i * 2654435761u % 1000003));
  return keys;
}

void BM_DsMapAddFind(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  for (auto _ : state) {
    CDS_Map map;
    SValue v = CodeValue_Undefined();
    CodeValue_SetReal(&v, 1);
    for (const std::string& k : keys) map.AddPair(k.c_str(), 1, nullptr);
    double sum = 0;
    SValue key = CodeValue_Undefined();
    for (const std::string& k : keys) {
      CodeValue_SetString(&key, k.c_str());
      sum += map.Find(&key)->value.val;
    }
    Value_Free(&key);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
  DS_ResetState();
}
BENCHMARK(BM_DsMapAddFind)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same work on the standard map, keys copied in as the data-structure map copies them.
void BM_StdUnorderedMapAddFind(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  for (auto _ : state) {
    std::unordered_map<std::string, double> map;
    for (const std::string& k : keys) map.emplace(k, 1.0);
    double sum = 0;
    for (const std::string& k : keys) sum += map.find(std::string(k.c_str()))->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_StdUnorderedMapAddFind)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 100k reals and texts (alternating) written to the text form and read back.
void BM_DsListFormWriteRead(benchmark::State& state) {
  CDS_List list;
  SValue v = CodeValue_Undefined();
  for (int64_t i = 0; i < state.range(0); ++i) {
    if (i % 2 == 0) {
      CodeValue_SetReal(&v, static_cast<double>(i) * 0.5);
    } else {
      CodeValue_SetString(&v, "item");
    }
    list.Add(&v);
  }
  Value_Free(&v);
  CDS_List back;
  for (auto _ : state) {
    char* text = list.Write();
    benchmark::DoNotOptimize(back.Read(text, false));
    MEM_FREE(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DsListFormWriteRead)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DsListSort(benchmark::State& state) {
  Random_SetSeed(7);
  std::vector<double> reals;
  for (int64_t i = 0; i < state.range(0); ++i) reals.push_back(Random_Below(1000000));
  for (auto _ : state) {
    state.PauseTiming();
    CDS_List list;
    SValue v = CodeValue_Undefined();
    for (double r : reals) {
      CodeValue_SetReal(&v, r);
      list.Add(&v);
    }
    state.ResumeTiming();
    list.Sort(true);
    benchmark::DoNotOptimize(list.items);
  }
  DS_ResetState();
}
BENCHMARK(BM_DsListSort)->Arg(10000)->Unit(benchmark::kMillisecond);

// Reals a little under the precision apart chain into ties no merge can follow: the list sorts by the
// one-by-one insertion, quadratic in its length.
void BM_DsListSortChained(benchmark::State& state) {
  Random_SetSeed(7);
  std::vector<double> reals;
  for (int64_t i = 0; i < state.range(0); ++i) reals.push_back(Random_Below(1000) * 6e-9);
  for (auto _ : state) {
    state.PauseTiming();
    CDS_List list;
    SValue v = CodeValue_Undefined();
    for (double r : reals) {
      CodeValue_SetReal(&v, r);
      list.Add(&v);
    }
    state.ResumeTiming();
    list.Sort(true);
    benchmark::DoNotOptimize(list.items);
  }
  DS_ResetState();
}
BENCHMARK(BM_DsListSortChained)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DsMapFindNextWalk(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  CDS_Map map;
  for (const std::string& k : keys) map.AddPair(k.c_str(), 1, nullptr);
  for (auto _ : state) {
    int64_t steps = 0;
    SValue key = CodeValue_Undefined();
    for (SDsMapEntry* e = map.FindFirst(); e != nullptr; e = map.FindNext(&key)) {
      Value_Copy(&key, &e->key);
      ++steps;
    }
    Value_Free(&key);
    benchmark::DoNotOptimize(steps);
  }
  DS_ResetState();
}
BENCHMARK(BM_DsMapFindNextWalk)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
