#include "runner/Audio/Audio_Legacy.h"

#include <algorithm>
#include <cstring>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Music.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"

namespace au = platform::audio;

namespace {

SAudioState& LegacyAudio() { return Audio_State(); }

bool NameEndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

SLegacySound* Get(int32_t index) {
  SAudioState& s = LegacyAudio();
  return index >= 0 && index < static_cast<int32_t>(s.legacySounds.size())
             ? s.legacySounds[static_cast<size_t>(index)].get()
             : nullptr;
}

std::unique_ptr<SLegacySample> LoadSample(const uint8_t* bytes, uint32_t size) {
  au::IDevice& device = Audio_Device();
  au::ImageError error;
  const uint32_t buffer = device.BufferFromFileImage(bytes, static_cast<int32_t>(size), &error);
  if (buffer == 0) {
    DebugConsole.Output("ALUT error on load %08x(%d) : %s\n", error.code, error.code, error.text.c_str());
    return nullptr;
  }
  auto sample = std::make_unique<SLegacySample>();
  sample->buffer = buffer;
  device.GetError();
  device.GenSources(4, sample->sources);
  for (uint32_t source : sample->sources) device.SetSourcei(source, au::SRC_BUFFER, static_cast<int32_t>(buffer));
  if (const int32_t e = device.GetError(); e != au::ERR_NONE) DebugConsole.Output("AL error on load %08x(%d)\n", e, e);
  return sample;
}

int32_t AddSlot(int32_t kind) {
  SAudioState& s = LegacyAudio();
  s.legacySlots.push_back(SLegacySlot{kind == 3 ? 1 : kind, nullptr});
  return static_cast<int32_t>(s.legacySlots.size()) - 1;
}

SLegacySample* SampleOf(int32_t slot) {
  SAudioState& s = LegacyAudio();
  return slot >= 0 && slot < static_cast<int32_t>(s.legacySlots.size())
             ? s.legacySlots[static_cast<size_t>(slot)].sample.get()
             : nullptr;
}

int32_t FadeSteps(int32_t milliseconds) { return Audio_FadeSteps(milliseconds); }

void SetVolume(int32_t slot, double volume, int32_t milliseconds) {
  SAudioState& s = LegacyAudio();
  if (slot < 0 || slot >= static_cast<int32_t>(s.legacySlots.size())) return;
  const int32_t steps = FadeSteps(milliseconds);
  // A music slot's volume is the music channel's.
  if (s.legacySlots[static_cast<size_t>(slot)].kind == 1) {
    s.musicFadeStep = static_cast<float>((volume - s.musicVolume) / steps);
    s.musicFadeSteps = steps;
    return;
  }
  SLegacySample* sample = SampleOf(slot);
  if (sample == nullptr) return;
  sample->volumeStep = static_cast<float>((volume - sample->volume) / steps);
  sample->fadeSteps = steps;
}

// The hardware sound of a sound resource, made on first use.
int32_t HardwareSound(SLegacySound* sound) {
  if (sound->hardwareId >= 0) return sound->hardwareId;
  if (sound->kind != 0 && sound->extension.rfind(".mp3", 0) == 0) {
    sound->hardwareId = AddSlot(sound->kind);
  } else if (sound->kind >= 0 && sound->kind != 3) {
    if (sound->wave == nullptr && sound->fileImage.empty()) return -1;
    sound->hardwareId = AddSlot(sound->kind);
    SLegacySlot& slot = LegacyAudio().legacySlots[static_cast<size_t>(sound->hardwareId)];
    // Music from the game data has no sample, while a music sound added from a file plays as one.
    if (sound->wave != nullptr) {
      if (slot.kind != 1 && slot.kind != 3) slot.sample = LoadSample(sound->wave + 4, sound->waveLength);
    } else if (slot.kind != 3) {
      slot.sample = LoadSample(sound->fileImage.data(), static_cast<uint32_t>(sound->fileImage.size()));
    }
  } else if (sound->kind == 3) {
    sound->hardwareId = AddSlot(3);
  }
  if (sound->hardwareId >= 0) SetVolume(sound->hardwareId, sound->volume, 0);
  return sound->hardwareId;
}

constexpr size_t kMaxSoundFile = 256u << 20;

// A cleared sound loaded from a script's file; false (the sound left cleared) when there is no such file.
bool LoadFromFile(SLegacySound* sound, const char* file, int32_t kind, bool preload) {
  *sound = SLegacySound{};
  if (file == nullptr || (!File_SaveFileExists(file) && !File_BundleFileExists(file))) return false;
  size_t size = 0;
  uint8_t* bytes = File_ReadWhole(file, kMaxSoundFile, &size);
  if (bytes == nullptr) return false;
  sound->fileImage.assign(bytes, bytes + size);
  MemoryManager_Free(bytes);
  const std::string name = file;
  size_t part = name.rfind('\\');
  if (part == std::string::npos) part = name.rfind('/');
  sound->fileName = part == std::string::npos ? name : name.substr(part + 1);
  const size_t dot = sound->fileName.rfind('.');
  if (dot != std::string::npos) sound->extension = sound->fileName.substr(dot);
  sound->kind = kind;
  sound->preload = preload;
  if (preload && !LegacyAudio().off) HardwareSound(sound);
  return true;
}

void StopMusic() {
  LegacyAudio().musicName.clear();
  Audio_MusicStop();
}

void PlayMp3(const std::string& name, bool loop) {
  if (!LegacyAudio().musicName.empty()) StopMusic();
  LegacyAudio().musicName = name;
  Audio_MusicPlay(name, loop);
}

// A MIDI piece plays from the MP3 file of the same name; without one the music channel reports the
// open failure and stays silent.
void PlayMidi(const std::string& name, bool loop) { PlayMp3(name.substr(0, name.rfind('.') + 1) + "mp3", loop); }

}  // namespace

