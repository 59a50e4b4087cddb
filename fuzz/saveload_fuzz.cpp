// Feeds arbitrary bytes to the saved-game loader of a small running game (two rooms, one kept, with
// instances and a tile). The first eight bytes always carry the format number and the game's id, so the
// bytes reach the rooms and instances. A refused save must leave the game exactly as it was; an accepted
// one must save back to bytes that load and save to themselves.
// With SAVELOAD_FUZZ_SEED=<file> set, the game's own save is written there (a corpus seed).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_Testing.h"
#include "runner/Runner/Runner_Hooks.h"
#include "tools/gamedata/Writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Save() {
  IBuffer b(256, eBuffer_Grow, 1);
  Game_SaveBuffer(&b);
  return Bytes(b.GetDataPtr(), b.GetDataPtr() + b.Position());
}

bool Load(const Bytes& bytes) {
  IBuffer b(static_cast<int32_t>(bytes.size()), eBuffer_Grow, 1);
  if (!bytes.empty()) b.WriteRaw(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
  b.Seek(0, 0);
  Game_LoadBuffer(&b);
  return Game_ProcessPendingLoad();
}

Bytes g_baseline;

void StartFuzzGame() {
  using namespace gamedata;
  Writer w;
  ObjectDef a;
  a.name = "obj_a";
  w.AddObject(a);
  ObjectDef p;
  p.name = "obj_p";
  p.persistent = true;
  w.AddObject(p);
  RoomDef kept;
  kept.name = "rm_kept";
  kept.persistent = true;
  RoomInstanceDef i1;
  i1.object = 0;
  i1.id = 100001;
  kept.instances = {i1};
  w.AddRoom(kept);
  RoomDef play;
  play.name = "rm_play";
  RoomInstanceDef i2 = i1;
  i2.id = 100010;
  RoomInstanceDef i3 = i1;
  i3.object = 1;
  i3.id = 100011;
  play.instances = {i2, i3};
  RoomTileDef tile;
  tile.id = 10000005;
  play.tiles = {tile};
  w.AddRoom(play);
  static const Bytes file = w.Build();
  GameData_Adopt(file.data(), file.size());
  if (!Header_PreScan(GameData_Container(), GameData_Size()) || !LoadGameData()) std::abort();
  Core_State().gameId = 0;
  Room_Start(0, true);
  Room_Change(1);
  Core_State().newRoom = ROOM_CODE_NONE;
  g_baseline = Save();
  std::atexit([] {
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  StartFuzzGame();
  if (const char* seed = std::getenv("SAVELOAD_FUZZ_SEED")) {
    if (std::FILE* f = std::fopen(seed, "wb")) {
      std::fwrite(g_baseline.data(), 1, g_baseline.size(), f);
      std::fclose(f);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Bytes input(data, data + size);
  if (input.size() >= 8) {
    const int32_t head[2] = {kSavedGameFormat, Core_State().gameId};
    std::memcpy(input.data(), head, sizeof head);
  }
  const Bytes before = Save();
  if (!Load(input)) {
    if (Save() != before) std::abort();  // a refused save changed the game
    return 0;
  }
  const Bytes first = Save();
  if (!Load(first) || Save() != first) std::abort();  // an accepted save does not round-trip
  if (!Load(g_baseline)) std::abort();
  Core_State().newRoom = ROOM_CODE_NONE;
  return 0;
}
