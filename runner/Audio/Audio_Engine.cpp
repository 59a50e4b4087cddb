#include "runner/Audio/Audio_Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Audio/Audio_Buffers.h"
#include "runner/Audio/Audio_Capture.h"
#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Groups.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Core/Core_Console.h"
#include "runner/Room/Room_Main.h"

namespace au = platform::audio;

namespace {

SAudioState& EngineAudio() { return Audio_State(); }

uint32_t VoiceSource(const CAudioVoice& v) {
  const SAudioState& s = EngineAudio();
  return v.sourceIndex >= 0 && v.sourceIndex < static_cast<int32_t>(s.sources.size())
             ? s.sources[static_cast<size_t>(v.sourceIndex)]
             : 0;
}

int32_t SourceState(const CAudioVoice& v) {
  int32_t state = au::STATE_INITIAL;
  if (const uint32_t source = VoiceSource(v)) Audio_Device().GetSourcei(source, au::SRC_STATE, &state);
  return state;
}

// A stopped stream keeps its voice until its thread lets go; it is no longer heard, so it is not live.
bool Live(const CAudioVoice& v) { return v.active && v.stopCountdown == 0 && !v.stopRequested; }

// Logs a pending OpenAL error with a message of its own (which may take the sound id).
void CheckErrorMessage(const char* format, int32_t value) {
  const int32_t e = Audio_Device().GetError();
  if (e != au::ERR_NONE) DebugConsole.Output(format, value, static_cast<int32_t>(e));
}

// A pending error after one of the listener's settings, with the setting's own message.
void ListenerError(const char* format) {
  if (const int32_t e = Audio_Device().GetError(); e != au::ERR_NONE) DebugConsole.Output(format, e);
}

bool GroupLoaded(const CAudioSound& sound) {
  return EngineAudio().groups.empty() || Audio_GroupIsLoaded(sound.audioGroup);
}

CAudioEmitter* EmitterOf(const CAudioVoice& v) {
  SAudioState& s = EngineAudio();
  return v.emitter >= 0 && v.emitter < static_cast<int32_t>(s.emitters.size())
             ? &s.emitters[static_cast<size_t>(v.emitter)]
             : nullptr;
}

void DetachFromEmitter(CAudioVoice* v) {
  if (CAudioEmitter* e = EmitterOf(*v)) {
    const int32_t index = v->sourceIndex;
    e->voices.erase(std::remove(e->voices.begin(), e->voices.end(), index), e->voices.end());
  }
  v->emitter = -1;
}

double SoundBaseGain(int32_t soundId) {
  const CAudioSound* sound = Audio_Active() ? Audio_GetSoundRecord(soundId) : nullptr;
  return sound != nullptr ? sound->gain : 1.0;
}

void StartVoice(CAudioSound* sound, CAudioVoice* v, bool loop) {
  const uint32_t source = VoiceSource(*v);
  SAudioState& s = EngineAudio();
  bool started = false;
  if (sound->isPlayQueue) {
    Audio_Device().Play(source);
    started = true;
  } else if (sound->StreamKind()) {
    started = s.ogg != nullptr && s.ogg->PlaySound(v->sourceIndex, sound, loop, sound->startOffset);
  } else if (sound->alBuffer > 0) {
    Audio_Device().SetSourcei(source, au::SRC_BUFFER, sound->alBuffer);
    CheckErrorMessage("Error setting sample buffer\n", 0);
    Audio_Device().SetSourcei(source, au::SRC_LOOPING, loop ? 1 : 0);
    if (sound->startOffset > 0.0f) {
      Audio_Device().SetSourcef(source, au::SRC_SEC_OFFSET, sound->startOffset);
      Audio_CheckError("set track position offset failed");
    }
    Audio_Device().Play(source);
    started = true;
  }
  if (!started) return;
  v->stopRequested = false;
  v->streamed = sound->StreamKind();
  v->active = true;
}

}  // namespace

void Audio_StartVoice(CAudioSound* sound, CAudioVoice* v) { StartVoice(sound, v, v->loop); }

namespace {

void ApplySoundGain(int32_t soundId) {
  for (auto& v : EngineAudio().voices) {
    if (Live(*v) && v->soundId == soundId) Audio_ApplyVoiceGain(v.get());
  }
}

}  // namespace

void Audio_CheckError(const char* label) {
  const int32_t e = Audio_Device().GetError();
  if (e == au::ERR_NONE) return;
  if (label != nullptr) {
    DebugConsole.Output("OpenAL error: %d (%s)\n", e, label);
  } else {
    DebugConsole.Output("OpenAL error: %d\n", e);
  }
}

