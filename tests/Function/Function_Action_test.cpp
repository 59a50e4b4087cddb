// The drag-and-drop actions: their registration, their effects on instances of a running room under
// the relative flag, the questions they answer, and the web page they open through a real program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Process.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Base/Base_Random.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Object/Object_State.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "runner/Run/Run_Actions.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"
#include "runner/VM/VM_Exec.h"
#include "tests/Instance/Instance_TestSupport.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/WaitSupport.h"

namespace {

using insttest::InstanceTest;
using Table = std::vector<std::pair<std::string, int32_t>>;

constexpr const char* kExpected = R"(
action_path_old 3 action_set_sprite 2 action_draw_font 1 action_draw_font_old 6 action_fill_color 1
action_fill_colour 1 action_line_color 1 action_line_colour 1 action_highscore 0 action_set_relative 1
action_move 2 action_set_motion 2 action_set_hspeed 1 action_set_vspeed 1 action_set_gravity 2
action_set_friction 1 action_move_point 3 action_move_to 2 action_move_start 0 action_move_random 2
action_snap 2 action_wrap 1 action_reverse_xdir 0 action_reverse_ydir 0 action_move_contact 3
action_bounce 2 action_path 4 action_path_end 0 action_path_position 1 action_path_speed 1
action_linear_step 4 action_potential_step 4 action_kill_object 0 action_create_object 3
action_create_object_motion 5 action_create_object_random 6 action_change_object 2 action_kill_position 2
action_sprite_set 3 action_sprite_transform 4 action_sprite_color 2 action_sprite_colour 2
action_sound 2 action_end_sound 1 action_if_sound 1 action_another_room 2 action_current_room 1
action_previous_room 1 action_next_room 1 action_if_previous_room 0 action_if_next_room 0
action_set_alarm 2 action_sleep 2 action_set_timeline 2 action_set_timeline_position 1
action_set_timeline_speed 1 action_timeline_set 4 action_timeline_start 0 action_timeline_pause 0
action_timeline_stop 0 action_message 1 action_show_info 0 action_show_video 3 action_end_game 0
action_restart_game 0 action_save_game 1 action_load_game 1 action_replace_sprite 3
action_replace_sound 2 action_replace_background 2 action_if_empty 3 action_if_collision 3 action_if 1
action_if_number 3 action_if_object 3 action_if_question 1 action_if_dice 1 action_if_mouse 1
action_if_aligned 2 action_execute_script 6 action_inherited 0 action_if_variable 3
action_draw_variable 3 action_set_score 1 action_if_score 2 action_draw_score 3
action_highscore_show 11 action_highscore_clear 0 action_set_life 1 action_if_life 2 action_draw_life 3
action_draw_life_images 3 action_set_health 1 action_if_health 2 action_draw_health 6
action_set_caption 6 action_partsyst_create 1 action_partsyst_destroy 0 action_partsyst_clear 0
action_parttype_create_old 6 action_parttype_create 6 action_parttype_color 6 action_parttype_colour 6
action_parttype_life 3 action_parttype_speed 6 action_parttype_gravity 3 action_parttype_secondary 5
action_partemit_create 6 action_partemit_destroy 1 action_partemit_burst 3 action_partemit_stream 3
action_cd_play 2 action_cd_stop 0 action_cd_pause 0 action_cd_resume 0 action_cd_present 0
action_cd_playing 0 action_set_cursor 2 action_webpage 1 action_draw_sprite 4
action_draw_background 4 action_draw_text 3 action_draw_text_transformed 6 action_draw_rectangle 5
action_draw_gradient_hor 6 action_draw_gradient_vert 6 action_draw_ellipse 5
action_draw_ellipse_gradient 6 action_draw_line 4 action_draw_arrow 5 action_color 1 action_colour 1
action_font 2 action_fullscreen 1 action_snapshot 1 action_effect 6
)";

