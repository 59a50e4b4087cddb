// Loading a game data file of the real game's size (about 2 MB, about 700 code entries, 100 objects)
// from memory to resolved tables: the writable copy, the pre-scan with the built-in registration, every
// chunk reader, and the link record's names.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Console.h"
#include "runner/Load/Load.h"
#include "tools/gamedata/Writer.h"

namespace {

using namespace gamedata;

void NoCode(CInstance*, CInstance*) {}

constexpr int kScripts = 38;
constexpr int kObjects = 100;
constexpr int kEventsPerObject = 6;
constexpr int kRooms = 14;
constexpr int kInstancesPerRoom = 4;  // each with creation code
constexpr int kCodeCount = kScripts + kObjects * kEventsPerObject + kRooms * (1 + kInstancesPerRoom);

struct BenchGame {
  std::vector<uint8_t> file;
  std::vector<std::string> names;
  std::vector<CompiledCodeEntry> table;
  std::vector<std::string> variableNames;
  std::vector<CompiledNameRef> refs;
  std::vector<CompiledNameRef*> variables;
  std::vector<CompiledNameRef*> builtins;
};
BenchGame* g_game = nullptr;

CompiledGameLink* Fill(CompiledGameLink* link) {
  link->gameData = g_game->file.data();
  link->gameDataSize = g_game->file.size();
  link->globalCount = 30;
  link->instanceSlotCount = 156;
  link->codeCount = static_cast<intptr_t>(g_game->table.size());
  link->variableRefs = g_game->variables.data();
  link->builtinRefs = g_game->builtins.data();
  link->codeTable = g_game->table.data();
  return link;
}

void MakeGame(BenchGame* g) {
  Writer w;
  w.SetCodeCount(kCodeCount);
  int32_t code = 0;
  for (int i = 0; i < kScripts; ++i) w.AddScript({"scr_" + std::to_string(i), code++});
  for (int i = 0; i < kObjects; ++i) {
    ObjectDef object;
    object.name = "obj_" + std::to_string(i);
    object.parent = i > 0 && i % 10 != 0 ? (i / 10) * 10 : -100;
    object.events = {{EV_CREATE, 0, code++}, {EV_STEP, 0, code++},
                     {EV_ALARM, 0, code++},  {EV_COLLISION, (i + 1) % kObjects, code++},
                     {EV_DRAW, 0, code++},   {EV_KEYPRESS, 69, code++}};
    w.AddObject(object);
  }
  // The rest of the size is level geometry: tiles of the rooms.
  int32_t instanceId = 100001;
  int32_t tileId = 10000001;
  for (int r = 0; r < kRooms; ++r) {
    RoomDef room;
    room.name = "rm_" + std::to_string(r);
    room.creationCode = code++;
    for (int i = 0; i < kInstancesPerRoom; ++i) {
      room.instances.push_back({32 * i, 32, i, instanceId++, code++});
    }
    for (int t = 0; t < 2900; ++t) room.tiles.push_back({t % 64 * 16, t / 64 * 16, 0, 0, 0, 16, 16, 1000, tileId++});
    w.AddRoom(room);
  }
  w.AddBackground({"bg_tiles", false, false, true, -1});
  g->file = w.Build();

  g->names.reserve(kCodeCount);
  for (int i = 0; i < kCodeCount; ++i) g->names.push_back("cvl_entry_" + std::to_string(i));
  for (const std::string& name : g->names) g->table.push_back({name.c_str(), NoCode});
  // 211 variable names and 78 built-in names, as the game's link record has.
  for (int i = 0; i < 211; ++i) g->variableNames.push_back(i < 25 ? "x" : "var_" + std::to_string(i));
  for (int i = 0; i < 78; ++i) g->variableNames.push_back(i % 2 ? "scr_" + std::to_string(i % kScripts) : "abs");
  g->refs.resize(g->variableNames.size());
  for (size_t i = 0; i < g->refs.size(); ++i) g->refs[i] = {g->variableNames[i].c_str(), 0};
  for (int i = 0; i < 211; ++i) g->variables.push_back(&g->refs[static_cast<size_t>(i)]);
  for (int i = 211; i < 289; ++i) g->builtins.push_back(&g->refs[static_cast<size_t>(i)]);
  g->variables.push_back(nullptr);
  g->builtins.push_back(nullptr);
}

void BM_GameData_LoadFromMemory(benchmark::State& state) {
  BenchGame game;
  MakeGame(&game);
  g_game = &game;
  CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
  const CompiledGameFillFn previous = Code_GameSetProvider(Fill);
  bool ok = true;
  for (auto _ : state) {
    // The link record hands over the embedded data; everything from there to resolved names is timed.
    CompiledGameLink* link = Code_GameCreateLink();
    GameData_Adopt(link->gameData, link->gameDataSize);
    ok = ok && Header_PreScan(GameData_Container(), GameData_Size()) && LoadGameData();
    benchmark::DoNotOptimize(game.refs[100].id);
    state.PauseTiming();
    Load_UnloadAll();
    state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("the load failed");
  state.counters["file_bytes"] = static_cast<double>(game.file.size());
  state.counters["code_entries"] = kCodeCount;
  Code_GameSetProvider(previous);
  CoreConsole_SetStdoutSink(nullptr, nullptr);
  g_game = nullptr;
}
BENCHMARK(BM_GameData_LoadFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