bool Audio_Active() { return !EngineAudio().off && EngineAudio().newAudioActive; }

int32_t Audio_System() { return Audio_Active() ? 1 : 0; }

void Audio_Init() {
  au::IDevice& device = Audio_Device();
  SAudioState& s = EngineAudio();
  if (s.off) {
    s.newAudioActive = false;
    return;
  }
  if (!s.listenerMade) {
    s.listener = CAudioListener{};
    s.listenerMade = true;
  }
  Audio_CreateSources(s.voiceLimit + 1);
  device.SetDistanceModel(au::DISTANCE_INVERSE);
  s.listener.x = s.listener.y = s.listener.z = 0.0f;
  s.listener.lookX = 0.0f, s.listener.lookY = 0.0f, s.listener.lookZ = 1.0f;
  s.listener.upX = 0.0f, s.listener.upY = 1.0f, s.listener.upZ = 0.0f;
  device.SetListener3f(au::LISTENER_POSITION, 0.0f, 0.0f, 0.0f);
  const float orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  device.SetListenerOrientation(orientation);
  Audio_CheckError("Audio_Init");
  s.initialised = true;
}

void Audio_CreateSources(int32_t count) {
  au::IDevice& device = Audio_Device();
  SAudioState& s = EngineAudio();
  device.GetError();
  s.sources.assign(static_cast<size_t>(count), 0);
  // The device may grant fewer sources than asked for: the pool is what it gave.
  int32_t made = 0;
  for (; made < count; ++made) {
    device.GenSources(1, &s.sources[static_cast<size_t>(made)]);
    if (device.GetError() != au::ERR_NONE) break;
  }
  if (made < count) DebugConsole.Output("Error creating audio sources %d\n", count);
  s.sources.resize(static_cast<size_t>(made));
  Audio_CheckError("Audio_CreateSources");
  s.ogg = std::make_unique<COggAudio>(4, s.sources);
  s.sourceCount = made;
  s.voiceLimit = made;
}

namespace {

void FreePool() {
  au::IDevice& device = Audio_Device();
  SAudioState& s = EngineAudio();
  for (auto& v : s.voices) Audio_StopVoice(v.get(), true);
  // Every stream thread is joined before its sources go.
  if (s.ogg != nullptr) s.ogg->Quit();
  s.ogg.reset();
  // The groups go with the stream threads, before the sound records they read.
  Audio_SyncQuit();
  for (uint32_t source : s.sources) {
    device.Stop(source);
    device.SetSourcei(source, au::SRC_BUFFER, 0);
  }
  if (!s.sources.empty()) device.DeleteSources(static_cast<int32_t>(s.sources.size()), s.sources.data());
  s.sources.clear();
  s.voices.clear();
  for (CAudioEmitter& e : s.emitters) e.voices.clear();
  for (auto& q : s.queues) {
    if (q != nullptr) q->queueVoice = -1;
  }
}

}  // namespace

void Audio_ChannelNum(int32_t count) {
  SAudioState& s = EngineAudio();
  if (!Audio_Active()) return;
  count = std::max(count, 2);
  if (count == s.sourceCount) return;
  DebugConsole.Output("Audio setting channel count to %d\n", count);
  FreePool();
  Audio_CreateSources(count);
}

void Audio_Quit() {
  SAudioState& s = EngineAudio();
  if (!s.initialised) return;
  FreePool();
  // Loader threads end before the sounds they write go.
  s.groups.clear();
  s.sounds.clear();
  s.soundNames.clear();
  Audio_BuffersQuit();
  Audio_CaptureQuit();
  s.initialised = false;
}

CAudioSound* Audio_GetSoundRecord(int32_t id) {
  SAudioState& s = EngineAudio();
  if (id >= 0 && id <= static_cast<int32_t>(s.sounds.size())) {
    return id < static_cast<int32_t>(s.sounds.size()) ? s.sounds[static_cast<size_t>(id)].get() : nullptr;
  }
  const auto pick = [id](std::vector<std::unique_ptr<CAudioSound>>& table, int32_t base) -> CAudioSound* {
    const uint32_t index = static_cast<uint32_t>(id - base);
    return index < table.size() ? table[index].get() : nullptr;
  };
  if (CAudioSound* r = pick(s.bufferSounds, kAudioBufferSoundBase)) return r;
  if (CAudioSound* r = pick(s.queues, kAudioQueueBase)) return r;
  return pick(s.streams, kAudioStreamBase);
}

CAudioVoice* Audio_FindVoice(int32_t instanceId) {
  for (auto& v : EngineAudio().voices) {
    if (Live(*v) && v->instanceId == instanceId) return v.get();
  }
  return nullptr;
}

