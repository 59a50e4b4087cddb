// The achievement cache file: entries one after another, each a little-endian int32 kind, the name and
// its NUL, and a little-endian 32-bit value; nothing else, so an empty cache is an empty file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/Achievement/Achievement_State.h"

inline constexpr size_t kAchievementCacheMaxEntries = 2049;
// The file's name in the save area for the platform's current player.
inline constexpr const char* kAchievementCacheSuffix = "achievementcache.dat";
inline constexpr const char* kAchievementPlayer = "player";

// Reads the file once at start-up, when the list is empty. A file with bytes past its last whole entry
// is damaged: its entries are kept, and it is marked to be kept aside and written again. So is one that
// is there but cannot be read (over 64 MiB, say), with a console line.
void AchievementCache_Load();
// Saves only when the list differs from the file (shut-down).
void AchievementCache_SaveIfChanged();
// Per frame: nothing to hand over while no achievement service exists.
void AchievementCache_Step();

// Cloud saves through the platform's hook (none on this platform). False, with the failure line, when
// the file is in neither the save area nor the bundle, or cannot be read.
bool AchievementCloud_FileSave(const char* name, const char* description);
