// Saved games: save -> load -> save gives the same bytes and the same live state (kept persistent rooms,
// ids, tiles, globals), damaged or foreign saves leave the running game untouched, the queue rules, and
// the file form (temporary file and rename, refused names).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/IO/IO_Main.h"
#include "runner/Object/Object_Main.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/RoomTestSupport.h"

namespace {

using namespace gamedata;
using roomtest::Placed;
using Bytes = std::vector<uint8_t>;

// The saved games' part in the frame loop and the buffer table, as start-up installs it for a game.
void InstallSaveLoadHooks() {
  Run_SetMode({.game = true});
  Buffer_SetHooks({RunGame_ForgetBuffer});
}

class SaveLoad : public roomtest::RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    RunGame_ClearPendingLoad();
  }
  void TearDown() override {
    Run_SetMode({});
    RunGame_ClearPendingLoad();
    File_ResetFolders();
    Core_State().gameId = 0;
    RoomTest::TearDown();
  }

  // Room 0 (persistent) and room 1, with game id 77; the game starts in room 0, leaves a tile, a
  // deactivated instance and a view at x = 10.75 there, then moves to room 1 (room 0 is kept).
  void StartGame() {
    Writer w = roomtest::BaseWriter();
    RoomDef first;
    first.name = "rm_kept";
    first.persistent = true;
    first.instances = {Placed(0, 100001), Placed(0, 100002)};
    w.AddRoom(first);
    RoomDef second;
    second.name = "rm_play";
    second.caption = "Play";
    second.instances = {Placed(0, 100010), Placed(1, 100011)};
    RoomTileDef tile;
    tile.id = 10000005;
    second.tiles = {tile};
    w.AddRoom(second);
    Load(w);
    Core_State().gameId = 77;
    Room_Start(0, true);
    Instance_TableFind(100002)->deactivated = 1;
    Room_Current()->ApplyActivation();
    Room_Change(1);
    Room_Current()->views[0]->viewX = 10.75f;
    Instance_TableFind(100010)->x = 33.5f;
    Instance_TableFind(100010)->SetAlarm(3, 9);
    Run_State().game.runScore = 120;
    SetGlobal("coins", 5.0);
  }

  static void SetGlobal(const char* name, double v) {
    SValue value = CodeValue_Undefined();
    CodeValue_SetReal(&value, v);
    CodeVariable_Globals()->Set(Code_Variable_Add(name), ARRAY_INDEX_NONE, &value);
  }
  static double Global(const char* name) {
    SValue value = CodeValue_Undefined();
    CodeVariable_Globals()->Get(Code_Variable_Add(name), ARRAY_INDEX_NONE, &value);
    const double v = value.val;
    Value_Free(&value);
    return v;
  }

  static Bytes Save() {
    IBuffer b(1024, eBuffer_Grow, 1);
    EXPECT_TRUE(Game_SaveBuffer(&b));
    return Bytes(b.GetDataPtr(), b.GetDataPtr() + b.Position());
  }

  // Queues the bytes as a buffer and runs the load that the next step would.
  static bool LoadBytes(const Bytes& bytes) {
    IBuffer b(static_cast<int32_t>(bytes.size()), eBuffer_Grow, 1);
    if (!bytes.empty()) b.WriteRaw(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
    b.Seek(0, 0);
    EXPECT_TRUE(Game_LoadBuffer(&b));
    return Game_ProcessPendingLoad();
  }
};

TEST_F(SaveLoad, SaveLoadSaveIsByteIdenticalAndRestoresTheGame) {
  StartGame();
  const Bytes first = Save();
  CRoom* before = Room_Current();

  // Change everything the save holds, then load it back.
  Run_State().game.runScore = 0;
  SetGlobal("coins", 0.0);
  Instance_TableFind(100010)->x = 0.0f;
  Room_Current()->CreateInstance(1, 2, 0);
  Room_Change(0);
  Core_State().newRoom = ROOM_CODE_NONE;

  ASSERT_TRUE(LoadBytes(first));
  EXPECT_EQ(Save(), first);

  EXPECT_EQ(Room_CurrentIndex(), 1);
  EXPECT_NE(Room_Current(), before);
  EXPECT_EQ(Run_State().game.runScore, 120);
  EXPECT_EQ(Global("coins"), 5.0);
  // View positions come back as whole numbers.
  EXPECT_EQ(Room_Current()->views[0]->viewX, 10.0f);
  EXPECT_STREQ(Room_Current()->caption, "Play");
  ASSERT_EQ(Room_Current()->tiles.size(), 1u);
  EXPECT_EQ(Room_Current()->tiles[0].id, 10000005);
  // The current room's instances are back in the id table and their object's list; the kept room
  // keeps its active and deactivated instances out of reach until it is entered.
  CInstance* a = Instance_TableFind(100010);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->x, 33.5f);
  EXPECT_EQ(a->GetAlarm(3), 9);
  ASSERT_NE(a->object, nullptr);
  EXPECT_NE(a->object->instances.FindNode(a), nullptr);
  EXPECT_EQ(Room_Current()->active.count, 2);
  EXPECT_EQ(Instance_TableFind(100001), nullptr);
  CRoom* kept = Room_Running(0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->active.count, 1);
  EXPECT_EQ(kept->deactivated.count, 1);

  // Entering the kept room reaches its instances again.
  Room_Change(0);
  EXPECT_NE(Instance_TableFind(100001), nullptr);
  EXPECT_NE(Instance_TableFind(100002), nullptr);
}

