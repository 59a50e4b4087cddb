// The global built-in variables against a game loaded through the normal start-up path (which registers
// them): room, layer and view tables, score/lives/health with their events, captions, input, arguments,
// the working directory, and a script compiled from text that reads and writes instance variables.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "runner/Background/Background_Main.h"
#include "runner/Background/Background_Testing.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Date.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/Function/Function_VarRegister.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_State.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "tests/Function/Function_BuiltInTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

using builtintest::Get;
using builtintest::GetText;
using builtintest::Set;
using builtintest::SetText;

std::vector<std::string> g_events;

void NoMoreLives(CInstance* self, CInstance*) { g_events.push_back("lives:" + std::to_string(self->id)); }
void NoMoreHealth(CInstance* self, CInstance*) { g_events.push_back("health:" + std::to_string(self->id)); }

const CompiledCodeEntry kCode[] = {{"noMoreLives", NoMoreLives}, {"noMoreHealth", NoMoreHealth}};

class GlobalVariables : public ::testing::Test {
 protected:
  static void ForgetError() {
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorOccurred = false;
  }
  void SetUp() override {
    FreeAll();
    ForgetError();  // an earlier test's report
    g_events.clear();
    Code_SetCompiledTable(kCode, 2);
    Run_ResetGlobals();
  }
  void TearDown() override {
    FreeAll();
    ForgetError();
    File_FreeWorkingDirectory();
  }
  static void FreeAll() {
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
    Core_State().newRoom = ROOM_CODE_NONE;
  }

  // obj_a (0) with the no-more-lives and no-more-health events; rooms 0 and 1, room 0 with two
  // instances and a view and background layer set up.
  void Load(uint8_t debugByte = 1) {
    using namespace gamedata;
    Writer w;
    w.SetCodeCount(2);
    HeaderDef header;
    header.debugByte = debugByte;
    header.gameId = 4242;
    header.projectName = "Proj";
    header.displayName = "Shown Name";
    w.SetHeader(header);
    ObjectDef a;
    a.name = "obj_a";
    a.events = {{EV_OTHER, 6, 0}, {EV_OTHER, 9, 1}};
    w.AddObject(a);
    RoomDef r;
    r.name = "rm_one";
    r.caption = "First";
    r.instances = {Placed(100001, 5), Placed(100002, 9)};
    RoomViewDef view;
    view.viewX = 12;
    view.portW = 320;
    r.views = {view};
    RoomBackgroundDef layer;
    layer.background = 3;
    r.backgrounds = {layer};
    w.AddRoom(r);
    RoomDef second;
    second.name = "rm_two";
    w.AddRoom(second);
    const std::vector<uint8_t> file = w.Build();
    GameData_Adopt(file.data(), file.size());
    ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
    ASSERT_TRUE(LoadGameData());
  }
  static gamedata::RoomInstanceDef Placed(int32_t id, int32_t x) {
    gamedata::RoomInstanceDef d;
    d.object = 0;
    d.id = id;
    d.x = x;
    return d;
  }

  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  test::ScopedErrorRecorder errors;
};