bool Audio_LegacyLoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  DebugConsole.Output("Sound_Init()\n");
  SAudioState& s = LegacyAudio();
  int32_t count = 0;
  if (!file.Contains(dataOffset, dataLength) || dataLength < 4 || !file.S32(dataOffset, &count) || count < 0 ||
      static_cast<uint64_t>(count) * 4 > dataLength - 4) {
    return false;
  }
  s.legacySounds.clear();
  s.legacySounds.resize(static_cast<size_t>(count));
  s.legacyNames.assign(static_cast<size_t>(count), std::string());
  for (int32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    file.U32(dataOffset + 4 + 4 * static_cast<uint64_t>(i), &at);
    if (at == 0) continue;
    if (!file.Contains(at, 36)) return false;
    uint32_t nameAt = 0, extAt = 0, fileAt = 0, preload = 0;
    float volume = 1.0f;
    auto sound = std::make_unique<SLegacySound>();
    const char* name = nullptr;
    const char* ext = nullptr;
    const char* fileName = nullptr;
    file.U32(at, &nameAt);
    file.S32(at + 4, &sound->kind);
    file.U32(at + 8, &extAt);
    file.U32(at + 12, &fileAt);
    file.F32(at + 20, &volume);
    file.U32(at + 28, &preload);
    file.S32(at + 32, &sound->dataIndex);
    if (!file.Name(nameAt, &name) || !file.String(extAt, &ext) || !file.String(fileAt, &fileName)) return false;
    sound->extension = ext != nullptr ? ext : "";
    sound->fileName = fileName != nullptr ? fileName : "";
    sound->volume = volume;
    sound->preload = preload != 0;
    s.legacySounds[static_cast<size_t>(i)] = std::move(sound);
    s.legacyNames[static_cast<size_t>(i)] = name != nullptr ? name : "";
  }
  return true;
}

bool Audio_LegacyLoadWaves(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  DebugConsole.Output("Wave_Init()\n");
  int32_t count = 0;
  if (!file.Contains(dataOffset, dataLength) || dataLength < 4 || !file.S32(dataOffset, &count) || count < 0 ||
      static_cast<uint64_t>(count) * 4 > dataLength - 4) {
    return false;
  }
  for (auto& sound : LegacyAudio().legacySounds) {
    if (sound == nullptr) continue;
    sound->wave = nullptr;
    if (sound->dataIndex < 0 || sound->dataIndex >= count) continue;
    uint32_t at = 0, length = 0;
    file.U32(dataOffset + 4 + 4 * static_cast<uint64_t>(sound->dataIndex), &at);
    if (at == 0 || !file.U32(at, &length) || !file.Contains(static_cast<uint64_t>(at) + 4, length)) continue;
    sound->wave = file.base() + at;
    sound->waveLength = length;
  }
  return true;
}

