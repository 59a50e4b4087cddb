// The entry points the runner's services fill maps, lists and queues with.
#include <gtest/gtest.h>

#include <string>

#include "runner/Code/Code_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/DS/DS_TestSupport.h"
#include "tests/support/TestSupport.h"

using namespace dstest;

namespace {

class DsNative : public DsTest {
 protected:
  void TearDown() override {
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorAborting = false;
    DsTest::TearDown();
  }
  static std::string Value(int32_t map, const char* key) {
    Held k(Str(key));
    const SDsMapEntry* e = DS_Maps().Get(map)->Find(&k);
    return e != nullptr ? Show(&e->value) : "<absent>";
  }
  test::ScopedTestHost host;
};

TEST_F(DsNative, PairsBuildAMapWhoseFirstValueOfAKeyStays) {
  const SDsPair device[] = {{"name", 0, "mic"}, {"index", 2, nullptr}, {"name", 0, "other"}, {"empty", 9, ""}};
  const int32_t m = DsMap_CreateFromPairs(4, device);
  EXPECT_EQ(DS_Maps().Get(m)->Size(), 3);
  EXPECT_EQ(Value(m, "name"), "\"mic\"");
  EXPECT_EQ(Value(m, "index"), "2");
  EXPECT_EQ(Value(m, "empty"), "\"\"") << "an empty text is a text, not the real";
  const int32_t none = DsMap_CreateFromPairs(0, nullptr);
  EXPECT_NE(none, m);
  EXPECT_EQ(DS_Maps().Get(none)->Size(), 0);
  EXPECT_EQ(DsMap_Get(-1), nullptr);
  DsMap_Destroy(none);
  EXPECT_EQ(DsMap_Get(none), nullptr);
}

TEST_F(DsNative, TypedAddersKeepTheFirstValueAndListsNestAsJson) {
  const int32_t m = DsMap_Create();
  DsMap_AddInt(m, "n", 1);
  DsMap_AddInt(m, "n", 2);
  EXPECT_EQ(Value(m, "n"), "1");
  DsMap_AddInt64(m, "id", 76561198000000000);
  Held k(Str("id"));
  EXPECT_EQ(DS_Maps().Get(m)->Find(&k)->value.kind, static_cast<uint32_t>(VALUE_INT64));
  const int32_t list = DsList_Create();
  const int32_t inner = DsMap_Create();
  DsMap_AddString(inner, "s", "v");
  DsList_AddMap(list, inner);
  DsMap_AddList(m, "l", list);
  char* json = DsJson_EncodeMapText(m);
  EXPECT_NE(std::string(json).find("\"l\": [ { \"s\": \"v\" } ]"), std::string::npos) << json;
  MEM_FREE(json);
  EXPECT_TRUE(host.errorBoxes.empty());
  DsMap_AddList(m, "bad", 40);
  DsMap_Clear(55);
  DsList_AddMap(77, inner);
  EXPECT_EQ(host.errorBoxes.size(), 3u);
  EXPECT_EQ(Value(m, "bad"), "<absent>");
}

TEST_F(DsNative, DirectWritersCheckTheHandleTheyAreGiven) {
  const int32_t m = DsMap_Create();
  EXPECT_TRUE(DsMap_AddRealDirect(m, "r", 1.5));
  EXPECT_FALSE(DsMap_AddRealDirect(m, "r", 2.5));
  EXPECT_TRUE(DsMap_AddStringDirect(m, "s", "t"));
  EXPECT_FALSE(DsMap_AddRealDirect(m + 1, "r", 1));
  EXPECT_FALSE(DsMap_AddStringDirect(-3, "s", "t"));
  EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(DsNative, QueueEntryPointsIgnoreNegativeHandlesAndReportOthers) {
  const int32_t q = DsQueue_Create();
  std::string text = "copied";
  const SDsQueueValue values[] = {{1.0, nullptr}, {0, text.c_str()}};
  DsQueue_EnqueueValues(q, 2, values);
  text = "changed";
  EXPECT_EQ(DsQueue_Size(q), 2);
  SValue out = CodeValue_Undefined();
  DsQueue_Dequeue(q, &out);
  EXPECT_EQ(Show(&out), "1");
  DsQueue_Dequeue(q, &out);
  EXPECT_EQ(Show(&out), "\"copied\"");
  DsQueue_Dequeue(q, &out);
  EXPECT_EQ(Show(&out), "0");
  Value_Free(&out);
  EXPECT_EQ(DsQueue_Size(-1), 0);
  DsQueue_Clear(-1);
  DsQueue_EnqueueValues(-1, 2, values);
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_EQ(DsQueue_Size(q + 3), 0);
  EXPECT_EQ(host.errorBoxes.size(), 1u);
}

}  // namespace
