// The async result maps the hooks install are ordinary maps of the data-structure table.
#include <gtest/gtest.h>

#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/Run/Run_Async.h"
#include "runner/Runner/Runner_Hooks.h"

TEST(RunnerAsyncMaps, ResultMapsLiveInTheMapTable) {
  DS_ResetState();
  Runner_InstallHooks();
  IAsyncMaps* maps = Async_SetMaps(nullptr);
  ASSERT_NE(maps, nullptr);
  const int32_t m = maps->Create();
  maps->AddReal(m, "status", 0);
  maps->AddText(m, "result", "body");
  maps->AddText(m, "result", "second");  // the first value stays
  CDS_Map* map = DsMap_Get(m);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), 2);
  SValue key = Value_Undefined();
  Value_SetString(&key, "result");
  EXPECT_STREQ(map->Find(&key)->value.str, "body");
  Value_Free(&key);
  maps->Destroy(m);
  EXPECT_EQ(DsMap_Get(m), nullptr);
  Async_SetMaps(maps);
  DS_ResetState();
}
