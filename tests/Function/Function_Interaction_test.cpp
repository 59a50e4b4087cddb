// The Interaction group as scripts call it: its 103 names in order, the dialog rows' texts and
// answers, the high-score table, the key map, and the exact console lines of the rows this platform
// lacks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/null/NullFileChooser.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"
#include "runner/VM/VM_Exec.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using regtest::Table;

constexpr const char* kExpected = R"(
splash_set_caption 1 splash_set_fullscreen 1 splash_set_border 1 splash_set_size 2 splash_set_adapt 1
splash_set_top 1 splash_set_color 1 splash_set_main 1 splash_set_scale 1 splash_set_cursor 1
splash_set_interrupt 1 splash_set_stop_key 1 splash_set_stop_mouse 1 splash_show_video 2 splash_show_image 2
splash_show_text 2 show_image 3 show_video 3 show_text 4 show_message 1 show_question 1 show_message_async 1
show_question_async 1 show_error 2 show_info 0 load_info 1 highscore_show 1 highscore_set_background 1
highscore_set_border 1 highscore_set_font 3 highscore_set_strings 3 highscore_set_colors 3
highscore_show_ext 7 highscore_clear 0 highscore_add 2 highscore_add_current 0 highscore_value 1
highscore_name 1 draw_highscore 4 show_message_ext 4 message_background 1 message_button 1 message_alpha 1
message_text_font 4 message_button_font 4 message_input_font 4 message_mouse_color 1 message_input_color 1
message_position 2 message_size 2 message_caption 2 show_menu 2 show_menu_pos 4 get_integer 2
get_integer_async 2 get_string 2 get_string_async 2 get_login_async 2 get_color 1 get_open_filename 2
get_save_filename 2 get_open_filename_ext 4 get_save_filename_ext 4 get_directory 1 get_directory_alt 2
keyboard_get_numlock 0 keyboard_set_numlock 1 keyboard_key_press 1 keyboard_key_release 1 keyboard_set_map 2
keyboard_get_map 1 keyboard_unset_map 0 keyboard_check 1 keyboard_check_pressed 1 keyboard_check_released 1
keyboard_check_direct 1 mouse_check_button 1 mouse_check_button_pressed 1 mouse_check_button_released 1
mouse_wheel_up 0 mouse_wheel_down 0 joystick_exists 1 joystick_direction 1 joystick_name 1 joystick_axes 1
joystick_buttons 1 joystick_has_pov 1 joystick_check_button 2 joystick_xpos 1 joystick_ypos 1
joystick_zpos 1 joystick_rpos 1 joystick_upos 1 joystick_vpos 1 joystick_pov 1 keyboard_clear 1
mouse_clear 1 io_clear 0 io_handle 0 device_mouse_dbclick_enable 1 keyboard_wait 0 mouse_wait 0
browser_input_capture 1
)";

using valuetest::Real;
SValue Text(const char* s) { return valuetest::Str(s); }

// The result as text: a real as %g, a string quoted, the null string as "null", else "?".
std::string Call(const char* name, std::vector<SValue> args) {
  SValue result = calltest::CallBuiltin(name, std::move(args));
  std::string out = "?";
  if (CodeValue_Kind(&result) == VALUE_REAL) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", result.val);
    out = text;
  } else if (CodeValue_Kind(&result) == VALUE_STRING) {
    out = result.str != nullptr ? "'" + std::string(result.str) + "'" : "null";
  }
  Value_Free(&result);
  return out;
}

struct Scripted : IDialogProvider {
  std::vector<std::string> seen;
  bool yes = true, ok = false;
  std::string typed;
  void Open(const SDialogView& v) override { seen.push_back("open " + std::string(v.prompt)); }
  void Message(const char*, const char* text) override { seen.push_back("message " + std::string(text)); }
  bool Question(const char*, const char* text) override {
    seen.push_back("question " + std::string(text));
    return yes;
  }
  bool Input(const char*, const char* prompt, const char* def, std::string* out) override {
    seen.push_back("input " + std::string(prompt) + "|" + def);
    if (ok) *out = typed;
    return ok;
  }
};

