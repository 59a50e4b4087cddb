// Statistics, achievements and leaderboards on the fake client: the store step, lookups shared by the
// requests queued behind them, detail words, downloads and their entries text, and missing boards.
#include "runner/Steam/Steam_UserStats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Steam/Steam_Testing.h"
#include "tests/Steam/Steam_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class SteamStatsTest : public test::SteamFixture {
 protected:
  ~SteamStatsTest() override { Buffer_ResetState(); }
};

TEST_F(SteamStatsTest, NothingReachesTheClientBeforeTheStatisticsArrive) {
  Steam_Init();
  fake.intStats["kills"] = 3;
  EXPECT_EQ(SteamStats_SetAchievement("WIN"), 0);
  EXPECT_EQ(SteamStats_GetStatInt("kills"), 0);
  EXPECT_EQ(SteamStats_ResetAll(false), 0);
  EXPECT_TRUE(fake.achievements.empty());
  // Another application's statistics, or a failed receipt, leave them not ready.
  fake.pending.push_back([](ISteamEvents* e) { e->StatsReceived(481, 1); });
  fake.pending.push_back([](ISteamEvents* e) { e->StatsReceived(480ull | (1ull << 32), 1); });
  fake.pending.push_back([](ISteamEvents* e) { e->StatsReceived(480, 2); });
  Steam_Update();
  EXPECT_EQ(SteamStats_Ready(), 0);
  EXPECT_NE(console.text.find("RequestStats - failed: 2\n"), std::string::npos);
  fake.pending.push_back([](ISteamEvents* e) { e->StatsReceived(480, 1); });
  Steam_Update();
  EXPECT_EQ(SteamStats_Ready(), 1);
  EXPECT_EQ(SteamStats_GetStatInt("kills"), 3);
}

TEST_F(SteamStatsTest, ChangesAreStoredOnceAStepAndARefusedStoreIsRetried) {
  Start();
  EXPECT_EQ(SteamStats_SetAchievement("WIN"), 1);
  EXPECT_EQ(SteamStats_GetAchievement("WIN"), 1);
  EXPECT_EQ(SteamStats_SetStatFloat("speed", 2.5f), 1);
  EXPECT_EQ(SteamStats_GetStatFloat("speed"), 2.5);
  fake.storeOk = false;
  Steam_Update();
  Steam_Update();
  EXPECT_EQ(fake.CallsStartingWith("StoreStats").size(), 2u);
  fake.storeOk = true;
  Steam_Update();
  Steam_Update();
  EXPECT_EQ(fake.CallsStartingWith("StoreStats").size(), 3u);
  EXPECT_EQ(SteamStats_ClearAchievement("WIN"), 1);
  EXPECT_EQ(SteamStats_GetAchievement("WIN"), 0);
  fake.pending.push_back([](ISteamEvents* e) { e->StatsStored(480, 8); });
  fake.pending.push_back([](ISteamEvents* e) { e->StatsStored(480, 1); });
  fake.pending.push_back([](ISteamEvents* e) { e->StatsStored(480, 3); });
  console.text.clear();
  Steam_Update();
  EXPECT_EQ(console.text,
            "StoreStats - some failed to validate\nStoreStats - success\nError storing stats\nStoreStats called\n");
}

TEST_F(SteamStatsTest, UploadsBeforeTheLookupShareOneFindAndGoNewestFirst) {
  Start();
  fake.boards["hi"].handle = 77;
  EXPECT_EQ(Leaderboard_Upload("hi", 10, -1), 1);
  EXPECT_EQ(Leaderboard_Upload("hi", 20, -1), 2);
  EXPECT_EQ(fake.CallsStartingWith("FindLeaderboard"), (std::vector<std::string>{"FindLeaderboard hi"}));
  Steam_Update();
  EXPECT_EQ(fake.CallsStartingWith("Upload"), (std::vector<std::string>{"Upload 77 1 20 0", "Upload 77 1 10 0"}));
  // Known now: the next upload goes straight out.
  EXPECT_EQ(Leaderboard_Upload("hi", 30, -1), 3);
  EXPECT_EQ(fake.calls.back(), "Upload 77 1 30 0");
  Steam_Update();
  ASSERT_EQ(maps.maps.size(), 3u);
  EXPECT_EQ(maps.maps[0], "event_type='leaderboard_upload' lb_name='hi' success=1 updated=1 post_id=2 score=20");
}

