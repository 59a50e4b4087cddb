// The command line and the whole start-up / run / shut-down sequence, driven with a test clock and a
// null window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Gamepad.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "platform/null/NullWindow.h"
#include "platform/null/TestClock.h"
#include "platform/posix/PosixClock.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Display/Display_Testing.h"
#include "runner/File/File_Slots.h"
#include "runner/File/File_Temp.h"
#include "runner/File/File_Testing.h"
#include "runner/Gamepad/Gamepad.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Load/Load.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Runner/Runner.h"
#include "runner/Runner/Runner_Testing.h"
#include "runner/Shell/Shell.h"
#include "runner/Shell/Shell_Testing.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

using namespace gamedata;

// ---- Options ---------------------------------------------------------------------------------------

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { CoreOptions_SetGameFile(nullptr); }
  void TearDown() override {
    CoreOptions_ResetFlags();
    CoreOptions_SetGameFile(nullptr);
  }
};

TEST_F(OptionsTest, EachOptionSetsItsFlag) {
  struct Case {
    const char* line;
    bool (*check)();
  };
  const Case cases[] = {
      {"-debug", [] { return Core_State().launch.debugOverlayFlags == 2 && Core_State().launch.debugMode; }},
      {"-trace", [] { return Core_State().launch.traceCalls; }},
      {"-ext", [] { return Core_State().launch.extCallsDisabled; }},
      {"-noerrors", [] { return !Core_State().launch.showErrors; }},
      {"-oldexec", [] { return Core_State().launch.oldExec; }},
      {"-noaudio", [] { return Core_State().launch.noAudio; }},
      {"-inawindow", [] { return Core_State().launch.inAWindow; }},
      {"-game a.win", [] { return std::string(CoreOptions_GameFile()) == "a.win"; }},
      {"-exit \"b c.win\"", [] { return std::string(Core_State().launch.exitGame) == "b c.win"; }},
      {"-record rec.bin",
       [] {
         const SLaunchOptions& l = Core_State().launch;
         return l.recordInput && !l.playbackInput && std::string(l.recordFileName) == "rec.bin";
       }},
      {"-record r -playback p",
       [] {
         const SLaunchOptions& l = Core_State().launch;
         return l.recordInput && l.playbackInput && std::string(l.recordFileName) == "p";
       }},
      {"-steam", [] { return Core_State().launch.steamEnabled; }},
      {"-software", [] { return Core_State().launch.softwareVertexProcessing; }},
      {"-intel", [] { return Core_State().launch.intelWorkaround; }},
      {"-audiodebug", [] { return Core_State().launch.debugOverlayFlags == 0x10; }},
      {"-debug -audiodebug", [] { return Core_State().launch.debugOverlayFlags == 0x12; }},
      {"-networkdebug", [] { return Core_State().launch.networkDebug; }},
      {"-vanillaGFX", [] { return Core_State().launch.vanillaGFX; }},
      {"-profiledump prof.txt 15",
       [] {
         const SLaunchOptions& l = Core_State().launch;
         return std::string(l.profileDumpFile) == "prof.txt" && l.profileDumpSeconds == 15;
       }},
      {"-dir -noaudio", [] { return !Core_State().launch.noAudio; }},       // "-dir" consumes its value
      {"-NOAUDIO -noaudiox", [] { return !Core_State().launch.noAudio; }},  // exact and case-sensitive
      {"cvplayer://abc/def/", [] { return std::string(Core_State().launch.args) == "abc/def"; }},
      {"cvplayer:xyz", [] { return std::string(Core_State().launch.args) == "xyz"; }},
      {"cvplayer:", [] { return std::string(Core_State().launch.args).empty(); }},
      {"-game a.win -debug",
       [] { return Core_State().launch.debugOverlayFlags == 0 && !Core_State().launch.debugMode; }},
      // The debugger's options take a value only when one follows: the listed options read as ever.
      {"-debugger -noaudio", [] { return Core_State().launch.noAudio && Core_State().launch.debuggerPort == -1; }},
      {"-debugger 6502 -noaudio",
       [] { return Core_State().launch.noAudio && Core_State().launch.debuggerPort == 6502; }},
      {"-debugping -trace",
       [] { return Core_State().launch.traceCalls && Core_State().launch.debuggerPingPort == -1; }},
      {"-cafile -noerrors",
       [] { return !Core_State().launch.showErrors && Core_State().launch.httpCaFile == nullptr; }},
      {"-cafile cvplayer:q",
       [] { return Core_State().launch.args != nullptr && std::string(Core_State().launch.args) == "q"; }},
      {"-cafile ca.pem",
       [] {
         const char* file = Core_State().launch.httpCaFile;
         return file != nullptr && std::string(file) == "ca.pem";
       }},
  };
  for (const Case& c : cases) {
    CoreOptions_SetGameFile(nullptr);
    Options_Parse(("prog " + std::string(c.line)).c_str());
    EXPECT_TRUE(c.check()) << c.line;
  }
}

