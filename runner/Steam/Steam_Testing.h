// The functions of Steam that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Steam/Steam_Layer.h"
#include "runner/Steam/Steam_UserStats.h"

// The backend the next start uses; null restores the none backend. Tests install a fake one.
void Steam_SetBackend(ISteamBackend* backend);

// The detail words of an upload: the first `position` bytes (at most 256) as little-endian words.
std::vector<int32_t> SteamLeaderboard_DetailWords(const uint8_t* data, int32_t position);
// The "entries" text of a download event: JSON, names escaped as JSON requires.
std::string SteamLeaderboard_EntriesText(const std::vector<SLeaderboardRow>& rows);
