// The input area's reset: back to the start-up state, with the recording closed and the table freed.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Input.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(IOState, ResetClosesTheRecordingFreesTheKeysAndForgetsEveryHook) {
  IO_Reset();
  const IO_Hooks wired = IO_State().hooks;  // the test program's wiring
  const int64_t blocks = MemoryManager_BlocksInUse();
  test::TempDir dir;
  const std::string file = dir.File("input.rec");
  IO_Init();
  IO_StartFrame();  // past the first latch, which restores the raw state from the step's
  IO_SetHooks({.roomMouse = wired.roomMouse, .gamepadPoll = [] {}});
  ASSERT_TRUE(IO_Record_Open(file.c_str()));
  IO_SetKeyMap(66, 67);
  IO_RawKeyDown(65, false);
  IO_RawMouseDown(1, 4, 5);
  ASSERT_NE(IOVirtualKey_Add(0, 0, 8, 8, 65), 0);
  IO_StartFrame();
  ASSERT_TRUE(IO_KeyDown(65));

  IO_ResetState();
  const SIOState& s = IO_State();
  EXPECT_FALSE(IO_IsRecording());
  EXPECT_TRUE(std::filesystem::exists(file));  // the recording is kept
  EXPECT_EQ(s.hooks.gamepadPoll, nullptr);
  EXPECT_EQ(s.hooks.roomMouse, nullptr);
  EXPECT_EQ(s.pass.input, &s.pass.noInput);
  EXPECT_NE(&platform::InputSink(), &s.touches.sink);
  EXPECT_EQ(s.virtualKeys.keys, nullptr);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  EXPECT_FALSE(s.input.keyMapReady);
  EXPECT_TRUE(s.raw.restoreOnFirstLatch);
  EXPECT_EQ(s.raw.keyDown[65], 0);
  EXPECT_EQ(s.touches.rawTouches[0].state, 0);
  EXPECT_FALSE(IO_KeyDown(65));
  EXPECT_EQ(IO_GetKeyMap(66), 66);
  IO_SetHooks(wired);
}

}  // namespace
