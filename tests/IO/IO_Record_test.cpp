// Recording the per-step input to a file and playing it back: the record layout, a recorded run played
// back step for step, the end of a playback, a recording cut inside its last record, and files that
// cannot be played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/Core/Core_State.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/TestSupport.h"

namespace {

using Record = std::vector<uint8_t>;

class IORecordTest : public ::testing::Test {
 protected:
  void SetUp() override { IO_Reset(); }
  void TearDown() override {
    IO_Reset();
    Core_State().launch.recordInput = Core_State().launch.playbackInput = false;
    MEM_FREE(Core_State().launch.recordFileName);
    Core_State().launch.recordFileName = nullptr;
  }

  static void Ask(bool record, bool playback, const std::string& file) {
    Core_State().launch.recordInput = record;
    Core_State().launch.playbackInput = playback;
    MEM_FREE(Core_State().launch.recordFileName);
    Core_State().launch.recordFileName = static_cast<char*>(MEM_ALLOC(file.size() + 1));
    std::memcpy(Core_State().launch.recordFileName, file.c_str(), file.size() + 1);
  }
  static Record Current() {
    Record r(IO_RECORD_SIZE);
    IO_EncodeRecord(r.data());
    return r;
  }
  static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    const std::string text = test::ReadFile(path);
    return {text.begin(), text.end()};
  }

  // Varied input for step i, given to the window layer before the step.
  static void Feed(int i) {
    if (i % 3 == 0) IO_RawKeyDown(65 + i % 26, false);
    if (i % 3 == 2) IO_RawKeyUp(65 + (i - 2) % 26);
    if (i % 4 == 1) IO_RawChar(static_cast<char16_t>(u'a' + i % 26));
    if (i == 7) IO_RawChar(0x4E2D);
    if (i % 5 == 0) IO_RawMouseDown(1 + i % 3, i, 2 * i);
    if (i % 5 == 3) IO_RawMouseUp(1 + (i - 3) % 3, i, 2 * i);
    if (i % 6 == 4) IO_RawWheel(i % 12 == 4 ? 120 : -120);
    IO_RawMouseMove(i * 3, 100 - i);
  }
  test::TempDir dir;
};

