// The recorded playthrough. The route in tests/game/data/replay/route.txt is played by a driver that
// turns with the mouse and walks with the keys through the platform's input seam while the runner
// records; the recording and the state checkpoints of that run are committed beside the route. CI
// replays the recording and compares every checkpoint. Setting CORVALEN_REPLAY_RECORD=1 re-records
// (the Record case), and the new files are written only when a replay matches the driver's run.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "game/GameCode.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "tests/game/ReplayDriver.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace gametest;
using namespace replay;

const std::string kDataDir = test::SourcePath("game/data/replay");

TEST(ReplayRoute, ParsesCommandsAndNamesTheFirstBadLine) {
  std::string error;
  const auto route = ParseRoute("# comment\nroom 0\npress enter\nwalk 10.5 -3 # there\nhold W 20\ntalk\n", &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(route.size(), 5u);
  EXPECT_EQ(route[1].args, std::vector<double>{13});
  EXPECT_EQ(route[2].args, (std::vector<double>{10.5, -3}));
  EXPECT_EQ(route[3].args, (std::vector<double>{87, 20}));
  EXPECT_EQ(route[2].line, 4);
  const std::pair<const char*, const char*> bad[] = {
      {"room 1\njump 3\n", "line 2: unknown command 'jump'"},
      {"press shift\n", "line 1: unknown key 'shift'"},
      {"walk 3\n", "line 1: walk takes 2 values"},
      {"wait x\n", "line 1: 'x' is not a number"},
  };
  for (const auto& [text, message] : bad) {
    error.clear();
    EXPECT_TRUE(ParseRoute(text, &error).empty()) << text;
    EXPECT_EQ(error, message);
  }
}

TEST(ReplayCheckpoint, ComparesPositionsWithinAHundredthAndTheRestExactly) {
  const Checkpoint want = ParseCheckpoint("step=5 room=1 why=entry x=10.000 dir=90.000 canmove=1.000");
  EXPECT_EQ(Compare(want, ParseCheckpoint("step=5 room=1 why=entry x=10.009 dir=89.995 canmove=1.000")), "");
  EXPECT_EQ(Compare(want, ParseCheckpoint("step=5 room=1 why=entry x=10.020 dir=90.000 canmove=1.000")),
            "step 5 room 1: field x, expected 10.000, got x=10.020");
  EXPECT_EQ(Compare(want, ParseCheckpoint("step=5 room=1 why=entry x=10.000 dir=90.000 canmove=0.000")),
            "step 5 room 1: field canmove, expected 1.000, got canmove=0.000");
}

// The whole recording, every checkpoint, to the credits, whose key ends the game with status 0.
// On the GL device the frame kept in each room matches the stored one too.
TEST_F(Replay, TheRecordingPassesEveryCheckpoint) {
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  ASSERT_FALSE(expected.empty());
  const bool pixels = screen->kind == Screen::kGl;
  if (pixels) KeepFrames(kOutDir + "/frames", ParseFrameChoice(ReadText(kDataDir + "/frames.txt")));
  ASSERT_EQ(ReplayFile(kDataDir + "/recording.bin", expected), "");
  ExpectNoErrors();
  // The recording's last key, in the credits, ends the game.
  EXPECT_FALSE(outlived) << "the game was still running past the recording's end";
  EXPECT_EQ(exitCode, 0);
  if (!pixels) return;
  EXPECT_EQ(RoomsWithoutFrame(expected), "");
  EXPECT_EQ(CompareFrames(kDataDir + "/frames"), "");
}

// The stored recording cut to its first `keep` steps, saved as a recording of its own; `steps` is the
// whole recording's length. "" when it cannot be read.
std::string CutRecording(const std::string& folder, int32_t keep, int32_t* steps) {
  std::string error;
  const std::string raw = folder + "/whole.rec";
  if (!LoadRecording(kDataDir + "/recording.bin", raw, steps, &error)) return "";
  std::filesystem::resize_file(raw, static_cast<uintmax_t>(keep) * kRecordSize);
  const std::string cut = folder + "/cut.bin";
  return SaveRecording(raw, cut, kWidth, kHeight, &error) ? cut : "";
}

// Cut a while after the second room is entered, so the room named is the one the player changed to,
// not merely the first; playing on to a later room would prove nothing more.
TEST_F(Replay, ARecordingCutShortFailsNamingTheRoomItEndedIn) {
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  ASSERT_FALSE(expected.empty());
  int32_t keep = -1;
  for (const auto& c : expected) {
    if (c.Get("room") != expected.front().Get("room")) {
      keep = std::stoi(c.Get("step")) + 60;
      break;
    }
  }
  ASSERT_GT(keep, 0) << "the recording never leaves its first room";
  int32_t steps = 0;
  const std::string cut = CutRecording(dir.path(), keep, &steps);
  ASSERT_FALSE(cut.empty());
  ASSERT_LT(keep, steps);
  const std::string result = ReplayFile(cut, expected);
  // The room it ended in is the one the last checkpoint before the cut was taken in.
  std::string room;
  for (const auto& c : expected) {
    if (std::stoi(c.Get("step")) <= keep - 1) room = c.Get("room");
  }
  ASSERT_NE(room, expected.front().Get("room"));
  const std::string ran = "the recording ran out in room " + room + " at step " + std::to_string(keep - 1) + ", before";
  EXPECT_EQ(result.substr(0, ran.size()), ran) << result;
}

// With the road's trigger line doing nothing the player walks on past the meeting spot: the first
// checkpoint after the line is met differs, and the failure names it.
void Nothing(CInstance*, CInstance*) {}
TEST_F(Replay, ARoadWithoutItsTriggerLineFailsInTheRoad) {
  Overrides()[game::code::cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5] = Nothing;
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  const std::string result = ReplayFile(kDataDir + "/recording.bin", expected);
  EXPECT_TRUE(result.rfind("step ", 0) == 0 && result.find(" room 1: field ") != std::string::npos) << result;
}

// The road's trigger line, met once in room 1, does its own work and one thing more.
CompiledEventFn& TriggerExtra() {
  static CompiledEventFn extra;
  return extra;
}
void TriggerAndMore(CInstance* self, CInstance* other) {
  cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5(self, other);
  if (TriggerExtra()) TriggerExtra()(self, other);
}

TEST_F(Replay, AnErrorReportFailsNamingItsStep) {
  Overrides()[game::code::cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5] = TriggerAndMore;
  TriggerExtra() = [](CInstance* self, CInstance*) {
    game::Call(self, game::fnref::draw_sprite, {-5.0, 0.0, 0.0, 0.0});
  };
  const std::string result = ReplayFile(kDataDir + "/recording.bin", ReadCheckpoints(kDataDir + "/checkpoints.txt"));
  TriggerExtra() = nullptr;
  EXPECT_TRUE(result.rfind("step ", 0) == 0) << result;
  EXPECT_NE(result.find(" room 1: error report: "), std::string::npos) << result;
  EXPECT_NE(result.find("non-existing sprite"), std::string::npos) << result;
  errors.errors.clear();
  host.errorBoxes.clear();
}

// A request made all the same reaches the watch on loopback and fails the replay.
TEST_F(Replay, AWebRequestFailsTheReplay) {
  Overrides()[game::code::cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5] = TriggerAndMore;
  TriggerExtra() = [](CInstance* self, CInstance*) {
    game::Call(self, game::fnref::http_get, {"http://service.invalid/login"});
  };
  const std::string result = ReplayFile(kDataDir + "/recording.bin", ReadCheckpoints(kDataDir + "/checkpoints.txt"));
  TriggerExtra() = nullptr;
  EXPECT_NE(result.find(" room 1: a web request was made: "), std::string::npos) << result;
  EXPECT_NE(result.find("GET http://service.invalid/login HTTP/1.1"), std::string::npos) << result;
}

// One face picture painted over in a copy of the data file: the guide's head looks different, and
// nothing else does, so the state checkpoints pass and a pixel checkpoint fails.
TEST_F(Replay, ARecolouredFaceFailsAPixelCheckpointOnly) {
  if (screen->kind != Screen::kGl) GTEST_SKIP() << "pixel checkpoints are kept on the GL device";
  CompiledGameLink built{};
  CompiledGame_FillLinkRecord(&built);
  ASSERT_NE(built.gameData, nullptr);
  DataOverride().assign(built.gameData, built.gameData + built.gameDataSize);
  const uint8_t blue[4] = {0, 0, 255, 255};
  std::string error;
  ASSERT_TRUE(RecolourBackground(&DataOverride(), game::bg::Quillamine_Face, blue, &error)) << error;
  KeepFrames(kOutDir + "/recoloured", ParseFrameChoice(ReadText(kDataDir + "/frames.txt")));
  // The face is on screen in the first rooms: the replay stops where the forest begins.
  std::vector<Checkpoint> early;
  int32_t forest = -1;
  for (const Checkpoint& c : ReadCheckpoints(kDataDir + "/checkpoints.txt")) {
    if (c.Get("room") == "2") {
      forest = std::stoi(c.Get("step"));
      break;
    }
    early.push_back(c);
  }
  ASSERT_GT(forest, 0);
  int32_t steps = 0;
  const std::string cut = CutRecording(dir.path(), forest, &steps);
  ASSERT_FALSE(cut.empty());
  ASSERT_EQ(ReplayFile(cut, early), "");
  const std::string result = CompareFrames(kDataDir + "/frames");
  EXPECT_EQ(result.rfind("pixel checkpoint room ", 0), 0u) << result;
  EXPECT_NE(result.find("pixels differ"), std::string::npos) << result;
}

TEST_F(Replay, ARecordingStampedWithAnotherWindowSizeIsRefused) {
  std::string text = ReadText(kDataDir + "/recording.bin");
  const std::string stamp = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  text.replace(text.find(stamp), stamp.size(), "800x600");
  const std::string path = dir.File("other.bin");
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(ReplayFile(path, {}), "the recording was made in a 800x600 window, the replay uses 640x480");
}

// The replay's figures: per room, the main thread's CPU time of each frame's step (from the frame's
// start to its room drawing: input, every event pass, motion) and of its draw (from there to its
// present), and, from one present to the next, the whole process's CPU time (the driver's threads
// too) and the wall time, median and 95th percentile; for the room's first frame (which carries the
// room change and the pages first drawn there) its draw and its wall time, and the longest frame's.
// CORVALEN_REPLAY_MEASURE=1 runs it and prints the table.
using Clock = std::chrono::steady_clock;
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }
double WallMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }
struct FrameTimes {
  std::map<int32_t, std::vector<double>> step, draw, process, wall;
  double frameStart = -1, drawStart = -1, lastProcess = -1, lastWall = -1;
  int32_t room = -1;
  Graphics_Hooks chained;
};
FrameTimes& Times() {
  static FrameTimes times;
  return times;
}
double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

