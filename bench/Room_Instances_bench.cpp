// The running room's bookkeeping among many instances: the removal pass after destroying some of them,
// the depth changes applied between event groups, and the end of the game freeing all of them. The
// instances belong to a child object and its parent (so each sits in three object lists) at depths
// drawn from a hundred values (or all at one depth), and the ones destroyed or moved are drawn at random
// from the whole room.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_Testing.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"

namespace {

// Object 0 is the parent of object 1; a room of `count` instances of them (three of four of object 1).
class CrowdedRoom {
 public:
  explicit CrowdedRoom(int32_t count, int32_t depthCount = 100) : m_random(2101988), m_depthCount(depthCount) {
    Object_InitTable();
    for (int32_t i = 0; i < 2; ++i) {
      auto* o = new CObject();
      o->index = i;
      o->parentIndex = i == 0 ? -100 : 0;
      Object_Insert(o);
    }
    Object_ResolveParents();
    Room_SetInstanceIdCounter(100000);
    Room_Start(Room_Add(), false);
    Fill(count);
  }
  ~CrowdedRoom() {
    Room_FreeAll();
    Instance_FreeAll();
    Object_FreeAll();
  }
  CrowdedRoom(const CrowdedRoom&) = delete;
  CrowdedRoom& operator=(const CrowdedRoom&) = delete;

  void Fill(int32_t count) {
    std::uniform_int_distribution<int32_t> depths(0, m_depthCount - 1);
    for (int32_t i = 0; i < count; ++i) {
      CInstance* q = Command_InstanceCreate(i % 4 == 0 ? 0 : 1, 0.0f, 0.0f);
      q->SetDepth(static_cast<float>(depths(m_random) * 10));
    }
    Instance_ApplyDepthChanges();
  }

  // `n` of the room's instances, drawn at random.
  std::vector<CInstance*> Pick(int32_t n) {
    std::vector<CInstance*> all;
    for (CInstance* q = Room_Current()->active.head; q != nullptr; q = q->next) all.push_back(q);
    std::shuffle(all.begin(), all.end(), m_random);
    all.resize(static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(all.size()))));
    return all;
  }

  // The `n` made last.
  std::vector<CInstance*> Newest(int32_t n) {
    std::vector<CInstance*> all;
    for (CInstance* q = Room_Current()->active.head; q != nullptr; q = q->next) all.push_back(q);
    std::sort(all.begin(), all.end(), [](const CInstance* a, const CInstance* b) { return a->id > b->id; });
    all.resize(static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(all.size()))));
    return all;
  }

  std::mt19937& Random() { return m_random; }

 private:
  std::mt19937 m_random;
  int32_t m_depthCount;
};

// range(0) instances made in a room (instance_create: the create event, the room list, the id table).
void BM_Room_CreateMany(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      CrowdedRoom room(0);
      state.ResumeTiming();
      for (int32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(Command_InstanceCreate(i % 4 == 0 ? 0 : 1, 0.0f, 0.0f));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Room_CreateMany)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 2,000 instances destroyed among range(0), drawn at random (range(1) 0) or the newest (1), then the
// removal pass that frees them.
void BM_Room_DestroyAmongMany(benchmark::State& state) {
  constexpr int32_t kDestroyed = 2000;
  CrowdedRoom room(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<CInstance*> doomed = state.range(1) != 0 ? room.Newest(kDestroyed) : room.Pick(kDestroyed);
    state.ResumeTiming();
    for (CInstance* q : doomed) Command_InstanceDestroy(q);
    Room_Current()->RemoveDestroyed();
    state.PauseTiming();
    room.Fill(kDestroyed);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDestroyed);
}
BENCHMARK(BM_Room_DestroyAmongMany)
    ->Args({2000, 0})
    ->Args({22000, 0})
    ->Args({42000, 0})
    ->Args({22000, 1})
    ->Args({42000, 1})
    ->Unit(benchmark::kMillisecond);

// Every one of range(0) instances, at range(1) depths, given a new depth during a step, and the depth
// changes applied.
void BM_Room_DepthChangeAmongMany(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  CrowdedRoom room(n, static_cast<int32_t>(state.range(1)));
  std::uniform_int_distribution<int32_t> depths(-50, 49);
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<CInstance*> moved = room.Pick(n);
    std::vector<float> depth(moved.size());
    for (float& d : depth) d = static_cast<float>(depths(room.Random()) * 10);
    state.ResumeTiming();
    for (size_t i = 0; i < moved.size(); ++i) moved[i]->SetDepth(depth[i]);
    Instance_ApplyDepthChanges();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Room_DepthChangeAmongMany)
    ->Args({2000, 100})
    ->Args({20000, 100})
    ->Args({40000, 100})
    ->Args({20000, 1})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

// The end of the game with range(0) instances in the room: its end events (none here), then every
// instance freed with the room.
void BM_Room_GameEndWithMany(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      CrowdedRoom room(n);
      state.ResumeTiming();
      Room_End(true);
      Room_FreeRunning();
      Instance_FreeAll();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Room_GameEndWithMany)->Arg(2500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
