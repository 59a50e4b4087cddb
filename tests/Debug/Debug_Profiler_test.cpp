// The profiler on a clock the test drives: the call tree and its own-time correction, the report
// that "-profiledump" writes (entries merged by key, the interval, the shut-down dump) and the
// debugger's block.
#include "runner/Core/Core_Profiler.h"
#include "runner/Debug/Debug_ProfilerReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/GameData/GameData.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Sprite/Sprite_Mask.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestSupport.h"

namespace {

// Moves by `tick` at every reading and only otherwise when the test says so.
class ManualClock final : public platform::IClock {
 public:
  explicit ManualClock(int64_t tick = 0) : m_tick(tick), m_previous(platform::Clock_Set(this)) {}
  ~ManualClock() override { platform::Clock_Set(m_previous); }
  int64_t NowMicros() override {
    const int64_t now = m_now;
    m_now += m_tick;
    return now;
  }
  void SleepMillis(int32_t ms) override { m_now += static_cast<int64_t>(ms) * 1000; }
  void Advance(int64_t us) { m_now += us; }

 private:
  int64_t m_now = 5000000;
  int64_t m_tick;
  platform::IClock* m_previous;
};

std::string Pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

const CompiledCodeEntry kCode[] = {{"scr_alpha", nullptr}, {"scr_beta", nullptr}};

class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_Init();
    Function_Finalize();
    Function_Add("draw_thing", nullptr, 0);
    ASSERT_TRUE(Function_Find("draw_thing", &m_builtin));
    Code_SetCompiledTable(kCode, 2);
    Code_Add(0, false);
    Code_Add(1, false);
    CoreOptions_SetGameFile("game.win");
  }
  void TearDown() override {
    Profiler_Shutdown();
    Code_Finalize();
    Code_SetCompiledTable(nullptr, 0);
    Function_Finalize();
    CoreOptions_SetGameFile(nullptr);
  }

  // One frame of `frameTime` µs: a step that runs each script once, each calling the built-in.
  void Frame(int64_t callTime = 300) {
    Profiler_BeginFrame();
    Profiler_BeginStep();
    for (int32_t code = 0; code < 2; ++code) {
      ProfilerMark script(PROFILE_CODE, code);
      {
        ProfilerMark call(PROFILE_BUILTIN, m_builtin);
        clock.Advance(callTime + 200 * code);
      }
      clock.Advance(100 * (1 - code));
    }
    Profiler_EndStep();
    clock.Advance(100);
    Profiler_EndFrame();
  }

  ManualClock clock;
  test::TempDir dir;
  test::ScopedConsoleCapture console;
  int32_t m_builtin = -1;
};

// The phases measured outside the frame loop's own passes: a collision test between instances, a box
// recomputed, a precise mask test and the sound update each open their phase's mark.
TEST_F(ProfilerTest, CollisionBoxPreciseAndSoundPhasesAreMeasured) {
  test::FakeWorld world;
  world.AddObject(0, "obj_a");
  CInstance* a = world.AddInstance(0);
  CInstance* b = world.AddInstance(0);
  CoreProfiler_Start(0, nullptr);
  Profiler_SetEnabled(true);
  Profiler_BeginFrame();
  Profiler_BeginStep();
  Instance_Collision(a, b, true);
  a->ComputeBoundingBox();
  SpriteMask_CollisionSprite(SSpriteMasks{}, SMaskPlacement{}, SSpriteMasks{}, SMaskPlacement{});
  Sound_Update();
  Profiler_EndStep();
  Profiler_EndFrame();
  std::vector<int32_t> phases;
  for (const SProfileNode& node : CoreProfiler_Nodes()) {
    if (node.calls > 0 && (node.key >> kProfileKindShift) == PROFILE_PHASE) {
      phases.push_back(static_cast<int32_t>(node.key & kProfileIdMask));
    }
  }
  for (int32_t phase :
       {PROFILE_Collision_Instance, PROFILE_Compute_BoundingBox, PROFILE_PreciseCollision, PROFILE_SoundTick}) {
    EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << CoreProfiler_PhaseName(phase);
  }
}