TEST_F(OptionsTest, ParsingResetsEveryFlagFirst) {
  Options_Parse("prog -noerrors -trace -exit x.win cvplayer:q");
  Options_Parse("prog");
  EXPECT_TRUE(Core_State().launch.showErrors);
  EXPECT_FALSE(Core_State().launch.traceCalls);
  EXPECT_EQ(Core_State().launch.exitGame, nullptr);
  EXPECT_EQ(Core_State().launch.args, nullptr);
  EXPECT_EQ(Core_ParameterCount(), 1);
}

TEST_F(OptionsTest, TokensAndTheParameterTable) {
  Options_Parse("  /bin/prog \"-game\" \"my game.win\"\t\x01x\"y z\"w  ");
  ASSERT_EQ(Core_ParameterCount(), 4);
  EXPECT_STREQ(Core_ParameterString(0), "/bin/prog");
  EXPECT_STREQ(Core_ParameterString(1), "-game");
  EXPECT_STREQ(Core_ParameterString(2), "my game.win");
  EXPECT_STREQ(Core_ParameterString(3), "xy zw");
  EXPECT_EQ(Core_ParameterString(4), nullptr);
  EXPECT_EQ(Core_ParameterString(-1), nullptr);
  EXPECT_STREQ(CoreOptions_GameFile(), "my game.win");

  // The returned position is the character that ended the token.
  const char* text = "ab cd";
  EXPECT_EQ(Options_NextToken(text), text + 2);
  EXPECT_STREQ(CoreOptions_Token(), "ab");
}

// A token past the buffer is kept only cut, and the whole line is then refused: a cut path could name
// another file that exists.
TEST_F(OptionsTest, LongTokensAreRefusedAndTheTableIsBounded) {
  test::ScopedConsoleCapture console;
  std::string line = "prog cvplayer:" + std::string(5000, 'a');
  for (int i = 0; i < 150; ++i) line += " t" + std::to_string(i);
  line += " -noaudio";  // past the table's end: still an option
  Options_Parse(line.c_str());
  EXPECT_EQ(Core_ParameterCount(), kMaxParameters);
  EXPECT_EQ(std::string(Core_ParameterString(1)).size(), kOptionTokenSize - 1);
  EXPECT_EQ(std::string(Core_State().launch.args).size(), kOptionTokenSize - 1 - 9);
  EXPECT_TRUE(Core_State().launch.noAudio);
  ASSERT_NE(CoreOptions_Refusal(), nullptr);
  EXPECT_NE(std::string(CoreOptions_Refusal()).find("5009 bytes is longer than the 4095 allowed"), std::string::npos);
  EXPECT_NE(console.text.find("Too many command-line parameters"), std::string::npos);

  const std::string big(9000, 'b');
  const char* argv[] = {"prog", "-game", big.c_str()};
  CoreOptions_ParseArgv(3, argv);
  EXPECT_NE(CoreOptions_Refusal(), nullptr);
  const std::string fits(4095, 'b');
  const char* fitting[] = {"prog", "-game", fits.c_str()};
  CoreOptions_ParseArgv(3, fitting);
  EXPECT_EQ(CoreOptions_Refusal(), nullptr) << "each parse starts afresh";
  EXPECT_EQ(std::string(CoreOptions_GameFile()).size(), kOptionTokenSize - 1);
}

