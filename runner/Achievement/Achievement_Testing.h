// The functions of Achievement that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Achievement/Achievement_Cache.h"

// The complete entries of a file image in order; an entry that does not fit in what is left ends the
// walk. At most kAchievementCacheMaxEntries are kept. `whole` (optional) tells whether the walk took
// every byte.
std::vector<SAchievementRequest> AchievementCache_Parse(const uint8_t* data, size_t size, bool* whole = nullptr);
// The file image of `entries`.
std::vector<uint8_t> AchievementCache_Image(const std::vector<SAchievementRequest>& entries);
// Appends a request and saves (not while loading); a request past the limit is dropped silently.
void AchievementCache_Add(int32_t kind, const char* name, uint32_t value);
