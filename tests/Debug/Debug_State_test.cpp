// The area's reset: a running poll thread is stopped and the server closed, the arrays the debugger
// held are given back, and the link, the panel and the overlay are at their start-up values.
#include "runner/Debug/Debug_State.h"

#include <gtest/gtest.h>

#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Debug/Debug_Blocks.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Panel.h"
#include "runner/Debug/Debug_Testing.h"
#include "tests/support/TestSupport.h"

namespace {

void HundredSquare(int32_t* width, int32_t* height) { *width = *height = 100; }

TEST(DebugState, ResetStopsThePollThreadAndGivesBackWhatTheLinkHolds) {
  test::ScopedConsoleCapture console;
  Core_State().launch.debuggerPort = 0;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  ASSERT_GT(Debug_ServerPort(), 0);
  Debug_StartBackgroundPoll();
  ASSERT_TRUE(Debug_BackgroundPollRunning());
  Debug_CollectConsoleText("kept for the next status");
  Debug_SetPendingError("an error report");
  SValue array = CodeValue_Undefined();
  SValue item = CodeValue_Undefined();
  CodeValue_SetReal(&item, 7);
  Value_Assign(&array, &item, 0);
  SValueArray* record = array.arr;
  const int32_t refs = record->refcount;
  ASSERT_EQ(Debugger_ArrayHandle(record), 1u);
  SOverlayHooks hooks;
  hooks.defaultSize = HundredSquare;
  DebugOverlay_SetHooks(hooks);
  DebugPanel_Tap(5, 5);  // the first cell of the panel's sequence
  ASSERT_EQ(DebugPanel_TapProgress(), 1);

  Debug_ResetState();
  EXPECT_FALSE(Debug_BackgroundPollRunning());
  EXPECT_EQ(Debug_ServerPort(), -1);
  EXPECT_STREQ(Debug_Token(), "");
  EXPECT_EQ(Debug_CollectedLength(), 0);
  EXPECT_FALSE(Debug_State().link.hasPendingError);
  EXPECT_EQ(Debugger_ArrayHandleCount(), 0);
  EXPECT_EQ(record->refcount, refs);
  EXPECT_EQ(DebugPanel_TapProgress(), 0);
  EXPECT_EQ(Debug_State().overlay.hooks.defaultSize, nullptr);
  Value_Free(&array);
  Value_Free(&item);
  Core_State().launch.debuggerPort = -1;
}

}  // namespace
