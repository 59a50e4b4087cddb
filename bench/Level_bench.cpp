// The level pieces on their busiest rooms: one frame's drawing of the town's walls and grass into a
// recording device, and one collision pass with the player among the Castrel house's blocks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/GameCode.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "platform/null/NullWindow.h"
#include "platform/null/TestClock.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Instance/Instance.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Events.h"
#include "runner/Runner/Runner.h"

namespace {

using Measure = void (*)();

std::vector<CompiledCodeEntry> g_levelTable;
CompiledEventFn g_levelControlDraw;
benchmark::State* g_levelState = nullptr;
int32_t g_levelRoom = 0;
Measure g_levelMeasure = nullptr;
bool g_levelMeasured = false;
int32_t g_levelPieces = 0;

std::vector<CInstance*> Instances(int32_t object) {
  std::vector<CInstance*> list(4096);
  const int32_t n = GameLink_Targets(object, nullptr, nullptr, list.data(), 4096);
  list.resize(n < 4096 ? n : 4096);
  return list;
}

void DrawTownPieces() {
  using Draw = void (*)(CInstance*, CInstance*);
  const std::pair<int32_t, Draw> kinds[] = {
      {game::obj::Gloamwood_Wall_Side_Object, cvl_Object_Gloamwood_Wall_Side_Object_Draw_0},
      {game::obj::Gloamwood_Wall_UpDown_Object, cvl_Object_Gloamwood_Wall_UpDown_Object_Draw_0},
      {game::obj::Fence_Vertical_Object, cvl_Object_Fence_Vertical_Object_Draw_0},
      {game::obj::Fence_Horizontal_Object, cvl_Object_Fence_Horizontal_Object_Draw_0},
      {game::obj::House_Door_Outside_Brightmere_Object, cvl_Object_House_Door_Outside_Brightmere_Object_Draw_0},
      {game::obj::Regular_House_Door_Outside_Brightmere_Object,
       cvl_Object_Regular_House_Door_Outside_Brightmere_Object_Draw_0},
      {game::obj::House_Wall_Ver_Outside_Brightmere_Object, cvl_Object_House_Wall_Ver_Outside_Brightmere_Object_Draw_0},
      {game::obj::House_Wall_Hor_Outside_Brightmere_Object, cvl_Object_House_Wall_Hor_Outside_Brightmere_Object_Draw_0},
      {game::obj::Grass_Object, cvl_Object_Grass_Object_Draw_0},
  };
  std::vector<std::pair<CInstance*, Draw>> pieces;
  for (const auto& [object, draw] : kinds) {
    for (CInstance* i : Instances(object)) pieces.emplace_back(i, draw);
  }
  platform::gfx::RecordingDevice device;
  gfx::IDevice* before = Graphics_GetDevice();
  GR_Batch_Flush();
  Graphics_SetDevice(&device);
  for (auto _ : *g_levelState) {
    for (const auto& [piece, draw] : pieces) draw(piece, piece);
    GR_Batch_Flush();
    device.ClearLog();
  }
  GR_VertexPool_FreeAll();
  Graphics_SetDevice(before);
  g_levelPieces = static_cast<int32_t>(pieces.size());
}

void CollideAmongBlocks() {
  g_levelPieces = static_cast<int32_t>(Instances(game::obj::Castrel_House_Wall_Middle_Object).size() +
                                       Instances(game::obj::Moving_Box_Object).size());
  for (auto _ : *g_levelState) Pass_Collisions();
}

void DrawThenMeasure(CInstance* self, CInstance* other) {
  g_levelControlDraw(self, other);
  if (g_levelMeasured) return;
  if (Room_CurrentIndex() != g_levelRoom) {
    Command_RoomGoto(g_levelRoom);
    return;
  }
  g_levelMeasure();
  g_levelMeasured = true;
  Game_RequestEnd();
}

CompiledGameLink* FillMeasuring(CompiledGameLink* link) {
  CompiledGame_FillLinkRecord(link);
  g_levelTable.assign(link->codeTable, link->codeTable + link->codeCount);
  g_levelControlDraw = g_levelTable[game::code::cvl_Object_CONTROL_Draw_0].function;
  g_levelTable[game::code::cvl_Object_CONTROL_Draw_0].function = DrawThenMeasure;
  link->codeTable = g_levelTable.data();
  return link;
}

void RunInRoom(benchmark::State& state, int32_t room, Measure measure) {
  setenv("XDG_DATA_HOME", "/tmp/corvalen-bench-data", 1);
  platform::ScopedNullWindow window;
  platform::TestClock clock;
  clock.tickPerRead = 100;
  g_levelState = &state;
  g_levelRoom = room;
  g_levelMeasure = measure;
  g_levelMeasured = false;
  Code_GameSetProvider(FillMeasuring);
  std::string prog = "/tmp/corvalen-bench-data/corvalen";
  std::vector<char*> argv = {prog.data()};
  if (Runner_Main(1, argv.data()) != 0 || !g_levelMeasured) state.SkipWithError("the game did not reach the room");
  state.counters["pieces"] = g_levelPieces;
  CoreOptions_ResetFlags();
  CoreOptions_SetGameFile(nullptr);
  Core_State().newRoom = ROOM_CODE_NONE;
  Code_GameSetProvider(nullptr);
}

// Goal: at most 1 ms a frame.
void BM_Level_DrawTownWallsAndGrass(benchmark::State& state) { RunInRoom(state, game::rm::Brightmere, DrawTownPieces); }
BENCHMARK(BM_Level_DrawTownWallsAndGrass)->Unit(benchmark::kMicrosecond);

// Goal: at most 50 us a step.
void BM_Level_CollisionPassAmongHouseBlocks(benchmark::State& state) {
  RunInRoom(state, game::rm::Castrel_House, CollideAmongBlocks);
}
BENCHMARK(BM_Level_CollisionPassAmongHouseBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
