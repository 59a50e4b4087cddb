#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Object/Object_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

// What ran, with the event context it saw: "<what> self=<id> other=<id> ctx=<object>/<type>/<subtype>".
std::vector<std::string> g_trace;

void Note(const char* what, CInstance* self, CInstance* other, int32_t argc = -1) {
  std::string line =
      std::string(what) + " self=" + std::to_string(self ? self->id : -1) +
      " other=" + std::to_string(other ? other->id : -1) + " ctx=" + std::to_string(Core_State().currentEvent.object) +
      "/" + std::to_string(Core_State().currentEvent.type) + "/" + std::to_string(Core_State().currentEvent.subtype);
  if (argc >= 0) line += " argc=" + std::to_string(argc);
  g_trace.push_back(line);
}

void EventTen(CInstance* self, CInstance* other) { Note("ten", self, other); }
void EventThirty(CInstance* self, CInstance* other) { Note("thirty", self, other); }
SValue* ScriptMoment(CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue**) {
  Note("script", self, other, argc);
  return result;
}

const CompiledCodeEntry kTable[] = {
    {"cvl_Timeline_tl_a_10", EventTen},
    {"cvl_Timeline_tl_a_30", EventThirty},
    {"cvl_Script_scr_moment", reinterpret_cast<CompiledEventFn>(reinterpret_cast<void (*)()>(ScriptMoment))},
};

std::vector<int32_t> Times(const CTimeLine& t) {
  std::vector<int32_t> times;
  for (int32_t i = 0; i < t.GetCount(); ++i) times.push_back(t.GetTime(i));
  return times;
}

// Script references of the moments, -1 for anything else.
std::vector<int32_t> Scripts(const CTimeLine& t) {
  std::vector<int32_t> scripts;
  for (int32_t i = 0; i < t.GetCount(); ++i) {
    const TimeLineAction a = t.GetEvent(i);
    scripts.push_back(TimeLine_IsScriptAction(a) ? TimeLine_ActionScript(a) : -1);
  }
  return scripts;
}

// A time line with moments at the given times, moment i running script 100 + i.
void Fill(CTimeLine* t, std::initializer_list<int32_t> times) {
  int32_t script = 100;
  for (int32_t time : times) t->InsertMoment(time, script++);
}

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_blocks = MemoryManager_BlocksInUse();
    g_trace.clear();
    Code_SetCompiledTable(kTable, 3);
    Core_State().newRoom = ROOM_CODE_NONE;
    Core_State().currentEvent.object = -7;
    Core_State().currentEvent.type = -8;
    Core_State().currentEvent.subtype = -9;
  }
  void TearDown() override {
    TimeLine_FreeAll();
    Script_FreeAll();
    Code_FreeArguments();
    Code_SetCompiledTable(nullptr, 0);
    Core_State().newRoom = ROOM_CODE_NONE;
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }

  // Time lines: 0 "tl_a" {10: entry 0, 20: no action, 30: entry 1}, 1 empty slot, 2 "tl_b" without
  // moments, 3 "tl_a" again. Script 0 "scr_moment" is entry 2.
  void Load() {
    gamedata::Writer w;
    w.SetCodeCount(3);
    w.AddScript({"scr_moment", 2});
    w.AddTimeline({"tl_a", {{10, 0}, {20, -1}, {30, 1}}});
    w.AddEmptySlot(gamedata::kTagTMLN);
    w.AddTimeline({"tl_b", {}});
    w.AddTimeline({"tl_a", {{5, 0}}});
    m_file = w.Build();
    const gamedata::View view(m_file.data(), m_file.size());
    uint32_t offset = 0, length = 0;
    ASSERT_TRUE(gamedata::FindChunk(m_file, gamedata::kTagSCPT, &offset, &length));
    ASSERT_TRUE(Script_Load(view, offset, length));
    ASSERT_TRUE(Script_Prepare());
    ASSERT_TRUE(gamedata::FindChunk(m_file, gamedata::kTagTMLN, &offset, &length));
    ASSERT_TRUE(TimeLine_Load(view, offset, length));
  }

  std::vector<uint8_t> m_file;
  int64_t m_blocks = 0;
};

