// The per-step input tables fed through the window layer's recorders and the latch: what a step sees
// of keys, characters, buttons and the wheel, the key map, io_clear, focus loss and the pointer the
// game placed while the focus is away.
#include <gtest/gtest.h>

#include <string>

#include "platform/Input.h"
#include "platform/null/NullWindow.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"
#include "runner/Run/Run_Events.h"

namespace {

class IOInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO_Reset();
    IO_Init();
    IO_StartFrame();  // past the first latch, which restores the raw state from the step's
  }
  void TearDown() override { IO_Reset(); }

  struct KeyState {
    bool down, pressed, released;
    bool operator==(const KeyState&) const = default;
  };
  static KeyState Key(int32_t k) { return {IO_KeyDown(k), IO_KeyPressed(k), IO_KeyReleased(k)}; }
  static KeyState Button(int32_t b) { return {IO_ButtonDown(b, 0), IO_ButtonPressed(b, 0), IO_ButtonReleased(b, 0)}; }
};

TEST_F(IOInputTest, KeyTablesFollowPressesHoldsAndReleasesAcrossSteps) {
  // Each row: what happens between two steps, then what the step sees of key 65.
  struct Row {
    const char* between;
    KeyState seen;
  };
  const Row rows[] = {
      {"down", {true, true, false}}, {"repeat", {true, false, false}},  // auto-repeat holds but never presses again
      {"", {true, false, false}},    {"up", {false, false, true}},
      {"", {false, false, false}},   {"down up", {false, true, true}},  // pressed and released on one step, never held
      {"", {false, false, false}},
  };
  for (const Row& row : rows) {
    const std::string between = row.between;
    for (size_t at = 0; at < between.size();) {
      const size_t end = between.find(' ', at) == std::string::npos ? between.size() : between.find(' ', at);
      const std::string what = between.substr(at, end - at);
      if (what == "down") IO_RawKeyDown(65, false);
      if (what == "repeat") IO_RawKeyDown(65, true);
      if (what == "up") IO_RawKeyUp(65);
      at = end + 1;
    }
    IO_StartFrame();
    EXPECT_EQ(Key(65), row.seen) << "after \"" << row.between << "\"";
  }
}

TEST_F(IOInputTest, CurrentKeyFallsBackToAKeyStillHeld) {
  IO_RawKeyDown(65, false);
  IO_RawKeyDown(66, false);
  IO_StartFrame();
  EXPECT_EQ(IO_GetCurrentKey(), 66);
  EXPECT_EQ(IO_GetLastKey(), 66);
  IO_RawKeyUp(66);
  IO_StartFrame();
  EXPECT_EQ(IO_GetCurrentKey(), 65);
  IO_RawKeyUp(65);
  IO_StartFrame();
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  EXPECT_EQ(IO_GetLastKey(), 66);
}

TEST_F(IOInputTest, KeyMapRedirectsAndDropsCodesOutsideTheTables) {
  EXPECT_EQ(IO_GetKeyMap(300), 300);
  EXPECT_EQ(IO_GetKeyMap(-5), -5);
  EXPECT_EQ(IO_GetKeyMap(70), 70);
  IO_SetKeyMap(65, 37);   // A acts as Left
  IO_SetKeyMap(66, 300);  // B goes nowhere
  IO_RawKeyDown(65, false);
  IO_RawKeyDown(66, false);
  IO_RawKeyDown(-1, false);
  IO_StartFrame();
  EXPECT_TRUE(IO_KeyDown(37));
  EXPECT_FALSE(IO_KeyDown(65));
  EXPECT_FALSE(IO_KeyDown(66));
  EXPECT_EQ(IO_GetLastKey(), 37);
  IO_ResetKeyMap();
  EXPECT_EQ(IO_GetKeyMap(65), 65);
  EXPECT_EQ(IO_GetKeyMap(66), 66);
}

