// Finding and reading the game file and its side files from disk: "options.ini" beside it and the
// debug-information file, and what happens when there is no game.
#include <fstream>

#include "platform/null/NullFileChooser.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IniFile.h"
#include "runner/File/File_State.h"
#include "runner/GameData/GameData_Testing.h"
#include "runner/Load/Load.h"
#include "tests/Load/Load_TestSupport.h"

namespace {

using namespace gamedata;
using loadtest::Bytes;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class RunnerLoadGameTest : public loadtest::LoadTest {
 protected:
  test::TempDir dir;
  std::string game = dir.File("game.win");
};

TEST_F(RunnerLoadGameTest, ReadsTheFileWithItsIniAndDebugInformation) {
  Writer w;
  w.SetHeader(HeaderDef{});
  const std::vector<uint8_t> file = w.Build();
  WriteFile(game, file);
  const std::string ini = "[DEFAULT]\r\nDebug=1\r\nTrace = 2 ; on\r\nOrientPortrait=0\r\n";
  WriteText(dir.File("options.ini"), ini);
  // The debug-information file: DBGI and SCPT offset lists, INST count and entries, an empty chunk.
  const std::vector<uint8_t> debug = loadtest::Container({{kTagDBGI, Bytes({2, 111, 222})},
                                                          {kTagSCPT, Bytes({5, 333})},  // count past its data
                                                          {kTagINST, Bytes({1, 100001, 7})},
                                                          {Tag("EMPT"), {}}});
  WriteFile(dir.File("game.qvdebug"), debug);
  CoreOptions_SetGameFile(game.c_str());

  ASSERT_TRUE(RunnerLoadGame());
  const std::string expected =
      "RunnerLoadGame: " + game + "\nRunnerLoadGame() - " + game + "\nChecking if INIFile " + dir.File("options.ini") +
      " Exists\n" + dir.File("options.ini") + " file contents: " + ini + "\n" +
      "Process Chunk: DBGI   12\nProcess Chunk: SCPT   8\nProcess Chunk: INST   "
      "12\nProcess Chunk: EMPT   0\n" +
      "Reading File " + game + "\nLoaded File " + game + "(" + std::to_string(file.size()) + ")\nIFF wad found\n";
  EXPECT_EQ(console.text, expected);

  ASSERT_EQ(GameData_Size(), file.size());
  EXPECT_EQ(std::memcmp(GameData_Container(), file.data(), file.size()), 0);

  const SIniOptions& options = GameData_IniOptions();
  EXPECT_TRUE(options.debug);
  EXPECT_TRUE(options.trace);
  EXPECT_TRUE(Core_State().launch.debugMode);
  EXPECT_TRUE(Core_State().launch.traceCalls);  // the interpreter traces as with "-trace"
  EXPECT_EQ(options.orientPortrait, 0);
  EXPECT_EQ(options.orientLandscape, 1);  // absent: 1
  ASSERT_NE(GameData_Ini(), nullptr);
  EXPECT_STREQ(GameData_Ini()->ReadString("DEFAULT", "Debug", ""), "1");

  const SDebugInfo& info = GameData_DebugInfo();
  ASSERT_NE(info.data, nullptr);
  EXPECT_EQ(info.debugListCount, 2u);
  EXPECT_EQ(loadtest::Get32(info.data, info.debugListOffset + 4), 222u);
  EXPECT_EQ(info.sourceListCount, 1u);  // the count is held to what the chunk has
  EXPECT_EQ(loadtest::Get32(info.data, info.sourceListOffset), 333u);
  EXPECT_EQ(info.instanceCount, 1u);
  EXPECT_EQ(loadtest::Get32(info.data, info.instanceEntriesOffset), 100001u);

  ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
  EXPECT_TRUE(LoadGameData());
}

TEST_F(RunnerLoadGameTest, TheIniDebugKeyShowsTheFrameRateBarsAndZeroKeysChangeNothing) {
  struct Case {
    const char* ini;
    int32_t overlayFlags;
    bool trace;
  } cases[] = {
      {"[DEFAULT]\nDebug=3\n", 2, false},
      {"[DEFAULT]\nDebug=0\nTrace=0\n", 0x10, false},
      {"[DEFAULT]\nTrace=1\n", 0x10, true},
  };
  WriteFile(game, Writer().Build());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteText(dir.File("options.ini"), c.ini);
    Core_State().launch.debugOverlayFlags = 0x10;  // as "-audiodebug" leaves it
    Core_State().launch.traceCalls = false;
    CoreOptions_SetGameFile(game.c_str());
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_EQ(Core_State().launch.debugOverlayFlags, c.overlayFlags);
    EXPECT_EQ(Core_State().launch.traceCalls, c.trace);
  }
  Core_State().launch.debugOverlayFlags = 0;
  Core_State().launch.traceCalls = false;
  Core_State().launch.debugMode = false;
}

