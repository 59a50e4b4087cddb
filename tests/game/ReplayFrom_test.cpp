// A prepared start for working on the story's last rooms without playing the rooms before them: with
// CORVALEN_REPLAY_FROM=<room> (its index or name) the game starts through its real start-up, is given
// the story flags a player holds on arriving in that room, goes there as the room's entry portal sends
// the player, and the driver plays the route from that room's first arrival to the credits, where a
// key ends the game. CORVALEN_REPLAY_TRACE=<object> prints the player and that object every 30 steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "runner/Room/Room_Commands.h"
#include "tests/game/ReplayDriver.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace gametest;
using namespace replay;
namespace gs = game::gslot;

const std::string kDataDir = test::SourcePath("game/data/replay");
const std::string kStaging = "replay-late";

// What holds on arriving in a room of the last half: the arrival point its entry portal (or scene)
// gives, and the globals the story has set by then.
struct Arrival {
  const char* name;
  int32_t room;
  double spawnX, spawnY;
  std::vector<std::pair<int32_t, double>> globals;
};

// The town is done: the discovery (pastaon, its award) opened the way out of the abandoned house,
// whose door the well's key opened; the gem went to Castrel. Entering the town gave its award.
const std::vector<std::pair<int32_t, double>> kTownDone = {
    {gs::pastaon, 1},         {gs::enteredbright, 1}, {gs::havegem, 1},
    {gs::gavegem, 1},         {gs::haveCRANK, 1},     {gs::havekey, 1},
    {gs::adandondoorlock, 0}, {gs::bleachedribs, 1},  {gs::hamletofsmallbeginnings, 1}};

