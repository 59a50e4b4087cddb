// The link record: the game layer's data and code table taken over at start-up, the global slots of
// compiled code, and the names compiled code uses resolved after the chunks.
#include <unistd.h>

#include <climits>

#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Options.h"
#include "runner/Load/Load.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/Load/Load_TestSupport.h"

namespace {

using namespace gamedata;

void NoCode(CInstance*, CInstance*) {}
void NoRoutine(SValue*, CInstance*, CInstance*, int32_t, SValue*) {}
bool GetNothing(CInstance*, int32_t, SValue*) { return true; }

// The game layer of these tests: a small game with two scripts, names that compiled code uses, and a
// global count.
struct TestGame {
  std::vector<uint8_t> data;
  CompiledCodeEntry table[3] = {
      {"cvl_Script_scr_move", NoCode}, {"cvl_Script_scr_talk", NoCode}, {"cvl_Object_obj_player_Create_0", NoCode}};
  CompiledNameRef varX{"x", 0}, varUser{"canmove", 0}, varUserAgain{"canmove", 0}, varAfterEnd{"never", 77};
  CompiledNameRef fnScript{"scr_talk", 0}, fnBuiltin{"test_builtin", 0}, fnUnknown{"no_such_builtin", 0};
  CompiledNameRef* variables[5] = {&varX, &varUser, &varUserAgain, nullptr, &varAfterEnd};
  CompiledNameRef* builtins[4] = {&fnScript, &fnBuiltin, &fnUnknown, nullptr};
  intptr_t globalCount = 3;
  bool embed = true;
};
TestGame* g_game = nullptr;

CompiledGameLink* FillFromTestGame(CompiledGameLink* link) {
  link->gameData = g_game->embed ? g_game->data.data() : nullptr;
  link->gameDataSize = g_game->embed ? g_game->data.size() : 0;
  link->globalCount = g_game->globalCount;
  link->instanceSlotCount = 7;
  link->codeCount = 3;
  link->variableRefs = g_game->variables;
  link->builtinRefs = g_game->builtins;
  link->codeTable = g_game->table;
  return link;
}

class LinkTest : public loadtest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Writer w;
    w.SetCodeCount(3);
    w.AddScript({"scr_move", 0});
    w.AddScript({"scr_talk", 1});
    ObjectDef object;
    object.name = "obj_player";
    object.events = {{EV_CREATE, 0, 2}};
    w.AddObject(object);
    game.data = w.Build();
    g_game = &game;
    Code_GameSetProvider(FillFromTestGame);
    if (Variable_FindBuiltIn("x") < 0) Variable_AddBuiltIn("x", GetNothing, nullptr);
    Function_Add("test_builtin", NoRoutine, 1);
  }
  void TearDown() override {
    LoadTest::TearDown();
    g_game = nullptr;
  }

  // RunnerLoadGame, the pre-scan and the dispatch, as start-up runs them.
  bool StartUp() { return RunnerLoadGame() && Header_PreScan(GameData_Container(), GameData_Size()) && LoadGameData(); }

  TestGame game;
};

TEST_F(LinkTest, NamesAreResolvedAfterTheChunks) {
  ASSERT_TRUE(StartUp()) << console.text;

  EXPECT_EQ(game.varX.id, Variable_FindBuiltIn("x"));
  EXPECT_GE(game.varUser.id, VARIABLE_USER_BASE);
  EXPECT_EQ(game.varUserAgain.id, game.varUser.id);  // the new name was added once
  EXPECT_STREQ(Code_Variable_GetName(game.varUser.id), "canmove");
  EXPECT_EQ(game.varAfterEnd.id, 77);  // the walk stops at the null pointer

  EXPECT_EQ(game.fnScript.id, FUNCTION_SCRIPT_BASE + 1);
  int32_t builtin = -1;
  ASSERT_TRUE(Function_Find("test_builtin", &builtin));
  EXPECT_EQ(game.fnBuiltin.id, builtin);
  EXPECT_EQ(game.fnUnknown.id, -1);
}

TEST_F(LinkTest, EmbeddedDataIsCopiedAndTheProgramStandsForTheGameFile) {
  ASSERT_TRUE(StartUp()) << console.text;
  ASSERT_EQ(GameData_Size(), game.data.size());
  EXPECT_NE(GameData_Container(), game.data.data());  // readers write into the container: never program data
  EXPECT_EQ(std::memcmp(GameData_Container(), game.data.data(), game.data.size()), 0);

  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(n, 0);
  const std::string program(exe, static_cast<size_t>(n));
  const std::string folder = program.substr(0, program.rfind('/'));
  EXPECT_STREQ(CoreOptions_GameFile(), program.c_str());
  const std::string expected = "RunnerLoadGame: (null)\nChecking if INIFile " + folder +
                               "/options.ini Exists\n!!!!No INI File " + folder + "/options.ini\nReading File " +
                               program + "\nIFF wad found\n";
  EXPECT_EQ(console.text.substr(0, expected.size()), expected);
}

TEST_F(LinkTest, CodeTableAndCountsComeFromTheRecord) {
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Code_GameCodeCount(), 3);
  EXPECT_EQ(Code_GameInstanceSlotCount(), 7);
  const int32_t position = Code_Add(2, false);
  ASSERT_NE(Code_GetByIndex(position), nullptr);
  EXPECT_EQ(Code_GetByIndex(position)->compiledFunction, &game.table[2]);
  EXPECT_STREQ(Code_GetByIndex(position)->name, "cvl_Object_obj_player_Create_0");
}

TEST_F(LinkTest, GlobalSlotsAreCreatedOnceAsRealZero) {
  ASSERT_TRUE(StartUp());
  ASSERT_EQ(Code_GameGlobalCount(), 3);
  SValue* globals = Code_GameGlobals();
  ASSERT_NE(globals, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(globals[i].kind, VALUE_REAL);
    EXPECT_EQ(globals[i].val, 0.0);
  }
  // A second dispatch (a restart of the load) keeps the slots and their values.
  globals[1].val = 5.0;
  ASSERT_TRUE(LoadGameData());
  EXPECT_EQ(Code_GameGlobals(), globals);
  EXPECT_EQ(globals[1].val, 5.0);
}

TEST_F(LinkTest, NoSlotsForACountOfZeroOrBelow) {
  for (intptr_t count : {intptr_t{0}, intptr_t{-4}}) {
    loadtest::FreeEverything();
    Code_GameSetProvider(FillFromTestGame);
    game.globalCount = count;
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Code_GameGlobals(), nullptr);
    EXPECT_EQ(Code_GameGlobalCount(), 0);
  }
}

TEST_F(LinkTest, WithoutAProviderTheRecordIsEmptyAndTheFileIsRead) {
  Code_GameSetProvider(nullptr);
  // No embedded data and no game file name: the file is asked for, and nothing chosen ends the run.
  EXPECT_THROW(RunnerLoadGame(), test::HostExit);
  ASSERT_NE(Code_GameLink(), nullptr);
  EXPECT_EQ(Code_GameLink()->gameData, nullptr);
  EXPECT_EQ(Code_GameCodeCount(), 0);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
