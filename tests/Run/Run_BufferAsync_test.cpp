#include "runner/Run/Run_BufferAsync.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_Folders.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Each map made, as "key=value" lines, and the maps destroyed.
struct RecordingMaps : IAsyncMaps {
  int32_t nextId = 100;
  std::map<int32_t, std::vector<std::string>> made;
  std::vector<int32_t> destroyed;
  int32_t Create() override {
    made[nextId];
    return nextId++;
  }
  void AddReal(int32_t m, const char* key, double v) override {
    made[m].push_back(std::string(key) + "=" + std::to_string(static_cast<int64_t>(v)));
  }
  void AddText(int32_t m, const char* key, const char* v) override { made[m].push_back(std::string(key) + "=" + v); }
  void Destroy(int32_t m) override { destroyed.push_back(m); }
};

class BufferAsyncTest : public test::MemoryFileFixture {
 protected:
  BufferAsyncTest() {
    RunAsync_SetMaps(&maps);
    Run_State().bufferAsync = SBufferAsyncState{};
  }
  ~BufferAsyncTest() override {
    RunAsync_FreeAll();
    RunAsync_SetMaps(nullptr);
    Buffer_ResetState();
    Run_State().bufferAsync = SBufferAsyncState{};
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorOccurred = Code_State().errorAborting = Code_State().codeErrorFlag = false;
  }

  int32_t Bytes(std::initializer_list<uint8_t> bytes) {
    const int32_t id = Buffer_Create(static_cast<int32_t>(bytes.size()), eBuffer_Fixed, 1);
    std::copy(bytes.begin(), bytes.end(), Buffer_GetByIndex(id)->GetDataPtr());
    return id;
  }
  std::string LastError() const { return Code_State().errorLast != nullptr ? Code_State().errorLast : ""; }

  RecordingMaps maps;
  test::ScopedTestHost host;
};

TEST_F(BufferAsyncTest, GroupOfTwoSavesIsOneRequestAndOneEvent) {
  const int32_t a = Bytes({1, 2, 3});
  Run_BufferAsyncGroupBegin("slot1");
  EXPECT_EQ(Run_BufferAsyncSave(a, "first.bin", 0, -1), -1);
  EXPECT_EQ(Run_BufferAsyncSave(a, "second.bin", 1, 1), -1);
  // The bytes are taken at the call: later changes are not saved.
  Buffer_GetByIndex(a)->GetDataPtr()[0] = 9;
  EXPECT_EQ(RunAsync_PendingHead(), nullptr);
  const int32_t id = RunAsync_NextRequestId();
  EXPECT_EQ(Run_BufferAsyncGroupEnd(), id);
  EXPECT_EQ(RunAsync_NextRequestId(), id + 1);
  EXPECT_FALSE(fs.Contents(test::kSave + "slot1/first.bin").has_value());  // nothing until the pass

  Async_ProcessAll();
  EXPECT_EQ(fs.Contents(test::kSave + "slot1/first.bin"), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(fs.Contents(test::kSave + "slot1/second.bin"), std::string("\x02", 1));
  ASSERT_EQ(maps.made.size(), 1u);
  EXPECT_EQ(maps.made.begin()->second, (std::vector<std::string>{"id=" + std::to_string(id), "status=1", "error=0"}));
  EXPECT_EQ(RunAsync_PendingHead(), nullptr);
}

TEST_F(BufferAsyncTest, LoadOutsideAGroupStartsAtOnceAndGrowsItsTarget) {
  fs.AddFile(test::kBundle + "default/level.bin", "abcdef");
  fs.AddFile(test::kSave + "default/mine.bin", "XY");
  const int32_t fixed = Bytes({0, 0});
  EXPECT_GE(Run_BufferAsyncLoad(fixed, "level.bin", 1, 3), 0);
  EXPECT_GE(Run_BufferAsyncLoad(fixed, "mine.bin", 0, -1), 0);
  Async_ProcessAll();
  const IBuffer* b = Buffer_GetByIndex(fixed);
  ASSERT_EQ(b->Size(), 4);  // grown whatever its type
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->GetDataPtr()), 4), "Xabc");
  ASSERT_EQ(maps.made.size(), 2u);
  for (const auto& [map, lines] : maps.made) EXPECT_EQ(lines[1], "status=1");
}

TEST_F(BufferAsyncTest, FailedEntriesOnlyClearTheStatus) {
  fs.AddFile(test::kBundle + "g/there.bin", "ok");
  const int32_t target = Bytes({0, 0});
  const int32_t doomed = Bytes({0, 0});
  Run_BufferAsyncGroupBegin("g");
  Run_BufferAsyncLoad(target, "there.bin", 0, -1);
  Run_BufferAsyncLoad(target, "missing.bin", 0, -1);
  Run_BufferAsyncLoad(doomed, "there.bin", 0, -1);
  Run_BufferAsyncLoad(target, "../../../../etc/passwd", 0, -1);  // leaves the save area and the bundle
  Run_BufferAsyncGroupEnd();
  // Deleted before the pass: the entry is skipped, not written into freed memory.
  Buffer_Delete(doomed);
  Async_ProcessAll();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Buffer_GetByIndex(target)->GetDataPtr()), 2), "ok");
  ASSERT_EQ(maps.made.size(), 1u);
  EXPECT_EQ(maps.made.begin()->second[1], "status=0");
}

