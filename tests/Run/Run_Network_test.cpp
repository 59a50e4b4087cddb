// Network events reach the scripts in one map that lives from the first event on: emptied before each
// event, never destroyed by the delivery, and made again only when a script destroyed it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/Network/Network_Manager.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Network.h"
#include "runner/Run/Run_State.h"

namespace {

struct KeptMaps final : IAsyncMaps {
  std::map<int32_t, std::vector<std::string>> keys;  // the live maps and their keys
  int32_t next = 7;
  int32_t Create() override {
    keys[next] = {};
    return next++;
  }
  void AddReal(int32_t map, const char* key, double) override { keys[map].push_back(key); }
  void AddText(int32_t map, const char* key, const char*) override { keys[map].push_back(key); }
  void Destroy(int32_t map) override { keys.erase(map); }
  bool Clear(int32_t map) override {
    const auto it = keys.find(map);
    if (it == keys.end()) return false;
    it->second.clear();
    return true;
  }
};

TEST(RunNetworkEvents, EveryEventIsDeliveredInTheSameMap) {
  Run_ResetState();
  KeptMaps maps;
  RunAsync_SetMaps(&maps);
  SNetworkEvent connect;
  connect.type = kNetEventConnect;
  connect.ip = "127.0.0.1";
  SNetworkEvent result;
  result.type = kNetEventConnectResult;

  RunAsync_NetworkEvent(connect);
  ASSERT_EQ(maps.keys.size(), 1u);
  const int32_t map = maps.keys.begin()->first;
  RunAsync_NetworkEvent(result);
  ASSERT_EQ(maps.keys.size(), 1u);
  EXPECT_EQ(maps.keys.begin()->first, map);
  EXPECT_EQ(maps.keys[map], (std::vector<std::string>{"type", "socket", "succeeded"}));
  EXPECT_EQ(Run_State().async.asyncLoad, -1);

  // A script that destroyed it gets a new one at the next event.
  maps.Destroy(map);
  RunAsync_NetworkEvent(connect);
  ASSERT_EQ(maps.keys.size(), 1u);
  EXPECT_NE(maps.keys.begin()->first, map);
  EXPECT_EQ(maps.keys.begin()->second, (std::vector<std::string>{"type", "id", "socket", "port", "ip"}));

  RunAsync_SetMaps(nullptr);
  Run_ResetState();
}

}  // namespace