TEST_F(SteamStatsTest, CreateDuringAFindIssuesOneFindOrCreate) {
  Start();
  fake.boards["b"].handle = 5;
  Leaderboard_Download("b", 0, 1, 10);
  EXPECT_EQ(Leaderboard_Create("b", 1, 2), 1);
  EXPECT_EQ(Leaderboard_Create("b", 1, 2), 1);
  EXPECT_EQ(fake.CallsStartingWith("Find"),
            (std::vector<std::string>{"FindLeaderboard b", "FindOrCreateLeaderboard b 1 2"}));
  Steam_Update();
  EXPECT_EQ(Leaderboard_Create("b", 1, 2), 1);
  EXPECT_EQ(fake.CallsStartingWith("Find").size(), 2u);
  EXPECT_EQ(fake.CallsStartingWith("Download"), (std::vector<std::string>{"Download 5 0 1 10"}));
}

TEST_F(SteamStatsTest, NotLoggedOnRefusesAndLeavesThePostIdAlone) {
  Start();
  fake.loggedOn = false;
  EXPECT_EQ(Leaderboard_Create("b", 1, 1), 0);
  EXPECT_EQ(Leaderboard_Upload("b", 1, -1), -1);
  EXPECT_EQ(Leaderboard_Download("b", 0, 1, 2), -1);
  EXPECT_EQ(console.text,
            "Create leaderboard failed: must be logged on\nUpload score failed: must be logged on\n"
            "Download scores failed: must be logged on\n");
  fake.loggedOn = true;
  EXPECT_EQ(Leaderboard_Upload("b", 1, -1), 1);
}

TEST_F(SteamStatsTest, DetailWordsFromTheBufferPosition) {
  Start();
  fake.boards["d"].handle = 9;
  Leaderboard_Upload("d", 0, -1);
  Steam_Update();
  const int32_t buffer = Buffer_Create(512, eBuffer_Fixed, 1);
  IBuffer* b = Buffer_GetByIndex(buffer);
  for (int32_t i = 0; i < 512; ++i) b->GetDataPtr()[i] = static_cast<uint8_t>(i + 1);
  const struct {
    int32_t position;
    size_t words;
    bool truncated;
  } cases[] = {{300, 64, true}, {5, 2, false}, {0, 0, false}};
  for (const auto& c : cases) {
    fake.uploadedDetails.clear();
    console.text.clear();
    b->Seek(0, c.position);
    Leaderboard_Upload("d", 1, buffer);
    ASSERT_EQ(fake.uploadedDetails.size(), 1u);
    EXPECT_EQ(fake.uploadedDetails[0].size(), c.words) << c.position;
    EXPECT_EQ(console.text.find("was truncated to max of 256 bytes") != std::string::npos, c.truncated);
  }
  // Five bytes: the second word holds byte 5 and three zero bytes.
  EXPECT_EQ(SteamLeaderboard_DetailWords(b->GetDataPtr(), 5), (std::vector<int32_t>{0x04030201, 0x05}));
  console.text.clear();
  Leaderboard_Upload("d", 1, 42);
  EXPECT_EQ(console.text, "buffer index 42 does not exist - no data will be uploaded\n");
}

TEST_F(SteamStatsTest, DownloadKeepsAHundredEntriesWithTheirDetails) {
  Start();
  auto& board = fake.boards["top"];
  board.handle = 3;
  for (int i = 0; i < 150; ++i) board.rows.push_back({static_cast<uint64_t>(i), i + 1, 1000 - i, 0, 0});
  board.details = {{1, 2}, {}, {-1}};
  const double id = Leaderboard_Download("top", 0, 1, 150);
  Steam_Update();  // found; the download goes out
  Steam_Update();  // its result
  DeliverFinished();
  ASSERT_EQ(maps.maps.size(), 1u);
  const std::string& m = maps.maps[0];
  EXPECT_EQ(m.rfind("event_type='leaderboard_download' id=" + std::to_string(static_cast<int>(id)) +
                        " status=0 lb_name='top' num_entries=100 entries='{\n\"entries\": [\n"
                        "{ \"name\":\"user0\" , \"score\":1000 , \"rank\":1, \"data\":\"AQAAAAIAAAA=\" },\n"
                        "{ \"name\":\"user1\" , \"score\":999 , \"rank\":2 },\n"
                        "{ \"name\":\"user2\" , \"score\":998 , \"rank\":3, \"data\":\"/////w==\" },\n",
                    0),
            0u)
      << m.substr(0, 400);
  EXPECT_NE(m.find("{ \"name\":\"user99\" , \"score\":901 , \"rank\":100 }\n]}'"), std::string::npos);
}

