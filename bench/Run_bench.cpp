#include <benchmark/benchmark.h>

#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_Testing.h"
#include "tools/gamedata/Writer.h"

namespace {

int g_events = 0;
void CountEvent(CInstance*, CInstance*) { ++g_events; }
const CompiledCodeEntry kEntries[] = {{"count", CountEvent}};

// A room of 2,000 instances of 20 objects; each object has begin step, step, end step, an alarm and a
// draw event, and every instance moves with friction and gravity.
void BM_Run_Step2000(benchmark::State& state) {
  using namespace gamedata;
  Writer w;
  w.SetCodeCount(1);
  for (int32_t o = 0; o < 20; ++o) {
    ObjectDef def;
    def.name = "obj_" + std::to_string(o);
    def.depth = (o * 37) % 11;
    def.events = {{EV_STEP, 0, 0}, {EV_STEP, 1, 0}, {EV_STEP, 2, 0}, {EV_ALARM, 0, 0}, {EV_DRAW, 0, 0}};
    w.AddObject(def);
  }
  RoomDef room;
  room.name = "rm_bench";
  for (int32_t i = 0; i < 2000; ++i) {
    RoomInstanceDef d;
    d.object = i % 20;
    d.id = 100001 + i;
    d.x = (i * 7) % 640;
    d.y = (i * 13) % 480;
    room.instances.push_back(d);
  }
  w.AddRoom(room);
  const std::vector<uint8_t> file = w.Build();
  Code_SetCompiledTable(kEntries, 1);
  GameData_Adopt(file.data(), file.size());
  if (!Header_PreScan(GameData_Container(), GameData_Size()) || !LoadGameData()) {
    state.SkipWithError("the game did not load");
    return;
  }
  StartGame();
  for (CInstance* q = Room_Current()->active.head; q != nullptr; q = q->next) {
    q->SetSpeed(2);
    q->friction = 0.01f;
    q->gravity = 0.1f;
    q->alarm[0] = 1000000;
  }
  for (auto _ : state) {
    Run_Step();
    benchmark::DoNotOptimize(g_events);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  EndGame();
  Room_FreeAll();
  Instance_FreeAll();
  ObjectLists_Free();
  Load_UnloadAll();
}
BENCHMARK(BM_Run_Step2000)->Unit(benchmark::kMicrosecond);

}  // namespace