TEST_F(GlobalVariables, LayerAndViewIndexesOutsideTheTableAddressTheFirst) {
  Load();
  Room_Start(0, false);
  ASSERT_TRUE(Set(nullptr, "background_visible", 1, 9));
  EXPECT_EQ(Room_Current()->backgrounds[0]->visible, 1);
  EXPECT_EQ(Get(nullptr, "view_xview", -1), 12);
  EXPECT_EQ(Get(nullptr, "view_wport", 0), 320);
  EXPECT_EQ(Get(nullptr, "background_index", 0), 3);
  // Floats are kept unrounded, integers rounded with halves to even.
  ASSERT_TRUE(Set(nullptr, "background_x", 2.7, 1));
  EXPECT_EQ(Get(nullptr, "background_x", 1), static_cast<double>(2.7f));
  ASSERT_TRUE(Set(nullptr, "view_xport", 2.5, 3));
  EXPECT_EQ(Get(nullptr, "view_xport", 3), 2);
  ASSERT_TRUE(Set(nullptr, "view_angle", 10.5, 3));
  EXPECT_EQ(Get(nullptr, "view_angle", 3), 10.5);
  ASSERT_TRUE(Set(nullptr, "background_blend", 255.5, 2));
  EXPECT_EQ(Get(nullptr, "background_blend", 2), 256);
  // A layer's size is that of its background resource, when it exists.
  EXPECT_EQ(Get(nullptr, "background_width", 0), 0);
  Background_SetSizeLookup([](int32_t b, int32_t* w, int32_t* h) {
    *w = 64;
    *h = 48;
    return b == 3;
  });
  EXPECT_EQ(Get(nullptr, "background_width", 0), 64);
  EXPECT_EQ(Get(nullptr, "background_height", 0), 48);
  EXPECT_EQ(Get(nullptr, "background_height", 1), 0);
  Background_SetSizeLookup(nullptr);
}

TEST_F(GlobalVariables, RoomFlagsSpeedAndCaption) {
  Load();
  Room_Start(0, false);
  const struct {
    double value;
    double reads;
  } flags[] = {{0.6, 1}, {0.5, 0}, {-1, 0}, {1.5, 1}};
  for (const auto& f : flags) {
    ASSERT_TRUE(Set(nullptr, "room_persistent", f.value));
    EXPECT_EQ(Get(nullptr, "room_persistent"), f.reads) << f.value;
  }
  // background_colour is the same variable as background_color.
  ASSERT_TRUE(Set(nullptr, "background_colour", 255));
  EXPECT_EQ(Get(nullptr, "background_color"), 255);
  ASSERT_TRUE(Set(nullptr, "background_showcolor", 0));
  EXPECT_EQ(Get(nullptr, "background_showcolour"), 0);

  EXPECT_FALSE(Set(nullptr, "room_speed", 0.4));
  EXPECT_EQ(Get(nullptr, "room_speed"), 30);
  ASSERT_NE(Code_State().errorLast, nullptr);
  EXPECT_NE(std::string(Code_State().errorLast).find("Trying to set the room speed to a value <= 0."),
            std::string::npos);
  EXPECT_TRUE(Set(nullptr, "room_speed", 45.5));
  EXPECT_EQ(Get(nullptr, "room_speed"), 46);

  EXPECT_EQ(GetText(nullptr, "room_caption"), "First");
  ASSERT_TRUE(SetText(nullptr, "room_caption", "A much longer caption than before"));
  EXPECT_EQ(GetText(nullptr, "room_caption"), "A much longer caption than before");
  ASSERT_TRUE(SetText(nullptr, "room_caption", nullptr));
  EXPECT_EQ(GetText(nullptr, "room_caption"), "<null>");

  ASSERT_TRUE(Set(nullptr, "room_width", 100.5));
  EXPECT_EQ(Get(nullptr, "room_width"), 100);
}

TEST_F(GlobalVariables, RoomVariablesWithoutARoomAreNeutral) {
  Load();
  ASSERT_EQ(Room_Current(), nullptr);
  EXPECT_EQ(Get(nullptr, "room_width"), 0);
  EXPECT_EQ(Get(nullptr, "view_xview", 0), 0);
  EXPECT_EQ(Get(nullptr, "instance_count"), 0);
  EXPECT_EQ(Get(nullptr, "instance_id", 0), -4);
  EXPECT_EQ(GetText(nullptr, "room_caption"), "<null>");
  EXPECT_TRUE(Set(nullptr, "room_width", 10));
  EXPECT_TRUE(Set(nullptr, "background_visible", 1, 0));
  EXPECT_TRUE(SetText(nullptr, "room_caption", "x"));
}

