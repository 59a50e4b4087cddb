// The audio engine: sound records by id range, the source pool with one voice per source in use,
// finding a voice (stealing by priority), playing, stopping, pausing, the per-frame update, and the
// properties and queries of sounds and voices.
//
// Ids: below 100000 a game sound, then buffer sounds, play queues and streams by 100000 each, and 400000
// and above a voice. Every operation does nothing (and answers its neutral value) while the engine is
// inactive: audio off, or the game not using the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Audio/Audio_Types.h"

inline constexpr int32_t kAudioBufferSoundBase = 100000;
inline constexpr int32_t kAudioQueueBase = 200000;
inline constexpr int32_t kAudioStreamBase = 300000;
inline constexpr int32_t kAudioVoiceBase = 400000;
inline constexpr float kAudioFadingPriority = -1000000000.0f;

// The engine plays: the game selects it and audio is not off.
bool Audio_Active();
// 1 while the engine is active, else 0 (the legacy layer, or audio off).
int32_t Audio_System();

void Audio_Init();
void Audio_CreateSources(int32_t count);
void Audio_ChannelNum(int32_t count);
void Audio_Quit();
void Audio_Tick();

CAudioSound* Audio_GetSoundRecord(int32_t id);
CAudioVoice* Audio_AllocVoice(int32_t soundId, float priority);

int32_t Audio_PlaySoundSimple(int32_t soundId, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double falloffRef, double falloffMax,
                          double falloffFactor, int32_t loop, double priority);
// Starts a voice set up for its sound: its buffer played, or its stream asked for.
void Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice);
// A voice just taken for `soundId`: its new id, full gain and pitch, no fade, the loop flag and priority.
void Audio_StartVoiceRecord(CAudioVoice* v, int32_t soundId, double priority, int32_t loop);
// As Audio_StartVoiceRecord, for a voice heard as the listener hears it (no position): the listener
// mask and the source's distance, gain, pitch, relative position and velocity set from `sound`.
void Audio_StartListenerVoice(CAudioVoice* v, const CAudioSound& sound, int32_t soundId, double priority, int32_t loop);
void Audio_StopVoice(CAudioVoice* voice, bool immediate);
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediate);
void Audio_GroupStopAll(int32_t group);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();

// Properties and queries.
int32_t Audio_Find(const char* name);
std::string Audio_GetName(int32_t id);
// The game sound's resource name, kept while the sound exists; null for no such sound.
const char* Audio_SoundName(int32_t index);
void Audio_SoundGain(int32_t id, float gain, int32_t milliseconds);
double Audio_SoundGetGain(int32_t id);
void Audio_SoundPitch(int32_t id, float pitch);
double Audio_SoundGetPitch(int32_t id);
void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds);
bool Audio_Exists(int32_t id);
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
int32_t Audio_GetType(int32_t id);
double Audio_SoundLength(int32_t id);
double Audio_GetTrackPos(int32_t id);
void Audio_SoundSetTrackPosition(int32_t id, double seconds);
uint32_t Audio_SoundGetListenerMask(int32_t id);
void Audio_SoundSetListenerMask(int32_t id, uint32_t mask);
uint32_t Audio_GetListenerMask();
void Audio_SetListenerMask(uint32_t mask);
bool Audio_VoiceIsPlaying(const CAudioVoice& voice);
bool Audio_VoiceIsPaused(const CAudioVoice& voice);
// The gain sent to a voice's source: voice x sound x emitter.
void Audio_ApplyVoiceGain(CAudioVoice* voice);
// Frames a fade of `milliseconds` takes at the current room speed.
int32_t Audio_FadeSteps(int32_t milliseconds);

// One playing pool source as the source overlay shows it.
struct SAudioSourceRow {
  uint32_t source = 0;
  int32_t buffer = 0;
  int32_t processed = 0;
  int32_t queued = 0;
  int32_t gain65536 = 0;
  int32_t sampleOffset = 0;
  int32_t bufferBytes = 0;    // size of the attached buffer, 0 when none
  int32_t bytesPerFrame = 0;  // bits / 8 x channels of that buffer
};
// The playing sources of the pool, in pool order.
std::vector<SAudioSourceRow> Audio_SourceOverlayRows();

// Logs a pending OpenAL error as "OpenAL error: %d (%s)" with the label.
void Audio_CheckError(const char* label);
