// Sounds scripts make at run time: buffer sounds (PCM bytes taken from a data buffer into one device
// buffer), play queues (one voice fed buffer sounds in turn, each finished piece freed and reported by
// an event of subtype 74) and file streams (an Ogg file played through the stream threads).
#pragma once

#include <cstdint>

#include "runner/Audio/Audio_Types.h"

inline constexpr int32_t kAudioQueueEvent = 74;

// The buffer-sound id, or -1 (format 1 unsigned 8-bit or 4 signed 16-bit; channels 0 mono, 1 stereo,
// 2 three-dimensional, played as mono).
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
// 1 when freed (its voices stopped at once, the data buffer released from this use), else 0.
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels);
// Queues a piece on the queue's voice; the voice id, or -1.
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
// 1 when freed (every unplayed piece reported as shut down), else 0.
int32_t Audio_FreePlayQueue(int32_t id);
// Frees and reports the pieces the voice's source has finished.
void Audio_ReapQueueBuffers(CAudioVoice* voice, int32_t queue, bool shutdown);
// The voice a queue feeds, when it still plays that queue; a link gone stale is dropped.
CAudioVoice* Audio_QueueVoice(CAudioSound* queue, int32_t queueId);
// The stream id (the file found in the save area, else in the bundle), or -1.
int32_t Audio_CreateStream(const char* name);
// 1, or -1 for an id that names no stream.
int32_t Audio_DestroyStream(int32_t id);

// Per frame: finished queue pieces reaped, destroyed streams let go once their threads are done.
void Audio_BuffersUpdate();
// At engine shut-down, after the pool (and its stream threads) are gone.
void Audio_BuffersQuit();
