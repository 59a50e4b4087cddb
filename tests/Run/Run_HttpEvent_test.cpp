// A game object's asynchronous HTTP event reads the result map the way game code does: http_get and
// http_post_string called through the registry against a loopback server, the "other" event 62
// performed on the instance, and the map read with ds_map_find_value during the event.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Instance/Instance.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_Testing.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

using gamedata::EV_OTHER;

// What the event saw, key by key, as "key=value".
std::vector<std::string> g_seen;

std::string Find(const char* key) {
  SValue v =
      calltest::CallBuiltin("ds_map_find_value", {valuetest::Real(Run_State().async.asyncLoad), valuetest::Str(key)});
  std::string text =
      CodeValue_Kind(&v) == VALUE_STRING ? std::string(v.str) : std::to_string(static_cast<int64_t>(v.val));
  Value_Free(&v);
  return text;
}

void OnHttp(CInstance*, CInstance*) {
  if (Find("status") == "1") return;  // a progress event
  g_seen.push_back(Find("id") + " " + Find("status") + " " + Find("http_status") + " " + Find("result"));
}

const CompiledCodeEntry kTable[] = {{"on_http", OnHttp}};

// The result maps are maps of the map table, as the runner's own hook makes them.
class DsMaps final : public IAsyncMaps {
 public:
  int32_t Create() override { return DsMap_Create(); }
  void AddReal(int32_t map, const char* key, double value) override { DsMap_Get(map)->AddPair(key, value, nullptr); }
  void AddText(int32_t map, const char* key, const char* value) override { DsMap_Get(map)->AddPair(key, 0, value); }
  void Destroy(int32_t map) override { DS_Destroy(DS_KIND_MAP, map); }
};

TEST(HttpEvent, GameObjectReadsTheResultsOfGetAndPost) {
  File_RegisterFunctions();
  InitDataStructureFunctions();
  test::ScopedTestHost host;
  test::PeerProcess server({test::kPeerDir + "http_replies.py"});
  DsMaps maps;
  RunAsync_SetMaps(&maps);
  Code_SetCompiledTable(kTable, 1);
  Object_InitTable();
  auto* object = new CObject();
  object->index = 0;
  object->AddEvent(EV_OTHER, 62)->SetCode(0);
  ASSERT_TRUE(Object_Insert(object));
  Object_ResolveParents();
  Object_CreateEventLists();
  auto instance = std::make_unique<CInstance>();
  instance->id = 100001;
  instance->object_index = 0;
  instance->object = object;
  object->AddInstance(instance.get());
  g_seen.clear();

  const std::string base = "http://127.0.0.1:" + server.First();
  const double get = calltest::CallBuiltinReal("http_get", {valuetest::Str((base + "/echo?user_token=1").c_str())});
  const double post = calltest::CallBuiltinReal("http_post_string",
                                                {valuetest::Str((base + "/body").c_str()), valuetest::Str("a=1&b=2")});
  ASSERT_GE(get, 0);
  EXPECT_EQ(post, get + 1);
  test::WaitFor([] {
    Async_ProcessAll();
    return g_seen.size() >= 2;
  });
  std::sort(g_seen.begin(), g_seen.end());
  const auto id = [](double d) { return std::to_string(static_cast<int64_t>(d)); };
  EXPECT_EQ(g_seen, (std::vector<std::string>{id(get) + " 0 200 GET|/echo?user_token=1|Corvalen HTTP||0|",
                                              id(post) + " 0 200 a=1&b=2"}));
  EXPECT_EQ(Run_State().async.asyncLoad, -1);

  RunAsync_FreeAll();
  RunAsync_SetMaps(nullptr);
  object->RemoveInstance(instance.get());
  instance.reset();
  ObjectLists_Free();
  Object_FreeAll();
  Code_Finalize();
  DS_ResetState();
}

}  // namespace
