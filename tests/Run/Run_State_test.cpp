// The run area's reset: back to the start-up state, with what the state owned freed.
#include <gtest/gtest.h>

#include "runner/Code/Code_Buffer.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"

namespace {

class Maps final : public IAsyncMaps {
 public:
  int32_t Create() override { return 5; }
  void AddReal(int32_t, const char*, double) override {}
  void AddText(int32_t, const char*, const char*) override {}
  void Destroy(int32_t) override {}
};

TEST(RunState, ResetFreesWhatTheStateOwnsAndGivesTheStartValues) {
  Run_ResetState();
  IBuffer buffer(16, eBuffer_Grow, 1);
  const int64_t blocks = MemoryManager_BlocksInUse();
  Maps maps;
  Run_ResetGlobals();  // the captions
  Score_Init();        // the names
  Score_Add("ten", 10);
  new HTTP_REQ_CONTEXT();  // pending: the list owns it
  ASSERT_TRUE(Game_LoadBuffer(&buffer));
  RunAsync_SetMaps(&maps);
  Run_Hooks hooks;
  hooks.purchaseEvents = [] {};
  hooks.storeCallbacks = [] {};
  Run_SetHooks(hooks);
  Run_SetMode({.game = true, .drawing = true});
  RunPass_SetCollisionTests([](CInstance*, CInstance*) { return true; }, nullptr);
  SRunState& s = Run_State();
  s.game.runScore = 9;
  s.game.applicationSurface = 3;
  s.events.mouseX = 4;
  s.events.joystickPresence = 1;
  s.async.iapData = 6;

  Run_ResetState();
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  EXPECT_EQ(s.game.captionScore, nullptr);
  EXPECT_EQ(s.game.runScore, 0);
  EXPECT_EQ(s.game.runLives, -1);
  EXPECT_EQ(s.game.applicationSurface, kApplicationSurfaceNone);
  EXPECT_EQ(s.events.mouseX, 0);
  EXPECT_EQ(s.events.joystickPresence, 0x10000u);
  EXPECT_EQ(s.events.collision, RunPass_PreciseCollision);
  EXPECT_EQ(RunAsync_PendingHead(), nullptr);
  EXPECT_EQ(s.async.maps->Create(), -1);
  EXPECT_EQ(s.hooks.purchaseEvents, nullptr);
  EXPECT_EQ(s.async.iapData, -1);
  EXPECT_EQ(s.hooks.storeCallbacks, nullptr);
  EXPECT_FALSE(s.loop.mode.game);
  EXPECT_FALSE(s.loop.mode.drawing);
  EXPECT_EQ(s.saveLoad.pending, nullptr);
  EXPECT_EQ(Score_GetName(1), nullptr);
  EXPECT_FALSE(RunScore_Changed());
}

}  // namespace