TEST_F(ProfilerTest, DumpMergesEntriesByKeyAndSortsByTime) {
  Options_Parse(("-profiledump " + dir.File("prof.txt") + " 1").c_str());
  ASSERT_NE(Core_State().launch.profileDumpFile, nullptr);
  EXPECT_EQ(Core_State().launch.profileDumpSeconds, 1);
  Profiler_Init(Core_State().launch.profileDumpFile, Core_State().launch.profileDumpSeconds);
  EXPECT_EQ(DebugProfiler_DumpFileName(), dir.File("prof.txt"));  // a path with a folder is kept as given
  for (int i = 0; i < 2; ++i) {
    Frame();
    clock.Advance(1000);  // the pacing wait, outside the frame
  }
  DebugProfiler_DumpAtEnd();

  // Per frame: step 900, scr_alpha 400 (its call 300), scr_beta 500 (its call 500), frame 1000.
  // The built-in sits under both scripts: one line, 4 calls, 1600 µs.
  const std::string expected =
      "game.win (Win32)\n\n" + Pad("Frame Count:", 30) + " 2\n" + Pad("Frame total ms:", 30) + " 2\n" +
      Pad("Average frame time(ms):", 30) + " 1.00\n" + Pad("Average step time(ms):", 30) + " 0.90\n\n" +
      Pad("CALL", 50) + " " + Pad("MS/FRAME", 12) + " " + Pad("MS/CALL", 12) + " CALLS/FRAME\n" + Pad("[DoAStep]", 50) +
      " 0.900        0.900        1.000\n" + Pad("draw_thing", 50) + " 0.800        0.400        2.000\n" +
      Pad("scr_beta", 50) + " 0.500        0.500        1.000\n" + Pad("scr_alpha", 50) +
      " 0.400        0.400        1.000\n";
  EXPECT_EQ(test::ReadFile(dir.File("prof.txt")), expected);
  EXPECT_NE(console.text.find("Dumping profile data to " + dir.File("prof.txt") + "\n"), std::string::npos);
}

// A fresh machine has no save area yet: a bare name's report makes it, as the game's other writes do,
// while a folder the user named and that is missing is reported, not made.
TEST_F(ProfilerTest, BareNameMakesTheSaveAreaANamedFolderIsNotMade) {
  const std::string save = dir.File("data/game") + "/";
  File_SetSaveArea(save.c_str());
  ASSERT_FALSE(std::filesystem::exists(save));
  Profiler_Init("prof.txt", 0);
  EXPECT_EQ(DebugProfiler_DumpFileName(), save + "prof.txt");
  Frame();
  DebugProfiler_DumpAtEnd();
  EXPECT_NE(test::ReadFile(save + "prof.txt").find(Pad("Frame Count:", 30) + " 1\n"), std::string::npos);
  EXPECT_EQ(console.text.find("FAILED"), std::string::npos) << console.text;

  const std::string named = dir.File("missing/prof.txt");
  Profiler_Init(named.c_str(), 0);
  Frame();
  DebugProfiler_DumpAtEnd();
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  EXPECT_NE(console.text.find("Dumping profile data to " + named + "\n...FAILED to open file\n"), std::string::npos)
      << console.text;
  File_ResetFolders();
}

TEST_F(ProfilerTest, OwnTimeOfMarksIsLeftOutOfEveryTime) {
  ManualClock ticking(10);  // every reading costs 10 µs
  Profiler_Init(dir.File("own.txt").c_str(), 0);
  Profiler_BeginFrame();
  Profiler_Push(PROFILE_PHASE, PROFILE_HandleStep);
  for (int i = 0; i < 3; ++i) {
    Profiler_Push(PROFILE_BUILTIN, m_builtin);
    Profiler_Pop();
  }
  Profiler_Pop();
  Profiler_EndFrame();
  DebugProfiler_DumpAtEnd();
  // Ten readings after the outer push (three inner pushes of two readings, three pops, the outer
  // pop): 100 µs on the clock, of which the inner pushes' 30 are the profiler's own.
  const std::string report = test::ReadFile(dir.File("own.txt"));
  EXPECT_NE(report.find(Pad("[HandleStep]", 50) + " 0.070        0.070        1.000\n"), std::string::npos) << report;
  EXPECT_NE(report.find(Pad("draw_thing", 50) + " 0.030        0.010        3.000\n"), std::string::npos) << report;
}