TEST_F(TimelineTest, ChunkRoundTripAndTableLookups) {
  Load();
  ASSERT_EQ(TimeLine_Count(), 4);
  EXPECT_TRUE(TimeLine_Exists(0));
  EXPECT_FALSE(TimeLine_Exists(1));
  EXPECT_EQ(TimeLine_Get(1), nullptr);
  for (int32_t index : {1, -1, 4}) EXPECT_STREQ(TimeLine_GetName(index), "<undefined>") << index;
  EXPECT_STREQ(TimeLine_GetName(2), "tl_b");
  EXPECT_EQ(TimeLine_Find("tl_a"), 0);  // the lower of two alike
  EXPECT_EQ(TimeLine_Find("tl_b"), 2);
  EXPECT_EQ(TimeLine_Find("TL_B"), -1);
  EXPECT_EQ(TimeLine_Find(nullptr), -1);

  const CTimeLine& a = *TimeLine_Get(0);
  EXPECT_EQ(Times(a), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_NE(TimeLine_ActionEvent(a.GetEvent(0)), nullptr);
  EXPECT_EQ(a.GetEvent(1), 0u);
  EXPECT_NE(TimeLine_ActionEvent(a.GetEvent(2)), nullptr);
  EXPECT_EQ(TimeLine_Get(2)->GetCount(), 0);
}

TEST_F(TimelineTest, Searches) {
  CTimeLine t;
  Fill(&t, {10, 20, 30});
  struct Case {
    double x;
    int32_t firstAtOrAfter;
    int32_t lastAtOrBefore;
  };
  const Case cases[] = {
      {15, 1, 0}, {30, 2, 2}, {31, 3, 2}, {5, 0, -1}, {30.5, 3, 2}, {10, 0, 0}, {9.999, 0, -1}, {20.0001, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.FirstAtOrAfter(c.x), c.firstAtOrAfter) << c.x;
    EXPECT_EQ(t.LastAtOrBefore(c.x), c.lastAtOrBefore) << c.x;
  }
  EXPECT_EQ(t.FindMoment(20), 1);
  EXPECT_EQ(t.FindMoment(25), -1);
  for (int32_t i : {-1, 3}) {
    EXPECT_EQ(t.GetTime(i), 0);
    EXPECT_EQ(t.GetEvent(i), 0u);
  }

  const CTimeLine empty;
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.FirstAtOrAfter(0), 0);
  EXPECT_EQ(empty.LastAtOrBefore(100), -1);
  EXPECT_EQ(empty.FindMoment(0), -1);
  EXPECT_EQ(empty.GetTime(0), 0);
}

TEST_F(TimelineTest, InsertKeepsTimeOrderAndNeverReplaces) {
  struct Case {
    int32_t time;
    std::vector<int32_t> times;
    std::vector<int32_t> scripts;
  };
  const Case cases[] = {
      {25, {10, 20, 25, 30}, {100, 101, 7, 102}},
      {40, {10, 20, 30, 40}, {100, 101, 102, 7}},
      {5, {5, 10, 20, 30}, {7, 100, 101, 102}},
      {20, {10, 20, 30}, {100, 101, 102}},  // a moment at 20 exists: unchanged
  };
  for (const Case& c : cases) {
    CTimeLine t;
    Fill(&t, {10, 20, 30});
    t.InsertMoment(c.time, 7);
    EXPECT_EQ(Times(t), c.times) << c.time;
    EXPECT_EQ(Scripts(t), c.scripts) << c.time;
  }
  CTimeLine empty;
  empty.InsertMoment(-4, 0);
  EXPECT_EQ(Times(empty), (std::vector<int32_t>{-4}));
  EXPECT_EQ(Scripts(empty), (std::vector<int32_t>{0}));
}

TEST_F(TimelineTest, DeleteRemovesOnlyAnExactMoment) {
  struct Case {
    int32_t time;
    std::vector<int32_t> times;
    std::vector<int32_t> scripts;
  };
  const Case cases[] = {
      {20, {10, 30}, {100, 102}},          {10, {20, 30}, {101, 102}},          {30, {10, 20}, {100, 101}},
      {25, {10, 20, 30}, {100, 101, 102}}, {99, {10, 20, 30}, {100, 101, 102}}, {-5, {10, 20, 30}, {100, 101, 102}},
  };
  for (const Case& c : cases) {
    CTimeLine t;
    Fill(&t, {10, 20, 30});
    t.DeleteMoment(c.time);
    EXPECT_EQ(Times(t), c.times) << c.time;
    EXPECT_EQ(Scripts(t), c.scripts) << c.time;
  }
  CTimeLine empty;
  empty.DeleteMoment(0);
  EXPECT_EQ(empty.GetCount(), 0);

  // Loaded moments own their events: deleting and clearing destroy them (the leak check sees it).
  Load();
  CTimeLine& a = *TimeLine_Get(0);
  a.DeleteMoment(10);
  EXPECT_EQ(Times(a), (std::vector<int32_t>{20, 30}));
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
}