class InteractionRows : public ::testing::Test {
 protected:
  void SetUp() override {
    Run_ResetState();
    IO_Reset();
    IO_Init();
    Function_Finalize();
    InitInteractionFunctions();
    Run_DialogSetProvider(&dialogs);
  }
  void TearDown() override {
    File_ResetFolders();
    Run_DialogSetProvider(nullptr);
    Function_Finalize();
    Run_ResetState();
    IO_Reset();
  }
  Scripted dialogs;
  test::ScopedTestHost host;
};

TEST_F(InteractionRows, RegistersTheGroupInOrder) {
  const Table expected = regtest::ParseRows(kExpected);
  ASSERT_EQ(expected.size(), 103u);
  Table registered = regtest::RegisteredRows();
  EXPECT_EQ(registered, expected);
}

TEST_F(InteractionRows, DialogTextsAndAnswers) {
  EXPECT_EQ(Call("show_message", {Real(3)}), "1");
  EXPECT_EQ(Call("show_message", {Real(2.5)}), "1");
  EXPECT_EQ(Call("show_message", {Text("a#b\\#c")}), "1");
  EXPECT_EQ(Call("show_message", {Text("")}), "1");  // nothing shown
  dialogs.yes = true;
  EXPECT_EQ(Call("show_question", {Text("Would you like to end the game?")}), "1");
  dialogs.yes = false;
  EXPECT_EQ(Call("show_question", {Text("Again?")}), "0");
  EXPECT_EQ(Call("get_string", {Text("Name"), Text("")}), "null");   // no dialog
  EXPECT_EQ(Call("get_string", {Text("Name"), Real(1.5)}), "null");  // cancelled
  EXPECT_EQ(Call("get_integer", {Text("N"), Real(7.6)}), "8");
  dialogs.ok = true;
  dialogs.typed = "2.5";
  EXPECT_EQ(Call("get_integer", {Text("N"), Real(7.6)}), "2.5");
  dialogs.typed = "bob";
  EXPECT_EQ(Call("get_string", {Text("Name"), Text("x#y")}), "'bob'");
  EXPECT_EQ(dialogs.seen, (std::vector<std::string>{"message 3", "message 2.50", "message a\rb#c",
                                                    "question Would you like to end the game?", "question Again?",
                                                    "input Name|1.50", "input N|8", "input N|8", "input Name|x\ry"}));
}

TEST_F(InteractionRows, TheGamesQuitQuestionThenItsLogin) {
  dialogs.yes = false;
  EXPECT_EQ(Call("show_question", {Text("Would you like to end the game?")}), "0");
  const std::string user = Call("get_string_async", {Text("Username:"), Text("x")});
  const std::string token = Call("get_string_async", {Text("Token:"), Text("y")});
  EXPECT_EQ(std::stoi(token), std::stoi(user) + 1);
  EXPECT_EQ(Call("get_login_async", {Text("a"), Real(1)}), "?");  // result not written
  EXPECT_EQ(dialogs.seen, (std::vector<std::string>{"question Would you like to end the game?", "open Username:"}));
  EXPECT_EQ(Run_DialogQueueLength(), 2);
}

// A default without text answers at once and opens, queues and clears nothing.
TEST_F(InteractionRows, AnEmptyDefaultOpensNoDialog) {
  const struct {
    const char* name;
    const char* answer;
  } cases[] = {
      {"get_string", "null"},
      {"get_integer", "0"},
      {"get_string_async", "0"},
      {"get_integer_async", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(c.name, {Text("Username:"), Text("")}), c.answer) << c.name;
    EXPECT_TRUE(dialogs.seen.empty()) << c.name;
    EXPECT_EQ(Run_DialogQueueLength(), 0) << c.name;
  }
}

