// The high-score table, its file and the run globals.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/File/File_Folders.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class ScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Score_Init();
    RunScore_SaveFile(nullptr);  // clears the changed flag
  }
  void TearDown() override { RunScore_Free(); }

  static std::vector<int32_t> Values() {
    std::vector<int32_t> values;
    for (int32_t n = 1; n <= kScoreRows; ++n) values.push_back(Score_GetValue(n));
    return values;
  }
  test::TempDir dir;
};

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

TEST_F(ScoreTest, AddingInsertsAboveTheFirstSmallerValue) {
  for (int32_t n = 1; n <= kScoreRows; ++n) EXPECT_STREQ(Score_GetName(n), "<nobody>");
  Score_Add("five", 5);
  EXPECT_EQ(Values(), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_STREQ(Score_GetName(1), "five");
  EXPECT_TRUE(RunScore_Changed());

  for (int32_t n = 1; n <= kScoreRows; ++n) Score_SetEntry(n, "x", 100 - 10 * n);  // 90 .. 0
  RunScore_SaveFile(nullptr);
  Score_Add("same", 50);  // equal to row 5: goes below it
  EXPECT_EQ(Values(), (std::vector<int32_t>{90, 80, 70, 60, 50, 50, 40, 30, 20, 10}));
  EXPECT_STREQ(Score_GetName(6), "same");
  Score_Add("low", 15);  // above row 10 only: replaces it
  EXPECT_EQ(Values(), (std::vector<int32_t>{90, 80, 70, 60, 50, 50, 40, 30, 20, 15}));
  RunScore_SaveFile(nullptr);
  Score_Add("none", 15);  // not above any row
  Score_Add("none", -5);
  EXPECT_FALSE(RunScore_Changed());
  Score_Add(nullptr, 1000);  // a null name stays null
  EXPECT_EQ(Score_GetName(1), nullptr);
  EXPECT_EQ(Score_GetValue(11), 0);
  EXPECT_EQ(Score_GetName(0), nullptr);
}

TEST_F(ScoreTest, FileBytesRoundTrip) {
  Score_SetEntry(1, "Alice", 5);
  Score_Add(nullptr, 7);  // row 1 without a name
  Score_SetEntry(3, "abcd", -3);
  const std::string bytes = RunScore_Serialise();

  std::string expected;
  PutU32(expected, 0x43534948);
  PutU32(expected, static_cast<uint32_t>(bytes.size()));
  PutU32(expected, 0);
  PutU32(expected, 7);
  PutU32(expected, 5);
  expected += "Alice\xF0\xF0\xF0";
  PutU32(expected, 5);
  PutU32(expected, 4);
  expected += "abcd";
  PutU32(expected, static_cast<uint32_t>(-3));
  for (int i = 3; i < kScoreRows; ++i) {
    PutU32(expected, 8);
    expected += "<nobody>";
    PutU32(expected, 0);
  }
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(0, 4), "HISC");

  const std::string path = dir.File("hiscore.dat");
  ASSERT_TRUE(RunScore_SaveFile(path.c_str()));
  EXPECT_EQ(test::ReadFile(path), bytes);
  Score_Clear();
  ASSERT_TRUE(RunScore_LoadFile(path.c_str()));
  EXPECT_EQ(Score_GetName(1), nullptr);
  EXPECT_EQ(Score_GetValue(1), 7);
  EXPECT_STREQ(Score_GetName(2), "Alice");
  EXPECT_STREQ(Score_GetName(3), "abcd");
  EXPECT_EQ(Score_GetValue(3), -3);
  EXPECT_FALSE(RunScore_Changed());
  EXPECT_FALSE(RunScore_SaveFile(dir.File("no/such/folder/hiscore.dat").c_str()));
}