TEST_F(GlobalVariables, RoomChangeAndInstanceList) {
  Load();
  Room_Start(0, false);
  EXPECT_EQ(Get(nullptr, "room"), 0);
  EXPECT_EQ(Get(nullptr, "room_first"), 0);
  EXPECT_EQ(Get(nullptr, "room_last"), 1);
  ASSERT_TRUE(Set(nullptr, "room", 0.6));
  EXPECT_EQ(Core_State().newRoom, 1);
  EXPECT_TRUE(errors.errors.empty());
  ASSERT_TRUE(Set(nullptr, "room", 7));
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Unexisting room number: 7"), std::string::npos);

  EXPECT_EQ(Get(nullptr, "instance_count"), 2);
  EXPECT_EQ(Get(nullptr, "instance_id", 0), 100001);
  EXPECT_EQ(Get(nullptr, "instance_id", 1), 100002);
  EXPECT_EQ(Get(nullptr, "instance_id", 2), -4);
  EXPECT_EQ(Get(nullptr, "instance_id", -1), -4);

  ASSERT_TRUE(Set(nullptr, "transition_kind", 3));
  EXPECT_EQ(Get(nullptr, "transition_kind"), 0);
  EXPECT_NE(console.text.find("BUG: Room transitions don't function well - setting to 0 - look at "
                              "Variable_BuiltIn SV_TransitionKind() .\n"),
            std::string::npos);
  ASSERT_TRUE(Set(nullptr, "transition_steps", 9));
  EXPECT_EQ(Get(nullptr, "transition_steps"), 0);
}

TEST_F(GlobalVariables, LivesAndHealthRunTheirEventsWhenRunningOut) {
  Load();
  Room_Start(0, false);
  EXPECT_EQ(Get(nullptr, "lives"), -1);
  EXPECT_EQ(Get(nullptr, "health"), 100);
  ASSERT_TRUE(Set(nullptr, "lives", 1));
  ASSERT_TRUE(Set(nullptr, "lives", 0));
  EXPECT_EQ(g_events, (std::vector<std::string>{"lives:100001", "lives:100002"}));
  g_events.clear();
  ASSERT_TRUE(Set(nullptr, "lives", -1));
  EXPECT_TRUE(g_events.empty());
  ASSERT_TRUE(Set(nullptr, "lives", 2.5));
  EXPECT_EQ(Get(nullptr, "lives"), 2);

  ASSERT_TRUE(Set(nullptr, "health", 5));
  ASSERT_TRUE(Set(nullptr, "health", 0));
  EXPECT_EQ(g_events, (std::vector<std::string>{"health:100001", "health:100002"}));
  g_events.clear();
  ASSERT_TRUE(Set(nullptr, "health", -3.25));
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(Get(nullptr, "health"), -3.25);

  ASSERT_TRUE(Set(nullptr, "score", 10.5));
  EXPECT_EQ(Get(nullptr, "score"), 10);
}

TEST_F(GlobalVariables, CaptionsShowFlagsAndErrorVariables) {
  Load();
  EXPECT_EQ(GetText(nullptr, "caption_score"), "Score: ");
  ASSERT_TRUE(SetText(nullptr, "caption_lives", "Ships: "));
  EXPECT_EQ(GetText(nullptr, "caption_lives"), "Ships: ");
  EXPECT_EQ(std::string(Run_State().game.captionLives), "Ships: ");
  ASSERT_TRUE(Set(nullptr, "caption_health", 3));  // not a text: no caption
  EXPECT_EQ(GetText(nullptr, "caption_health"), "<null>");

  Run_State().game.captionChanged = false;
  ASSERT_TRUE(Set(nullptr, "show_lives", 1));
  EXPECT_FALSE(Run_State().game.captionChanged);
  ASSERT_TRUE(Set(nullptr, "show_score", 0.5));
  EXPECT_TRUE(Run_State().game.captionChanged);
  EXPECT_EQ(Get(nullptr, "show_score"), 0);
  EXPECT_EQ(Get(nullptr, "show_lives"), 1);

  ASSERT_TRUE(Set(nullptr, "error_occurred", 0.5));
  EXPECT_EQ(Get(nullptr, "error_occurred"), 1);
  ASSERT_TRUE(Set(nullptr, "error_occurred", 0.4));
  EXPECT_EQ(Get(nullptr, "error_occurred"), 0);
  EXPECT_EQ(GetText(nullptr, "error_last"), "<null>");
  ASSERT_TRUE(SetText(nullptr, "error_last", "oops"));
  EXPECT_EQ(GetText(nullptr, "error_last"), "oops");
}