// A question closed by Yes or No says so on the console, whether it blocked or was queued.
TEST_F(InteractionRows, QuestionsSayHowTheyClosed) {
  const struct {
    bool queued, yes;
    const char* line;
  } cases[] = {
      {false, true, "Finished dialog - IDOK\n"},
      {false, false, "Finished dialog - IDCANCEL\n"},
      {true, true, "Finished dialog - IDOK\n"},
      {true, false, "Finished dialog - IDCANCEL\n"},
  };
  for (const auto& c : cases) {
    test::ScopedConsoleCapture console;
    dialogs.yes = c.yes;
    if (c.queued) {
      const int32_t id = std::stoi(Call("show_question_async", {Text("Quit?")}));
      EXPECT_TRUE(Run_DialogAnswer(id, c.yes, ""));
      RunAsync_FreeAll();  // drops the answered request, as its delivery would
    } else {
      EXPECT_EQ(Call("show_question", {Text("Quit?")}), c.yes ? "1" : "0");
    }
    EXPECT_EQ(console.text, c.line) << c.queued << c.yes;
  }
}

TEST_F(InteractionRows, HighScores) {
  Call("highscore_clear", {});
  EXPECT_EQ(Call("highscore_name", {Real(1)}), "'<nobody>'");
  EXPECT_EQ(Call("highscore_value", {Real(1)}), "0");
  Call("highscore_add", {Text("ann"), Real(100.4)});
  EXPECT_EQ(Call("highscore_name", {Real(1)}), "'ann'");
  EXPECT_EQ(Call("highscore_value", {Real(1)}), "100");
  Call("highscore_set_strings", {Text("Best"), Text("-"), Text("bye")});
  Call("highscore_clear", {});
  EXPECT_EQ(Call("highscore_name", {Real(10)}), "'-'");
  Run_State().game.runScore = 55;
  Call("highscore_add_current", {});
  EXPECT_EQ(Call("highscore_name", {Real(1)}), "'DEFAULT'");
  EXPECT_EQ(Call("highscore_value", {Real(1)}), "55");
  // Names without text stay without text: the row answers the null string, not an empty text.
  SValue none = CodeValue_Undefined();
  CodeValue_SetString(&none, nullptr);
  Call("highscore_add", {none, Real(60)});
  EXPECT_EQ(Call("highscore_name", {Real(1)}), "null");
  Call("highscore_set_strings", {Text("Best"), none, Text("bye")});
  Call("highscore_clear", {});
  EXPECT_EQ(Call("highscore_name", {Real(10)}), "null");
  Call("highscore_set_strings", {Text("Best"), Text(""), Text("bye")});
  Call("highscore_clear", {});
  EXPECT_EQ(Call("highscore_name", {Real(10)}), "''");
  Call("splash_set_fullscreen", {Real(0.5)});
  EXPECT_FALSE(RunSplash_Settings().fullscreen);
  Call("splash_set_fullscreen", {Real(0.6)});
  EXPECT_TRUE(RunSplash_Settings().fullscreen);
  Call("show_image", {Text("missing.png"), Real(1), Real(10)});
  EXPECT_TRUE(RunSplash_Settings().fullscreen);
  EXPECT_FALSE(RunSplash_Settings().mainWindow);
}

TEST_F(InteractionRows, KeyMapAndJoysticksWithoutADevice) {
  Call("keyboard_set_map", {Real(65), Real(66)});
  EXPECT_EQ(Call("keyboard_get_map", {Real(65)}), "66");
  Call("keyboard_unset_map", {});
  EXPECT_EQ(Call("keyboard_get_map", {Real(65)}), "65");
  EXPECT_EQ(Call("keyboard_check", {Real(0)}), "1");
  EXPECT_EQ(Call("keyboard_check", {Real(1)}), "0");
  EXPECT_EQ(Call("mouse_check_button", {Real(4)}), "0");
  EXPECT_EQ(Call("joystick_exists", {Real(1)}), "0");
  EXPECT_EQ(Call("joystick_direction", {Real(1)}), "101");
  EXPECT_EQ(Call("joystick_name", {Real(1)}), "null");
  EXPECT_EQ(Call("joystick_xpos", {Real(2)}), "0");
  EXPECT_EQ(Call("joystick_pov", {Real(1)}), "-1");
  // Without a window the waits return at once.
  Call("keyboard_wait", {});
  Call("mouse_wait", {});
}