TEST_F(ScoreTest, DamagedFilesAreRefusedOrReadOnlyAsFarAsTheyHold) {
  Score_SetEntry(1, "Alice", 5);
  Score_SetEntry(2, "Bob", 4);
  const std::string good = RunScore_Serialise();
  Score_Clear();

  const std::string path = dir.File("hiscore.dat");
  auto load = [&](const std::string& bytes) {
    Score_Clear();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return RunScore_LoadFile(path.c_str());
  };

  std::string badMagic = good;
  badMagic[0] = 'X';
  EXPECT_FALSE(load(badMagic));
  EXPECT_STREQ(Score_GetName(1), "<nobody>");
  EXPECT_FALSE(load(good.substr(0, good.size() - 1)));  // shorter than its size field
  EXPECT_FALSE(load("HIS"));
  EXPECT_FALSE(RunScore_LoadFile(dir.File("missing.dat").c_str()));

  // A size field that ends inside row 2: row 1 is read, nothing past the declared data.
  std::string cut = good;
  const uint32_t within = 8 + 4 + 8 + 4 + 4;  // row 1, then the length of row 2
  for (int i = 0; i < 4; ++i) cut[4 + i] = static_cast<char>((within >> (8 * i)) & 0xFF);
  EXPECT_TRUE(load(cut));
  EXPECT_STREQ(Score_GetName(1), "Alice");
  EXPECT_STREQ(Score_GetName(2), "<nobody>");

  // A name longer than 256 bytes stops the reading at that row.
  std::string longName;
  PutU32(longName, 0x43534948);
  PutU32(longName, 0);
  PutU32(longName, 4);
  longName += "Carl";
  PutU32(longName, 9);
  PutU32(longName, 257);
  longName += std::string(260, 'z');
  PutU32(longName, 1);
  const uint32_t size = static_cast<uint32_t>(longName.size());
  for (int i = 0; i < 4; ++i) longName[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  EXPECT_TRUE(load(longName));
  EXPECT_STREQ(Score_GetName(1), "Carl");
  EXPECT_EQ(Score_GetValue(1), 9);
  EXPECT_STREQ(Score_GetName(2), "<nobody>");

  // A huge length word near the top of the range must not wrap the bounds checks.
  std::string wrap;
  PutU32(wrap, 0x43534948);
  PutU32(wrap, 16);
  PutU32(wrap, 0xFFFFFFFC);
  PutU32(wrap, 1);
  EXPECT_TRUE(load(wrap));
  EXPECT_STREQ(Score_GetName(1), "<nobody>");
}

// Shut-down writes the table into the save area through the file area's atomic write: with the disk
// failing at each step, the table written before is still whole and nothing else is left behind.
TEST_F(ScoreTest, AFailedShutDownWriteKeepsThePreviousTable) {
  platform::ScopedMemoryFileSystem memory;
  platform::MemoryFileSystem& fs = memory.fs;
  File_ResetFolders();
  Score_Add("nobody saved", 1);
  RunScore_SaveIfChanged();
  EXPECT_EQ(fs.Paths(), std::vector<std::string>{"/"}) << "no save area: nothing is written";

  File_SetSaveAreaFor("Proj", false);
  const std::string path = "/home/user/.local/share/Proj/hiscore.dat";
  ASSERT_EQ(RunScore_FilePath(), path);
  Score_Add("first", 10);
  RunScore_SaveIfChanged();  // makes the save area's folders
  const std::optional<std::string> first = fs.Contents(path);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, RunScore_Serialise());

  test::ForEachWriteFailure(fs, [&](const char* what) {
    Score_Add(what, 100);
    RunScore_SaveIfChanged();
    EXPECT_FALSE(RunScore_Changed()) << what;
    EXPECT_EQ(fs.Contents(path), first) << what;
    EXPECT_EQ(fs.Paths().back(), path) << what << ": a temporary was left";
  });
  Score_Clear();
  ASSERT_TRUE(RunScore_LoadFile(path.c_str()));
  EXPECT_STREQ(Score_GetName(1), "first");
  File_ResetFolders();
}

