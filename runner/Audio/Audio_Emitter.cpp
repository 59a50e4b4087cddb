#include "runner/Audio/Audio_Emitter.h"

#include <algorithm>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Groups.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"

namespace au = platform::audio;

namespace {

CAudioEmitter* Valid(int32_t index) {
  SAudioState& s = Audio_State();
  if (!Audio_Active() || index < 0 || index >= static_cast<int32_t>(s.emitters.size())) return nullptr;
  CAudioEmitter* e = &s.emitters[static_cast<size_t>(index)];
  return e->made ? e : nullptr;
}

CAudioEmitter* ValidActive(int32_t index) {
  CAudioEmitter* e = Valid(index);
  return e != nullptr && e->active ? e : nullptr;
}

uint32_t SourceAt(int32_t voiceIndex) {
  const SAudioState& s = Audio_State();
  return voiceIndex >= 0 && voiceIndex < static_cast<int32_t>(s.sources.size())
             ? s.sources[static_cast<size_t>(voiceIndex)]
             : 0;
}

CAudioVoice* VoiceAt(int32_t voiceIndex) {
  SAudioState& s = Audio_State();
  return voiceIndex >= 0 && voiceIndex < static_cast<int32_t>(s.voices.size())
             ? s.voices[static_cast<size_t>(voiceIndex)].get()
             : nullptr;
}

}  // namespace

int32_t Audio_EmitterCreate() {
  SAudioState& s = Audio_State();
  if (!Audio_Active()) return -1;
  size_t index = 0;
  while (index < s.emitters.size() && s.emitters[index].made && s.emitters[index].active) ++index;
  if (index == s.emitters.size()) s.emitters.resize(index + 8);
  CAudioEmitter& e = s.emitters[index];
  // A freed emitter is taken as it was left; an empty slot gets one with the defaults.
  if (!e.made) {
    e = CAudioEmitter{};
    e.made = true;
    e.listenerMask = s.globalListenerMask;
  }
  e.active = true;
  return static_cast<int32_t>(index);
}

void Audio_EmitterFree(int32_t index) {
  CAudioEmitter* e = Valid(index);
  if (e == nullptr) return;
  for (int32_t voiceIndex : std::vector<int32_t>(e->voices)) {
    CAudioVoice* v = VoiceAt(voiceIndex);
    if (v != nullptr && v->active && v->stopCountdown == 0) Audio_StopSound(v->instanceId);
  }
  e->active = false;
}

bool Audio_EmitterExists(int32_t index) { return ValidActive(index) != nullptr; }

void Audio_EmitterPosition(int32_t index, float x, float y, float z) {
  if (CAudioEmitter* e = Valid(index)) e->x = x, e->y = y, e->z = z;
}

void Audio_EmitterVelocity(int32_t index, float vx, float vy, float vz) {
  if (CAudioEmitter* e = Valid(index)) e->vx = vx, e->vy = vy, e->vz = vz;
}

void Audio_EmitterGetPosition(int32_t index, float out[3]) {
  const CAudioEmitter* e = Valid(index);
  out[0] = e != nullptr ? e->x : 0.0f;
  out[1] = e != nullptr ? e->y : 0.0f;
  out[2] = e != nullptr ? e->z : 0.0f;
}

void Audio_EmitterGetVelocity(int32_t index, float out[3]) {
  const CAudioEmitter* e = Valid(index);
  out[0] = e != nullptr ? e->vx : 0.0f;
  out[1] = e != nullptr ? e->vy : 0.0f;
  out[2] = e != nullptr ? e->vz : 0.0f;
}

void Audio_EmitterGain(int32_t index, float gain) {
  CAudioEmitter* e = Valid(index);
  if (e != nullptr && gain >= 0.0f) e->gain = gain;
}

double Audio_EmitterGetGain(int32_t index) {
  const CAudioEmitter* e = Valid(index);
  return e != nullptr ? e->gain : 0.0;
}