TEST_F(Replay, Measure) {
  if (getenv("CORVALEN_REPLAY_MEASURE") == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_MEASURE=1 to measure";
  Times() = FrameTimes{};
  bool installed = false;
  screen->afterPresent = [] {
    FrameTimes& t = Times();
    if (t.drawStart >= 0 && t.room >= 0) t.draw[t.room].push_back(ThreadCpuMs() - t.drawStart);
    t.drawStart = -1;
    const double process = CpuMs(CLOCK_PROCESS_CPUTIME_ID), wall = WallMs();
    if (t.lastWall >= 0 && t.room >= 0) {
      t.process[t.room].push_back(process - t.lastProcess);
      t.wall[t.room].push_back(wall - t.lastWall);
    }
    t.lastProcess = process;
    t.lastWall = wall;
  };
  const auto wall = Clock::now();
  Observer observer;
  int32_t steps = 0;
  std::string error;
  const std::string raw = dir.File("measure.rec");
  ASSERT_TRUE(LoadRecording(kDataDir + "/recording.bin", raw, &steps, &error)) << error;
  int32_t frames = 0;
  RunPlayback(raw,
              Probe(&observer,
                    [&](const gametest::Frame& f) {
                      // Past the recording's end the step read stays put: frames are counted.
                      if (++frames > steps) Game_RequestEnd();
                      Times().room = f.room;
                      if (installed) return;
                      // Start-up installs the frame listener and the matrices' upload: both are chained once
                      // the game runs. The room drawing sets the frame's first matrix (the events set none
                      // before it), which marks where the step ends and the draw begins.
                      installed = true;
                      Times().chained = Graphics_State().hooks;
                      Graphics_Hooks timed = Times().chained;
                      timed.frameBegin = [] {
                        Times().frameStart = ThreadCpuMs();
                        if (Times().chained.frameBegin) Times().chained.frameBegin();
                      };
                      timed.matrixChanged = [] {
                        FrameTimes& t = Times();
                        if (t.drawStart < 0) {
                          t.drawStart = ThreadCpuMs();
                          if (t.frameStart >= 0 && t.room >= 0) t.step[t.room].push_back(t.drawStart - t.frameStart);
                        }
                        if (t.chained.matrixChanged) t.chained.matrixChanged();
                      };
                      Graphics_SetHooks(timed);
                    }),
              steps);
  const double seconds = std::chrono::duration<double>(Clock::now() - wall).count();
  std::fprintf(stderr,
               "replay on %s: %.1f s wall\n"
               "room  frames  step median  step p95  draw median  draw p95  draw first  process median  process p95  "
               "wall median  wall p95  wall first  wall max  (ms)\n",
               ScreenName(screen->kind), seconds);
  for (const auto& [room, times] : Times().step) {
    const auto& draws = Times().draw[room];
    const auto& process = Times().process[room];
    const auto& wall = Times().wall[room];
    std::fprintf(
        stderr, "%4d  %6zu  %11.2f  %8.2f  %11.2f  %8.2f  %10.2f  %14.2f  %11.2f  %11.2f  %8.2f  %10.2f  %8.2f\n", room,
        times.size(), Quantile(times, 0.5), Quantile(times, 0.95), Quantile(draws, 0.5), Quantile(draws, 0.95),
        draws.empty() ? 0.0 : draws.front(), Quantile(process, 0.5), Quantile(process, 0.95), Quantile(wall, 0.5),
        Quantile(wall, 0.95), wall.empty() ? 0.0 : wall.front(), Quantile(wall, 1.0));
  }
}

// Re-records after a deliberate change: drives the route while the runner records into a staging
// folder; RecordCheck then replays the new recording in a fresh run and writes recording and
// checkpoints beside the route only when the replay matches the driver's run step for step.
const std::string kStaging = "replay-new";

TEST_F(Replay, Record) {
  if (getenv("CORVALEN_REPLAY_RECORD") == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_RECORD=1 to re-record";
  std::string error;
  Driver driver(ParseRoute(ReadText(kDataDir + "/route.txt"), &error));
  ASSERT_EQ(error, "");
  Observer observer;
  const std::string raw = dir.File("drive.rec");
  int32_t last = 0;
  const char* trace = getenv("CORVALEN_REPLAY_TRACE");
  RunRecording(raw,
               Probe(&observer,
                     [&](const gametest::Frame& f) {
                       driver.Frame(f);
                       last = f.step;
                       if (trace != nullptr && f.step % 30 == 0) {
                         // The player and one object named in the variable, for writing a route.
                         CInstance* p = First(game::obj::obj_player);
                         const int32_t object = Object_FindByName(trace);
                         CInstance* q = object >= 0 ? First(object) : nullptr;
                         std::fprintf(stderr,
                                      "step %d room %d line %d player %.1f %.1f dir %.1f canmove %g | %s %.1f %.1f\n",
                                      f.step, f.room, driver.Line(), p ? p->x : -1, p ? p->y : -1,
                                      p ? game::Get(p, game::varref::direction) : -1,
                                      p ? SlotOf(p, game::islot::canmove) : -1, trace, q ? q->x : -1, q ? q->y : -1);
                       }
                       if (driver.error.empty()) driver.error = ErrorReport(f);
                       if (!driver.error.empty() || driver.Done()) Game_RequestEnd();
                     }),
               100000);
  ASSERT_EQ(driver.error, "");
  ASSERT_TRUE(driver.Done() || driver.EndedByLastKey()) << "the route was not finished at step " << last;
  ExpectNoErrors();
  std::filesystem::create_directories(kStaging);
  ASSERT_TRUE(SaveRecording(raw, kStaging + "/recording.bin", kWidth, kHeight, &error)) << error;
  std::ofstream out(kStaging + "/checkpoints.txt", std::ios::binary);
  for (const Checkpoint& c : observer.checkpoints) out << c.Text() << "\n";
}

TEST_F(Replay, RecordCheck) {
  if (getenv("CORVALEN_REPLAY_RECORD") == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_RECORD=1 to re-record";
  ASSERT_EQ(screen->kind, Screen::kGl) << "frames are kept on the GL device: re-record in the normal build";
  const auto expected = ReadCheckpoints(kStaging + "/checkpoints.txt");
  ASSERT_FALSE(expected.empty()) << "no new recording: Record did not finish";
  std::filesystem::remove_all(kStaging + "/frames");
  std::filesystem::create_directories(kStaging + "/frames");
  KeepFrames(kStaging + "/frames", ParseFrameChoice(ReadText(kDataDir + "/frames.txt")));
  ASSERT_EQ(ReplayFile(kStaging + "/recording.bin", expected), "") << "the replay of the new recording differs";
  ExpectNoErrors();
  ASSERT_EQ(RoomsWithoutFrame(expected), "");
  for (const char* name : {"recording.bin", "checkpoints.txt"}) {
    std::filesystem::copy_file(kStaging + "/" + name, kDataDir + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The frames of the rooms this recording reaches, and no others.
  std::filesystem::remove_all(kDataDir + "/frames");
  std::filesystem::create_directories(kDataDir + "/frames");
  for (const auto& [room, step] : taken) {
    std::filesystem::copy_file(kStaging + "/frames/" + FrameName(room), kDataDir + "/frames/" + FrameName(room));
  }
  std::filesystem::remove_all(kStaging);
}

}  // namespace