TEST(ActionRegistration, RegistersTheGroupInOrder) {
  Table expected;
  std::istringstream in(kExpected);
  std::string name;
  int32_t count = 0;
  while (in >> name >> count) expected.emplace_back(name, count);
  ASSERT_EQ(expected.size(), 136u);
  Function_Finalize();
  InitActionFunctions();
  Table registered;
  for (int32_t i = 0; i < CodeFunction_Count(); ++i) {
    registered.emplace_back(CodeFunction_GetEntry(i).name, CodeFunction_GetEntry(i).argCount);
  }
  Function_Finalize();
  EXPECT_EQ(registered, expected);
}

SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}
SValue Text(const char* s) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, s);
  return v;
}

class ActionRows : public InstanceTest {
 protected:
  void SetUp() override {
    // The table earlier tests left is let go before the fixture counts the blocks in use.
    Function_Finalize();
    InstanceTest::SetUp();
    InitActionFunctions();
    Make(0, -1, {{7, 6, objtest::kCode0}, {7, 9, objtest::kCode1}});
    Make(5);
    Room_SetInstanceIdCounter(100000);
    first = Room_Add();
    second = Room_Add();
    const int32_t order[] = {first, second};
    RoomOrder_Read(order, 2);
    Room_Start(first, false);
    ASSERT_NE(Room_Current(), nullptr);
    Core_State().newRoom = ROOM_CODE_NONE;
    self = Room_Current()->CreateInstance(100, 50, 0);
    ASSERT_NE(self, nullptr);
    Run_State().game.runScore = 0;
    Run_State().game.runLives = 3;
    Run_State().game.runHealth = 100;
  }
  void TearDown() override {
    Room_FreeAll();
    Function_Finalize();
    Core_State().newRoom = ROOM_CODE_NONE;
    Object_State().argumentRelative = false;
    InstanceTest::TearDown();
  }
  // The result as a real (-99 when the row left it undefined).
  double Call(const char* name, std::vector<SValue> args) {
    return calltest::CallBuiltinReal(name, std::move(args), self);
  }
  int32_t first = -1, second = -1;
  CInstance* self = nullptr;
};