void Audio_LegacyClear() {
  LegacyAudio().legacySounds.clear();
  LegacyAudio().legacyNames.clear();
}

void Audio_LegacyPrepare() {
  if (LegacyAudio().off) return;
  for (auto& sound : LegacyAudio().legacySounds) {
    if (sound != nullptr && sound->preload) HardwareSound(sound.get());
  }
}

void Audio_LegacyTick() {
  SAudioState& s = LegacyAudio();
  if (s.off) return;
  Audio_CheckError("SoundHardware::Tick");
  for (SLegacySlot& slot : s.legacySlots) {
    SLegacySample* sample = slot.sample.get();
    if (sample == nullptr || sample->fadeSteps <= 0) continue;
    sample->volume = std::clamp(sample->volume + sample->volumeStep, 0.0f, 1.0f);
    --sample->fadeSteps;
    for (uint32_t source : sample->sources) {
      int32_t state = 0;
      Audio_Device().GetSourcei(source, au::SRC_STATE, &state);
      if (state == au::STATE_PLAYING)
        Audio_Device().SetSourcef(source, au::SRC_GAIN, sample->volume * s.legacyMasterVolume);
    }
  }
  if (s.musicFadeSteps > 0) {
    --s.musicFadeSteps;
    s.musicVolume += s.musicFadeStep;
    Audio_MusicSetVolume(s.musicVolume);
  }
  Audio_MusicTick();
}

bool Audio_LegacyExists(int32_t index) { return Get(index) != nullptr; }

bool Audio_LegacyPlay(int32_t index, bool loop) {
  SLegacySound* sound = Get(index);
  if (sound == nullptr) return false;
  SAudioState& s = LegacyAudio();
  const int32_t id = HardwareSound(sound);
  const std::string& name = sound->fileName;
  if (NameEndsWith(name, ".mp3")) {
    s.currentMusicFile = name;
    PlayMp3(name, loop);
  } else if (NameEndsWith(name, ".mid") || NameEndsWith(name, ".midi")) {
    s.currentMusicFile = name;
    PlayMidi(name, loop);
  } else if (SLegacySample* sample = SampleOf(id)) {
    const uint32_t source = sample->sources[sample->nextSource];
    sample->nextSource = (sample->nextSource + 1) % 4;
    Audio_Device().SetSourcef(source, au::SRC_GAIN, sample->volume * s.legacyMasterVolume);
    Audio_Device().SetSourcei(source, au::SRC_LOOPING, loop ? 1 : 0);
    Audio_Device().Play(source);
  }
  SetVolume(id, sound->volume, 1);
  return true;
}

bool Audio_LegacyStop(int32_t index) {
  SLegacySound* sound = Get(index);
  if (sound == nullptr) return false;
  if (!LegacyAudio().currentMusicFile.empty() && sound->fileName == LegacyAudio().currentMusicFile) {
    StopMusic();
    LegacyAudio().currentMusicFile.clear();
  } else if (SLegacySample* sample = SampleOf(HardwareSound(sound))) {
    Audio_Device().StopAll(4, sample->sources);
  }
  return true;
}

bool Audio_LegacyIsPlaying(int32_t index, bool* playing) {
  SLegacySound* sound = Get(index);
  *playing = false;
  if (sound == nullptr) return false;
  if (!LegacyAudio().currentMusicFile.empty() && sound->fileName == LegacyAudio().currentMusicFile) {
    *playing = Audio_MusicIsPlaying();
    return true;
  }
  if (SLegacySample* sample = SampleOf(HardwareSound(sound))) {
    for (uint32_t source : sample->sources) {
      int32_t state = 0;
      Audio_Device().GetSourcei(source, au::SRC_STATE, &state);
      if (state == au::STATE_PLAYING) *playing = true;
    }
  }
  return true;
}

