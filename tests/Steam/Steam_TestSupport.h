// The store layer started on a fake client inside a file system held in memory, with the result maps
// recorded as text.
#pragma once

#include <string>

#include "runner/GameData/GameData_State.h"
#include "runner/Run/Run_Async.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Steam/Steam_State.h"
#include "runner/Steam/Steam_Testing.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/AsyncMapsSupport.h"
#include "tests/support/FakeSteamBackend.h"

namespace test {

class SteamFixture : public MemoryFileFixture {
 protected:
  SteamFixture() {
    Steam_ResetState();
    Steam_SetBackend(&fake);
    GameData_State().header.steamAppId = 480;
    RunAsync_SetMaps(&maps);
  }
  ~SteamFixture() override {
    Steam_Shutdown();
    RunAsync_FreeAll();
    RunAsync_SetMaps(nullptr);
    Steam_ResetState();
    GameData_State().header.steamAppId = 0;
  }

  // Started, with the statistics received, and the console emptied.
  void Start() {
    Steam_Init();
    ASSERT_TRUE(Steam_IsInitialised());
    fake.pending.push_back([](ISteamEvents* e) { e->StatsReceived(480, 1); });
    Steam_Update();
    fake.calls.clear();
    console.text.clear();
  }

  // Delivers every finished request's event the way the asynchronous pass does, without the game's
  // instances.
  void DeliverFinished() {
    for (HTTP_REQ_CONTEXT* r = RunAsync_PendingHead(); r != nullptr;) {
      HTTP_REQ_CONTEXT* next = r->next;
      if (r->state == ASYNC_STATE_DONE && r->ready != 0) {
        int32_t load = -1;
        if (r->onEvent != nullptr) r->onEvent(r, r->userData, &load);
        delete r;
      }
      r = next;
    }
  }

  FakeSteamBackend fake;
  RecordingAsyncMaps maps;
};

}  // namespace test
