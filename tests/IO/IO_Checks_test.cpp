// The check built-ins' special codes over the step's tables, and the joystick conversions.
#include "runner/IO/IO_Checks.h"

#include <gtest/gtest.h>

#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"

namespace {

class IOChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    IO_Reset();
    IO_Init();
    IO_StartFrame();
  }
  void TearDown() override { IO_Reset(); }
};

TEST_F(IOChecks, NoKeyAndAnyKeySwapWhenAKeyIsHeld) {
  EXPECT_TRUE(Keyboard_CheckKey(0));
  EXPECT_FALSE(Keyboard_CheckKey(1));
  IO_RawKeyDown(65, false);
  EXPECT_FALSE(Keyboard_CheckKey(65));  // seen only once the next step latches it
  IO_StartFrame();
  EXPECT_TRUE(Keyboard_CheckKey(65));
  EXPECT_TRUE(Keyboard_CheckEntry(65));
  EXPECT_FALSE(Keyboard_CheckKey(0));
  EXPECT_TRUE(Keyboard_CheckKey(1));
  EXPECT_TRUE(IOKeyboard_Check(1, InputTable::Pressed));
  EXPECT_FALSE(IOKeyboard_Check(0, InputTable::Pressed));
  EXPECT_TRUE(IOKeyboard_Check(0, InputTable::Released));
  for (int32_t key : {256, -1, 66}) EXPECT_FALSE(Keyboard_CheckKey(key)) << key;
  IO_StartFrame();
  EXPECT_FALSE(IOKeyboard_Check(65, InputTable::Pressed));  // held on, pressed no more
  IO_RawKeyUp(65);
  IO_StartFrame();
  EXPECT_TRUE(IOKeyboard_Check(65, InputTable::Released));
  EXPECT_TRUE(IOKeyboard_Check(1, InputTable::Released));
  EXPECT_TRUE(Keyboard_CheckKey(0));
}

TEST_F(IOChecks, NoButtonAndAnyButton) {
  EXPECT_TRUE(IO_MouseCheck(0, InputTable::Held));
  EXPECT_FALSE(IO_MouseCheck(-1, InputTable::Held));
  IO_RawMouseDown(2, 10, 10);  // the right button alone
  IO_StartFrame();
  EXPECT_TRUE(IO_MouseCheck(-1, InputTable::Held));
  EXPECT_FALSE(IO_MouseCheck(0, InputTable::Held));
  EXPECT_TRUE(IO_MouseCheck(2, InputTable::Pressed));
  EXPECT_FALSE(IO_MouseCheck(1, InputTable::Held));
  EXPECT_FALSE(IO_MouseCheck(4, InputTable::Held));
  EXPECT_FALSE(IO_MouseCheck(-2, InputTable::Held));
}

TEST(Joystick, Conversions) {
  struct Direction {
    uint32_t x, y;
    int32_t key;
  };
  const Direction directions[] = {
      {0, 0, 103},         {32767, 0, 104},     {65535, 0, 105},     {0, 32767, 100},
      {32767, 32767, 101}, {65535, 32767, 102}, {0, 65535, 97},      {32767, 65535, 98},
      {65535, 65535, 99},  {19999, 20000, 100}, {44000, 44000, 101}, {44001, 44001, 99},
  };
  for (const Direction& d : directions) EXPECT_EQ(IO_JoystickDirectionKey(d.x, d.y), d.key) << d.x << "," << d.y;
  EXPECT_EQ(IO_JoystickAxisValue(0), -1.0);
  EXPECT_EQ(IO_JoystickAxisValue(32767), 0.0);
  EXPECT_EQ(IO_JoystickAxisValue(65534), 1.0);
  EXPECT_EQ(IO_JoystickPovDegrees(9000), 90.0);
  EXPECT_EQ(IO_JoystickPovDegrees(36000), 360.0);
  EXPECT_EQ(IO_JoystickPovDegrees(65535), -1.0);  // centred
}

}  // namespace