// Key and button arguments are rounded, halves to even; mouse_clear truncates before it looks for -1.
// Key 65 and button 2 of device 0 are held for every case.
TEST_F(InteractionRows, KeyAndButtonArgumentsRoundHalvesToEven) {
  const struct {
    const char* name;
    double arg;
    const char* answer;  // the row's result; "" for mouse_clear, which is read by the button left held
  } cases[] = {
      {"keyboard_check", 65.4, "1"},     {"keyboard_check", 64.5, "0"},    {"keyboard_check", 65.5, "0"},
      {"mouse_check_button", 2.4, "1"},  {"mouse_check_button", 2.5, "1"}, {"mouse_check_button", 0.5, "0"},
      {"mouse_check_button", -0.6, "1"}, {"mouse_clear", -1.5, ""},        {"mouse_clear", 1.5, ""},
  };
  for (const auto& c : cases) {
    IO_State().step.keyDown[65] = 1;
    IO_State().step.buttonDown[1] = 1;
    const std::string answer = Call(c.name, {Real(c.arg)});
    if (c.answer[0] != '\0') {
      EXPECT_EQ(answer, c.answer) << c.name << "(" << c.arg << ")";
    } else {
      EXPECT_FALSE(IO_ButtonDown(2, 0)) << c.name << "(" << c.arg << ")";
    }
  }
  IO_Clear();
}

// The rows that stand for a dialog leave no key behind that was held when they were called.
TEST_F(InteractionRows, DialogRowsClearTheInput) {
  const struct {
    const char* name;
    int32_t argc;
    bool clears;
  } cases[] = {
      {"get_open_filename", 2, true},     {"get_save_filename", 2, true}, {"get_open_filename_ext", 4, true},
      {"get_save_filename_ext", 4, true}, {"show_menu", 2, true},         {"get_color", 1, true},
      {"get_directory", 1, true},         {"message_alpha", 1, false},
  };
  for (const auto& c : cases) {
    IO_State().step.keyDown[70] = 1;
    std::vector<SValue> args;
    for (int32_t i = 0; i < c.argc; ++i) args.push_back(Text("x"));
    Call(c.name, args);
    EXPECT_EQ(IO_KeyDown(70), !c.clears) << c.name;
  }
  IO_Clear();
}

TEST_F(InteractionRows, UnsupportedRowsLogTheirExactLines) {
  struct Case {
    const char* name;
    int32_t argc;
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"show_info", 0, "show_info(str) not supported\n", "?"},
      {"load_info", 1, "load_info(str) not supported\n", "0"},
      {"show_message_ext", 4, "show_message_ext(str,but1,but2,but3) not impleneted\n", "1"},
      {"message_background", 1, "message_background(back) not impleneted\n", "?"},
      {"message_button", 1, "message_button(spr) not impleneted\n", "?"},
      {"message_alpha", 1, "message_alpha(alpha) not impleneted\n", "?"},
      {"message_text_font", 4, "message_text_font(name,size,color,style) not impleneted\n", "?"},
      {"message_button_font", 4, "message_button_font(name,size,color,style) not impleneted\n", "?"},
      {"message_input_font", 4, "message_input_font(name,size,color,style) not impleneted\n", "?"},
      {"message_mouse_color", 1, "message_mouse_color(col) not impleneted\n", "?"},
      {"message_input_color", 1, "message_input_color(col) not impleneted\n", "?"},
      {"message_position", 2, "message_position(x,y) not impleneted\n", "?"},
      {"message_size", 2, "message_size(w,h)not impleneted\n", "?"},
      {"message_caption", 2, "message_caption(show,str) not impleneted\n", "?"},
      {"show_menu", 2, "show_menu(str,default) not implemented.\n", "0"},
      {"show_menu_pos", 4, "show_menu_pos(X,Y,str,default) not implemented.\n", "0"},
      {"get_color", 1, "get_color(def) is not implemented\n", "0"},
      {"get_directory", 1, "get_directory(dname) not implemented.\n", "null"},
      {"get_directory_alt", 2, "get_directory_alt(capt,root) not implemented.\n", "null"},
      {"highscore_set_font", 3, "Function F_HighscoreSetFont has no implementation.\n\n", "?"},
  };
  for (const Case& c : cases) {
    std::vector<SValue> args;
    for (int32_t i = 0; i < c.argc; ++i) args.push_back(i == 0 ? Text("Arial") : Real(12));
    test::ScopedConsoleCapture console;
    EXPECT_EQ(Call(c.name, args), c.answer) << c.name;
    EXPECT_EQ(console.text, c.line) << c.name;
  }
}