TEST_F(GlobalVariables, GameHeaderValuesAndFixedValues) {
  Load(0);
  EXPECT_EQ(Get(nullptr, "debug_mode"), 1);
  EXPECT_EQ(Get(nullptr, "game_id"), 4242);
  EXPECT_EQ(GetText(nullptr, "game_project_name"), "Proj");
  EXPECT_EQ(GetText(nullptr, "game_display_name"), "Shown Name");
  EXPECT_EQ(GetText(nullptr, "game_guid"), "<null>");
  EXPECT_EQ(Get(nullptr, "secure_mode"), 0);
  EXPECT_EQ(Get(nullptr, "os_type"), 0);
  EXPECT_EQ(Get(nullptr, "os_device"), -1);
  EXPECT_EQ(Get(nullptr, "os_browser"), -1);
  EXPECT_EQ(Get(nullptr, "os_version"), 393217);

  SValue v = CodeValue_Undefined();
  ASSERT_TRUE(Variable_GetValue(nullptr, Variable_FindBuiltIn("pointer_invalid"), 0, &v));
  EXPECT_EQ(CodeValue_Kind(&v), VALUE_PTR);
  EXPECT_EQ(v.ptr, reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
  ASSERT_TRUE(Variable_GetValue(nullptr, Variable_FindBuiltIn("pointer_null"), 0, &v));
  EXPECT_EQ(v.ptr, nullptr);
  ASSERT_TRUE(Variable_GetValue(nullptr, Variable_FindBuiltIn("undefined"), 0, &v));
  EXPECT_EQ(CodeValue_Kind(&v), VALUE_UNDEFINED);

  // The runner's own folder, never the system's; none until it is made.
  EXPECT_EQ(GetText(nullptr, "temp_directory"), "");
  ASSERT_TRUE(File_SetupTempFolder());
  EXPECT_EQ(GetText(nullptr, "temp_directory"), File_TempFolder() + "/");
  File_RemoveTempFolder();
  EXPECT_EQ(GetText(nullptr, "temp_directory"), "");
  EXPECT_EQ(GetText(nullptr, "game_save_id").back(), '/');
}

TEST_F(GlobalVariables, DebugModeFollowsTheHeadersDisabledBit) {
  Load(1);
  EXPECT_EQ(Get(nullptr, "debug_mode"), 0);
}

TEST_F(GlobalVariables, CalendarVariablesFollowTheTimezoneSetting) {
  Core_DateSetUtc(true);
  Variable_RegisterAll();
  std::tm now{};
  const std::time_t t = std::time(nullptr);
  gmtime_r(&t, &now);
  EXPECT_EQ(Get(nullptr, "current_year"), now.tm_year + 1900);
  EXPECT_EQ(Get(nullptr, "current_month"), now.tm_mon + 1);
  EXPECT_EQ(Get(nullptr, "current_weekday"), now.tm_wday);
  EXPECT_GE(Get(nullptr, "current_second"), 0);
  EXPECT_LE(Get(nullptr, "current_second"), 60);
  Core_DateSetUtc(false);
}

TEST_F(GlobalVariables, InputVariablesGoThroughTheInputState) {
  Load();
  ASSERT_TRUE(SetText(nullptr, "keyboard_string", "typed"));
  EXPECT_EQ(GetText(nullptr, "keyboard_string"), "typed");
  ASSERT_TRUE(SetText(nullptr, "keyboard_lastchar", "\xC3\xA9tude"));  // first character: e acute
  EXPECT_EQ(GetText(nullptr, "keyboard_lastchar"), "\xC3\xA9");
  ASSERT_TRUE(Set(nullptr, "keyboard_lastchar", 5));  // not a text: unchanged
  EXPECT_EQ(GetText(nullptr, "keyboard_lastchar"), "\xC3\xA9");
  ASSERT_TRUE(Set(nullptr, "keyboard_key", 65.5));
  EXPECT_EQ(Get(nullptr, "keyboard_key"), 66);
  ASSERT_TRUE(Set(nullptr, "keyboard_lastkey", 13));
  EXPECT_EQ(IO_GetLastKey(), 13);
  ASSERT_TRUE(Set(nullptr, "mouse_button", 2));
  EXPECT_EQ(Get(nullptr, "mouse_button"), 2);
  ASSERT_TRUE(Set(nullptr, "mouse_lastbutton", 3));
  EXPECT_EQ(IO_GetLastButton(0), 3);
  IO_Clear();
  IO_SetCurrentKey(0);
  IO_SetButton(0, 0);
  IO_SetLastButton(0, 0);
}

TEST_F(GlobalVariables, ArgumentsCheckTheCountOnlyThroughArgument) {
  Load();
  for (SValue& a : Code_State().arguments) CodeValue_SetReal(&a, 0);
  Code_State().argumentCount = 2;
  ASSERT_TRUE(Set(nullptr, "argument5", 2));
  EXPECT_TRUE(errors.errors.empty());
  EXPECT_EQ(Get(nullptr, "argument5"), 2);

  SValue v = CodeValue_Undefined();
  ASSERT_TRUE(Variable_GetValue(nullptr, Variable_FindBuiltIn("argument"), 5, &v));
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("illegal access of argument, argument is not provided to script"), std::string::npos);
  // Outside the slots nothing is read: the result stays undefined.
  ASSERT_TRUE(Variable_GetValue(nullptr, Variable_FindBuiltIn("argument"), 40, &v));
  EXPECT_EQ(CodeValue_Kind(&v), VALUE_UNDEFINED);
  EXPECT_EQ(errors.errors.size(), 2u);

  ASSERT_TRUE(Set(nullptr, "argument", 7, 1));
  EXPECT_EQ(Get(nullptr, "argument", 1), 7);
  ASSERT_TRUE(Set(nullptr, "argument", 8, 99));  // outside 0..15: slot 0
  EXPECT_EQ(Code_State().arguments[0].val, 8);
  EXPECT_EQ(Get(nullptr, "argument_count"), 2);

  Object_State().argumentRelative = true;
  EXPECT_EQ(Get(nullptr, "argument_relative"), 1);
  Object_State().argumentRelative = false;
  for (SValue& a : Code_State().arguments) Value_Free(&a);
  Code_State().argumentCount = 0;
}

