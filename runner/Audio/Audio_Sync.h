// Sync groups: several streamed sounds played in lock step on one source of the group's own. Each group
// has a thread that decodes every part a chunk at a time, mixes the parts into one 16-bit buffer with
// each part's gain ramped across the chunk, and seeks a part back to the group's position when it has
// drifted. Parts must share channel count and rate: a part that does not is refused at the start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// One cycle of every group's, for groups run by hand (see Audio_StepThreads).
void Audio_SyncStep();
// At engine shut-down: every group ended and freed.
void Audio_SyncQuit();

// What the sync overlay shows of the selected group.
struct SAudioSyncPartRow {
  std::string name;           // "NULL" without a sound
  int64_t streamSamples = 0;  // the stream's sample frames once the group's source has been started, else 0
  int32_t channels = 1;       // the sound's (1 without)
  int32_t rate = 44100;       // the sound's (44100 without)
  int64_t totalSamples = 0;   // the part's frames, as opened
  int64_t position = 0;       // the group's position within the part
  float gain = 0.0f;
};
struct SAudioSyncOverlay {
  int32_t group = -1;
  int32_t used = 0;
  int32_t underruns = 0;
  int32_t queued = 0;        // buffers queued on the group's source
  int32_t sampleOffset = 0;  // in the buffer playing
  int32_t channels = 1;      // of the group's output
  int32_t sourceState = 0;   // the source's platform::audio::SourceState
  std::vector<SAudioSyncPartRow> parts;
};
// The group the overlay shows (-1: none). False when the selected index names no group.
bool Audio_SyncOverlay(SAudioSyncOverlay* out);

// Timing markers of the groups' threads, in microseconds of Audio_SyncClock (the platform's clock, so
// a test that runs the threads by hand can drive it): opening the parts
// (0xffff0000), decoding a part (0xff00ff00), seeking a drifted part (0xff0000ff), sleeping (0xff7f004f).
// Colours are in the overlay's text order (red in the low byte).
struct SAudioSyncMarker {
  uint32_t colour = 0;
  int64_t start = 0;
  int64_t end = 0;
};
inline constexpr int64_t kAudioSyncMarkerSpan = 2000000;
int64_t Audio_SyncClock();
// The markers that started within the span before `now`, newest first; older ones are dropped.
std::vector<SAudioSyncMarker> Audio_SyncMarkers(int64_t now);
