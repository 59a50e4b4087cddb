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

// The complete entries of a file image in order; an entry that does not fit in what is left ends the
// walk. At most kAchievementCacheMaxEntries are kept. `whole` (optional) tells whether the walk took
// every byte.
std::vector<SAchievementRequest> AchievementCache_Parse(const uint8_t* data, size_t size, bool* whole = nullptr);
// The file image of `entries`.
std::vector<uint8_t> AchievementCache_Image(const std::vector<SAchievementRequest>& entries);

// Reads the file once at start-up, when the list is empty. A file with bytes past its last whole entry
// is damaged: its entries are kept, and it is marked to be kept aside and written again.
void AchievementCache_Load();
// Appends a request and saves (not while loading); a request past the limit is dropped silently.
void AchievementCache_Add(int32_t kind, const char* name, uint32_t value);
// Writes the whole file (through a temporary and a rename); the dirty flag stays set when that fails.
// A damaged file is first renamed to the name with ".damaged" after it, never written over.
void AchievementCache_Save();
// Saves only when the list differs from the file (shut-down).
void AchievementCache_SaveIfChanged();
// Per frame: nothing to hand over while no achievement service exists.
void AchievementCache_Step();

// Cloud saves through the platform's hook (none on this platform). False, with the failure line, when
// the file is in neither the save area nor the bundle, or cannot be read.
bool AchievementCloud_FileSave(const char* name, const char* description);