TEST_F(GlobalVariables, WorkingDirectoryIsTheGameFilesFolderComputedOnce) {
  EXPECT_EQ(File_WorkingDirectory(), nullptr);
  Variable_RegisterAll();
  EXPECT_EQ(GetText(nullptr, "working_directory"), "<null>");
  const char* previous = CoreOptions_GameFile();
  const std::string kept = previous != nullptr ? previous : "";
  CoreOptions_SetGameFile("/games/demo/data.win");
  File_InitWorkingDirectory();
  EXPECT_EQ(GetText(nullptr, "working_directory"), "/games/demo/");
  const std::string rule(73, '#');
  const std::string announced = rule + "\n####!!!!$$$$$$ pwd - /games/demo/\n" + rule + "\n";
  EXPECT_NE(console.text.find(announced), std::string::npos);
  CoreOptions_SetGameFile("/elsewhere/x.win");
  File_InitWorkingDirectory();  // already known
  EXPECT_EQ(GetText(nullptr, "working_directory"), "/games/demo/");

  File_FreeWorkingDirectory();
  CoreOptions_SetGameFile("C:\\games\\demo.win");
  File_InitWorkingDirectory();
  EXPECT_EQ(GetText(nullptr, "working_directory"), "C:\\games\\");
  File_FreeWorkingDirectory();
  CoreOptions_SetGameFile("plain.win");
  File_InitWorkingDirectory();
  EXPECT_EQ(GetText(nullptr, "working_directory"), "");
  CoreOptions_SetGameFile(kept.empty() ? nullptr : kept.c_str());
}

