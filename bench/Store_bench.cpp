// The store layer's hot spots: the achievement cache read and written at its limit, a leaderboard
// download's entries text at its limit, and a step delivering many purchase events.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runner/Achievement/Achievement_Cache.h"
#include "runner/Achievement/Achievement_Testing.h"
#include "runner/DS/DS_Handles.h"
#include "runner/IAP/IAP_State.h"
#include "runner/IAP/IAP_Store.h"
#include "runner/IAP/IAP_Testing.h"
#include "runner/Steam/Steam_Testing.h"
#include "runner/Steam/Steam_UserStats.h"

namespace {

std::vector<SAchievementRequest> FullCache() {
  std::vector<SAchievementRequest> entries;
  for (int32_t i = 0; i < static_cast<int32_t>(kAchievementCacheMaxEntries); ++i) {
    entries.push_back({i, "ACH_" + std::to_string(i), static_cast<uint32_t>(i) * 7u});
  }
  return entries;
}

void BM_AchievementCacheParse(benchmark::State& state) {
  const std::vector<uint8_t> image = AchievementCache_Image(FullCache());
  for (auto _ : state) benchmark::DoNotOptimize(AchievementCache_Parse(image.data(), image.size()));
}
BENCHMARK(BM_AchievementCacheParse);

void BM_AchievementCacheImage(benchmark::State& state) {
  const std::vector<SAchievementRequest> entries = FullCache();
  for (auto _ : state) benchmark::DoNotOptimize(AchievementCache_Image(entries));
}
BENCHMARK(BM_AchievementCacheImage);

void BM_LeaderboardEntriesText(benchmark::State& state) {
  std::vector<SLeaderboardRow> rows;
  for (int32_t i = 0; i < kLeaderboardMaxEntries; ++i) {
    rows.push_back({"player \"" + std::to_string(i) + "\"", 1000 - i, i + 1, {}});
  }
  for (auto _ : state) benchmark::DoNotOptimize(SteamLeaderboard_EntriesText(rows));
}
BENCHMARK(BM_LeaderboardEntriesText);

void BM_PurchaseEventsInAStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    IAP_ResetState();
    for (int i = 0; i < 1000; ++i) {
      SIapEvent event;
      event.pairs = {{"type", 4.0}};
      IAP_PostEvent(std::move(event));
    }
    state.ResumeTiming();
    IAP_ProcessEvents();
  }
  IAP_ResetState();
  DS_FreeAll();
}
BENCHMARK(BM_PurchaseEventsInAStep);

}  // namespace
