// Statistics, achievements and leaderboards of the store layer. Leaderboard handles are looked up
// asynchronously: requests made before a board is known wait in a queue and go out when it is found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Steam/Steam_Backend.h"

// Layer start-up, per-step store, shut-down.
void SteamStats_Init();
void SteamStats_Step();
void SteamStats_Shutdown();

// Each 1 or 0; the getters give the value or 0. Nothing reaches the client until the statistics arrived.
double SteamStats_SetAchievement(const char* name);
double SteamStats_GetAchievement(const char* name);
double SteamStats_ClearAchievement(const char* name);
double SteamStats_SetStatInt(const char* name, int32_t value);
double SteamStats_SetStatFloat(const char* name, float value);
double SteamStats_UpdateAvgRateStat(const char* name, float count, double length);
double SteamStats_GetStatInt(const char* name);
double SteamStats_GetStatFloat(const char* name);
double SteamStats_ResetAll(bool achievementsToo);
double SteamStats_Ready();

// 1 when a find-or-create went out or was not needed, 0 when not logged on.
double Leaderboard_Create(const char* name, int32_t sortMethod, int32_t displayType);
// The post id, or -1 when not logged on; a buffer id below 0 uploads no details.
double Leaderboard_Upload(const char* name, int32_t score, int32_t bufferId);
// The request id, or -1 when not logged on. Kinds: 0 global, 1 around the user, 2 friends.
double Leaderboard_Download(const char* name, int32_t kind, int32_t start, int32_t end);

// One row of a download as the entries text shows it.
struct SLeaderboardRow {
  std::string name;
  int32_t score = 0;
  int32_t rank = 0;
  std::vector<int32_t> details;
};

// The client's statistics and leaderboard results.
void SteamStats_StatsReceived(uint64_t gameId, int32_t result);
void SteamStats_StatsStored(uint64_t gameId, int32_t result);
void SteamStats_AchievementStored(uint64_t gameId);
void SteamStats_LeaderboardFound(uint64_t call, bool ioFailure, bool found, uint64_t board);
void SteamStats_ScoreUploaded(uint64_t call, bool ioFailure, bool success, uint64_t board, int32_t score, bool changed);
void SteamStats_ScoresDownloaded(uint64_t call, bool ioFailure, uint64_t board, uint64_t entries, int32_t count);

inline constexpr int32_t kLeaderboardMaxEntries = 100;
inline constexpr int32_t kLeaderboardMaxDetails = 64;
inline constexpr int32_t ASYNC_SUBTYPE_STEAM = 69;