// Script text compiled by the runner's own compiler, run for a real instance of the loaded game.
TEST_F(GlobalVariables, ScriptTextReadsAndWritesBuiltInVariables) {
  Load();
  Room_Start(0, false);
  CInstance* self = Room_Current()->active.head;
  ASSERT_NE(self, nullptr);
  for (bool oldExec : {false, true}) {
    Core_State().launch.oldExec = oldExec;
    CCode code("x = 5; y = x + 1; direction = -90; speed = 2; alarm[12] = 4; lives = 0", false);
    ASSERT_TRUE(code.Compile("builtins")) << (Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : "");
    SValue result = CodeValue_Undefined();
    Set(nullptr, "lives", 1);
    g_events.clear();
    EXPECT_TRUE(Code_Execute(self, self, &code, &result));
    Value_Free(&result);
    EXPECT_EQ(self->x, 5);
    EXPECT_EQ(self->y, 6);
    EXPECT_EQ(self->direction, 270);
    EXPECT_EQ(self->vspeed, 2);
    EXPECT_EQ(self->alarm[0], 4);
    EXPECT_EQ(g_events.size(), 2u);
  }
  Core_State().launch.oldExec = false;
  EXPECT_TRUE(errors.errors.empty());
}

// A negative index on a built-in array variable reaches the variable's own bound rule in compiled code
// (view 0, noone); on a script array it reaches the access, which reports it out of range. The
// parse-tree path checks every index.
TEST_F(GlobalVariables, BuiltInArraysBoundTheirOwnIndexes) {
  Load();
  Room_Start(0, false);
  CInstance* self = Room_Current()->active.head;
  ASSERT_NE(self, nullptr);
  struct Row {
    bool oldExec;
    const char* text;
    const char* error;  // empty: none
  };
  const Row rows[] = {
      {false, "x = instance_id[-1]; y = view_xview[-1]; view_yview[-2] = 11; alarm[-1] = 3", ""},
      {false, "x = 1; arr[0] = 1; y = arr[-1]", "Variable Index [0,-1] out of range [1,1]"},
      {true, "x = 1; y = view_xview[-1]", "Negative array index"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    errors.errors.clear();
    host.messages.clear();
    console.text.clear();
    self->x = self->y = 0;
    Core_State().launch.oldExec = row.oldExec;
    CCode code(row.text, false);
    ASSERT_TRUE(code.Compile("negative")) << (Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : "");
    SValue result = CodeValue_Undefined();
    Code_Execute(self, self, &code, &result);
    Value_Free(&result);
    if (*row.error == '\0') {
      EXPECT_TRUE(errors.errors.empty());
      EXPECT_EQ(self->x, -4);
      EXPECT_EQ(self->y, 12);
      EXPECT_EQ(Get(nullptr, "view_yview", 0), 11);
      EXPECT_EQ(self->alarm[0], 3);
    } else {
      std::string reported;
      for (const std::string& text : errors.errors) reported += text;
      for (const std::string& text : host.messages) reported += text;
      reported += console.text;
      if (Code_State().codeErrorText != nullptr) reported += Code_State().codeErrorText;
      EXPECT_NE(reported.find(row.error), std::string::npos) << reported;
      EXPECT_EQ(self->y, 0);
    }
  }
  Core_State().launch.oldExec = false;
}

}  // namespace