void Audio_ReleaseVoice(CAudioVoice* v) {
  v->active = false;
  v->stopCountdown = 0;
  v->stopRequested = false;
  DetachFromEmitter(v);
  // A queue's unplayed pieces are freed and reported before the source lets go of them.
  if (v->soundId >= kAudioQueueBase && v->soundId < kAudioStreamBase) Audio_ReapQueueBuffers(v, v->soundId, true);
  if (const uint32_t source = VoiceSource(*v)) Audio_Device().SetSourcei(source, au::SRC_BUFFER, 0);
}

CAudioVoice* Audio_AllocVoice(int32_t soundId, float priority) {
  SAudioState& s = EngineAudio();
  CAudioSound* sound = Audio_GetSoundRecord(soundId);
  if (sound == nullptr) return nullptr;
  const bool streamed = sound->StreamKind();
  if (sound->isPlayQueue) {
    for (auto& v : s.voices) {
      if (v->stopCountdown == 0 && v->soundId == soundId) return v.get();
    }
  }
  const size_t count = s.voices.size();
  for (size_t i = 0; i < count; ++i) {
    CAudioVoice* v = s.voices[i].get();
    const CAudioSound* playing = v->active ? Audio_GetSoundRecord(v->soundId) : nullptr;
    if (playing != nullptr && playing->isPlayQueue) {
      int32_t queued = 0;
      Audio_Device().GetSourcei(VoiceSource(*v), au::SRC_BUFFERS_QUEUED, &queued);
      if (queued > 0) continue;
    }
    if (!v->active) return v;
    if (!v->streamed) {
      const int32_t state = SourceState(*v);
      if (state == au::STATE_STOPPED || state == au::STATE_INITIAL) {
        Audio_ReleaseVoice(v);
        return v;
      }
    } else if (v->stopRequested && streamed && v->stopCountdown == 0) {
      DetachFromEmitter(v);
      return v;
    }
  }
  if (static_cast<int32_t>(count) < s.voiceLimit && count < s.sources.size()) {
    auto v = std::make_unique<CAudioVoice>();
    v->sourceIndex = static_cast<int32_t>(count);
    v->listenerMask = s.globalListenerMask;
    s.voices.push_back(std::move(v));
    return s.voices.back().get();
  }
  CAudioVoice* victim = nullptr;
  for (auto& v : s.voices) {
    if (v->priority >= priority) continue;
    if (v->streamed && !streamed) continue;
    if (victim == nullptr || v->priority < victim->priority) victim = v.get();
  }
  if (victim != nullptr) Audio_StopVoice(victim, true);
  return victim;
}

void Audio_StartVoiceRecord(CAudioVoice* v, int32_t soundId, double priority, int32_t loop) {
  v->instanceId = EngineAudio().nextVoiceId++;
  v->soundId = soundId;
  v->gain = 1.0f;
  v->fadeStep = 0.0f;
  v->fadeFrames = 0;
  v->loop = loop > 0;
  v->priority = static_cast<float>(priority);
  v->pitch = 1.0f;
}

void Audio_StartListenerVoice(CAudioVoice* v, const CAudioSound& sound, int32_t soundId, double priority,
                              int32_t loop) {
  au::IDevice& device = Audio_Device();
  Audio_StartVoiceRecord(v, soundId, priority, loop);
  v->listenerMask = EngineAudio().globalListenerMask;
  const uint32_t source = VoiceSource(*v);
  device.SetSourcef(source, au::SRC_MAX_DISTANCE, 100000.0f);
  device.SetSourcef(source, au::SRC_GAIN, sound.gain);
  device.SetSourcef(source, au::SRC_PITCH, sound.pitch);
  device.SetSourcei(source, au::SRC_RELATIVE, 1);
  device.SetSource3f(source, au::SRC_POSITION, 0.0f, 0.0f, 0.0f);
  device.SetSource3f(source, au::SRC_VELOCITY, 0.0f, 0.0f, 0.0f);
}

int32_t Audio_PlaySoundSimple(int32_t soundId, double priority, int32_t loop) {
  if (!Audio_Active()) return -1;
  CAudioSound* sound = Audio_GetSoundRecord(soundId);
  if (sound == nullptr) {
    DebugConsole.Output("Error: no sound exists for soundid %d\n", soundId);
    return 0;
  }
  if (!GroupLoaded(*sound)) {
    DebugConsole.Output("%s: Audio Group %d is not loaded\n", sound->name.c_str(), sound->audioGroup);
    return -1;
  }
  CAudioVoice* v = Audio_AllocVoice(soundId, static_cast<float>(priority));
  if (v == nullptr) return -1;
  if (sound->isPlayQueue && SourceState(*v) == au::STATE_PLAYING) return -1;
  CheckErrorMessage("Error before playing sample %d\n", soundId);
  Audio_StartListenerVoice(v, *sound, soundId, priority, loop);
  StartVoice(sound, v, v->loop);
  CheckErrorMessage("Error playing simple sound %d\n", soundId);
  return v->instanceId;
}

