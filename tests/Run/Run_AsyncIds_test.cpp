// Request ids handed out before an event exists share the counter with pending requests, and the
// default list entry of a result map kind that keeps no lists does not leak the maps handed to it.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"

TEST(RunAsyncIds, TakenIdsAndRequestIdsNeverRepeat) {
  Run_ResetState();
  const int32_t first = RunAsync_TakeRequestId();
  auto* request = new HTTP_REQ_CONTEXT();
  const int32_t third = RunAsync_TakeRequestId();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(request->id, 1);
  EXPECT_EQ(third, 2);
  EXPECT_EQ(RunAsync_NextRequestId(), 3);
  RunAsync_FreeAll();
  Run_ResetState();
}

TEST(RunAsyncIds, MapsWithoutListsDestroyTheMapsHandedToThem) {
  struct FlatMaps final : IAsyncMaps {
    std::vector<int32_t> destroyed;
    int32_t Create() override { return 0; }
    void AddReal(int32_t, const char*, double) override {}
    void AddText(int32_t, const char*, const char*) override {}
    void Destroy(int32_t map) override { destroyed.push_back(map); }
  } maps;
  const int32_t handed[] = {4, 9};
  maps.AddMapList(1, "results_list", handed, 2);
  EXPECT_EQ(maps.destroyed, (std::vector<int32_t>{4, 9}));
}