// The file-name rows ask the desktop's chooser with their texts; a chosen file may then be used where
// it lies (open: read, save: write).
TEST_F(InteractionRows, FileNameRowsAskTheChooserWithTheirTexts) {
  platform::ScopedNullFileChooser scoped;
  platform::NullFileChooser& chooser = scoped.chooser;
  chooser.answer = {platform::FileChoiceOutcome::Chosen, "/home/p/slot.sav", ""};
  EXPECT_EQ(Call("get_open_filename", {Text("Saves|*.sav|All|*.*"), Text("a.sav")}), "'/home/p/slot.sav'");
  ASSERT_EQ(chooser.requests.size(), 1u);
  const platform::FileRequest& open = chooser.requests[0];
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.name, "a.sav");
  EXPECT_EQ(open.folder + "|" + open.title, "|");
  ASSERT_EQ(open.filters.size(), 2u);
  EXPECT_EQ(open.filters[0].name + ":" + open.filters[0].patterns.at(0), "Saves:*.sav");
  EXPECT_EQ(open.filters[1].name + ":" + open.filters[1].patterns.at(0), "All:*");
  EXPECT_TRUE(File_IsAllowed(FileAccessList::Read, "/home/p/slot.sav"));
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Write, "/home/p/slot.sav"));

  chooser.answer.path = "/home/p/new";  // typed without an extension: the first pattern's is added
  EXPECT_EQ(Call("get_save_filename_ext", {Text("Saves|*.sav"), Text("n"), Text("/home/p"), Text("Save it")}),
            "'/home/p/new.sav'");
  ASSERT_EQ(chooser.requests.size(), 2u);
  EXPECT_TRUE(chooser.requests[1].save);
  EXPECT_EQ(chooser.requests[1].folder + "|" + chooser.requests[1].title, "/home/p|Save it");
  EXPECT_TRUE(File_IsAllowed(FileAccessList::Write, "/home/p/new.sav"));

  // Arguments that are not all texts: the null string, and no dialog.
  EXPECT_EQ(Call("get_open_filename", {Real(1), Text("a")}), "null");
  EXPECT_EQ(Call("get_save_filename_ext", {Text("f"), Text("n"), Real(0), Text("t")}), "null");
  EXPECT_EQ(chooser.requests.size(), 2u);

  chooser.answer = {platform::FileChoiceOutcome::Cancelled, "", ""};
  EXPECT_EQ(Call("get_open_filename_ext", {Text("f"), Text("n"), Text("d"), Text("t")}), "null");
  // Where no chooser can be shown, each dialog answers as cancelled and the console is told once.
  chooser.answer = {platform::FileChoiceOutcome::Unavailable, "", "no session bus"};
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Call("get_open_filename", {Text("Saves|*.sav"), Text("a.sav")}), "null");
  EXPECT_EQ(Call("get_save_filename", {Text("Saves|*.sav"), Text("a.sav")}), "null");
  EXPECT_EQ(console.text, "No file chooser can be shown (no session bus): file dialogs answer as cancelled\n");
  File_ResetState();
}

}  // namespace
