// The functions of Audio that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_Music.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Audio/Audio_System.h"

bool AudioDevice_IsOpen();
// Mixes `frames` stereo float frames of the loopback device into `out`; false for another device.
bool AudioDevice_Render(float* out, int32_t frames);

CAudioVoice* Audio_FindVoice(int32_t instanceId);

// The pool source a sound's next play will use, for tests: its slot's four sources in turn.
uint32_t Audio_LegacyNextSource(int32_t index);

// The alias of the file opened last; 0 when none was opened since the last stop.
int32_t Audio_MusicAlias();

// Parts given to the group, in order (for the overlay and tests).
int32_t Audio_SyncGroupUsed(int32_t group);
int32_t Audio_SyncGroupUnderruns(int32_t group);
// A group's mixing step: `n` samples added into `out`, the gain ramped linearly from `from` to `to`
// across them, each sum truncated and held within -32767..32767.
void Audio_SyncMix(int16_t* out, const int16_t* in, int32_t n, float from, float to);
// Any thread. Markers that started more than the span ago are dropped here too, so the list stays
// bounded while nobody draws it.
void Audio_SyncAddMarker(uint32_t colour, int64_t start, int64_t end);

// With the audio threads run by hand (tests set `threadsByHand` before the engine starts): one cycle of
// every stream thread and sync group, where their threads would have run one each.
void Audio_StepThreads();