TEST_F(OptionsTest, ArgumentVectorsKeepSpacesAndQuotes) {
  const char* argv[] = {"prog", "-game", "a \"b\".win", "-noerrors"};
  CoreOptions_ParseArgv(4, argv);
  EXPECT_STREQ(CoreOptions_GameFile(), "a \"b\".win");
  EXPECT_FALSE(Core_State().launch.showErrors);
  EXPECT_EQ(Core_ParameterCount(), 4);
  EXPECT_STREQ(Core_ParameterString(0), "prog");
}

// ---- The whole sequence ----------------------------------------------------------------------------

// The first room's creation code: a high score, then the end of the game.
// With g_leaveFileOpen, it also writes a text file it never closes and notes the temporary folder.
bool g_leaveFileOpen = false;
std::string g_tempFolderSeen;
// Per run: the parameter table the game saw, and its temporary folder.
std::vector<std::vector<std::string>> g_parametersSeen;
std::vector<std::string> g_tempFoldersSeen;
int32_t g_sceneDepthSeen = -1;
void EndAtOnce(CInstance*, CInstance*) {
  g_sceneDepthSeen = Graphics_State().frame.sceneDepth;
  std::vector<std::string> parameters;
  for (int32_t i = 0; i < Core_ParameterCount(); ++i) parameters.emplace_back(Core_ParameterString(i));
  g_parametersSeen.push_back(parameters);
  g_tempFoldersSeen.push_back(File_TempFolder());
  Score_Add("winner", 42);
  if (g_leaveFileOpen) {
    File_TextWriteString(File_TextOpenWrite("left.txt"), "kept\n");
    g_tempFolderSeen = File_TempFolder();
  }
  Game_RequestEnd();
}

std::vector<std::string> g_codeNames;
std::vector<CompiledCodeEntry> g_codeTable;

CompiledGameLink* FillCode(CompiledGameLink* link) {
  link->codeCount = static_cast<intptr_t>(g_codeTable.size());
  link->codeTable = g_codeTable.data();
  return link;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.tickPerRead = 100;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
    Code_GameSetProvider(FillCode);
  }
  void TearDown() override {
    Code_GameSetProvider(nullptr);
    CoreOptions_ResetFlags();
    CoreOptions_SetGameFile(nullptr);
    CoreOptions_SetLaunchedWithExit(false);
    Core_State().newRoom = ROOM_CODE_NONE;
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
  }

  // A game of one room whose creation code ends the game.
  std::string WriteGame(const char* name, const char* project, const OptionsDef& options = OptionsDef{}) {
    Writer w;
    w.SetOptions(options);
    HeaderDef header;
    header.projectName = project;
    header.displayName = "Test Game";
    header.windowWidth = 320;
    header.windowHeight = 200;
    w.SetHeader(header);
    w.SetCodeCount(1);
    RoomDef room;
    room.name = "room_first";
    room.creationCode = 0;
    w.AddRoom(room);
    g_codeNames.clear();
    for (const CodeTableEntry& entry : w.CodeTable()) g_codeNames.push_back(entry.name);
    g_codeTable.clear();
    for (const std::string& codeName : g_codeNames) g_codeTable.push_back({codeName.c_str(), EndAtOnce});
    const std::vector<uint8_t> bytes = w.Build();
    const std::string path = dir.File(name);
    size = bytes.size();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return Runner_Main(static_cast<int>(argv.size()), argv.data());
  }

  size_t size = 0;
  test::TempDir dir;
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  platform::ScopedNullWindow window;
  platform::TestClock clock;
};

