// Collision searches and grid path searches at game scale.
#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Motion/Motion_Grid.h"
#include "runner/Path/Path_Main.h"

namespace {

class BenchWorld final : public IInstanceWorld {
 public:
  CInstance* FindById(int32_t id) override {
    for (CInstance* q : room)
      if (q->id == id) return q;
    return nullptr;
  }
  void ForEachInRoom(InstanceVisitor visit, void* user) override {
    for (CInstance* q : room)
      if (!visit(q, user)) return;
  }
  void ForEachOfObject(int32_t, InstanceVisitor, void*) override {}
  void ForEachOfFamily(int32_t, InstanceVisitor, void*) override {}
  void ForEachPendingObjectChange(InstanceVisitor, void*) override {}
  void ForEachPendingActivation(InstanceVisitor, void*) override {}
  std::vector<CInstance*> room;
};

bool Sprite16(int32_t sprite, SInstanceSpriteInfo* info) {
  if (sprite != 0) return false;
  *info = SInstanceSpriteInfo{1, 16, 16, 0, 0, 15, 15, 0, 0, false};
  return true;
}

// 1,000 place_meeting calls (every instance one pixel to its right, against every instance) per
// iteration, among 1,000 16 x 16 instances spread over a 2000 x 2000 room.
void BM_Motion_PlaceMeeting1000Among1000(benchmark::State& state) {
  BenchWorld world;
  IInstanceWorld* previous = Instance_SetWorld(&world);
  InstanceSpriteInfoFn previousSprites = Instance_SetSpriteInfoProvider(Sprite16);
  std::deque<CInstance> instances(1000);
  std::mt19937 random(7);
  int32_t id = 100000;
  for (CInstance& q : instances) {
    q.id = id++;
    q.sprite_index = 0;
    q.x = static_cast<float>(random() % 2000);
    q.y = static_cast<float>(random() % 2000);
    world.room.push_back(&q);
  }
  int64_t hits = 0;
  for (auto _ : state) {
    for (CInstance* q : world.room) hits += Command_PlaceMeeting(q, COLLISION_SET_ALL, q->x + 1, q->y) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 1000);
  Instance_SetSpriteInfoProvider(previousSprites);
  Instance_SetWorld(previous);
}
BENCHMARK(BM_Motion_PlaceMeeting1000Among1000)->Unit(benchmark::kMillisecond);

// One frame's instance_nearest from each of 1,000 instances (the nearest of all to its own position)
// among the same 1,000; the game's enemies ask this every step.
void BM_Motion_InstanceNearest1000Among1000(benchmark::State& state) {
  BenchWorld world;
  IInstanceWorld* previous = Instance_SetWorld(&world);
  std::deque<CInstance> instances(1000);
  std::mt19937 random(7);
  int32_t id = 100000;
  for (CInstance& q : instances) {
    q.id = id++;
    q.x = static_cast<float>(random() % 2000);
    q.y = static_cast<float>(random() % 2000);
    world.room.push_back(&q);
  }
  int64_t sum = 0;
  for (auto _ : state) {
    for (CInstance* q : world.room) sum += Command_InstanceNearest(q->x + 0.5f, q->y, COLLISION_SET_ALL)->id;
  }
  benchmark::DoNotOptimize(sum);
  Instance_SetWorld(previous);
}
BENCHMARK(BM_Motion_InstanceNearest1000Among1000)->Unit(benchmark::kMillisecond);

// Corner to corner across a 500 x 500 grid of walls every fourth column, each with one gap at a
// random row, so the route winds through the whole grid.
void BM_Motion_GridPath500(benchmark::State& state) {
  const bool diagonal = state.range(0) != 0;
  const int32_t g = MotionGrid_Create(0, 0, 500, 500, 4, 4);
  std::mt19937 random(11);
  for (int32_t x = 2; x < 500; x += 4) {
    const int32_t gap = static_cast<int32_t>(random() % 500);
    for (int32_t y = 0; y < 500; ++y)
      if (y != gap) MotionGrid_AddCell(g, x, y);
  }
  CPath path;
  bool found = false;
  for (auto _ : state) found = MotionGrid_Path(g, &path, 1, 1, 1998, 1998, diagonal);
  if (!found) state.SkipWithError("no route");
  state.counters["points"] = path.GetNumber();
  MotionGrid_FreeAll();
}
BENCHMARK(BM_Motion_GridPath500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