TEST_F(ActionRows, MotionRowsAbsoluteAndRelative) {
  struct Case {
    const char* name;
    std::vector<double> args;
    bool relative;
    float CInstance::*field;
    float before, expected;
  };
  const Case cases[] = {
      {"action_move_to", {10, 0}, true, &CInstance::x, 100, 110},
      {"action_move_to", {10, 0}, false, &CInstance::x, 100, 10},
      {"action_set_hspeed", {2}, true, &CInstance::hspeed, 3, 5},
      {"action_set_vspeed", {-2}, false, &CInstance::vspeed, 3, -2},
      {"action_set_friction", {0.5}, true, &CInstance::friction, 0.25, 0.75},
      {"action_path_position", {0.75}, true, &CInstance::path_position, 0.5, 1.0},  // clamped
      {"action_path_speed", {2}, true, &CInstance::path_speed, 1, 3},
      {"action_set_timeline_position", {2.5}, true, &CInstance::timeline_position, 1, 3},  // rounded to even
      {"action_set_timeline_speed", {2}, false, &CInstance::timeline_speed, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    self->*c.field = c.before;
    Object_State().argumentRelative = c.relative;
    std::vector<SValue> args;
    for (double d : c.args) args.push_back(Real(d));
    Call(c.name, args);
    EXPECT_FLOAT_EQ(self->*c.field, c.expected);
  }
}

TEST_F(ActionRows, MovePatternAndRelativeFlag) {
  self->SetSpeed(4);
  self->SetDirection(90);
  Call("action_move", {Text("000010000"), Real(7)});  // the middle only: stops
  EXPECT_EQ(self->speed, 0);
  self->SetSpeed(4);
  Call("action_move", {Text("000000000"), Real(7)});  // nothing, not even the speed
  EXPECT_EQ(self->speed, 4);
  Call("action_move", {Text("00100"), Real(7)});
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Wrong argument to action_move()."), std::string::npos);
  // Each single '1' of the pad gives its direction.
  const float directions[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
  for (int k = 0; k < 9; ++k) {
    if (k == 4) continue;
    std::string pattern(9, '0');
    pattern[k] = '1';
    Call("action_move", {Text(pattern.c_str()), Real(3)});
    EXPECT_FLOAT_EQ(self->direction, directions[k]) << pattern;
    EXPECT_FLOAT_EQ(self->speed, 3);
  }
  Call("action_set_relative", {Real(0.5)});
  EXPECT_TRUE(RunAction_Relative());
  Call("action_set_relative", {Real(0.49)});
  EXPECT_FALSE(RunAction_Relative());
}

TEST_F(ActionRows, MoveRandomStaysInTheRoomOnTheGrid) {
  Random_SetSeed(12345);
  for (int i = 0; i < 50; ++i) {
    Call("action_move_random", {Real(32), Real(16.4)});  // snaps rounded
    EXPECT_GE(self->x, 0);
    EXPECT_LT(self->x, Room_Current()->width);
    EXPECT_GE(self->y, 0);
    EXPECT_LT(self->y, Room_Current()->height);
    EXPECT_EQ(std::fmod(self->x, 32.0f), 0.0f);
    EXPECT_EQ(std::fmod(self->y, 16.0f), 0.0f);
  }
  // The same seed gives the same place.
  Random_SetSeed(7);
  Call("action_move_random", {Real(0), Real(0)});
  const float x = self->x, y = self->y;
  Random_SetSeed(7);
  Call("action_move_random", {Real(0), Real(0)});
  EXPECT_EQ(self->x, x);
  EXPECT_EQ(self->y, y);
}

TEST_F(ActionRows, SpriteTransformMirror) {
  struct Case {
    double mirror;
    float xs, ys;
  };
  for (const Case& c : {Case{0, 2, 3}, Case{1, -2, 3}, Case{2, 2, -3}, Case{3, -2, -3}, Case{1.5, 2, 3}}) {
    Call("action_sprite_transform", {Real(2), Real(3), Real(45), Real(c.mirror)});
    EXPECT_FLOAT_EQ(self->image_xscale, c.xs) << c.mirror;
    EXPECT_FLOAT_EQ(self->image_yscale, c.ys) << c.mirror;
    EXPECT_FLOAT_EQ(self->image_angle, 45);
  }
}

TEST_F(ActionRows, AlarmsAndTimelines) {
  Object_State().argumentRelative = true;
  Call("action_set_alarm", {Real(10), Real(0)});  // alarm at -1: set, not added
  EXPECT_EQ(self->alarm[0], 10);
  self->alarm[0] = 5;
  Call("action_set_alarm", {Real(10), Real(0)});
  EXPECT_EQ(self->alarm[0], 15);
  Call("action_set_alarm", {Real(10), Real(12)});  // outside 0..11: ignored
  Object_State().argumentRelative = false;
  Call("action_timeline_set", {Real(4), Real(7), Real(1), Real(1)});
  EXPECT_EQ(self->timeline_index, 4);
  EXPECT_EQ(self->timeline_position, 7);
  EXPECT_EQ(self->timeline_running, 0);  // start 1 means do not start
  EXPECT_EQ(self->timeline_loop, 1);
  Call("action_timeline_start", {});
  EXPECT_EQ(self->timeline_running, 1);
  Call("action_timeline_stop", {});
  EXPECT_EQ(self->timeline_running, 0);
  EXPECT_EQ(self->timeline_position, 0);
}

TEST_F(ActionRows, CreateKillAndCount) {
  Object_State().argumentRelative = true;
  Call("action_create_object", {Real(5.9), Real(10), Real(20)});  // truncated to 5, relative
  ASSERT_EQ(m_host.errorBoxes.size(), 0u);
  EXPECT_EQ(Call("action_if_number", {Real(5), Real(1), Real(0)}), 1);
  EXPECT_EQ(Call("action_if_number", {Real(5), Real(2), Real(1)}), 1);  // 1 < 2
  EXPECT_EQ(Call("action_if_number", {Real(5), Real(1), Real(2)}), 0);
  Call("action_create_object", {Real(42), Real(0), Real(0)});
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Creating instance for non-existing object: 42"), std::string::npos);
  for (int i = 0; i < 10; ++i)
    Call("action_create_object_random", {Real(-1), Real(-1), Real(5), Real(-1), Real(0), Real(0)});
  EXPECT_EQ(Call("action_if_number", {Real(5), Real(11), Real(0)}), 1);
  Call("action_create_object_random", {Real(-1), Real(-1), Real(-1), Real(-1), Real(0), Real(0)});  // nothing
  EXPECT_EQ(m_host.errorBoxes.size(), 1u);
  int found = 0;
  for (CInstance* i = Room_Current()->active.head; i != nullptr; i = i->next) {
    if (i->object_index == 5 && i->x == 110 && i->y == 70) ++found;
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Call("action_kill_object", {}), 0);
  EXPECT_NE(self->marked_for_removal, 0);
}

TEST_F(ActionRows, LivesHealthAndScore) {
  Call("action_set_life", {Real(0)});
  Call("action_set_life", {Real(0)});  // already at 0: no second event
  Call("action_set_health", {Real(-1)});
  EXPECT_EQ(objtest::Functions(), (std::vector<int>{0, 1}));
  Object_State().argumentRelative = true;
  Call("action_set_score", {Real(10.5)});  // rounded to even
  Call("action_set_score", {Real(5)});
  EXPECT_EQ(Run_State().game.runScore, 15);
  EXPECT_EQ(Call("action_if_score", {Real(15), Real(0)}), 1);
  EXPECT_EQ(Call("action_if_score", {Real(16), Real(1)}), 1);
  EXPECT_EQ(Call("action_if_score", {Real(16), Real(2)}), 0);
  EXPECT_EQ(Call("action_if_health", {Real(-0.5), Real(1)}), 1);
  Call("action_set_caption", {Real(1), Text("Points: "), Real(0.4), Real(0), Real(1), Text("HP")});
  EXPECT_TRUE(Run_State().game.showScore);
  EXPECT_STREQ(Run_State().game.captionScore, "Points: ");
  EXPECT_FALSE(Run_State().game.showLives);
  EXPECT_EQ(Run_State().game.captionLives, nullptr);
  EXPECT_TRUE(Run_State().game.captionChanged);
  uint32_t bar[3];
  RunAction_HealthBarColours(0, bar);
  EXPECT_EQ(bar[1], 65535u);
  RunAction_HealthBarColours(14, bar);
  EXPECT_EQ(bar[0], 65535u);
  EXPECT_EQ(bar[2], 65535u);
  RunAction_SetCaption(true, nullptr, false, nullptr, false, nullptr);  // the copies are released
}

TEST_F(ActionRows, Questions) {
  self->x = 64.0004f;
  EXPECT_EQ(Call("action_if_aligned", {Real(32), Real(0)}), 1);
  self->x = 64.002f;
  EXPECT_EQ(Call("action_if_aligned", {Real(32), Real(0)}), 0);
  EXPECT_EQ(Call("action_if_variable", {Text("abc"), Text("abd"), Real(1)}), 1);
  EXPECT_EQ(Call("action_if_variable", {Text("abd"), Text("abc"), Real(4)}), 1);
  EXPECT_EQ(Call("action_if_variable", {Text("\xC3"), Text("a"), Real(2)}), 1);  // unsigned bytes
  EXPECT_EQ(Call("action_if_variable", {Real(3), Real(3), Real(3)}), 1);
  EXPECT_EQ(Call("action_if_variable", {Text("abc"), Real(3), Real(0)}), 0);
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Cannot compare arguments."), std::string::npos);
  EXPECT_EQ(Call("action_if", {Real(0.25)}), 0.25);
  EXPECT_EQ(Call("action_if_dice", {Real(1)}), 1);
  EXPECT_EQ(Call("action_if_previous_room", {}), 0);
  EXPECT_EQ(Call("action_if_next_room", {}), 1);
  EXPECT_EQ(Call("action_if_empty", {Real(0), Real(0), Real(1)}), 1);
  EXPECT_EQ(Call("action_if_collision", {Real(0), Real(0), Real(0)}), 0);
  EXPECT_EQ(Call("action_cd_present", {}), 0);
  Call("action_another_room", {Real(1), Real(7)});  // the transition is ignored
  EXPECT_EQ(Core_State().newRoom, second);
  Call("action_end_game", {});
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_END_GAME);
}

TEST_F(ActionRows, ReplacingAMissingResourceIsReported) {
  Call("action_replace_sprite", {Real(77), Text("a.png"), Real(1)});
  Call("action_replace_background", {Real(77), Text("a.png")});
  ASSERT_EQ(m_host.errorBoxes.size(), 2u);
  for (const std::string& e : m_host.errorBoxes) {
    EXPECT_NE(e.find("Trying to replace non-existing resource."), std::string::npos);
  }
}

// Records what the dialogs were asked and answers questions with Yes.
class RecordingDialogs final : public IDialogProvider {
 public:
  void Open(const SDialogView&) override {}
  void Message(const char* caption, const char* text) override { seen.push_back(std::string(caption) + "|" + text); }
  bool Question(const char* caption, const char* text) override {
    seen.push_back(std::string(caption) + "|" + text);
    return true;
  }
  bool Input(const char*, const char*, const char*, std::string*) override { return false; }
  std::vector<std::string> seen;
};

TEST_F(ActionRows, MessagesAndQuestionsGoToTheDialogs) {
  RecordingDialogs dialogs;
  IDialogProvider* before = Run_DialogSetProvider(&dialogs);
  Run_DialogSetCaption("Game");
  EXPECT_EQ(Call("action_message", {Text("one#two\\#three")}), 1);
  EXPECT_EQ(Call("action_message", {Real(3)}), 1);
  EXPECT_EQ(Call("action_if_question", {Text("sure#really?")}), 1);
  Run_DialogSetProvider(before);
  ASSERT_EQ(dialogs.seen.size(), 3u);
  EXPECT_EQ(dialogs.seen[0], "Game|one\rtwo#three");  // "\\#" stands for a plain #
  EXPECT_EQ(dialogs.seen[1], "Game|3.000000e+00");
  EXPECT_EQ(dialogs.seen[2], "|sure\rreally?");  // the question has an empty caption
  EXPECT_STREQ(Run_DialogCaption(), "Game");
  EXPECT_EQ(Call("action_if_question", {Text("headless")}), 0);  // the headless policy answers No
}

TEST(ActionFullscreen, KindsSetOrToggle) {
  Display_SetFullscreen(false);
  Action_Fullscreen(1);
  Action_Fullscreen(1);
  EXPECT_FALSE(Display_GetFullscreen());
  Action_Fullscreen(0);
  EXPECT_TRUE(Display_GetFullscreen());
  Action_Fullscreen(2);
  EXPECT_TRUE(Display_GetFullscreen());
  Action_Fullscreen(7);
  EXPECT_FALSE(Display_GetFullscreen());
}

// Asked to redraw, the sleep shows the frame drawn so far before it waits and goes on in a new one.
TEST(ActionSleep, RedrawPresentsTheFrameBeforeTheWait) {
  Function_Finalize();
  InitActionFunctions();
  platform::gfx::RecordingDevice device;
  test::Graphics_Begin(&device, 64, 48);
  const struct {
    double redraw;
    size_t presents;
  } cases[] = {{1, 1}, {0.4, 0}};
  for (const auto& c : cases) {
    device.ClearLog();
    SValue result = calltest::CallBuiltin("action_sleep", {Real(0), Real(c.redraw)});
    Value_Free(&result);
    EXPECT_EQ(device.Count(platform::gfx::RecOp::Present), c.presents) << c.redraw;
    EXPECT_EQ(Graphics_GetSceneDepth(), 1) << c.redraw;
  }
  test::Graphics_End();
  Function_Finalize();
}

// The health bar's back is drawn from a fifth argument of 0.5 up, not only from the rounded index 1.
TEST(ActionDrawHealth, TheBackIsDrawnFromAHalfUp) {
  Function_Finalize();
  InitActionFunctions();
  platform::gfx::RecordingDevice device;
  test::Graphics_Begin(&device, 64, 48);
  const auto vertices = [&](double back) {
    device.ClearLog();
    SValue result =
        calltest::CallBuiltin("action_draw_health", {Real(0), Real(0), Real(20), Real(4), Real(back), Real(0)});
    Value_Free(&result);
    GR_Batch_Flush();
    size_t n = 0;
    for (const platform::gfx::RecDraw& d : device.draws) n += d.vertices.size();
    return n;
  };
  EXPECT_EQ(vertices(0.5), vertices(1));
  EXPECT_GT(vertices(0.5), vertices(0.4));
  test::Graphics_End();
  Function_Finalize();
}

// A fake xdg-open first on PATH writes its arguments, one a line, to a file.
class ActionWebpage : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/action_webpage_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    m_log = m_dir + "/args";
    const std::string script = m_dir + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << m_log << ".tmp'\nmv '"
                          << m_log << ".tmp' '" << m_log << "'\n";
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    m_oldPath = path != nullptr ? path : "";
    setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", m_oldPath.c_str(), 1);
    std::system(("rm -rf '" + m_dir + "'").c_str());
  }
  // What the fake was handed, once it has finished ("" when it never did).
  std::string Recorded() {
    std::string text;
    test::WaitFor([&] {
      std::ifstream in(m_log);
      if (in) text.assign(std::istreambuf_iterator<char>(in), {});
      return static_cast<bool>(in);
    });
    return text;
  }
  std::string m_dir, m_log, m_oldPath;
};

