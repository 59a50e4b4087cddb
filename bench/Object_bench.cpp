#include <benchmark/benchmark.h>

#include "runner/Code/Code_Main.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_Testing.h"

namespace {

using gamedata::EV_ALARM;
using gamedata::EV_COLLISION;
using gamedata::EV_CREATE;
using gamedata::EV_DRAW;
using gamedata::EV_KEYPRESS;
using gamedata::EV_STEP;

int g_counter = 0;
void CountEvent(CInstance*, CInstance*) { ++g_counter; }
const CompiledCodeEntry kEntry[] = {{"cvl_Object_obj_bench_Step_0", CountEvent}};

// A game-sized object set: 200 objects in families of four (a base and three descendants in a chain),
// each base with create, step, draw, two alarms, a key press and a collision against another family's
// base; every descendant overrides the step.
void MakeGame(int32_t objects) {
  Code_SetCompiledTable(kEntry, 1);
  Object_InitTable();
  for (int32_t i = 0; i < objects; ++i) {
    auto* o = new CObject();
    o->index = i;
    const bool base = i % 4 == 0;
    o->parentIndex = base ? -100 : i - 1;
    if (base) {
      for (auto [type, subtype] : {std::pair{EV_CREATE, 0},
                                   {EV_STEP, 0},
                                   {EV_DRAW, 0},
                                   {EV_ALARM, 0},
                                   {EV_ALARM, 3},
                                   {EV_KEYPRESS, 32},
                                   {EV_COLLISION, (i + 8) % objects}}) {
        o->AddEvent(type, subtype)->SetCode(0);
      }
    } else {
      o->AddEvent(EV_STEP, 0)->SetCode(0);
    }
    Object_Insert(o);
  }
  Object_ResolveParents();
}

void FreeGame() {
  ObjectLists_Free();
  Object_FreeAll();
  Code_Finalize();
}

// What StartGame, object_set_parent and object_event_clear pay to rebuild every per-event list.
void BM_Object_CreateEventLists(benchmark::State& state) {
  MakeGame(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) Object_CreateEventLists();
  int32_t pairs = 0;
  ObjectLists_CollisionPairs(&pairs);
  state.counters["pairs"] = pairs;
  FreeGame();
}
BENCHMARK(BM_Object_CreateEventLists)->Arg(200)->Unit(benchmark::kMillisecond);

// One event performed for an instance whose handler sits three parents up: the per-event cost of the
// step's passes on top of the native call.
void BM_PerformEvent_Inherited(benchmark::State& state) {
  MakeGame(200);
  CInstance self;
  self.object_index = 199;
  for (auto _ : state) benchmark::DoNotOptimize(PerformEvent(&self, &self, 199, EV_CREATE, 0));
  FreeGame();
}
BENCHMARK(BM_PerformEvent_Inherited);

// A collision handler found only through the other object's ancestors.
void BM_Event_FindCollisionWidened(benchmark::State& state) {
  MakeGame(200);
  int32_t found = -1;
  // Base 0 names base 8; object 11 descends from 8 three levels down.
  for (auto _ : state) benchmark::DoNotOptimize(Event_Find(0, EV_COLLISION, 11, &found));
  FreeGame();
}
BENCHMARK(BM_Event_FindCollisionWidened);

}  // namespace
