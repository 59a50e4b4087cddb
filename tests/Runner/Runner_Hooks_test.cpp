// What the hooks the runner installs answer for the floors below it.
#include <gtest/gtest.h>

#include "runner/Audio/Audio_Engine.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "runner/Runner/Runner_Hooks.h"

TEST(RunnerHooks, AudioFadesCountTheRoomsFramesAndThirtyMillisecondFramesWithoutARoom) {
  Room_FreeAll();
  Runner_InstallHooks();
  EXPECT_EQ(Audio_FadeSteps(1000), 33);
  const int32_t room = Room_Add();
  RoomOrder_Read(&room, 1);
  Room_Start(room, false);
  ASSERT_NE(Room_Current(), nullptr);
  Room_Current()->speed = 60;
  EXPECT_EQ(Audio_FadeSteps(1000), 62);
  Room_FreeAll();
}
