// The async result maps the hooks install are ordinary maps of the data-structure table.
#include <gtest/gtest.h>

#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/Run/Run_Async.h"
#include "runner/Runner/Runner_Hooks.h"

TEST(RunnerAsyncMaps, ResultMapsLiveInTheMapTable) {
  DS_ResetState();
  Runner_InstallHooks();
  IAsyncMaps* maps = RunAsync_SetMaps(nullptr);
  ASSERT_NE(maps, nullptr);
  const int32_t m = maps->Create();
  maps->AddReal(m, "status", 0);
  maps->AddText(m, "result", "body");
  maps->AddText(m, "result", "second");  // the first value stays
  CDS_Map* map = DsMap_Get(m);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), 2);
  SValue key = CodeValue_Undefined();
  CodeValue_SetString(&key, "result");
  EXPECT_STREQ(map->Find(&key)->value.str, "body");
  Value_Free(&key);
  maps->Destroy(m);
  EXPECT_EQ(DsMap_Get(m), nullptr);
  RunAsync_SetMaps(maps);
  DS_ResetState();
}

namespace {

const SValue* ValueAt(int32_t map, const char* key) {
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  const SDsMapEntry* entry = DsMap_Get(map)->Find(&k);
  Value_Free(&k);
  return entry != nullptr ? &entry->value : nullptr;
}

class RunnerAsyncMapsNested : public ::testing::Test {
 protected:
  void SetUp() override {
    DS_ResetState();
    Runner_InstallHooks();
    maps = RunAsync_SetMaps(nullptr);
    RunAsync_SetMaps(maps);
  }
  void TearDown() override { DS_ResetState(); }
  IAsyncMaps* maps = nullptr;
};

}  // namespace

TEST_F(RunnerAsyncMapsNested, SixtyFourBitValuesStayWhole) {
  const int32_t m = maps->Create();
  const int64_t id = (int64_t{1} << 53) + 1;  // a real would round it to 2^53
  maps->AddInt64(m, "published_file_id", id);
  maps->AddInt64(m, "published_file_id", 5);  // the first value stays, as for the other kinds
  const SValue* v = ValueAt(m, "published_file_id");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CodeValue_Kind(v), VALUE_INT64);
  EXPECT_EQ(v->v64, id);
  maps->Destroy(m);
}

TEST_F(RunnerAsyncMapsNested, ListedMapsBelongToTheirMap) {
  const int32_t outer = maps->Create();
  const int32_t inner[] = {maps->Create(), maps->Create()};
  maps->AddReal(inner[1], "votes_up", 3);
  maps->AddMapList(outer, "results_list", inner, 2);
  const SValue* list = ValueAt(outer, "results_list");
  ASSERT_NE(list, nullptr);
  CDS_List* items = DS_Lists().Get(static_cast<int32_t>(list->val));
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->Size(), 2);
  EXPECT_EQ(static_cast<int32_t>(items->GetItem(1)->val), inner[1]);
  maps->Destroy(outer);
  EXPECT_EQ(DsMap_Get(inner[0]), nullptr);
  EXPECT_EQ(DsMap_Get(inner[1]), nullptr);

  // A key already present, or a map that is gone, still takes the handed maps: nothing is left behind.
  const int32_t again = maps->Create();
  maps->AddReal(again, "results_list", 0);
  const int32_t orphan = maps->Create();
  maps->AddMapList(again, "results_list", &orphan, 1);
  EXPECT_EQ(DsMap_Get(orphan), nullptr);
  const int32_t lost = maps->Create();
  maps->AddMapList(100000, "results_list", &lost, 1);
  EXPECT_EQ(DsMap_Get(lost), nullptr);
  maps->Destroy(again);
}