TEST_F(ActionWebpage, OpensWebAddressesAsOneArgument) {
  for (const char* address : {"https://example.com/a?b=1;touch /tmp/x&c=$(id)", "HTTP://Example.com/"}) {
    std::remove(m_log.c_str());
    EXPECT_TRUE(RunAction_Webpage(address)) << address;
    EXPECT_EQ(Recorded(), std::string(address) + "\n");
  }
}

// Records what would have been started and starts nothing.
struct RecordingLauncher final : platform::IProcessLauncher {
  int64_t Start(const std::vector<std::string>& argv, const std::string&) override {
    started.push_back(argv);
    return static_cast<int64_t>(started.size());
  }
  bool Running(int64_t) override { return false; }
  std::vector<std::vector<std::string>> started;
};

TEST_F(ActionWebpage, RefusesOtherSchemes) {
  test::ScopedTestHost host;
  RecordingLauncher launcher;
  platform::IProcessLauncher* previous = platform::ProcessLauncher_Set(&launcher);
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "; xdg-open http://a", "/usr/bin/id"}) {
    EXPECT_FALSE(RunAction_Webpage(bad)) << bad;
  }
  EXPECT_FALSE(RunAction_Webpage(nullptr));
  platform::ProcessLauncher_Set(previous);
  EXPECT_EQ(host.errorBoxes.size(), 5u);
  for (const std::string& e : host.errorBoxes) EXPECT_NE(e.find("Failed to open the webpage."), std::string::npos);
  EXPECT_TRUE(launcher.started.empty()) << "nothing is started";
  EXPECT_FALSE(std::ifstream(m_log).good()) << "nor the handler run another way";
}

}  // namespace