TEST_F(IOInputTest, ClearForgetsKeysTextAndDeviceZeroOnlyAtOnceAndInTheRawState) {
  IO_RawKeyDown(65, false);
  IO_RawChar(u'x');
  IO_RawMouseDown(1, 5, 5);
  IO_RawWheel(120);
  IO_State().step.buttonDown[3 + 1] = 1;  // device 1, button 2 (as a playback file leaves it)
  IO_State().step.currentButton[1] = 2;
  IO_StartFrame();
  ASSERT_TRUE(IO_KeyPressed(65));
  IO_RawKeyDown(66, false);  // arrives before the clear, must not reach the next step either

  IO_Clear();
  EXPECT_EQ(Key(65), (KeyState{false, false, false}));
  EXPECT_EQ(Button(1), (KeyState{false, false, false}));
  EXPECT_FALSE(IO_WheelUp(0));
  EXPECT_STREQ(IO_GetKeyboardString(), "");
  EXPECT_EQ(IO_GetLastChar(), 0u);
  EXPECT_EQ(IO_GetLastKey(), 0);
  EXPECT_EQ(IO_GetButton(0), 0);
  EXPECT_TRUE(IO_ButtonDown(2, 1));
  EXPECT_EQ(IO_GetButton(1), 2);

  IO_StartFrame();
  EXPECT_EQ(Key(66), (KeyState{false, false, false}));
  EXPECT_EQ(Key(65), (KeyState{false, false, false}));
  EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(IOInputTest, ClearKeyAndClearButtonReachTheRawTables) {
  IO_RawKeyDown(65, false);
  IO_RawMouseDown(2, 0, 0);
  IO_StartFrame();
  IO_ClearKey(65);
  IO_ClearButton(2, 0);
  EXPECT_EQ(Key(65), (KeyState{false, false, false}));
  EXPECT_EQ(Button(2), (KeyState{false, false, false}));
  IO_StartFrame();  // still held in the window, but cleared until pressed again
  EXPECT_FALSE(IO_KeyDown(65));
  EXPECT_FALSE(IO_ButtonDown(2, 0));
}

TEST_F(IOInputTest, TypedCharactersBuildTheKeyboardString) {
  for (char16_t c : {u'h', u'\t', u'i', u'\r', u'\u0100', u'\u00e9'}) IO_RawChar(c);
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "hi\xc4\x80\xc3\xa9");  // tab and return are not text
  EXPECT_EQ(IO_GetKeyboardStringLength(), 4);
  EXPECT_EQ(IO_GetLastChar(), 0xE9u);
  IO_RawChar(8);
  IO_RawChar(8);
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "hi");
  EXPECT_EQ(IO_GetLastChar(), 8u);
  for (int i = 0; i < 5; ++i) IO_RawChar(8);  // backspace on an empty string leaves it empty
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "");
  // A character above U+FFFF arrives as a pair and is removed as one.
  IO_RawChar(u'a');
  IO_RawChar(0xD83D);
  IO_RawChar(0xDE00);
  IO_RawChar(8);
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "a");
}

TEST_F(IOInputTest, ScriptSetStringIsCutAt1024AndTypingContinuesFromIt) {
  IO_SetKeyboardString(std::string(2000, 'q').c_str());
  EXPECT_EQ(IO_GetKeyboardStringLength(), 1024);
  EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'q'));
  IO_SetKeyboardString("caf\xc3\xa9");
  EXPECT_EQ(IO_GetKeyboardStringLength(), 4);
  IO_RawChar(u'!');
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "caf\xc3\xa9!");
  IO_SetKeyboardString(nullptr);
  EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(IOInputTest, FullRawStringRestartsReadableFromTheLastCharacterWhateverArrives) {
  // The restart comes before the unit is handled, for text, backspace and control units alike.
  const struct {
    char16_t unit;
    const char* text;
  } rows[] = {{u'c', "bc"}, {8, ""}, {u'\t', "b"}};
  for (const auto& row : rows) {
    IO_SetKeyboardString("");
    IO_StartFrame();
    for (int i = 0; i < 1022; ++i) IO_RawChar(u'a');
    IO_RawChar(u'b');  // the 1023rd
    IO_RawChar(row.unit);
    IO_StartFrame();
    EXPECT_STREQ(IO_GetKeyboardString(), row.text) << int(row.unit);
    EXPECT_EQ(IO_GetKeyboardStringLength(), static_cast<int32_t>(std::string(row.text).size())) << int(row.unit);
  }
}