TEST_F(RunnerTest, StartUpLinesForAGameFile) {
  // The sound device opens on OpenAL's null backend (read once, at the library's first use): the log
  // has no line about a missing device.
  setenv("ALSOFT_DRIVERS", "null", 1);
  const std::string game = WriteGame("game.win", "proj");
  EXPECT_EQ(Run({"prog", "-game", game}), 0);
  EXPECT_TRUE(host.messages.empty());

  // The whole log, line for line (the folder and the memory figure vary from run to run).
  std::vector<std::string> lines;
  for (std::string line : Lines(console.text)) {
    for (size_t at = line.find(dir.path()); at != std::string::npos; at = line.find(dir.path()))
      line.replace(at, dir.path().size(), "$DIR");
    if (line.rfind("Total memory used = ", 0) == 0) line = "Total memory used = ...";
    lines.push_back(line);
  }
  const std::vector<std::string> expected = {
      "",
      "***************************************",
      "*     Qovo Games Runner v99999.99998(99997)[r99996]    *",
      "***************************************\t ",
      "RunnerLoadGame: $DIR/game.win",
      "RunnerLoadGame() - $DIR/game.win",
      "Checking if INIFile $DIR/options.ini Exists",
      "!!!!No INI File $DIR/options.ini",
      "Reading File $DIR/game.win",
      "Loaded File $DIR/game.win(" + std::to_string(size) + ")",
      "IFF wad found",
      "Get Resolution",
      "Get Header Information",
      "InitCVLFunctions",
      "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS..Sound..Physics..Gamepad..Buffers..Networking..Shaders..InitPushFunctions...Qovo..Fini",
      "ID_STRG",
      "SavePrePend = $DIR/proj/",
      "Create Window",
      "Init Graphics",
      "GR_D3D_Init()",
      "Background_InitTextures()",
      "Sprite_InitTextures()",
      "Font_InitTextures()",
      "IO Init",
      "Process Messages",
      "Start Frame",
      "Part Create Textures",
      "Debug Init Remote Interface",
      "VM Init",
      "Create Score Form",
      "Create Load Form",
      "Create Error Form",
      "Do The Work",
      "LoadGameData()",
      std::string(73, '#'),
      "####!!!!$$$$$$ pwd - $DIR/",
      std::string(73, '#'),
      "initialise everything!",
      "Process Chunk: GEN8   136",
      "Process Chunk: OPTN   64",
      "Process Chunk: ROOM   944",
      "Process Chunk: CODE   0",
      "Process Chunk: VARI   0",
      "Process Chunk: FUNC   0",
      "Process Chunk: STRG   88",
      "PrepareGame()",
      "Extension_Prepare() ",
      "Code_Constant_Prepare() ",
      "Script_Prepare() ",
      "TimeLine_Prepare() ",
      "Object_Prepare() ",
      "Preparing 0 objects:",
      "Room_Prepare() ",
      "Sound_Prepare() ",
      "InitGraphics() ",
      "Finished PrepareGame() ",
      "Run_Start",
      "StartGame()",
      "StartGame() - DONE",
      "Total memory used = ...",
      "**********************************.",
      "Entering main loop.",
      "**********************************.",
      // The shut-down's frame statistics: no frame was measured.
      std::string(63, '-'),
      "minFPS, maxFPS, avgFPS",
      "2147483647, -2147483648, 30",
      std::string(63, '-'),
  };
  EXPECT_EQ(lines, expected) << console.text;
  EXPECT_EQ(window.window.Width(), 320);
  EXPECT_EQ(window.window.Height(), 200);
  EXPECT_EQ(window.window.Caption(), "Test Game");
  EXPECT_FALSE(window.window.Exists());  // destroyed at shut-down
  EXPECT_FALSE(Core_State().running);
  EXPECT_FALSE(Runner_RestartPending());

  // The table changed during the run: shut-down wrote it to the save folder.
  Score_Init();
  ASSERT_TRUE(RunScore_LoadFile((dir.path() + "/proj/hiscore.dat").c_str()));
  EXPECT_STREQ(Score_GetName(1), "winner");
  EXPECT_EQ(Score_GetValue(1), 42);
  RunScore_Free();
}

TEST_F(RunnerTest, AFailingPreparationStepShowsOneBoxAndTheLoopNeverStarts) {
  OptionsDef options;
  options.constants = {{"9bad", "1"}};
  const std::string game = WriteGame("game.win", "proj", options);
  EXPECT_EQ(Run({"prog", "-game", game}), 1) << "a game that cannot start is a failure";
  ASSERT_EQ(host.messages.size(), 2u);  // the constant's own complaint, then the step's
  EXPECT_NE(host.messages[1].find("Failed to define the constants."), std::string::npos);
  EXPECT_NE(console.text.find("Code_Constant_Prepare() \n"), std::string::npos);
  EXPECT_EQ(console.text.find("Script_Prepare()"), std::string::npos);
  EXPECT_EQ(console.text.find("Run_Start"), std::string::npos);
  EXPECT_FALSE(window.window.Exists());
}

