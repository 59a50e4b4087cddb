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
// is damaged: its entries are kept, its bytes go aside and it is written again at once with them. One
// that is there but cannot be read (over 64 MiB, say) is marked damaged with a console line, and goes
// aside at the next save.
void AchievementCache_Load();
// Writes the whole list as the file (after a damaged load, every change and at shut-down), through a
// temporary and a rename; the dirty flag stays set when that fails. A damaged file's bytes are first
// copied to the name with ".damaged" after it (or ".damaged1", ... when that is taken: an earlier copy is
// never written over); the file is not replaced until they are.
void AchievementCache_Save();
// Per frame: nothing to hand over while no achievement service exists.
void AchievementCache_Step();

// Cloud saves through the platform's hook (none on this platform). False, with the failure line, when
// the file is in neither the save area nor the bundle, or cannot be read.
bool AchievementCloud_FileSave(const char* name, const char* description);