// The first step puts what the create events set back into the window layer's copy before it latches:
// the typed text, the keys, the current and last key and button survive it, and what the window
// gathered meanwhile gives way, all but the pointer's position. Later steps latch the window's copy.
TEST_F(IOInputTest, WhatScriptsSetBeforeTheFirstStepSurvivesTheFirstLatch) {
  IO_Reset();
  IO_Init();
  IO_SetKeyboardString("name");
  IO_State().step.keyDown[70] = 1;  // as a script's create event could leave it
  IO_SetCurrentKey(70);
  IO_SetButton(2, 0);
  IO_SetLastButton(3, 0);
  IO_RawKeyDown(65, false);
  IO_RawMouseMove(7, 8);
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "name");
  EXPECT_EQ(Key(70), (KeyState{true, false, false}));
  EXPECT_EQ(Key(65), (KeyState{false, false, false}));
  EXPECT_EQ(IO_GetCurrentKey(), 70);
  EXPECT_EQ(IO_GetButton(0), 2);
  EXPECT_EQ(IO_GetLastButton(0), 3);
  EXPECT_EQ(IO_GetWindowMouseX(), 7);
  EXPECT_EQ(IO_GetWindowMouseY(), 8);
  IO_RawKeyDown(66, false);
  IO_StartFrame();
  EXPECT_EQ(IO_GetCurrentKey(), 66);
  EXPECT_EQ(Key(66), (KeyState{true, true, false}));
}

TEST_F(IOInputTest, MouseButtonsWheelAndPositions) {
  IO_RawMouseMove(12, 34);
  IO_RawMouseDown(2, 12, 34);
  EXPECT_EQ(IO_RawWheel(0), 1);  // not a turn, not consumed
  EXPECT_EQ(IO_RawWheel(-120), 0);
  IO_StartFrame();
  EXPECT_EQ(Button(2), (KeyState{true, true, false}));
  EXPECT_EQ(IO_GetButton(0), 2);
  EXPECT_EQ(IO_GetLastButton(0), 2);
  EXPECT_TRUE(IO_WheelDown(0));
  EXPECT_FALSE(IO_WheelUp(0));
  EXPECT_EQ(IO_GetWindowMouseX(), 12);
  EXPECT_EQ(IO_GetWindowMouseY(), 34);
  IO_RawMouseUp(2, 12, 34);
  IO_StartFrame();
  EXPECT_EQ(Button(2), (KeyState{false, false, true}));
  EXPECT_EQ(IO_GetButton(0), 0);
  EXPECT_EQ(IO_GetLastButton(0), 2);
  EXPECT_FALSE(IO_WheelDown(0));
  // A click whose down and up fall between two steps still reads as pressed.
  IO_RawMouseDown(1, 0, 0);
  IO_RawMouseUp(1, 0, 0);
  IO_StartFrame();
  EXPECT_EQ(Button(1), (KeyState{false, true, true}));
}

// Before the pointer first moves, the step reads where it rests when input starts, outside the
// client area too.
TEST_F(IOInputTest, TheFirstStepReadsThePointerWhereItRests) {
  platform::ScopedNullWindow null;
  ASSERT_TRUE(null.window.Create(640, 480, "pointer"));
  int32_t wx = 0, wy = 0;
  null.window.GetPosition(&wx, &wy);
  const std::pair<int32_t, int32_t> rests[] = {{320, 240}, {0, 0}, {-30, 700}};
  for (const auto& [x, y] : rests) {
    IO_Reset();
    null.window.mouseX = wx + x;
    null.window.mouseY = wy + y;
    IO_Init();
    IO_StartFrame();
    EXPECT_EQ(IO_GetWindowMouseX(), x);
    EXPECT_EQ(IO_GetWindowMouseY(), y);
  }
}

TEST_F(IOInputTest, LosingFocusReleasesEverythingHeld) {
  platform::InputSink().KeyDown(16, false);
  platform::InputSink().KeyDown(160, false);
  platform::InputSink().KeyDown(65, false);
  platform::InputSink().MouseDown(1, 3, 4);
  IO_StartFrame();
  ASSERT_TRUE(IO_KeyDown(160));
  platform::InputSink().FocusLost();
  IO_StartFrame();
  for (int32_t k : {16, 160, 65}) EXPECT_EQ(Key(k), (KeyState{false, false, true})) << k;
  EXPECT_EQ(Button(1), (KeyState{false, false, true}));
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  IO_StartFrame();
  for (int32_t k : {16, 160, 65}) EXPECT_EQ(Key(k), (KeyState{false, false, false})) << k;
}

