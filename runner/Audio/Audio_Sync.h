// Sync groups: several streamed sounds played in lock step on one source of the group's own. Each group
// has a thread that decodes every part a chunk at a time, mixes the parts into one 16-bit buffer with
// each part's gain ramped across the chunk, and seeks a part back to the group's position when it has
// drifted. Parts must share channel count and rate: a part that does not is refused at the start.
#pragma once

#include <cstdint>

#include "runner/Audio/Audio_Types.h"

// The new group's index (kept even when its thread could not start: it then never plays); -1 while
// the engine is inactive.
int32_t Audio_CreateSyncGroup(bool looping);
void Audio_DestroySyncGroup(int32_t group);
// 0 when the sound was handed to the group, -1 when it cannot be.
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
// Seconds; -1 for an index that names no group.
double Audio_SyncGroupGetTrackPos(int32_t group);
// True while a group's part is the sound: the record must outlive it.
bool Audio_SyncHolds(const CAudioSound* sound);
// Parts given to the group, in order (for the overlay and tests).
int32_t Audio_SyncGroupUsed(int32_t group);
int32_t Audio_SyncGroupUnderruns(int32_t group);
// At engine shut-down: every group ended and freed.
void Audio_SyncQuit();