TEST_F(RunnerLoadGameTest, WithoutSideFilesOnlyTheirAbsenceIsLogged) {
  WriteFile(game, Writer().Build());
  CoreOptions_SetGameFile(game.c_str());
  ASSERT_TRUE(RunnerLoadGame());
  EXPECT_NE(console.text.find("!!!!No INI File " + dir.File("options.ini") + "\n"), std::string::npos);
  EXPECT_EQ(GameData_Ini(), nullptr);
  EXPECT_FALSE(GameData_IniOptions().debug);
  EXPECT_FALSE(Core_State().launch.traceCalls);
  EXPECT_EQ(GameData_DebugInfo().data, nullptr);
}

TEST_F(RunnerLoadGameTest, ADebugFileThatIsNoSoundContainerIsIgnored) {
  WriteFile(game, Writer().Build());
  std::vector<uint8_t> debug = loadtest::Container({{kTagDBGI, Bytes({1, 5})}});
  debug[4] ^= 1;  // length word wrong
  WriteFile(dir.File("game.qvdebug"), debug);
  CoreOptions_SetGameFile(game.c_str());
  ASSERT_TRUE(RunnerLoadGame());
  EXPECT_EQ(GameData_DebugInfo().data, nullptr);
  EXPECT_EQ(console.text.find("Process Chunk"), std::string::npos);
}

TEST_F(RunnerLoadGameTest, TheFirstGameFileNameOfTheProcessIsKept) {
  WriteFile(game, Writer().Build());
  WriteFile(dir.File("other.win"), Writer().Build());
  const std::string first = CoreOptions_FirstGameFile() != nullptr ? CoreOptions_FirstGameFile() : game;
  CoreOptions_SetGameFile(game.c_str());
  ASSERT_TRUE(RunnerLoadGame());
  EXPECT_EQ(CoreOptions_FirstGameFile(), first);
  CoreOptions_SetGameFile(dir.File("other.win").c_str());
  ASSERT_TRUE(RunnerLoadGame());
  EXPECT_STREQ(CoreOptions_GameFile(), dir.File("other.win").c_str());
  EXPECT_EQ(CoreOptions_FirstGameFile(), first);
}

// Not in its own folder, the game file is looked for under its name in the save area; there first
// when it is in both.
TEST_F(RunnerLoadGameTest, AGameMissingFromItsFolderIsReadFromTheSaveArea) {
  test::TempDir save;
  const std::vector<uint8_t> saved = Writer().Build();
  WriteFile(save.File("game.win"), saved);
  File_SetSaveArea(save.path().c_str());
  CoreOptions_SetGameFile(game.c_str());
  ASSERT_TRUE(RunnerLoadGame());
  EXPECT_STREQ(CoreOptions_GameFile(), save.File("game.win").c_str());
  EXPECT_NE(console.text.find("RunnerLoadGame() - " + save.File("game.win") + "\n"), std::string::npos);
  EXPECT_EQ(GameData_Size(), saved.size());

  Writer own;
  own.AddObject(ObjectDef{});
  const std::vector<uint8_t> bundled = own.Build();
  ASSERT_NE(bundled.size(), saved.size());
  WriteFile(game, bundled);
  CoreOptions_SetGameFile(game.c_str());
  ASSERT_TRUE(RunnerLoadGame());
  EXPECT_STREQ(CoreOptions_GameFile(), game.c_str());
  EXPECT_EQ(GameData_Size(), bundled.size());
  File_ResetFolders();
}