bool Audio_LegacyVolume(int32_t index, double volume) {
  SLegacySound* sound = Get(index);
  if (sound == nullptr) return false;
  sound->volume = volume;
  SetVolume(HardwareSound(sound), volume, 1);
  return true;
}

bool Audio_LegacyFade(int32_t index, double volume, int32_t milliseconds) {
  SLegacySound* sound = Get(index);
  if (sound == nullptr) return false;
  SetVolume(HardwareSound(sound), volume, milliseconds);
  return true;
}

void Audio_LegacyStopAll() {
  for (SLegacySlot& slot : LegacyAudio().legacySlots) {
    if (slot.sample != nullptr) Audio_Device().StopAll(4, slot.sample->sources);
  }
  StopMusic();
  LegacyAudio().currentMusicFile.clear();
}

void Audio_LegacyMasterVolume(float volume) { LegacyAudio().legacyMasterVolume = volume; }

uint32_t Audio_LegacyNextSource(int32_t index) {
  SLegacySound* sound = Get(index);
  SLegacySample* sample = sound != nullptr ? SampleOf(sound->hardwareId) : nullptr;
  return sample != nullptr ? sample->sources[sample->nextSource] : 0;
}

void Audio_LegacyQuit() {
  au::IDevice& device = Audio_Device();
  SAudioState& s = LegacyAudio();
  for (SLegacySlot& slot : s.legacySlots) {
    if (slot.sample == nullptr) continue;
    device.StopAll(4, slot.sample->sources);
    device.DeleteSources(4, slot.sample->sources);
    device.DeleteBuffers(1, &slot.sample->buffer);
  }
  s.legacySlots.clear();
  Audio_MusicQuit();
}

const char* Audio_LegacyName(int32_t index) {
  return Get(index) != nullptr ? LegacyAudio().legacyNames[static_cast<size_t>(index)].c_str() : "<undefined>";
}

int32_t Audio_LegacyFind(const char* name) {
  SAudioState& s = LegacyAudio();
  for (size_t i = 0; i < s.legacySounds.size(); ++i) {
    if (s.legacySounds[i] != nullptr && s.legacyNames[i] == name) return static_cast<int32_t>(i);
  }
  return -1;
}

bool Audio_LegacyKindAndPreload(int32_t index, int32_t* kind, bool* preload) {
  const SLegacySound* sound = Get(index);
  if (sound == nullptr) return false;
  *kind = sound->kind;
  *preload = sound->preload;
  return true;
}

void Audio_LegacyDiscard(int32_t index) {
  if (SLegacySound* sound = Get(index)) sound->hardwareId = -1;
}

void Audio_LegacyRestore(int32_t index) {
  if (SLegacySound* sound = Get(index); sound != nullptr && !LegacyAudio().off) HardwareSound(sound);
}

int32_t Audio_LegacyAdd(const char* file, int32_t kind, bool preload) {
  SAudioState& s = LegacyAudio();
  s.legacySounds.push_back(std::make_unique<SLegacySound>());
  s.legacyNames.emplace_back(file != nullptr ? file : "");
  const int32_t index = static_cast<int32_t>(s.legacySounds.size()) - 1;
  return LoadFromFile(s.legacySounds.back().get(), file, kind, preload) ? index : -1;
}

bool Audio_LegacyReplace(int32_t index, const char* file, int32_t kind, bool preload) {
  SAudioState& s = LegacyAudio();
  if (index < 0 || index >= static_cast<int32_t>(s.legacySounds.size())) return false;
  auto sound = std::make_unique<SLegacySound>();
  const bool loaded = LoadFromFile(sound.get(), file, kind, preload);
  s.legacySounds[static_cast<size_t>(index)] = std::move(sound);
  return loaded;
}

bool Audio_LegacyDelete(int32_t index) {
  if (Get(index) == nullptr) return false;
  LegacyAudio().legacySounds[static_cast<size_t>(index)].reset();
  LegacyAudio().legacyNames[static_cast<size_t>(index)].clear();
  return true;
}