// A table file that is there but cannot be read is never written over: before, the first new score
// replaced the player's whole table with a table of one row.
TEST_F(ScoreTest, AFileThatCannotBeReadIsNeverSavedOver) {
  platform::ScopedMemoryFileSystem memory;
  platform::MemoryFileSystem& fs = memory.fs;
  test::ScopedConsoleCapture console;
  File_ResetFolders();
  File_SetSaveAreaFor("Proj", false);
  const std::string path = RunScore_FilePath();
  const struct {
    const char* what;
    std::string bytes;
    bool unreadable;
  } cases[] = {
      {"over the bound", std::string(kScoreFileLimit + 1, 'x'), false},
      {"not readable", "HISC", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs.AddFile(path, c.bytes);
    fs.unreadable = c.unreadable ? std::vector<std::string>{path} : std::vector<std::string>{};
    EXPECT_FALSE(RunScore_LoadFile(path.c_str()));
    Score_Add("new", 5);
    RunScore_SaveIfChanged();
    EXPECT_EQ(fs.Contents(path), c.bytes);
  }
  EXPECT_NE(console.text.find("the table is not saved over them"), std::string::npos);

  // A missing file is no file to keep: the table is saved.
  fs.unreadable.clear();
  fs.RemoveFile(path.c_str());
  EXPECT_FALSE(RunScore_LoadFile(path.c_str()));
  Score_Add("new", 5);
  RunScore_SaveIfChanged();
  EXPECT_EQ(fs.Contents(path), RunScore_Serialise());
  File_ResetFolders();
}

TEST(RunGlobals, ResetGivesTheStartValues) {
  Run_State().game.runScore = 7;
  Run_State().game.showScore = false;
  Core_State().running = true;
  Run_ResetGlobals();
  EXPECT_STREQ(Run_State().game.captionScore, "Score: ");
  EXPECT_STREQ(Run_State().game.captionLives, "Lives: ");
  EXPECT_STREQ(Run_State().game.captionHealth, "Health: ");
  EXPECT_EQ(Run_State().game.runScore, 0);
  EXPECT_EQ(Run_State().game.runLives, -1);
  EXPECT_EQ(Run_State().game.runHealth, 100.0);
  EXPECT_TRUE(Run_State().game.showScore);
  EXPECT_FALSE(Run_State().game.showLives);
  EXPECT_EQ(Display_State().cursorSprite, -1);
  EXPECT_TRUE(Scene_State().drawEventEnabled);
  EXPECT_FALSE(Core_State().running);
  EXPECT_EQ(Run_State().game.applicationSurface, kApplicationSurfaceNone);
  Run_FreeGlobals();
  EXPECT_EQ(Run_State().game.captionScore, nullptr);
}

TEST(RunGlobals, SavedGameBlockRoundTripsAndATruncatedBlockChangesNothing) {
  Run_ResetGlobals();
  Run_State().game.showScore = false;
  Run_State().game.runScore = 1234;
  Run_State().game.runHealth = 42.5;
  Display_State().cursorSprite = 3;
  MemoryManager_Free(Run_State().game.captionLives);
  Run_State().game.captionLives = nullptr;  // a null text survives as null
  IBuffer saved(16, eBuffer_Grow, 1);
  Run_SaveGlobals(&saved);
  const int32_t used = saved.Position();

  Run_ResetGlobals();
  saved.Seek(0, 0);
  int32_t pending = 0;
  ASSERT_TRUE(Run_LoadGlobals(&saved, nullptr, &pending));
  EXPECT_FALSE(Run_State().game.showScore);
  EXPECT_EQ(Run_State().game.runScore, 1234);
  EXPECT_EQ(Run_State().game.runHealth, 42.5);
  EXPECT_EQ(Display_State().cursorSprite, 3);
  EXPECT_STREQ(Run_State().game.captionScore, "Score: ");
  EXPECT_EQ(Run_State().game.captionLives, nullptr);
  EXPECT_EQ(pending, ROOM_CODE_NONE);

  // Cut before the last field: refused, nothing applied.
  Run_ResetGlobals();
  IBuffer cut(saved.GetDataPtr(), used - 2, false);
  EXPECT_FALSE(Run_LoadGlobals(&cut));
  EXPECT_TRUE(Run_State().game.showScore);
  EXPECT_EQ(Run_State().game.runScore, 0);
  int32_t wrongMarker = 850;
  IBuffer wrong(&wrongMarker, 4, false);
  EXPECT_FALSE(Run_LoadGlobals(&wrong));
  Run_FreeGlobals();
}

}  // namespace