std::vector<std::pair<int32_t, double>> With(std::vector<std::pair<int32_t, double>> more) {
  std::vector<std::pair<int32_t, double>> all = kTownDone;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

const std::vector<Arrival>& Arrivals() {
  static const std::vector<Arrival> list = {
      {"Evil_Brightmere", game::rm::Evil_Brightmere, 2400, 160, kTownDone},
      {"Secret_House", game::rm::Secret_House, 304, 752, kTownDone},
      {"Evil_Gloamwood", game::rm::Evil_Gloamwood, 608, 32, kTownDone},
      // The evil forest set its checkpoint; the light set the arrival point.
      {"Quillamine_Save_Briarbud", game::rm::Quillamine_Save_Briarbud, 532, 288,
       With({{gs::checkpointroom, game::rm::Evil_Gloamwood}})},
      {"Leave_Gloamwood", game::rm::Leave_Gloamwood, 512, 32,
       With({{gs::checkpointroom, game::rm::Evil_Gloamwood}, {gs::theglowfromabove, 1}})},
  };
  return list;
}

const Arrival* FindArrival(const std::string& room) {
  for (const Arrival& a : Arrivals()) {
    if (room == a.name || room == std::to_string(a.room)) return &a;
  }
  return nullptr;
}

void SetGlobalOf(int32_t slot, double value) { CodeValue_SetReal(&Code_GameGlobals()[slot], value); }

// A few frames of the title room, then the jump, as the entry portal makes it; true once the
// prepared room runs.
bool Prepare(const Arrival& arrival, const gametest::Frame& f, bool* sent) {
  if (*sent) return true;
  if (f.step >= 5) {
    for (const auto& [slot, value] : arrival.globals) SetGlobalOf(slot, value);
    SetGlobalOf(gs::spawnx, arrival.spawnX);
    SetGlobalOf(gs::spawny, arrival.spawnY);
    Command_RoomGoto(arrival.room);
    *sent = true;
  }
  return false;
}

// The route from the first `room N` line on.
std::vector<Command> From(const std::vector<Command>& route, int32_t room) {
  for (size_t i = 0; i < route.size(); ++i) {
    if (route[i].op == "room" && route[i].args[0] == room) return {route.begin() + static_cast<long>(i), route.end()};
  }
  return {};
}

TEST(ReplayFromTable, EveryPreparedRoomIsArrivedAtOnTheRoute) {
  std::string error;
  const auto route = ParseRoute(ReadText(kDataDir + "/route.txt"), &error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(route.empty());
  for (const Arrival& a : Arrivals()) EXPECT_FALSE(From(route, a.room).empty()) << a.name;
  EXPECT_EQ(FindArrival("10"), FindArrival("Evil_Gloamwood"));
  EXPECT_EQ(FindArrival("Brightmere"), nullptr);
}

TEST_F(Replay, FromRoom) {
  const char* from = getenv("CORVALEN_REPLAY_FROM");
  if (from == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_FROM=<room> to play the route from that room";
  const Arrival* arrival = FindArrival(from);
  ASSERT_NE(arrival, nullptr) << "no prepared start for " << from;
  std::string error;
  const auto route = From(ParseRoute(ReadText(kDataDir + "/route.txt"), &error), arrival->room);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(route.empty()) << "the route never arrives in " << from;
  Driver driver(route);
  const char* trace = getenv("CORVALEN_REPLAY_TRACE");
  constexpr int32_t kMaxSteps = 60000;
  int32_t last = -1, lastRoom = -1, deaths = 0;
  bool sent = false, stopped = false, dying = false;
  std::vector<int32_t> rooms;
  std::map<int32_t, double> awards;  // as the last frame saw them: the globals go with the game
  Observer observer;
  const std::string recording = dir.File("late.rec");
  const int code = RunRecording(
      recording,
      [&](const gametest::Frame& f) {
        screen->Resize(kWidth, kHeight);
        last = f.step;
        lastRoom = f.room;
        if (!Prepare(*arrival, f, &sent)) return;
        driver.Frame(f);
        observer.Frame(f);
        if (rooms.empty() || rooms.back() != f.room) rooms.push_back(f.room);
        const bool death = First(game::obj::Death_Chat) != nullptr;
        deaths += death && !dying;
        dying = death;
        for (int32_t slot : {gs::youdied, gs::youdiedother, gs::thekitlingfromhome, gs::theglowfromabove}) {
          awards[slot] = GlobalOf(slot);
        }
        if (trace != nullptr && f.step % 30 == 0) {
          CInstance* p = First(game::obj::obj_player);
          const int32_t object = Object_FindByName(trace);
          CInstance* q = object >= 0 ? First(object) : nullptr;
          std::fprintf(stderr, "step %d room %d line %d player %.1f %.1f dir %.1f canmove %g | %s %.1f %.1f\n", f.step,
                       f.room, driver.Line(), p ? p->x : -1, p ? p->y : -1,
                       p ? game::Get(p, game::varref::direction) : -1, p ? SlotOf(p, game::islot::canmove) : -1, trace,
                       q ? q->x : -1, q ? q->y : -1);
        }
        // The route's last key ends the game itself: a route run out, or a failure, ends it here.
        if (!driver.error.empty() || driver.Done()) {
          stopped = true;
          Game_RequestEnd();
        }
      },
      kMaxSteps);
  ASSERT_EQ(driver.error, "");
  EXPECT_FALSE(stopped) << "the game was still running after the route's last key, at step " << last;
  EXPECT_EQ(driver.Line(), route.back().line)
      << "the game ended at step " << last << " in room " << lastRoom << " before the route's last key";
  EXPECT_LT(last, kMaxSteps);
  EXPECT_EQ(lastRoom, game::rm::Credits);
  EXPECT_EQ(code, 0);
  ExpectNoErrors();
  if (trace != nullptr) {
    for (const Checkpoint& c : observer.checkpoints) std::fprintf(stderr, "%s\n", c.Text().c_str());
  }
  // The rooms in the story's order from here, one death in the evil forest (its restart keeps the
  // room) and the awards of the rooms passed.
  const std::vector<int32_t> story = {game::rm::Evil_Brightmere,
                                      game::rm::Secret_House,
                                      game::rm::Evil_Brightmere,
                                      game::rm::Evil_Gloamwood,
                                      game::rm::Quillamine_Save_Briarbud,
                                      game::rm::Leave_Gloamwood,
                                      game::rm::Credits};
  const auto here = std::find(story.begin(), story.end(), arrival->room);
  EXPECT_EQ(rooms, std::vector<int32_t>(here, story.end()));
  const auto passes = [&](int32_t room) { return std::find(here, story.end(), room) != story.end(); };
  EXPECT_EQ(deaths, passes(game::rm::Evil_Gloamwood) ? 1 : 0);
  EXPECT_EQ(awards[gs::youdied], passes(game::rm::Evil_Gloamwood) ? 1 : 0);
  EXPECT_EQ(awards[gs::thekitlingfromhome], passes(game::rm::Secret_House) ? 1 : 0);
  EXPECT_EQ(awards[gs::theglowfromabove], 1);
  EXPECT_EQ(awards[gs::youdiedother], 0);

  // Kept for the playback case.
  std::filesystem::create_directories(kStaging);
  std::filesystem::copy_file(recording, kStaging + "/late.rec", std::filesystem::copy_options::overwrite_existing);
  std::ofstream out(kStaging + "/checkpoints.txt", std::ios::binary);
  for (const Checkpoint& c : observer.checkpoints) out << c.Text() << "\n";
}

// The prepared run's recording, played back from the same prepared start, passes the same
// checkpoints: the late rooms replay as the whole route will. Runs after FromRoom.
TEST_F(Replay, FromRoomPlaysBack) {
  const char* from = getenv("CORVALEN_REPLAY_FROM");
  if (from == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_FROM=<room> to play the route from that room";
  const Arrival* arrival = FindArrival(from);
  ASSERT_NE(arrival, nullptr) << "no prepared start for " << from;
  std::vector<Checkpoint> expected;
  std::istringstream in(ReadText(kStaging + "/checkpoints.txt"));
  for (std::string line; std::getline(in, line);) expected.push_back(ParseCheckpoint(line));
  ASSERT_FALSE(expected.empty()) << "no prepared run: FromRoom did not finish";
  const std::string recording = kStaging + "/late.rec";
  const int32_t steps = static_cast<int32_t>(std::filesystem::file_size(recording) / kRecordSize);
  Observer replayed;
  bool jumped = false;
  RunPlayback(
      recording,
      [&](const gametest::Frame& f) {
        screen->Resize(kWidth, kHeight);
        if (f.step >= 0 && Prepare(*arrival, f, &jumped)) replayed.Frame(f);
      },
      steps + 30);
  ExpectNoErrors();
  if (getenv("CORVALEN_REPLAY_TRACE") != nullptr) {
    for (const Checkpoint& c : replayed.checkpoints) std::fprintf(stderr, "%s\n", c.Text().c_str());
  }
  ASSERT_EQ(replayed.checkpoints.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(Compare(expected[i], replayed.checkpoints[i]), "");
  std::filesystem::remove_all(kStaging);
}

}  // namespace