TEST_F(SaveLoad, LoadIntoFewerRunningRoomsFreesTheOldOnes) {
  StartGame();
  // A save from the game's start holds one running room; the game now has two.
  const Bytes now = Save();
  Room_FreeRunning();
  Instance_FreeAll();
  Room_Start(0, false);
  const Bytes early = Save();
  ASSERT_TRUE(LoadBytes(now));
  ASSERT_TRUE(LoadBytes(early));
  EXPECT_EQ(Room_RunningCount(), 1);
  EXPECT_EQ(Room_Running(1), nullptr);
  EXPECT_EQ(Save(), early);
}

TEST_F(SaveLoad, DamagedSavesLeaveTheGameAsItWas) {
  StartGame();
  const Bytes good = Save();
  CRoom* room = Room_Current();
  Run_State().game.runScore = 55;
  Core_State().newRoom = ROOM_CODE_NONE;
  const Bytes state = Save();

  std::vector<Bytes> bad;
  Bytes wrongFormat = good;
  wrongFormat[0] = 0x52;  // 850
  bad.push_back(wrongFormat);
  // Cut short anywhere, up to the last byte of the virtual keys.
  for (size_t cut = 0; cut < good.size(); cut += good.size() / 97 + 1) {
    bad.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
  }
  bad.emplace_back(good.begin(), good.end() - 1);

  for (const Bytes& bytes : bad) {
    console.text.clear();
    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_NE(console.text.find("WARNING: Game load failed"), std::string::npos);
    EXPECT_EQ(Room_Current(), room);
    EXPECT_EQ(Save(), state) << "cut at " << bytes.size();
  }
  EXPECT_NE(Instance_TableFind(100010), nullptr);
}

// The game id is one field of the run globals: a saved game carrying another id loads, and the run takes
// its id.
TEST_F(SaveLoad, ASaveOfAnotherGameIdLoadsWithItsId) {
  StartGame();
  Bytes other = Save();
  other[4] ^= 1;  // game id 76
  Run_State().game.runScore = 55;
  EXPECT_TRUE(LoadBytes(other));
  EXPECT_EQ(Core_State().gameId, 76);
  EXPECT_EQ(Run_State().game.runScore, 120);
  EXPECT_EQ(console.text.find("WARNING: Game load failed"), std::string::npos) << console.text;
}

