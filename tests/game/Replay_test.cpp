// The recorded playthrough. The route in tests/game/data/replay/route.txt is played by a driver that
// turns with the mouse and walks with the keys through the platform's input seam while the runner
// records; the recording and the state checkpoints of that run are committed beside the route. CI
// replays the recording and compares every checkpoint. Setting CORVALEN_REPLAY_RECORD=1 re-records
// (the Record case), and the new files are written only when a replay matches the driver's run.
#include <gtest/gtest.h>

#include <filesystem>

#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "tests/game/ReplayDriver.h"

namespace {

using namespace gametest;
using namespace replay;

const std::string kDataDir = std::string(TEST_SOURCE_DIR) + "/game/data/replay";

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

// The whole recording, every checkpoint.
TEST_F(Replay, TheRecordingPassesEveryCheckpoint) {
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReplayFile(kDataDir + "/recording.bin", expected), "");
  ExpectNoErrors();
}

TEST_F(Replay, ARecordingCutInHalfFailsNamingTheRoomItEndedIn) {
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  int32_t steps = 0;
  std::string error;
  const std::string raw = dir.File("whole.rec");
  ASSERT_TRUE(LoadRecording(kDataDir + "/recording.bin", raw, &steps, &error)) << error;
  std::filesystem::resize_file(raw, static_cast<uintmax_t>(steps / 2) * kRecordSize);
  const std::string cut = dir.File("cut.bin");
  ASSERT_TRUE(SaveRecording(raw, cut, kWidth, kHeight, &error)) << error;
  const std::string result = ReplayFile(cut, expected);
  // The room it ended in is the one the last checkpoint before the cut was taken in.
  std::string room;
  for (const auto& c : expected) {
    if (std::stoi(c.Get("step")) <= steps / 2 - 1) room = c.Get("room");
  }
  ASSERT_FALSE(room.empty());
  const std::string ran = "the recording ran out in room " + room + " at step " + std::to_string(steps / 2 - 1) + ", before";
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

TEST_F(Replay, ARecordingStampedWithAnotherWindowSizeIsRefused) {
  std::string text = ReadText(kDataDir + "/recording.bin");
  const std::string stamp = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  text.replace(text.find(stamp), stamp.size(), "800x600");
  const std::string path = dir.File("other.bin");
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(ReplayFile(path, {}), "the recording was made in a 800x600 window, the replay uses 640x480");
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
  RunRecording(raw, Probe(&observer, [&](const gametest::Frame& f) {
    driver.Frame(f);
    last = f.step;
    if (trace != nullptr && f.step % 30 == 0) {
      // The player and one object named in the variable, for writing a route.
      CInstance* p = First(game::obj::obj_player);
      const int32_t object = Object_FindByName(trace);
      CInstance* q = object >= 0 ? First(object) : nullptr;
      std::fprintf(stderr, "step %d room %d line %d player %.1f %.1f dir %.1f canmove %g | %s %.1f %.1f\n", f.step, f.room,
                   driver.Line(), p ? p->x : -1, p ? p->y : -1, p ? game::Get(p, game::varref::direction) : -1,
                   p ? SlotOf(p, game::islot::canmove) : -1, trace, q ? q->x : -1, q ? q->y : -1);
    }
    if (!driver.error.empty() || driver.Done()) Game_RequestEnd();
  }), 100000);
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
  const auto expected = ReadCheckpoints(kStaging + "/checkpoints.txt");
  ASSERT_FALSE(expected.empty()) << "no new recording: Record did not finish";
  ASSERT_EQ(ReplayFile(kStaging + "/recording.bin", expected), "") << "the replay of the new recording differs";
  ExpectNoErrors();
  for (const char* name : {"recording.bin", "checkpoints.txt"}) {
    std::filesystem::copy_file(kStaging + "/" + name, kDataDir + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(kStaging);
}

}  // namespace