int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double falloffRef, double falloffMax,
                          double falloffFactor, int32_t loop, double priority) {
  au::IDevice& device = Audio_Device();
  if (!Audio_Active()) return -1;
  CAudioSound* sound = Audio_GetSoundRecord(soundId);
  if (sound == nullptr) {
    DebugConsole.Output("Error: no sound exists for soundid %d\n", soundId);
    return 0;
  }
  if (!GroupLoaded(*sound)) {
    DebugConsole.Output("%s: Audio Group %d is not loaded\n", sound->name.c_str(), sound->audioGroup);
    return 0;
  }
  CAudioVoice* v = Audio_AllocVoice(soundId, static_cast<float>(priority));
  if (v == nullptr) return -1;
  CheckErrorMessage("Error prior to playing sample\n", 0);
  Audio_StartVoiceRecord(v, soundId, priority, loop);
  const uint32_t source = VoiceSource(*v);
  device.SetSourcei(source, au::SRC_RELATIVE, 0);
  device.SetSourcef(source, au::SRC_GAIN, sound->gain);
  device.SetSourcef(source, au::SRC_PITCH, sound->pitch);
  CheckErrorMessage("Error setting sample buffer\n", 0);
  device.SetSourcef(source, au::SRC_MAX_DISTANCE, static_cast<float>(falloffMax));
  CheckErrorMessage("Error playing sample\n", 0);
  device.SetSourcef(source, au::SRC_REFERENCE_DISTANCE, static_cast<float>(falloffRef));
  device.SetSourcef(source, au::SRC_ROLLOFF_FACTOR, static_cast<float>(falloffFactor));
  device.SetSource3f(source, au::SRC_POSITION, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  device.SetSource3f(source, au::SRC_VELOCITY, 0.0f, 0.0f, 0.0f);
  CheckErrorMessage("Error updating sample position\n", 0);
  StartVoice(sound, v, v->loop);
  return v->instanceId;
}

void Audio_StopVoice(CAudioVoice* v, bool immediate) {
  if (v == nullptr) return;
  const CAudioSound* sound = Audio_GetSoundRecord(v->soundId);
  if (!v->active && (sound == nullptr || !sound->isPlayQueue)) return;
  const uint32_t source = VoiceSource(*v);
  if (!immediate) {
    if (v->stopCountdown == 0) {
      v->stopCountdown = 1;
      v->gain = 0.0f;
      v->priority = kAudioFadingPriority;
      if (source != 0) Audio_Device().SetSourcef(source, au::SRC_GAIN, 0.0f);
    }
    return;
  }
  v->stopRequested = true;
  if (sound != nullptr && sound->StreamKind()) {
    if (EngineAudio().ogg != nullptr) EngineAudio().ogg->StopSound(v->sourceIndex);
    return;
  }
  Audio_Device().GetError();
  if (source != 0) Audio_Device().Stop(source);
  CheckErrorMessage("Error stopping sound %d error code %d\n", v->soundId);
  Audio_ReleaseVoice(v);
}

void Audio_StopSound(int32_t id) {
  if (!Audio_Active()) return;
  if (id >= kAudioVoiceBase) {
    Audio_StopVoice(Audio_FindVoice(id), false);
    return;
  }
  for (auto& v : EngineAudio().voices) {
    if (v->active && v->soundId == id && !v->stopRequested) Audio_StopVoice(v.get(), false);
  }
}

void Audio_StopAll(bool immediate) {
  if (!Audio_Active()) return;
  for (auto& v : EngineAudio().voices) Audio_StopVoice(v.get(), immediate);
}

void Audio_GroupStopAll(int32_t group) {
  if (!Audio_Active()) return;
  for (auto& v : EngineAudio().voices) {
    const CAudioSound* sound = v->active ? Audio_GetSoundRecord(v->soundId) : nullptr;
    if (sound != nullptr && sound->audioGroup == group) Audio_StopVoice(v.get(), false);
  }
}

namespace {

void PauseVoice(CAudioVoice* v, bool pause) {
  if (v == nullptr || !v->active) return;
  const CAudioSound* sound = Audio_GetSoundRecord(v->soundId);
  if (sound == nullptr) return;
  if (sound->StreamKind()) {
    if (EngineAudio().ogg == nullptr) return;
    if (pause) {
      EngineAudio().ogg->PauseSound(v->sourceIndex);
    } else {
      EngineAudio().ogg->ResumeSound(v->sourceIndex);
    }
    return;
  }
  const uint32_t source = VoiceSource(*v);
  const int32_t state = SourceState(*v);
  if (pause && state == au::STATE_PLAYING) {
    Audio_Device().Pause(source);
    CheckErrorMessage("Error pausing sound %d error code %d\n", v->soundId);
  } else if (!pause && state == au::STATE_PAUSED) {
    Audio_Device().Play(source);
    CheckErrorMessage("Error resuming sound %d error code %d\n", v->soundId);
  }
}

void PauseId(int32_t id, bool pause) {
  if (!Audio_Active()) return;
  if (id >= kAudioVoiceBase) {
    PauseVoice(Audio_FindVoice(id), pause);
    return;
  }
  for (auto& v : EngineAudio().voices) {
    if (v->active && v->soundId == id) PauseVoice(v.get(), pause);
  }
}

}  // namespace

void Audio_PauseSound(int32_t id) { PauseId(id, true); }
void Audio_ResumeSound(int32_t id) { PauseId(id, false); }

void Audio_PauseAll() {
  if (!Audio_Active()) return;
  for (auto& v : EngineAudio().voices) PauseVoice(v.get(), true);
}

void Audio_ResumeAll() {
  if (!Audio_Active()) return;
  for (auto& v : EngineAudio().voices) PauseVoice(v.get(), false);
}

void Audio_Tick() {
  au::IDevice& device = Audio_Device();
  SAudioState& s = EngineAudio();
  if (!Audio_Active()) return;
  // 1. Groups, then the listener.
  Audio_GroupsUpdate();
  const CAudioListener& l = s.listener;
  device.SetListener3f(au::LISTENER_POSITION, l.x, l.y, l.z);
  ListenerError("Error setting listener position %d\n");
  device.SetListener3f(au::LISTENER_VELOCITY, l.vx, l.vy, l.vz);
  ListenerError("Error setting listener velocity %d\n");
  const float orientation[6] = {l.lookX, l.lookY, l.lookZ, l.upX, l.upY, l.upZ};
  device.SetListenerOrientation(orientation);
  ListenerError("Error setting listener orientation %d\n");
  Audio_CheckError("Audio_Tick Start");
  // 2. Streams that ended free their voices.
  if (s.ogg != nullptr) s.ogg->Update();
  // 3. Sound fades (not the streams).
  for (auto* table : {&s.sounds, &s.bufferSounds, &s.queues}) {
    for (auto& sound : *table) {
      if (sound == nullptr || sound->fadeFrames <= 0) continue;
      sound->gain = std::clamp(sound->gain + sound->fadeStep, 0.0f, 1.0f);
      --sound->fadeFrames;
    }
  }
  // 4. Voices: stop countdowns, fades and gains.
  for (auto& v : s.voices) {
    if (!v->active) continue;
    if (v->stopCountdown != 0) {
      ++v->stopCountdown;
      if (v->stopCountdown == 2) {
        Audio_StopVoice(v.get(), true);
      } else if (v->stopCountdown > 2) {
        v->stopCountdown = 0;
      }
      continue;
    }
    if (v->fadeFrames > 0) {
      v->gain = std::clamp(v->gain + v->fadeStep, 0.0f, 1.0f);
      --v->fadeFrames;
    }
    if (VoiceSource(*v) != 0) Audio_ApplyVoiceGain(v.get());
  }
  // 5. Emitters: their voices follow them; finished voices leave.
  for (CAudioEmitter& e : s.emitters) {
    if (!e.active) continue;
    // A voice whose source has run out leaves the emitter and is free again.
    e.voices.erase(std::remove_if(e.voices.begin(), e.voices.end(),
                                  [&](int32_t index) {
                                    if (index < 0 || index >= static_cast<int32_t>(s.voices.size())) return true;
                                    CAudioVoice* v = s.voices[static_cast<size_t>(index)].get();
                                    const CAudioSound* sound = Audio_GetSoundRecord(v->soundId);
                                    const int32_t state = SourceState(*v);
                                    if (v->active && ((sound != nullptr && sound->StreamKind()) ||
                                                      state == au::STATE_PLAYING || state == au::STATE_PAUSED)) {
                                      const uint32_t source = s.sources[static_cast<size_t>(index)];
                                      device.SetSource3f(source, au::SRC_POSITION, e.x, e.y, e.z);
                                      device.SetSource3f(source, au::SRC_VELOCITY, e.vx, e.vy, e.vz);
                                      CheckErrorMessage("Error updating emitter\n", 0);
                                      return false;
                                    }
                                    v->active = false;
                                    v->stopCountdown = 0;
                                    v->stopRequested = false;
                                    v->emitter = -1;
                                    return true;
                                  }),
                   e.voices.end());
  }
  // 6. Recorders deliver what they captured.
  Audio_CaptureUpdate();
  // 7. Finished queue pieces are freed and reported.
  Audio_BuffersUpdate();
  Audio_CheckError("Audio_Tick End");
}

// ---- properties and queries ----

int32_t Audio_Find(const char* name) {
  if (name == nullptr) return -1;
  const SAudioState& s = EngineAudio();
  for (int32_t i = static_cast<int32_t>(s.sounds.size()) - 1; i >= 0; --i) {
    if (s.sounds[static_cast<size_t>(i)] != nullptr && s.soundNames[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

const char* Audio_SoundName(int32_t index) {
  const SAudioState& s = EngineAudio();
  if (index < 0 || index >= static_cast<int32_t>(s.sounds.size()) || s.sounds[static_cast<size_t>(index)] == nullptr) {
    return nullptr;
  }
  return s.soundNames[static_cast<size_t>(index)].c_str();
}

std::string Audio_GetName(int32_t id) {
  const SAudioState& s = EngineAudio();
  if (!Audio_Active()) return "<undefined>";
  if (id >= kAudioVoiceBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return "<undefined>";
    id = v->soundId;
  }
  if (id < 0 || id >= static_cast<int32_t>(s.sounds.size()) || s.sounds[static_cast<size_t>(id)] == nullptr) {
    return "<undefined>";
  }
  return s.soundNames[static_cast<size_t>(id)];
}

int32_t Audio_FadeSteps(int32_t milliseconds) {
  // Without a room a frame counts 30 ms. A room speed of 0 or below would divide by nothing: it paces
  // as 1, as the frame loop does.
  int32_t frame = 30;
  if (const CRoom* room = Room_Current()) frame = 1000 / std::max(room->speed, 1);
  frame = std::max(frame, 1);
  return std::max(milliseconds / frame, 1);
}

void Audio_ApplyVoiceGain(CAudioVoice* v) {
  const uint32_t source = VoiceSource(*v);
  if (source == 0) return;
  double gain = static_cast<double>(v->gain) * SoundBaseGain(v->soundId);
  if (const CAudioEmitter* e = EmitterOf(*v)) gain *= e->gain;
  Audio_Device().SetSourcef(source, au::SRC_GAIN, static_cast<float>(gain));
}

namespace {

// Starts a fade of a voice or a sound towards `gain`, or sets it at once for 0 ms; true when a gain set at
// once changed something the sources must be told.
template <typename Record>
bool FadeTo(Record* r, float gain, int32_t milliseconds) {
  if (milliseconds != 0) {
    const int32_t steps = Audio_FadeSteps(milliseconds);
    r->fadeStep = (gain - r->gain) / static_cast<float>(steps);
    r->fadeFrames = steps;
    return false;
  }
  if (gain == r->gain && r->fadeFrames <= 0) return false;
  r->gain = gain;
  r->fadeFrames = 0;
  r->fadeStep = 0.0f;
  return true;
}

}  // namespace

void Audio_SoundGain(int32_t id, float gain, int32_t milliseconds) {
  if (!Audio_Active()) return;
  if (id >= kAudioVoiceBase) {
    CAudioVoice* v = Audio_FindVoice(id);
    if (v != nullptr && FadeTo(v, gain, milliseconds)) Audio_ApplyVoiceGain(v);
    return;
  }
  CAudioSound* sound = Audio_GetSoundRecord(id);
  if (sound != nullptr && FadeTo(sound, gain, milliseconds)) ApplySoundGain(id);
}

double Audio_SoundGetGain(int32_t id) {
  if (!Audio_Active()) return 0.0;
  if (id >= kAudioVoiceBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr ? v->gain : 0.0;
  }
  const CAudioSound* sound = Audio_GetSoundRecord(id);
  return sound != nullptr ? sound->gain : 0.0;
}

void Audio_SoundPitch(int32_t id, float pitch) {
  if (!Audio_Active()) return;
  pitch = std::clamp(pitch, 0.0039f, 256.0f);
  if (id >= kAudioVoiceBase) {
    CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return;
    v->pitch = pitch;
    if (const uint32_t source = VoiceSource(*v)) Audio_Device().SetSourcef(source, au::SRC_PITCH, pitch);
    return;
  }
  CAudioSound* sound = Audio_GetSoundRecord(id);
  if (sound == nullptr) return;
  sound->pitch = pitch;
  for (auto& v : EngineAudio().voices) {
    if (!Live(*v) || v->soundId != id) continue;
    const CAudioEmitter* e = EmitterOf(*v);
    if (const uint32_t source = VoiceSource(*v))
      Audio_Device().SetSourcef(source, au::SRC_PITCH, e != nullptr ? pitch * e->pitch : pitch);
  }
}

double Audio_SoundGetPitch(int32_t id) {
  if (!Audio_Active()) return 1.0;
  if (id >= kAudioVoiceBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr ? v->pitch : 1.0;
  }
  const CAudioSound* sound = Audio_GetSoundRecord(id);
  return sound != nullptr ? sound->pitch : 1.0;
}

void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds) {
  if (!Audio_Active()) return;
  for (auto& v : EngineAudio().voices) {
    const CAudioSound* sound = v->active ? Audio_GetSoundRecord(v->soundId) : nullptr;
    if (sound != nullptr && sound->audioGroup == group) Audio_SoundGain(v->soundId, gain, milliseconds);
  }
}

bool Audio_VoiceIsPlaying(const CAudioVoice& v) {
  if (!Live(v)) return false;
  const CAudioSound* sound = Audio_GetSoundRecord(v.soundId);
  if (sound != nullptr && sound->StreamKind()) return true;
  const int32_t state = SourceState(v);
  return state == au::STATE_PLAYING || state == au::STATE_PAUSED;
}

bool Audio_VoiceIsPaused(const CAudioVoice& v) { return Live(v) && SourceState(v) == au::STATE_PAUSED; }

bool Audio_Exists(int32_t id) {
  if (!Audio_Active()) return false;
  if (id >= kAudioVoiceBase) return Audio_IsPlaying(id);
  const SAudioState& s = EngineAudio();
  return id >= 0 && id < static_cast<int32_t>(s.sounds.size()) && s.sounds[static_cast<size_t>(id)] != nullptr;
}

namespace {

// A voice id asks about that voice, a sound id about any active voice of the sound.
bool AnyVoice(int32_t id, bool (*test)(const CAudioVoice&)) {
  if (!Audio_Active()) return false;
  if (id >= kAudioVoiceBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr && test(*v);
  }
  for (auto& v : EngineAudio().voices) {
    if (v->active && v->soundId == id && test(*v)) return true;
  }
  return false;
}

}  // namespace

bool Audio_IsPlaying(int32_t id) { return AnyVoice(id, Audio_VoiceIsPlaying); }

bool Audio_IsPaused(int32_t id) { return AnyVoice(id, Audio_VoiceIsPaused); }

int32_t Audio_GetType(int32_t id) {
  if (!Audio_Active()) return -1;
  const CAudioSound* sound = Audio_GetSoundRecord(id);
  if (sound == nullptr) return -1;
  return sound->streamedFromFile ? 1 : 0;
}

double Audio_SoundLength(int32_t id) {
  au::IDevice& device = Audio_Device();
  if (!Audio_Active()) return -1.0;
  if (id >= kAudioVoiceBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return -1.0;
    id = v->soundId;
  }
  CAudioSound* sound = Audio_GetSoundRecord(id);
  if (sound == nullptr) return -1.0;
  if (sound->length >= 0.0f) return sound->length;
  if (sound->StreamKind()) {
    if (EngineAudio().ogg != nullptr) EngineAudio().ogg->GetSoundInfo(sound);
  } else if (sound->alBuffer > 0) {
    int32_t size = 0, bits = 0, channels = 0, frequency = 0;
    device.GetError();
    const uint32_t b = static_cast<uint32_t>(sound->alBuffer);
    device.GetBufferi(b, au::BUF_SIZE, &size);
    device.GetBufferi(b, au::BUF_BITS, &bits);
    device.GetBufferi(b, au::BUF_CHANNELS, &channels);
    device.GetBufferi(b, au::BUF_FREQUENCY, &frequency);
    if (device.GetError() != au::ERR_NONE || channels <= 0 || bits < 8 || frequency <= 0) return -1.0;
    const uint32_t frames =
        static_cast<uint32_t>(size) / static_cast<uint32_t>(channels) / static_cast<uint32_t>(bits / 8);
    sound->length = static_cast<float>(frames) / static_cast<float>(frequency);
  }
  return sound->length;
}

double Audio_GetTrackPos(int32_t id) {
  if (!Audio_Active()) return 0.0;
  const CAudioVoice* v = nullptr;
  CAudioSound* sound = nullptr;
  if (id >= kAudioVoiceBase) {
    v = Audio_FindVoice(id);
    if (v == nullptr) return 0.0;
    sound = Audio_GetSoundRecord(v->soundId);
  } else {
    sound = Audio_GetSoundRecord(id);
    if (sound == nullptr) return 0.0;
    if (!sound->isPlayQueue) return sound->startOffset;
    for (auto& candidate : EngineAudio().voices) {
      if (candidate->stopCountdown == 0 && candidate->soundId == id) {
        v = candidate.get();
        break;
      }
    }
    if (v == nullptr) return 0.0;
  }
  if (sound == nullptr) return 0.0;
  if (!sound->StreamKind()) {
    float seconds = 0.0f;
    Audio_Device().GetSourcef(VoiceSource(*v), au::SRC_SEC_OFFSET, &seconds);
    return seconds;
  }
  if (v->stopRequested || EngineAudio().ogg == nullptr) return 0.0;
  const double position = EngineAudio().ogg->TrackPosition(*v, sound);
  Audio_CheckError("Audio_GetTrackPos");
  return position;
}

void Audio_SoundSetTrackPosition(int32_t id, double seconds) {
  if (!Audio_Active()) return;
  seconds = std::max(seconds, 0.0);
  if (id >= kAudioVoiceBase) {
    CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return;
    const CAudioSound* sound = Audio_GetSoundRecord(v->soundId);
    if (sound != nullptr && sound->StreamKind()) {
      if (EngineAudio().ogg != nullptr) EngineAudio().ogg->SetPosition(v->sourceIndex, static_cast<float>(seconds));
    } else if (Audio_VoiceIsPlaying(*v)) {
      Audio_Device().SetSourcef(VoiceSource(*v), au::SRC_SEC_OFFSET, static_cast<float>(seconds));
      Audio_CheckError("Set track position failed");
    }
    return;
  }
  CAudioSound* sound = Audio_GetSoundRecord(id);
  if (sound == nullptr) return;
  if (sound->isPlayQueue) {
    DebugConsole.Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  if (seconds < Audio_SoundLength(id)) sound->startOffset = static_cast<float>(seconds);
}

uint32_t Audio_SoundGetListenerMask(int32_t id) {
  const CAudioVoice* v = Audio_Active() && id >= kAudioVoiceBase ? Audio_FindVoice(id) : nullptr;
  return v != nullptr ? v->listenerMask : 1u;
}

void Audio_SoundSetListenerMask(int32_t id, uint32_t mask) {
  CAudioVoice* v = Audio_Active() && id >= kAudioVoiceBase ? Audio_FindVoice(id) : nullptr;
  if (v != nullptr) v->listenerMask = mask;
}

uint32_t Audio_GetListenerMask() { return EngineAudio().globalListenerMask; }
void Audio_SetListenerMask(uint32_t mask) {
  if (Audio_Active()) EngineAudio().globalListenerMask = mask;
}

std::vector<SAudioSourceRow> Audio_SourceOverlayRows() {
  au::IDevice& device = Audio_Device();
  std::vector<SAudioSourceRow> rows;
  if (!Audio_Active()) return rows;
  for (uint32_t source : EngineAudio().sources) {
    int32_t state = 0;
    device.GetSourcei(source, au::SRC_STATE, &state);
    if (state != au::STATE_PLAYING) continue;
    SAudioSourceRow row;
    row.source = source;
    int32_t buffer = 0;
    device.GetSourcei(source, au::SRC_BUFFER, &buffer);
    row.buffer = buffer;
    device.GetSourcei(source, au::SRC_BUFFERS_PROCESSED, &row.processed);
    device.GetSourcei(source, au::SRC_BUFFERS_QUEUED, &row.queued);
    float gain = 0;
    device.GetSourcef(source, au::SRC_GAIN, &gain);
    row.gain65536 = static_cast<int32_t>(gain * 65536.0f);
    device.GetSourcei(source, au::SRC_SAMPLE_OFFSET, &row.sampleOffset);
    if (buffer != 0) {
      int32_t size = 0, bits = 0, channels = 0;
      device.GetBufferi(static_cast<uint32_t>(buffer), au::BUF_SIZE, &size);
      device.GetBufferi(static_cast<uint32_t>(buffer), au::BUF_BITS, &bits);
      device.GetBufferi(static_cast<uint32_t>(buffer), au::BUF_CHANNELS, &channels);
      row.bufferBytes = size;
      row.bytesPerFrame = bits / 8 * channels;
    }
    rows.push_back(row);
  }
  return rows;
}