void Audio_EmitterPitch(int32_t index, float pitch) {
  CAudioEmitter* e = Valid(index);
  if (e == nullptr || pitch < 0.0f) return;
  e->pitch = pitch;
  for (int32_t voiceIndex : e->voices) {
    const CAudioVoice* v = VoiceAt(voiceIndex);
    if (v == nullptr || !v->active || v->stopCountdown != 0 || Audio_GetSoundRecord(v->soundId) == nullptr) continue;
    Audio_Device().SetSourcef(SourceAt(voiceIndex), au::SRC_PITCH,
                              static_cast<float>(Audio_SoundGetPitch(v->soundId)) * pitch);
  }
}

double Audio_EmitterGetPitch(int32_t index) {
  const CAudioEmitter* e = Valid(index);
  return e != nullptr ? e->pitch : 1.0;
}

void Audio_EmitterFalloff(int32_t index, float reference, float maximum, float factor) {
  au::IDevice& device = Audio_Device();
  CAudioEmitter* e = Valid(index);
  if (e == nullptr) return;
  e->falloffRef = reference;
  e->falloffMax = maximum;
  e->falloffFactor = factor;
  for (int32_t voiceIndex : e->voices) {
    const CAudioVoice* v = VoiceAt(voiceIndex);
    if (v == nullptr || !Audio_VoiceIsPlaying(*v)) continue;
    const uint32_t source = SourceAt(voiceIndex);
    device.SetSourcef(source, au::SRC_MAX_DISTANCE, maximum);
    device.SetSourcef(source, au::SRC_REFERENCE_DISTANCE, reference);
    device.SetSourcef(source, au::SRC_ROLLOFF_FACTOR, factor);
    if (device.GetError() != au::ERR_NONE) DebugConsole.Output("Error updating emitter\n");
  }
}

uint32_t Audio_EmitterGetListenerMask(int32_t index) {
  const CAudioEmitter* e = Valid(index);
  return e != nullptr ? e->listenerMask : 1u;
}

void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask) {
  if (CAudioEmitter* e = Valid(index)) e->listenerMask = mask;
}

int32_t Audio_PlaySound(int32_t emitter, int32_t soundId, int32_t loop, double priority) {
  au::IDevice& device = Audio_Device();
  SAudioState& s = Audio_State();
  if (!Audio_Active()) return -1;
  if (const int32_t error = device.GetError(); error != au::ERR_NONE) {
    DebugConsole.Output("Error prior to playing sample 2 %d\n", static_cast<int32_t>(error));
  }
  if (emitter < 0 || emitter >= static_cast<int32_t>(s.emitters.size())) return -1;
  CAudioEmitter* e = &s.emitters[static_cast<size_t>(emitter)];
  if (!e->active) {
    DebugConsole.Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitter);
    return -1;
  }
  CAudioSound* sound = Audio_GetSoundRecord(soundId);
  if (sound == nullptr) {
    DebugConsole.Output("Error: no sound exists for soundid %d\n", soundId);
    return 0;
  }
  if (!s.groups.empty() && !Audio_GroupIsLoaded(sound->audioGroup)) {
    DebugConsole.Output("%s: Audio Group %d is not loaded\n", sound->name.c_str(), sound->audioGroup);
    return 0;
  }
  CAudioVoice* v = Audio_AllocVoice(soundId, static_cast<float>(priority));
  if (v == nullptr) return -1;
  Audio_StartVoiceRecord(v, soundId, priority, loop);
  v->listenerMask = e->listenerMask;
  v->emitter = emitter;
  e->voices.push_back(v->sourceIndex);
  const uint32_t source = SourceAt(v->sourceIndex);
  if (const int32_t error = device.GetError(); error != au::ERR_NONE) {
    DebugConsole.Output("Error prior to playing sample %d\n", static_cast<int32_t>(error));
  }
  device.SetSourcei(source, au::SRC_RELATIVE, 0);
  device.SetSourcef(source, au::SRC_REFERENCE_DISTANCE, e->falloffRef);
  device.SetSourcef(source, au::SRC_MAX_DISTANCE, e->falloffMax);
  device.SetSourcef(source, au::SRC_ROLLOFF_FACTOR, e->falloffFactor);
  device.SetSource3f(source, au::SRC_POSITION, e->x, e->y, e->z);
  device.SetSource3f(source, au::SRC_VELOCITY, e->vx, e->vy, e->vz);
  device.SetSourcef(source, au::SRC_PITCH, sound->pitch * e->pitch);
  device.SetSourcef(source, au::SRC_GAIN, static_cast<float>(static_cast<double>(sound->gain) * e->gain));
  const int32_t id = v->instanceId;
  Audio_StartVoice(sound, v);
  if (const int32_t error = device.GetError(); error != au::ERR_NONE) {
    DebugConsole.Output("Error playing sample %d\n", static_cast<int32_t>(error));
  }
  return id;
}