TEST_F(RunnerTest, WithoutAGameTheLoaderEndsTheProcess) {
  try {
    Run({"prog"});
    FAIL() << "no exit";
  } catch (const test::HostExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  // No chooser in this program: the question for the game file answers as cancelled, with no box.
  EXPECT_TRUE(host.messages.empty());
  EXPECT_NE(console.text.find("No file chooser can be shown"), std::string::npos);
  EXPECT_EQ(console.text.find("Get Resolution"), std::string::npos);
  // The process would have ended here; what the load left is freed for the next test.
  Runner_Shutdown();
}

// A file that is no container is refused by its head, before it is read whole, and the process ends
// with status 1; one whose chunks are damaged gets as far as the pre-scan, and also ends with 1.
TEST_F(RunnerTest, AGameThatIsNoContainerEndsTheProcessWithStatusOne) {
  const std::string path = dir.File("junk.win");
  std::ofstream(path, std::ios::binary) << "not a game";
  try {
    Run({"prog", "-game", path});
    FAIL() << "no exit";
  } catch (const test::HostExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(console.text.find("Loaded File"), std::string::npos) << "never read whole";
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("it does not begin with FORM"), std::string::npos);
  Runner_Shutdown();

  std::vector<uint8_t> bytes(16, 0);
  std::memcpy(bytes.data(), "FORM", 4);
  const uint32_t words[3] = {8, 0x4E454731u, 0x7FFFFFF0u};  // a chunk whose length runs past the end
  std::memcpy(bytes.data() + 4, words, sizeof words);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  host.messages.clear();
  EXPECT_EQ(Run({"prog", "-game", path}), 1);
  EXPECT_NE(console.text.find("Get Resolution\n"), std::string::npos);
  EXPECT_EQ(console.text.find("Create Window\n"), std::string::npos);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_FALSE(window.window.Exists());
}

TEST_F(RunnerTest, AnOverLongArgumentIsRefusedNotCut) {
  EXPECT_EQ(Run({"prog", "-game", dir.File(std::string(5000, 'a'))}), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("bytes is longer than the 4095 allowed"), std::string::npos) << host.messages[0];
  EXPECT_EQ(console.text.find("RunnerLoadGame"), std::string::npos);
}

TEST_F(RunnerTest, AGameSwitchWithAnExitGameRunsBothThenTheExitGameAgain) {
  const std::string first = WriteGame("first.win", "first");
  const std::string second = WriteGame("second.win", "second");
  Shell_RequestGameSwitch(second.c_str(), first.c_str(), dir.File("saves/").c_str());
  g_parametersSeen.clear();
  g_tempFoldersSeen.clear();
  EXPECT_EQ(Run({"prog", "-game", first}), 0);
  // The rebuilt command lines hold the options only; each run had a temporary folder of its own,
  // gone when the run ended.
  using Table = std::vector<std::string>;
  EXPECT_EQ(g_parametersSeen,
            (std::vector<Table>{{"prog", "-game", first}, {"-game", second, "-exit", first}, {"-game", first}}));
  ASSERT_EQ(g_tempFoldersSeen.size(), 3u);
  for (const std::string& folder : g_tempFoldersSeen) {
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  }
  EXPECT_NE(g_tempFoldersSeen[0], g_tempFoldersSeen[1]);

  std::vector<std::string> loaded;
  for (const std::string& line : Lines(console.text))
    if (line.rfind("RunnerLoadGame: ", 0) == 0) loaded.push_back(line.substr(16));
  EXPECT_EQ(loaded, (std::vector<std::string>{first, second, first}));
  EXPECT_EQ(host.messages.size(), 0u);
  EXPECT_FALSE(Runner_RestartPending());
  EXPECT_FALSE(CoreOptions_LaunchedWithExit());
  EXPECT_EQ(Core_State().launch.exitGame, nullptr);
}

// The game started with "-exit" ends through a fatal error; the exit game's own error is still shown.
int g_errorRuns = 0;
void ErrorThenEnd(CInstance*, CInstance*) {
  if (++g_errorRuns == 1) {
    VM_RuntimeError("the first game's fatal error");
  } else {
    Code_ReportError("the exit game's error");
    Game_RequestEnd();
  }
}

TEST_F(RunnerTest, AnExitGameStartsWithoutTheEndedGamesErrorState) {
  const std::string first = WriteGame("first.win", "first");
  const std::string second = WriteGame("second.win", "second");
  for (CompiledCodeEntry& entry : g_codeTable) entry.function = ErrorThenEnd;
  g_errorRuns = 0;
  EXPECT_EQ(Run({"prog", "-game", second, "-exit", first}), 0);
  EXPECT_EQ(g_errorRuns, 2);
  ASSERT_EQ(host.errorBoxes.size(), 2u);
  EXPECT_NE(host.errorBoxes[0].find("FATAL ERROR"), std::string::npos);
  EXPECT_NE(host.errorBoxes[1].find("the exit game's error"), std::string::npos);
  EXPECT_NE(console.text.find("the exit game's error"), std::string::npos);
  EXPECT_FALSE(Code_State().errorAborting);
}

// Each run keeps its high-score table in its own save area: the first game's from its header, then the
// folder the game switch named (without a "SavePrePend" line: nothing was worked out).
TEST_F(RunnerTest, AGameSwitchCarriesItsSaveFolderToTheNextGame) {
  const std::string first = WriteGame("first.win", "first");
  const std::string second = WriteGame("second.win", "second");
  Shell_RequestGameSwitch(second.c_str(), nullptr, dir.File("carried").c_str());
  EXPECT_EQ(Run({"prog", "-game", first}), 0);
  EXPECT_FALSE(test::ReadFile(dir.File("first/hiscore.dat")).empty());
  EXPECT_FALSE(test::ReadFile(dir.File("carried/hiscore.dat")).empty());
  EXPECT_TRUE(test::ReadFile(dir.File("second/hiscore.dat")).empty());
  size_t prepends = 0;
  for (const std::string& line : Lines(console.text)) prepends += line.rfind("SavePrePend = ", 0) == 0;
  EXPECT_EQ(prepends, 1u);
}

// A text file the game leaves open is saved at the end of the run; the temporary folder it had is gone.
TEST_F(RunnerTest, FilesLeftOpenAreSavedAndTheTemporaryFolderGoesAtExit) {
  const std::string game = WriteGame("game.win", "proj");
  g_leaveFileOpen = true;
  EXPECT_EQ(Run({"prog", "-game", game}), 0);
  g_leaveFileOpen = false;
  EXPECT_EQ(test::ReadFile(dir.File("proj/left.txt")), "kept\r\n");
  ASSERT_FALSE(g_tempFolderSeen.empty());
  EXPECT_FALSE(std::filesystem::exists(g_tempFolderSeen));
  EXPECT_TRUE(File_TempFolder().empty());
}

// Module initialisation starts every run from the defaults, whatever the game before left behind; the
// shut-down logs the frame statistics whether or not there was a device.
TEST_F(RunnerTest, ModuleInitialisationStartsFromTheDefaults) {
  Draw_SetCirclePrecision(64);
  Display_SetView(3, 0, 0, 10, 10, 0, 0, 10, 10, 0, -1);
  CodeVariable_FreeBuiltIns();
  ASSERT_TRUE(Runner_Init());
  EXPECT_EQ(GraphicsDraw_GetCirclePrecision(), 24);
  EXPECT_FALSE(Display_GetView(3)->active);
  EXPECT_GE(Variable_FindBuiltIn("instance_id"), 0) << "the built-in variables are registered";
  console.text.clear();
  Runner_Shutdown();
  EXPECT_NE(console.text.find("minFPS, maxFPS, avgFPS\n"), std::string::npos) << "logged without a device too";
}

// With a device, start-up opens the first frame's scene before the game is prepared: the first room
// starts inside it.
TEST_F(RunnerTest, StartUpBeginsTheFirstFrameBeforeTheGameStarts) {
  platform::gfx::RecordingDevice device;
  Graphics_SetDevice(&device);
  g_sceneDepthSeen = -1;
  const std::string game = WriteGame("game.win", "proj");
  EXPECT_EQ(Run({"prog", "-game", game}), 0);
  Graphics_SetDevice(nullptr);
  EXPECT_EQ(g_sceneDepthSeen, 1);
  EXPECT_EQ(device.Count(platform::gfx::RecOp::BeginScene), device.Count(platform::gfx::RecOp::EndScene));
}

// The finalisers run in their fixed order: each of the listed ones is there, after those listed before
// it (steps of the order's own that free nothing sit between them).
TEST(RunnerShutdown, TheFinalisersRunInTheFixedOrder) {
  const std::vector<std::string> fixed = {"achievement cache",
                                          "sockets",
                                          "steam",
                                          "high scores",
                                          "constants",
                                          "built-in functions",
                                          "script arguments",
                                          "motion grids",
                                          "rooms",
                                          "object lists",
                                          "objects",
                                          "particles",
                                          "sprites",
                                          "temporary folder",
                                          "vertex formats",
                                          "frame statistics",
                                          "backgrounds",
                                          "textures",
                                          "scripts",
                                          "variables",
                                          "fonts",
                                          "draw state",
                                          "extensions",
                                          "files",
                                          "time lines",
                                          "code",
                                          "sounds",
                                          "profiler",
                                          "graphics",
                                          "window",
                                          "with list"};
  std::vector<std::string> ran;
  for (const SShutdownStep& step : Runner_ShutdownOrder()) ran.emplace_back(step.name);
  size_t at = 0;
  for (const std::string& name : fixed) {
    const auto found = std::find(ran.begin() + static_cast<std::ptrdiff_t>(at), ran.end(), name);
    ASSERT_NE(found, ran.end()) << name << " is missing or runs too early";
    at = static_cast<size_t>(found - ran.begin()) + 1;
  }
}

// A backend whose pads start and count their stops; no pad is ever present.
class CountingPads final : public platform::IGamepadBackend {
 public:
  bool Start() override {
    ++starts;
    return true;
  }
  void Stop() override { ++stops; }
  void Refresh() override {}
  bool Read(int32_t, platform::GamepadReading*) override { return false; }
  void SetRumble(int32_t, uint16_t, uint16_t) override {}
  std::string Description(int32_t) override { return ""; }
  int starts = 0, stops = 0;
};

// A game that uses gamepads starts them with the run and releases them as the runner shuts down.
TEST_F(RunnerTest, TheGamepadsAreReleasedAtShutDown) {
  CountingPads pads;
  platform::IGamepadBackend* previous = platform::Gamepads_Set(&pads);
  const std::string game = WriteGame("game.win", "proj");  // every option bit set: it uses gamepads
  EXPECT_EQ(Run({"prog", "-game", game}), 0);
  platform::Gamepads_Set(previous);
  EXPECT_EQ(pads.starts, 1);
  EXPECT_EQ(pads.stops, 1);
  EXPECT_FALSE(Gamepad_IsSupported());
  EXPECT_EQ(Gamepad_GetDeviceCount(), 0);
}

// A game switch to a game file that is not where it was named but in the save area it carries.
TEST_F(RunnerTest, AGameSwitchFindsTheNextGameInTheCarriedSaveArea) {
  const std::string first = WriteGame("first.win", "first");
  std::filesystem::create_directories(dir.File("carried"));
  std::filesystem::rename(WriteGame("second.win", "second"), dir.File("carried/second.win"));
  Shell_RequestGameSwitch(dir.File("elsewhere/second.win").c_str(), nullptr, dir.File("carried").c_str());
  EXPECT_EQ(Run({"prog", "-game", first}), 0);
  EXPECT_NE(console.text.find("RunnerLoadGame() - " + dir.File("carried/second.win") + "\n"), std::string::npos);
  EXPECT_EQ(console.text.find("Unable to find game"), std::string::npos);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace

namespace {

// The SDL window on SDL's offscreen driver: made, pumped, and a posted quit reaches the flag.
TEST(PlatformSeams, SdlWindowPumpsAndQuits) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::SdlWindow window;
  ASSERT_TRUE(window.Create(64, 48, "test"));
  EXPECT_TRUE(window.Exists());
  window.ProcessMessages();
  EXPECT_FALSE(window.QuitRequested());
  window.PostQuit();
  window.ProcessMessages();
  EXPECT_TRUE(window.QuitRequested());
  window.ClearQuit();
  EXPECT_FALSE(window.QuitRequested());
  window.Destroy();
  EXPECT_FALSE(window.Exists());
  unsetenv("SDL_VIDEODRIVER");
}

TEST(PlatformSeams, ClocksAreMonotonicAndTheTestClockMovesOnlyWhenTold) {
  platform::PosixClock system;
  const int64_t before = system.NowMicros();
  system.SleepMillis(2);
  EXPECT_GE(system.NowMicros() - before, 2000);  // a sleep never returns early

  platform::TestClock clock(1000);
  EXPECT_EQ(&platform::Clock(), &clock);
  EXPECT_EQ(platform::Clock().NowMicros(), 1000);
  platform::Clock().SleepMillis(5);
  clock.Advance(7);
  EXPECT_EQ(clock.NowMicros(), 6007);
  EXPECT_EQ(clock.sleptMillis, 5);
}

// ---- A game object's HTTP results ------------------------------------------------------------------

// The object's Create asks a loopback server by http_get and http_post_string; its asynchronous HTTP
// event reads each result map as game code does; the game ends once both arrived (or once waiting
// longer could only be a hang).
std::string g_httpBase;
std::vector<std::string> g_httpSeen;
std::chrono::steady_clock::time_point g_httpStart;

std::string MapText(const char* key) {
  SValue v =
      calltest::CallBuiltin("ds_map_find_value", {valuetest::Real(Run_State().async.asyncLoad), valuetest::Str(key)});
  std::string text =
      CodeValue_Kind(&v) == VALUE_STRING ? std::string(v.str) : std::to_string(static_cast<int64_t>(v.val));
  Value_Free(&v);
  return text;
}

void HttpCreate(CInstance*, CInstance*) {
  g_httpStart = std::chrono::steady_clock::now();
  calltest::CallBuiltinReal("http_get", {valuetest::Str((g_httpBase + "/echo").c_str())});
  calltest::CallBuiltinReal("http_post_string",
                            {valuetest::Str((g_httpBase + "/body").c_str()), valuetest::Str("a=1&b=2")});
}

void HttpEvent(CInstance*, CInstance*) {
  if (MapText("status") == "1") return;  // progress
  g_httpSeen.push_back(MapText("id") + " " + MapText("status") + " " + MapText("http_status") + " " +
                       MapText("result"));
  if (g_httpSeen.size() == 2) Game_RequestEnd();
}

void HttpStep(CInstance*, CInstance*) {
  if (std::chrono::steady_clock::now() - g_httpStart > test::kHangBound) Game_RequestEnd();
}

TEST_F(RunnerTest, AWriterMadeObjectReadsItsHttpResultsInItsAsynchronousEvent) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  test::PeerProcess server({test::kPeerDir + "http_replies.py"});
  g_httpBase = "http://127.0.0.1:" + server.First();
  g_httpSeen.clear();
  Writer w;
  HeaderDef header;
  header.projectName = "http";
  w.SetHeader(header);
  ObjectDef object;
  object.name = "obj_http";
  object.events = {{EV_CREATE, 0, 0}, {EV_STEP, 0, 1}, {EV_OTHER, 62, 2}};
  w.AddObject(object);
  w.SetCodeCount(3);
  RoomDef room;
  room.name = "room_http";
  room.instances.push_back(RoomInstanceDef{});
  w.AddRoom(room);
  g_codeNames.clear();
  g_codeTable.clear();
  for (const CodeTableEntry& entry : w.CodeTable()) g_codeNames.push_back(entry.name);
  for (const std::string& name : g_codeNames) {
    const bool create = name.find("Create") != std::string::npos;
    const bool step = name.find("Step") != std::string::npos;
    g_codeTable.push_back({name.c_str(), create ? HttpCreate : step ? HttpStep : HttpEvent});
  }
  const std::vector<uint8_t> bytes = w.Build();
  const std::string path = dir.File("http.win");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(Run({"prog", "-game", path}), 0);
  std::sort(g_httpSeen.begin(), g_httpSeen.end());
  EXPECT_EQ(g_httpSeen, (std::vector<std::string>{"0 0 200 GET|/echo|Corvalen HTTP||0|", "1 0 200 a=1&b=2"}));
}

}  // namespace