TEST_F(IORecordTest, RecordFieldsSitAtTheirOffsetsLittleEndian) {
  SIOStep& s = IO_State().step;
  s.lastChar = 0x1234;
  s.keyboardString[0] = u'h';
  s.keyboardString[1] = 0x20AC;
  s.keyboardString[1024] = 0x7777;
  s.lastKey = 0x01020304;
  s.currentKey = -2;
  s.keyDown[65] = 1;
  s.keyReleased[66] = 1;
  s.keyPressed[255] = 1;
  s.lastButton[9] = 3;
  s.currentButton[0] = 2;
  s.buttonDown[29] = 1;
  s.buttonReleased[0] = 1;
  s.buttonPressed[4] = 1;
  s.wheelUp[9] = 1;
  s.wheelDown[1] = 1;
  s.cursorX = 1920;
  s.cursorY = -1;
  s.mouseX = 640;
  s.mouseY = 0x7FFFFFFF;

  Record expected(IO_RECORD_SIZE, 0);
  auto put = [&expected](size_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) expected[at++] = b;
  };
  put(0, {0x34, 0x12});
  put(2, {'h', 0, 0xAC, 0x20});
  put(2 + 2048, {0x77, 0x77});
  put(2052, {4, 3, 2, 1});
  put(2056, {0xFE, 0xFF, 0xFF, 0xFF});
  put(2060 + 65, {1});
  put(2316 + 66, {1});
  put(2572 + 255, {1});
  put(2828 + 36, {3, 0, 0, 0});
  put(2868, {2, 0, 0, 0});
  put(2908 + 29, {1});
  put(2938, {1});
  put(2968 + 4, {1});
  put(2998 + 9, {1});
  put(3008 + 1, {1});
  put(3018, {0x80, 0x07, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  put(3026, {0x80, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_EQ(Current(), expected);
}

TEST_F(IORecordTest, RecordedRunPlaysBackStepForStepAndByteForByte) {
  const std::string file = dir.File("run.rec");
  Ask(true, false, file);
  IO_Init();
  IOVirtualKey_Add(0, 60, 200, 50, 90);  // a virtual key's effect is recorded, not its touches
  std::vector<Record> seen;
  for (int i = 0; i < 40; ++i) {
    Feed(i);
    IO_StartFrame();
    seen.push_back(Current());
  }
  // Every step's record is in the file before the recording is closed.
  EXPECT_EQ(std::filesystem::file_size(file), 40u * IO_RECORD_SIZE);
  IO_Shutdown();
  std::vector<uint8_t> all;
  for (const Record& r : seen) all.insert(all.end(), r.begin(), r.end());
  ASSERT_EQ(Bytes(file), all);

  IO_Reset();
  Ask(false, true, file);
  IO_Init();
  std::vector<uint8_t> replayed;
  for (int i = 0; i < 40; ++i) {
    IO_RawKeyDown(200, false);  // the window's own input is ignored during playback
    IO_RawMouseMove(-1, -1);
    IO_StartFrame();
    const Record now = Current();
    ASSERT_EQ(now, seen[static_cast<size_t>(i)]) << "step " << i;
    replayed.insert(replayed.end(), now.begin(), now.end());
  }
  EXPECT_EQ(replayed, Bytes(file));
  EXPECT_FALSE(IO_KeyDown(200));
  int32_t virtualPresses = 0;
  for (const Record& r : seen) virtualPresses += r[2572 + 90];
  EXPECT_GT(virtualPresses, 0);
}

TEST_F(IORecordTest, AfterTheLastRecordHeldKeysStayAndNothingIsPressedOrReleased) {
  const std::string file = dir.File("short.rec");
  Ask(true, false, file);
  IO_Init();
  IO_StartFrame();
  IO_RawKeyDown(65, false);
  IO_RawKeyDown(66, false);
  IO_RawChar(u'z');
  IO_StartFrame();
  IO_RawKeyUp(66);
  IO_StartFrame();
  IO_Shutdown();

  IO_Reset();
  Ask(false, true, file);
  IO_Init();
  for (int i = 0; i < 3; ++i) IO_StartFrame();
  EXPECT_TRUE(IO_KeyReleased(66));
  for (int i = 0; i < 3; ++i) {
    IO_RawKeyDown(67, false);
    IO_StartFrame();
    EXPECT_TRUE(IO_KeyDown(65));
    EXPECT_FALSE(IO_KeyPressed(65));
    EXPECT_FALSE(IO_KeyReleased(66));
    EXPECT_FALSE(IO_KeyDown(67));
    EXPECT_STREQ(IO_GetKeyboardString(), "z");
  }
}

TEST_F(IORecordTest, RecordAndPlaybackTogetherPlayBackAndRecordNothing) {
  const std::string file = dir.File("both.rec");
  Record one(IO_RECORD_SIZE, 0);
  one[2060 + 65] = 1;
  WriteFile(file, one);
  Ask(true, true, file);
  IO_Init();
  EXPECT_FALSE(Core_State().launch.recordInput);
  EXPECT_TRUE(IO_IsPlayingBack());
  IO_StartFrame();
  EXPECT_TRUE(IO_KeyDown(65));
  IO_Shutdown();
  EXPECT_EQ(Bytes(file), one);
}

// A recording cut inside its last record (its run crashed) plays to the end: the cut record sets the
// fields it reaches, the others keep their values, and nothing is read after it.
TEST_F(IORecordTest, ACutLastRecordPlaysItsFieldsAndKeepsTheRest) {
  Record whole(IO_RECORD_SIZE, 0);
  whole[2060 + 65] = 1;  // A held
  whole[2] = 'k';
  Record cut(100, 0);  // the last character and the first 49 of the text
  cut[2] = 'q';
  std::vector<uint8_t> bytes = whole;
  bytes.insert(bytes.end(), cut.begin(), cut.end());
  const std::string file = dir.File("cut.rec");
  WriteFile(file, bytes);
  Ask(false, true, file);
  IO_Init();
  EXPECT_TRUE(IO_IsPlayingBack());
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "k");
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "q");
  EXPECT_TRUE(IO_KeyDown(65));  // past the cut: as the record before left it
  IO_RawKeyDown(66, false);
  IO_StartFrame();
  EXPECT_STREQ(IO_GetKeyboardString(), "q");
  EXPECT_TRUE(IO_KeyDown(65));
  EXPECT_FALSE(IO_KeyDown(66));

  IO_Reset();
  Ask(false, true, dir.File("missing.rec"));
  IO_Init();  // a file that cannot be opened: the run goes on without playback
  EXPECT_FALSE(IO_IsPlayingBack());
  IO_StartFrame();
  IO_RawKeyDown(65, false);
  IO_StartFrame();
  EXPECT_TRUE(IO_KeyPressed(65));
}

// A record or playback file that cannot be opened leaves the run on live input without a word.
TEST_F(IORecordTest, AFileThatCannotBeOpenedIsPassedOverSilently) {
  struct Row {
    bool record, playback;
    std::string file;
  } rows[] = {{true, false, dir.File("no/such/folder/run.rec")}, {false, true, dir.File("missing.rec")}};
  for (const Row& r : rows) {
    IO_Reset();
    Ask(r.record, r.playback, r.file);
    test::ScopedConsoleCapture console;
    IO_Init();
    EXPECT_FALSE(IO_IsRecording()) << r.file;
    EXPECT_FALSE(IO_IsPlayingBack()) << r.file;
    EXPECT_EQ(console.text, "") << r.file;
  }
}

// A record's keyboard string without a terminator would be read past its end: its last unit is taken as
// the terminator (1024 characters kept) and the playback goes on.
TEST_F(IORecordTest, RecordWithUnterminatedTextKeepsItsFirst1024CharactersAndPlaysOn) {
  Record good(IO_RECORD_SIZE, 0);
  good[2060 + 70] = 1;
  good[2] = 'k';
  Record bad(IO_RECORD_SIZE, 0);
  for (int i = 0; i <= 1024; ++i) bad[2 + 2 * i] = 'x';
  bad[2572 + 71] = 1;
  std::vector<uint8_t> bytes = good;
  bytes.insert(bytes.end(), bad.begin(), bad.end());
  bytes.insert(bytes.end(), good.begin(), good.end());
  const std::string file = dir.File("bad.rec");
  WriteFile(file, bytes);

  Ask(false, true, file);
  test::ScopedConsoleCapture console;
  IO_Init();
  IO_StartFrame();
  IO_StartFrame();
  EXPECT_FALSE(IO_KeyDown(70));
  EXPECT_TRUE(IO_KeyPressed(71));
  EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'x'));
  EXPECT_EQ(console.text, "");
  IO_StartFrame();  // the record after it plays too
  EXPECT_TRUE(IO_KeyDown(70));
  EXPECT_STREQ(IO_GetKeyboardString(), "k");
}

TEST_F(IORecordTest, ANewRecordingReplacesTheOldOneAtOnce) {
  const std::string file = dir.File("keep.rec");
  WriteFile(file, Record(3 * IO_RECORD_SIZE, 7));
  Ask(true, false, file);
  IO_Init();
  EXPECT_EQ(Bytes(file).size(), 0u);
  IO_StartFrame();
  IO_StartFrame();
  EXPECT_EQ(Bytes(file).size(), 2u * IO_RECORD_SIZE);  // a crash now would keep both steps
  IO_Shutdown();
  EXPECT_EQ(Bytes(file).size(), 2u * IO_RECORD_SIZE);
}

}  // namespace