TEST_F(TimelineTest, PerformingMoments) {
  Load();
  CTimeLine& a = *TimeLine_Get(0);
  a.InsertMoment(25, 0);  // scr_moment
  CInstance instance;
  instance.id = 100123;

  for (int32_t moment = -1; moment <= a.GetCount(); ++moment) TimeLine_PerformMoment(&instance, 0, moment);
  EXPECT_EQ(g_trace, (std::vector<std::string>{
                         "ten self=100123 other=100123 ctx=0/100000/10",
                         "script self=100123 other=100123 ctx=0/100000/25 argc=0",
                         "thirty self=100123 other=100123 ctx=0/100000/30",
                     }));
  EXPECT_EQ(Core_State().currentEvent.object, -7);
  EXPECT_EQ(Core_State().currentEvent.type, -8);
  EXPECT_EQ(Core_State().currentEvent.subtype, -9);

  // Nothing while a room change is pending, nor for a missing time line.
  g_trace.clear();
  Core_State().newRoom = 3;
  TimeLine_PerformMoment(&instance, 0, 0);
  Core_State().newRoom = ROOM_CODE_NONE;
  TimeLine_PerformMoment(&instance, 1, 0);
  TimeLine_PerformMoment(&instance, 9, 0);
  EXPECT_TRUE(g_trace.empty());

  EXPECT_TRUE(TimeLine_PrepareAll());
  EXPECT_EQ(Core_State().currentEvent.object, -7);
}

TEST_F(TimelineTest, AddAndDelete) {
  Load();
  EXPECT_EQ(TimeLine_Add(), 4);
  EXPECT_STREQ(TimeLine_GetName(4), "__newtimeline4");
  EXPECT_EQ(TimeLine_Get(4)->GetCount(), 0);
  EXPECT_FALSE(TimeLine_Delete(1));  // the empty slot
  EXPECT_EQ(TimeLine_Count(), 5);

  // Deleting time line 1 of 3 moves the later ones down, names with them.
  TimeLine_FreeAll();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TimeLine_Add(), i);
  EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline2");
  TimeLine_Get(2)->InsertMoment(1, 0);
  EXPECT_TRUE(TimeLine_Delete(1));
  EXPECT_EQ(TimeLine_Count(), 2);
  EXPECT_EQ(TimeLine_Find("__newtimeline2"), 1);
  EXPECT_EQ(TimeLine_Get(1)->GetCount(), 1);
  EXPECT_EQ(TimeLine_Find("__newtimeline1"), -1);
  EXPECT_EQ(TimeLine_Add(), 2);
  EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline2");  // named by the count, so names may repeat

  for (int32_t index : {-1, 3}) EXPECT_FALSE(TimeLine_Delete(index));
  while (TimeLine_Count() > 0) EXPECT_TRUE(TimeLine_Delete(0));
  EXPECT_EQ(TimeLine_Add(), 0);
}

TEST_F(TimelineTest, MalformedChunksFailAndLeaveTheTableEmpty) {
  Load();
  uint32_t offset = 0, length = 0;
  ASSERT_TRUE(gamedata::FindChunk(m_file, gamedata::kTagTMLN, &offset, &length));
  uint32_t record = 0;
  std::memcpy(&record, m_file.data() + offset + 4, 4);  // tl_a
  test::ScopedConsoleCapture console;

  struct Case {
    const char* what;
    uint32_t at;  // absolute offset of the word to overwrite
    uint32_t value;
    uint32_t length;
  };
  const Case cases[] = {
      {"list count past the chunk", offset, 5, length},
      {"chunk shorter than its list", offset, 4, 12},
      {"record outside the file", offset + 4, 0xFFFFFFF0u, length},
      {"name outside the file", record, static_cast<uint32_t>(m_file.size()), length},
      {"moment count past the file", record + 4, 0x20000000u, length},
      {"action list outside the file", record + 12, static_cast<uint32_t>(m_file.size()) - 2, length},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = m_file;
    std::memcpy(file.data() + c.at, &c.value, 4);
    EXPECT_FALSE(TimeLine_Load(gamedata::View(file.data(), file.size()), offset, c.length)) << c.what;
    EXPECT_EQ(TimeLine_Count(), 0) << c.what;
  }
  EXPECT_NE(console.text.find("TMLN"), std::string::npos);
}

}  // namespace