TEST_F(SteamStatsTest, EntriesTextIsJsonPythonReadsBack) {
  std::vector<SLeaderboardRow> rows = {{"a\"b", 1, 1, {}},
                                       {"back\\slash", 2, 2, {7}},
                                       {std::string("ctl\x01\n\x1f\x7f", 7), 3, 3, {}},
                                       {"\xc3\xa9t\xc3\xa9", 4, 4, {}}};
  test::TempDir dir;
  {
    std::ofstream out(dir.File("entries.json"), std::ios::binary);
    out << SteamLeaderboard_EntriesText(rows);
    std::ofstream none(dir.File("none.json"), std::ios::binary);
    none << SteamLeaderboard_EntriesText({});
  }
  const test::ShellRun run = test::RunShell(
      "python3 -c 'import json,sys; d=json.load(open(sys.argv[1],encoding=\"utf-8\")); "
      "print([(e[\"name\"],e[\"score\"],e.get(\"data\")) for e in d[\"entries\"]]); "
      "print(json.load(open(sys.argv[2]))) ' " +
          dir.File("entries.json") + " " + dir.File("none.json"),
      dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "[('a\"b', 1, None), ('back\\\\slash', 2, 'BwAAAA=='), ('ctl\\x01\\n\\x1f\\x7f', 3, None), "
            "('\xc3\xa9t\xc3\xa9', 4, None)]\n{'entries': []}\n");
}

TEST_F(SteamStatsTest, MissingBoardFailsQueuedDownloadsAndDropsQueuedUploadsWithoutAnEvent) {
  Start();
  const double download = Leaderboard_Download("gone", 0, 1, 5);
  Leaderboard_Upload("gone", 12, -1);
  Steam_Update();
  DeliverFinished();
  EXPECT_NE(console.text.find("Failed to find leaderboard \"gone\"\n"), std::string::npos);
  ASSERT_EQ(maps.maps.size(), 1u);
  EXPECT_EQ(maps.maps[0], "event_type='leaderboard_download' id=" + std::to_string(static_cast<int>(download)) +
                              " status=-1 lb_name=0 num_entries=0 entries=0");
  // The entry went: a later request looks the board up again.
  fake.calls.clear();
  Leaderboard_Upload("gone", 1, -1);
  EXPECT_EQ(fake.CallsStartingWith("FindLeaderboard"), (std::vector<std::string>{"FindLeaderboard gone"}));
}

// A lookup that fails on input/output is issued again at once, without a limit (the client answers each
// at the next step).
TEST_F(SteamStatsTest, FailedLookupsAreRetriedAtOnceWithoutALimit) {
  Start();
  fake.boards["slow"].handle = 4;
  fake.lookupIoFailures = 3;
  Leaderboard_Upload("slow", 1, -1);
  for (int step = 0; step < 5; ++step) Steam_Update();
  EXPECT_EQ(fake.CallsStartingWith("FindLeaderboard").size(), 4u);
  EXPECT_EQ(fake.CallsStartingWith("Upload").size(), 1u);

  fake.lookupIoFailures = 1000;
  const double id = Leaderboard_Download("never", 0, 1, 10);
  for (int step = 0; step < 30; ++step) Steam_Update();
  EXPECT_EQ(fake.CallsStartingWith("FindLeaderboard never").size(), 31u);
  EXPECT_EQ(console.text.find("Failed to find leaderboard \"never\""), std::string::npos);
  EXPECT_GE(id, 0.0);
}

TEST_F(SteamStatsTest, ResultsForUnknownCallsAreIgnored) {
  Start();
  fake.pending.push_back([](ISteamEvents* e) {
    e->LeaderboardFound(1, false, true, 3);
    e->ScoreUploaded(2, false, true, 3, 1, true);
    e->ScoresDownloaded(3, false, 3, 3, 1);
  });
  Steam_Update();
  EXPECT_TRUE(maps.maps.empty());
  EXPECT_EQ(console.text, "");
}

}  // namespace