void Audio_FalloffSetModel(int32_t model) {
  if (!Audio_Active()) return;
  static constexpr au::DistanceModel kModels[] = {
      au::DISTANCE_NONE,           au::DISTANCE_INVERSE,  au::DISTANCE_INVERSE_CLAMPED, au::DISTANCE_LINEAR,
      au::DISTANCE_LINEAR_CLAMPED, au::DISTANCE_EXPONENT, au::DISTANCE_EXPONENT_CLAMPED};
  if (model < 0 || model > 6) {
    DebugConsole.Output("Attempting to set audio falloff to unknown model\n");
    return;
  }
  Audio_Device().SetDistanceModel(kModels[model]);
}

void Audio_ListenerPosition(int32_t listener, float x, float y, float z) {
  CAudioListener& l = Audio_State().listener;
  if (Audio_Active() && listener == 0) l.x = x, l.y = y, l.z = z;
}

void Audio_ListenerVelocity(int32_t listener, float vx, float vy, float vz) {
  CAudioListener& l = Audio_State().listener;
  if (Audio_Active() && listener == 0) l.vx = vx, l.vy = vy, l.vz = vz;
}

void Audio_ListenerOrientation(int32_t listener, float lx, float ly, float lz, float ux, float uy, float uz) {
  CAudioListener& l = Audio_State().listener;
  if (!Audio_Active() || listener != 0) return;
  l.lookX = lx, l.lookY = ly, l.lookZ = lz;
  l.upX = ux, l.upY = uy, l.upZ = uz;
}

int32_t Audio_ListenerGetData(int32_t listener) {
  const SAudioState& s = Audio_State();
  if (!Audio_Active() || listener != 0 || !s.listenerMade) return -1;
  const CAudioListener& l = s.listener;
  const int32_t map = DsMap_Create();
  CDS_Map* m = DsMap_Get(map);
  const std::pair<const char*, float> values[] = {{"x", l.x},
                                                  {"y", l.y},
                                                  {"z", l.z},
                                                  {"vx", l.vx},
                                                  {"vy", l.vy},
                                                  {"vz", l.vz},
                                                  {"lookat_x", l.lookX},
                                                  {"lookat_y", l.lookY},
                                                  {"lookat_z", l.lookZ},
                                                  {"up_x", l.upX},
                                                  {"up_y", l.upY},
                                                  {"up_z", l.upZ}};
  for (const auto& [key, value] : values) m->AddPair(key, value, nullptr);
  return map;
}

void Audio_SetMasterGain(int32_t listener, double gain) {
  SAudioState& s = Audio_State();
  if (!Audio_Active() || listener != 0) return;
  s.listener.gain = static_cast<float>(std::max(gain, 0.0));
  Audio_Device().SetListenerGain(s.listener.gain);
}

double Audio_GetMasterGain(int32_t listener) {
  const SAudioState& s = Audio_State();
  return Audio_Active() && listener == 0 && s.listenerMade ? s.listener.gain : 0.0;
}

int32_t Audio_GetListenerInfo(int32_t listener) {
  if (!Audio_Active() || listener != 0) return -1;
  const int32_t map = DsMap_Create();
  CDS_Map* m = DsMap_Get(map);
  m->AddPair("name", 0, "default");
  m->AddPair("mask", 1, nullptr);
  m->AddPair("index", 0, nullptr);
  return map;
}

int32_t Audio_GetListenerCount() { return 1; }