TEST_F(RunnerLoadGameTest, MissingGameEndsTheProcessWithTheMessage) {
  CoreOptions_SetGameFile(game.c_str());
  try {
    RunnerLoadGame();
    FAIL() << "the process should have ended";
  } catch (const test::HostExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_NE(console.text.find("FAILED to load File " + game + "\n"), std::string::npos);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Corvalen: Unable to find game!!: " + game);
}

// A game switch takes the next game file's name from a script: the console lines naming it cannot
// retitle or clear the terminal, nor start a line of their own.
TEST_F(RunnerLoadGameTest, ConsoleLinesShowTheGameFileNameEscaped) {
  const std::string named = game + "\x1b]0;t\x07\r\nx\xff";
  CoreOptions_SetGameFile(named.c_str());
  EXPECT_THROW(RunnerLoadGame(), test::HostExit);
  const std::string shown = game + "\\x1b]0;t\\x07\\r\\nx\\xff";
  for (const std::string line : {"RunnerLoadGame: ", "RunnerLoadGame() - ", "Reading File ", "FAILED to load File "}) {
    EXPECT_NE(console.text.find(line + shown + "\n"), std::string::npos) << line << console.text;
  }
  EXPECT_EQ(console.text.find('\x1b'), std::string::npos);
  EXPECT_EQ(console.text.find('\r'), std::string::npos);
}

// With no game built in, given or beside the program, the player picks the game file; a cancel (or no
// chooser at all) ends the process with status 1 and no box, or the game after a game switch.
TEST_F(RunnerLoadGameTest, WithoutAGameFileThePlayerPicksOne) {
  Writer w;
  w.SetHeader(HeaderDef{});
  const std::vector<uint8_t> file = w.Build();
  WriteFile(game, file);
  CoreOptions_SetGameFile(nullptr);
  platform::ScopedNullFileChooser scoped;
  scoped.chooser.answer = {platform::FileChoiceOutcome::Chosen, game, ""};
  ASSERT_TRUE(RunnerLoadGame());
  EXPECT_EQ(scoped.chooser.requests.size(), 1u);
  EXPECT_STREQ(CoreOptions_GameFile(), game.c_str());
  EXPECT_NE(console.text.find("RunnerLoadGame() - " + game + "\n"), std::string::npos);
  EXPECT_EQ(GameData_Size(), file.size());

  for (const platform::FileChoiceOutcome outcome :
       {platform::FileChoiceOutcome::Cancelled, platform::FileChoiceOutcome::Unavailable}) {
    CoreOptions_SetGameFile(nullptr);
    console.text.clear();
    scoped.chooser.answer = {outcome, "", "none here"};
    EXPECT_THROW(
        {
          try {
            RunnerLoadGame();
          } catch (const test::HostExit& exit) {
            EXPECT_EQ(exit.code, 1);
            throw;
          }
        },
        test::HostExit);
    EXPECT_NE(console.text.find("RunnerLoadGame() - \n"), std::string::npos);
    EXPECT_TRUE(host.messages.empty()) << host.messages.at(0);
  }
  CoreOptions_SetGameFile(nullptr);
  CoreOptions_SetLaunchedWithExit(true);
  EXPECT_FALSE(RunnerLoadGame());
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_END_GAME);
  EXPECT_TRUE(host.messages.empty());
  File_ResetState();
}

TEST_F(RunnerLoadGameTest, MissingGameAfterAGameSwitchEndsTheGameInstead) {
  CoreOptions_SetGameFile(game.c_str());
  CoreOptions_SetLaunchedWithExit(true);
  EXPECT_FALSE(RunnerLoadGame());
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_END_GAME);
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(RunnerLoadGameTest, AnEmptyFileIsNoGame) {
  WriteFile(game, {});
  CoreOptions_SetGameFile(game.c_str());
  EXPECT_THROW(RunnerLoadGame(), test::HostExit);
  EXPECT_NE(console.text.find("FAILED to load File " + game + "\n"), std::string::npos);
}

// Its first 8 bytes are enough to refuse it: a huge file that is no game is never read whole.
TEST_F(RunnerLoadGameTest, AFileThatIsNoContainerIsRefusedByItsHeadWithStatusOne) {
  WriteText(game, "this is not a game data file");
  CoreOptions_SetGameFile(game.c_str());
  try {
    RunnerLoadGame();
    FAIL() << "the process should have ended";
  } catch (const test::HostExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(GameData_Container(), nullptr);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "Corvalen: Failed to load the game: the file is not a game data file (it does not begin with FORM)");
}

}  // namespace