// A game that keeps the pointer at one place (mouse look) reads that place while another program has
// the focus, whatever the pointer does meanwhile, and finds it put back there when the focus returns.
// A game that never placed it reads the pointer as it is.
TEST_F(IOInputTest, APointerTheGamePlacedIsNotReadWhileTheFocusIsAway) {
  platform::ScopedNullWindow null;
  ASSERT_TRUE(null.window.Create(480, 272, "pointer"));
  int32_t wx = 0, wy = 0;
  null.window.GetPosition(&wx, &wy);
  // Never placed: the pointer is read where it goes.
  null.window.LoseFocus();
  null.window.MovePointer(10, 20);
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 10);
  null.window.GainFocus(300, 30);
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 300);
  EXPECT_EQ(null.window.mouseX, wx + 300) << "a pointer the game never placed stays where the user put it";

  // Placed at the centre, then moved 30 to the left by the user: read where it is.
  IO_RawPointerPlaced(240, 136);
  null.window.MovePointer(210, 136);
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 210);
  null.window.LoseFocus();
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 240);
  EXPECT_EQ(IO_GetWindowMouseY(), 136);
  null.window.MovePointer(5, 260);
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 240);
  EXPECT_EQ(IO_GetWindowMouseY(), 136);
  null.window.GainFocus(400, 30);
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 240);
  EXPECT_EQ(IO_GetWindowMouseY(), 136);
  EXPECT_EQ(null.window.mouseX, wx + 240);
  EXPECT_EQ(null.window.mouseY, wy + 136);
  // Back in the game's hands: motion counts again.
  null.window.MovePointer(250, 136);
  IO_StartFrame();
  EXPECT_EQ(IO_GetWindowMouseX(), 250);
}

TEST_F(IOInputTest, OutOfRangeReadsAreZeroAndWritesDoNothing) {
  IO_SetCurrentKey(256);
  IO_SetCurrentKey(-1);
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  IO_SetCurrentKey(255);
  EXPECT_EQ(IO_GetCurrentKey(), 255);
  IO_SetButton(4, 0);
  IO_SetButton(1, 10);
  IO_SetLastButton(0, 0);
  EXPECT_EQ(IO_GetButton(0), 0);
  EXPECT_EQ(IO_GetLastButton(0), 0);
  IO_SetButton(3, 9);
  EXPECT_EQ(IO_GetButton(9), 3);
  EXPECT_EQ(IO_GetButton(10), 0);
  EXPECT_EQ(IO_GetButton(-1), 0);
  for (int32_t k : {-1, 256, 100000}) {
    EXPECT_FALSE(IO_KeyDown(k));
    EXPECT_FALSE(IO_KeyPressed(k));
    EXPECT_FALSE(IO_KeyReleased(k));
    IO_ClearKey(k);
  }
  EXPECT_FALSE(IO_ButtonDown(0, 0));
  EXPECT_FALSE(IO_ButtonDown(4, 0));
  EXPECT_FALSE(IO_WheelUp(10));
  IO_ClearButton(4, 0);
  IO_ClearButton(1, -1);
  IO_SetKeyMap(256, 1);
  EXPECT_EQ(IO_GetKeyMap(256), 256);
}

TEST_F(IOInputTest, LastKeyAndLastCharSetters) {
  IO_RawKeyDown(65, false);
  IO_StartFrame();
  IO_SetLastKey(90);
  EXPECT_EQ(IO_GetLastKey(), 90);
  IO_StartFrame();  // the raw copy took it, and the raw current key was dropped
  EXPECT_EQ(IO_GetLastKey(), 90);
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  // The whole first character of the text, not its first byte widened with its sign.
  IO_SetLastCharFromText("\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(IO_GetLastChar(), 0xE9u);
  IO_SetLastCharFromText("Z");
  EXPECT_EQ(IO_GetLastChar(), 90u);
  IO_SetLastCharFromText("");
  EXPECT_EQ(IO_GetLastChar(), 0u);
  IO_SetLastCharFromText("\xe2\x82\xac");
  IO_StartFrame();
  EXPECT_EQ(IO_GetLastChar(), 0x20ACu);
}

TEST_F(IOInputTest, EventPassesReadDeviceZeroOfTheStep) {
  IPassInput& in = IO_CurrentPassInput();
  ASSERT_EQ(&in, IO_PassInput());
  IO_RawKeyDown(32, false);
  IO_RawMouseMove(7, 8);
  IO_RawMouseDown(3, 7, 8);
  IO_RawWheel(1);
  IO_StartFrame();
  EXPECT_TRUE(in.KeyDown(32));
  EXPECT_TRUE(in.KeyPressed(32));
  EXPECT_TRUE(in.ButtonPressed(3));
  EXPECT_TRUE(in.WheelUp());
  double x = 0, y = 0;
  in.MousePosition(&x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  IO_Shutdown();
  EXPECT_NE(&IO_CurrentPassInput(), IO_PassInput());
}

}  // namespace