TEST_F(ProfilerTest, IntervalDumpsWhenItsSecondsHavePassed) {
  const std::string file = dir.File("interval.txt");
  Options_Parse(("-profiledump " + file + " 1").c_str());
  Profiler_Init(Core_State().launch.profileDumpFile, Core_State().launch.profileDumpSeconds);
  Frame();  // notes the time of the first frame's end
  for (int i = 0; i < 9; ++i) {
    clock.Advance(100000 - 1000);
    Frame();
  }
  EXPECT_FALSE(std::filesystem::exists(file)) << "0.9 s after the first frame";
  clock.Advance(100000);
  Frame();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(test::ReadFile(file).find(Pad("Frame Count:", 30) + " 11\n"), std::string::npos);
}

TEST_F(ProfilerTest, IntervalZeroWritesOnlyAtTheEnd) {
  const std::string file = dir.File("end.txt");
  Profiler_Init(file.c_str(), 0);
  for (int i = 0; i < 20; ++i) {
    clock.Advance(1000000);
    Frame();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  DebugProfiler_DumpAtEnd();
  EXPECT_NE(test::ReadFile(file).find(Pad("Frame Count:", 30) + " 20\n"), std::string::npos);
}

TEST_F(ProfilerTest, PausedFramesCountNowhere) {
  const std::string file = dir.File("paused.txt");
  Profiler_Init(file.c_str(), 0);
  Frame();
  Profiler_SetPaused(true);
  EXPECT_FALSE(g_ProfilerOn);
  clock.Advance(5000);
  Frame();
  Profiler_SetPaused(false);
  clock.Advance(7000);
  Frame();
  SProfilerTotals totals = CoreProfiler_GetTotals();
  EXPECT_EQ(totals.frameCount, 2);
  EXPECT_EQ(totals.frameTime, 2000);
  EXPECT_EQ(totals.stepTime, 1800);
  // The frame after the paused one has no previous start: no frame-to-frame time at all.
  EXPECT_EQ(totals.frameToFrameTime, 0);

  // Paused in the middle of its step: neither the frame nor its step counts.
  Profiler_BeginFrame();
  Profiler_BeginStep();
  clock.Advance(3000);
  Profiler_SetPaused(true);
  Profiler_EndStep();
  Profiler_EndFrame();
  totals = CoreProfiler_GetTotals();
  EXPECT_EQ(totals.frameCount, 2);
  EXPECT_EQ(totals.frameTime, 2000);
  EXPECT_EQ(totals.stepTime, 1800);
}

TEST_F(ProfilerTest, LongLinesAreCutAnUnopenableFileIsSaidAndRetried) {
  const std::string longName(1100, 'n');
  const CompiledCodeEntry table[] = {{longName.c_str(), nullptr}};
  Code_Finalize();
  Code_SetCompiledTable(table, 1);
  Code_Add(0, false);
  const std::string missing = dir.File("no/such/folder.txt");
  Profiler_Init(missing.c_str(), 0);
  Profiler_BeginFrame();
  Profiler_Push(PROFILE_CODE, 0);
  Profiler_Push(PROFILE_CODE, 7);        // no such code
  Profiler_Push(PROFILE_PHASE, 99);      // no such phase
  Profiler_Push(PROFILE_BUILTIN, 5000);  // no such built-in
  for (int i = 0; i < 4; ++i) Profiler_Pop();
  Profiler_EndFrame();
  Profiler_Dump();
  EXPECT_NE(console.text.find("...FAILED to open file\n"), std::string::npos);

  std::filesystem::create_directories(dir.File("no/such"));
  Profiler_Dump();
  const std::string report = test::ReadFile(missing);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(report.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[8], longName.substr(0, 1021));
  for (int i = 9; i < 12; ++i) EXPECT_EQ(lines[i].substr(0, 4), "<?> ") << lines[i];
}

TEST_F(ProfilerTest, UnbalancedMarksNeitherCrashNorCorruptTheTree) {
  Profiler_Init(nullptr, 0);
  Profiler_SetEnabled(true);
  Profiler_BeginFrame();
  Profiler_Pop();  // nothing open
  Profiler_Pop();
  EXPECT_EQ(console.text, "Profiler: a mark was closed that was never opened\n");
  Profiler_BeginStep();
  Profiler_Push(PROFILE_CODE, 0);  // left open by a pass that ended early
  const int32_t depth = CoreProfiler_Depth();
  Profiler_Push(PROFILE_CODE, 1);  // a run left half-way closes its callees with it
  Profiler_Push(PROFILE_BUILTIN, m_builtin);
  CoreProfiler_PopTo(depth);
  EXPECT_EQ(CoreProfiler_Depth(), depth);
  Profiler_EndStep();
  EXPECT_EQ(CoreProfiler_Depth(), 0);
  Profiler_Push(PROFILE_BUILTIN, m_builtin);
  Profiler_Pop();
  Profiler_EndFrame();

  IBuffer reply(64, eBuffer_Grow, 1);
  Profiler_WriteDebugBlock(&reply);
  const auto* words = reinterpret_cast<const int32_t*>(reply.GetDataPtr());
  ASSERT_EQ(words[4], 6);  // root, DoAStep, its script (and two under it), the built-in at the root
  const int32_t* node = words + 5;
  auto Key = [&](int i) { return node[5 * i]; };
  auto Child = [&](int i) { return node[5 * i + 3]; };
  auto Sibling = [&](int i) { return node[5 * i + 4]; };
  EXPECT_EQ(Key(1), 600021);
  EXPECT_EQ(Key(2), 100000);
  EXPECT_EQ(Key(5), m_builtin);
  EXPECT_EQ(Child(0), 1);
  EXPECT_EQ(Sibling(1), 5);
  EXPECT_EQ(Child(1), 2);
  EXPECT_EQ(node[5 * 2 + 1], 1) << "the open script mark was closed by the step's end";
}

TEST_F(ProfilerTest, DebugBlockCarriesTreeAndSamplesThenStartsAgain) {
  Profiler_Init(nullptr, 0);
  IBuffer empty(16, eBuffer_Grow, 1);
  Profiler_WriteDebugBlock(&empty);
  EXPECT_EQ(empty.Position(), 4);  // no frame yet: s32 0
  EXPECT_FALSE(g_ProfilerOn) << "without a file the profiler waits for the debugger to enable it";

  Profiler_SetEnabled(true);
  Frame();
  Frame(700);
  // Inside a frame nothing is written.
  Profiler_BeginFrame();
  IBuffer inside(16, eBuffer_Grow, 1);
  Profiler_WriteDebugBlock(&inside);
  EXPECT_EQ(inside.Position(), 4);
  Profiler_EndFrame();

  IBuffer reply(64, eBuffer_Grow, 1);
  Profiler_WriteDebugBlock(&reply);
  const auto* w = reinterpret_cast<const int32_t*>(reply.GetDataPtr());
  float floats[3];
  std::memcpy(floats, w + 1, sizeof floats);
  EXPECT_EQ(w[0], 3);
  EXPECT_FLOAT_EQ(floats[0], 1.0f + 1.8f + 0.0f);  // the third frame was empty
  EXPECT_FLOAT_EQ(floats[1], 0.9f + 1.7f);
  const int32_t nodes = w[4];
  ASSERT_EQ(nodes, 6);  // root, DoAStep, two scripts, the built-in under each
  const int32_t* after = w + 5 + 5 * nodes;
  EXPECT_EQ(after[0], 1);  // samples follow
  const int32_t* sample = after + 1;
  const int32_t sampleWords = (reply.Position() - static_cast<int32_t>((sample - w) * 4)) / 4;
  ASSERT_EQ(sampleWords, 3 * (3 + 3 * nodes)) << "three frames of three words and three per node";
  EXPECT_EQ(sample[0], 1000);
  EXPECT_EQ(sample[1], 900);
  EXPECT_EQ(sample[2], nodes);
  // Node 3 (the first script's built-in): its time in that frame, then sibling/child links.
  EXPECT_EQ(sample[3 + 3 * 3], m_builtin);
  EXPECT_EQ(sample[3 + 3 * 3 + 1], 300);
  EXPECT_EQ(sample[3 + 3 * 3 + 2], static_cast<int32_t>(0xFFFFFFFFu));
  const int32_t* second = sample + 3 + 3 * nodes;
  EXPECT_EQ(second[0], 1800);
  EXPECT_EQ(second[3 + 3 * 3 + 1], 700) << "per-frame times start again each frame";

  IBuffer again(16, eBuffer_Grow, 1);
  Profiler_WriteDebugBlock(&again);
  EXPECT_EQ(again.Position(), 4) << "the totals were reset by the previous block";
}

}  // namespace