TEST_F(SaveLoad, QueueRules) {
  StartGame();
  const Bytes bytes = Save();
  IBuffer one(16, eBuffer_Grow, 1);
  IBuffer two(static_cast<int32_t>(bytes.size()), eBuffer_Grow, 1);
  two.WriteRaw(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
  two.Seek(0, 0);
  // The second buffer replaces the first.
  EXPECT_TRUE(Game_LoadBuffer(&one));
  EXPECT_TRUE(Game_LoadBuffer(&two));
  EXPECT_TRUE(Game_ProcessPendingLoad());
  EXPECT_FALSE(Game_ProcessPendingLoad());

  // A file load queued first refuses a buffer; a deleted buffer is no longer pending.
  test::TempDir dir;
  File_SetSaveArea(dir.path().c_str());
  File_SetBundle(dir.path().c_str());
  ASSERT_TRUE(Game_Save("a.sav"));
  ASSERT_TRUE(Game_Load("a.sav"));
  console.text.clear();
  EXPECT_FALSE(Game_LoadBuffer(&one));
  EXPECT_EQ(console.text, "WARNING: Load game being ignored due to load game already queued\n");
  EXPECT_TRUE(Game_ProcessPendingLoad());
  EXPECT_TRUE(Game_LoadBuffer(&one));
  RunGame_ForgetBuffer(&one);
  EXPECT_FALSE(Game_ProcessPendingLoad());
}

// Scripts name buffers by id: a saved game goes into a table buffer and back, and deleting the queued
// buffer leaves nothing pending that points at freed memory.
TEST_F(SaveLoad, BufferIdsFromTheTable) {
  StartGame();
  InstallSaveLoadHooks();
  const int32_t id = Buffer_Create(16, eBuffer_Grow, 1);
  ASSERT_TRUE(RunGame_SaveBufferId(id));
  EXPECT_EQ(Buffer_GetByIndex(id)->Position(), static_cast<int32_t>(Save().size()));
  Buffer_GetByIndex(id)->Seek(0, 0);
  ASSERT_TRUE(RunGame_LoadBufferId(id));
  EXPECT_TRUE(Game_ProcessPendingLoad());

  ASSERT_TRUE(RunGame_LoadBufferId(id));
  Buffer_Delete(id);
  EXPECT_FALSE(Game_ProcessPendingLoad());

  console.text.clear();
  EXPECT_FALSE(RunGame_SaveBufferId(7));
  EXPECT_FALSE(RunGame_LoadBufferId(7));
  EXPECT_EQ(console.text, "WARNING: No buffer available for 7\n");
  Buffer_ResetState();
}

TEST_F(SaveLoad, FilesAreWrittenWholeAndNamesStayInTheSaveArea) {
  StartGame();
  test::TempDir save;
  test::TempDir bundle;
  File_SetSaveArea(save.path().c_str());
  File_SetBundle(bundle.path().c_str());
  const Bytes bytes = Save();

  ASSERT_TRUE(Game_Save("slots/one.sav"));
  const std::string text = test::ReadFile(save.File("slots/one.sav"));
  const Bytes written(text.begin(), text.end());
  // The save buffer's used bytes: its first 128 KiB block whole, zeros after the state.
  ASSERT_LT(bytes.size(), 131072u);
  ASSERT_EQ(written.size(), 131072u);
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(written[i], bytes[i]) << "at " << i;
  for (size_t i = bytes.size(); i < written.size(); ++i) ASSERT_EQ(written[i], 0) << "at " << i;
  // No temporary is left beside it.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(save.File("slots"))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"one.sav"});

  for (const char* name : {"../escape.sav", "/tmp/abs.sav", "a/../../b.sav", ""}) {
    console.text.clear();
    EXPECT_FALSE(Game_Save(name)) << name;
    EXPECT_FALSE(Game_Load(name)) << name;
  }
  console.text.clear();
  EXPECT_FALSE(Game_Load(nullptr));
  EXPECT_EQ(console.text, "WARNING: Game load failed, null filename passed\n");
  console.text.clear();
  EXPECT_FALSE(Game_Load("missing.sav"));
  EXPECT_EQ(console.text, "WARNING: Game load failed, " + bundle.File("missing.sav") + " not found\n");

  // A file of the game's folder is found when the save area has none; game_load goes through the
  // room code -300 and the frame loop's game mode.
  std::rename(save.File("slots/one.sav").c_str(), bundle.File("one.sav").c_str());
  InstallSaveLoadHooks();
  Run_State().game.runScore = 1;
  RunGame_RequestLoad("one.sav");
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_LOAD_GAME);
  Game_LoadFileNow();
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_EQ(Run_State().game.runScore, 1);  // applied at the start of the next step only
  EXPECT_TRUE(Game_ProcessPendingLoad());
  EXPECT_EQ(Run_State().game.runScore, 120);
}

// On the file area held in memory: a save that fails at any step keeps the previous save whole, and
// game_load takes the player's own save before a file of the same name shipped in the bundle.
TEST_F(SaveLoad, AFailedSaveKeepsThePreviousOneAndTheSaveAreaIsReadFirst) {
  StartGame();
  platform::ScopedMemoryFileSystem memory;
  platform::MemoryFileSystem& fs = memory.fs;
  fs.AddFolder("/home/user");
  fs.SetCurrentFolder("/home/user");
  File_SetSaveArea("/save");
  File_SetBundle("/opt/game");
  ASSERT_TRUE(Game_Save("slots/a.sav"));  // the folders are made on the way
  const std::optional<std::string> first = fs.Contents("/save/slots/a.sav");
  ASSERT_TRUE(first.has_value());

  Run_State().game.runScore = 7;
  test::ForEachWriteFailure(fs, [&](const char* what) {
    console.text.clear();
    EXPECT_FALSE(Game_Save("slots/a.sav")) << what;
    EXPECT_EQ(console.text, "WARNING: Game save failed, /save/slots/a.sav not written\n") << what;
    EXPECT_EQ(fs.Contents("/save/slots/a.sav"), first) << what;
    EXPECT_EQ(fs.Paths().back(), "/save/slots/a.sav") << what << ": a temporary was left";
  });

  fs.AddFile("/opt/game/slots/a.sav", "shipped with the game: no saved game");
  ASSERT_TRUE(Game_Load("slots/a.sav"));
  EXPECT_TRUE(Game_ProcessPendingLoad());
  EXPECT_EQ(Run_State().game.runScore, 120);
}

}  // namespace