TEST_F(BufferAsyncTest, InvalidCallsAreRefused) {
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Run_BufferAsyncSave(7, "x.bin", 0, -1), -1);
  EXPECT_NE(LastError().find("Illegal Buffer Index"), std::string::npos);
  const int32_t b = Bytes({1, 2});
  EXPECT_EQ(Run_BufferAsyncSave(b, "x.bin", 2, 1), -1);
  EXPECT_EQ(Run_BufferAsyncLoad(b, "x.bin", -1, 1), -1);
  EXPECT_EQ(RunAsync_PendingHead(), nullptr);

  struct Fatal {
    const char* what;
    void (*call)(int32_t buffer);
    const char* message;
  } const fatals[] = {
      {"end without begin", [](int32_t) { Run_BufferAsyncGroupEnd(); }, "no matching buffer_group_begin"},
      {"empty group",
       [](int32_t) {
         Run_BufferAsyncGroupBegin("g");
         Run_BufferAsyncGroupEnd();
       },
       "no content in group to save"},
      {"two groups",
       [](int32_t) {
         Run_BufferAsyncGroupBegin("g");
         Run_BufferAsyncGroupBegin("h");
       },
       "only one buffer group at a time"},
      {"slash in the name", [](int32_t) { Run_BufferAsyncGroupBegin("a/b"); },
       "Group name should not contain whitespace or slash characters."},
      {"tab in the name", [](int32_t) { Run_BufferAsyncGroupBegin("a\tb"); },
       "Group name should not contain whitespace or slash characters."},
      {"save among loads",
       [](int32_t buffer) {
         Run_BufferAsyncGroupBegin("g");
         Run_BufferAsyncLoad(buffer, "x.bin", 0, -1);
         Run_BufferAsyncSave(buffer, "y.bin", 0, -1);
       },
       "mixing async save and loads in the same group"},
  };
  for (const Fatal& f : fatals) {
    Run_State().bufferAsync = SBufferAsyncState{};
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorAborting = false;
    f.call(b);
    EXPECT_NE(LastError().find("FATAL"), std::string::npos) << f.what;
    EXPECT_NE(LastError().find(f.message), std::string::npos) << f.what;
  }
}

TEST_F(BufferAsyncTest, GroupOptions) {
  test::ScopedConsoleCapture console;
  SValue text = CodeValue_Undefined();
  CodeValue_SetString(&text, "Saving");
  SValue one = CodeValue_Undefined();
  CodeValue_SetReal(&one, 1);
  EXPECT_EQ(Run_BufferAsyncGroupOption("subtitle", &text), 1);
  EXPECT_EQ(Run_BufferAsyncGroupOption("showdialog", &one), 1);
  EXPECT_EQ(Run_BufferAsyncGroupOption("saveslotsize", &one), 0);
  EXPECT_EQ(Run_State().bufferAsync.subtitle, "Saving");
  EXPECT_TRUE(Run_State().bufferAsync.showDialog);
  EXPECT_EQ(Run_State().bufferAsync.slotSize, 1);
  EXPECT_EQ(Run_BufferAsyncGroupOption("colour", &one), 0);
  EXPECT_NE(console.text.find("unknown option colour passed to F_BUFFER_Async_Group_Option"), std::string::npos);

  // "temprloc" makes a folder writable where it stands, wherever it is; a value that is no text adds nothing.
  const struct {
    std::string folder;
    std::string inside;
  } folders[] = {
      {test::kSave + "tmp", test::kSave + "tmp/a.bin"},
      {"/srv/slots", "/srv/slots/slot1/a.bin"},
  };
  for (const auto& f : folders) {
    SCOPED_TRACE(f.folder);
    EXPECT_FALSE(File_IsAllowed(FileAccessList::Write, f.inside));
    CodeValue_SetString(&text, f.folder.c_str());
    EXPECT_EQ(Run_BufferAsyncGroupOption("temprloc", &text), 0);
    EXPECT_TRUE(File_IsAllowed(FileAccessList::Write, f.inside));
  }
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Write, "/srv/slotsx/a.bin"));
  EXPECT_EQ(Run_BufferAsyncGroupOption("temprloc", &one), 0);
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Write, "/home/user/1/a.bin"));
  Value_Free(&text);
}

TEST_F(BufferAsyncTest, PostedMapEventsDeliverOnceAndReleaseWhatTheyHold) {
  const int32_t buffer = Bytes({1});
  Async_PostMapEventExt(55, buffer, 70);
  Async_PostMapEvent(56, 71);
  Async_ProcessAll();
  // Each map is destroyed once, by its delivery; the buffer goes with its request.
  EXPECT_EQ(maps.destroyed, (std::vector<int32_t>{56, 55}));
  EXPECT_EQ(Buffer_GetByIndex(buffer), nullptr);
  // Dropped undelivered (shut-down), the request still releases them.
  const int32_t kept = Bytes({2});
  Async_PostMapEventExt(57, kept, 70);
  RunAsync_FreeAll();
  EXPECT_EQ(maps.destroyed.back(), 57);
  EXPECT_EQ(Buffer_GetByIndex(kept), nullptr);
}

}  // namespace
