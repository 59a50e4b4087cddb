#include "runner/Audio/Audio_Records.h"

#include <vector>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Core/Core_Console.h"

namespace au = platform::audio;

namespace {

constexpr uint32_t kSoundRecordSize = 36;

// The list header of a chunk: its count, each offset readable inside the chunk.
bool ReadList(const gamedata::View& file, uint32_t offset, uint32_t length, int32_t* count) {
  if (!file.Contains(offset, length) || length < 4 || !file.S32(offset, count) || *count < 0) return false;
  return static_cast<uint64_t>(*count) * 4 <= length - 4;
}

void SetKind(CAudioSound* sound, int32_t kind) {
  if (kind >= 1 && kind <= 100) {
    sound->streamedFromFile = true;
    sound->compressed = true;
  } else if (kind == 102) {
    sound->compressed = true;
  } else if (kind == 103) {
    sound->decompressOnLoad = true;
  }
}

}  // namespace

bool Audio_LoadSounds(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  DebugConsole.Output("Audio_Load()\n");
  SAudioState& s = Audio_State();
  int32_t count = 0;
  if (!ReadList(file, dataOffset, dataLength, &count)) return false;
  std::vector<std::unique_ptr<CAudioSound>> sounds(static_cast<size_t>(count));
  std::vector<std::string> names(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    file.U32(dataOffset + 4 + 4 * static_cast<uint64_t>(i), &at);
    if (at == 0) continue;
    if (!file.Contains(at, kSoundRecordSize)) return false;
    uint32_t nameAt = 0, fileNameAt = 0;
    int32_t kind = 0, group = 0, waveIndex = 0;
    float volume = 1.0f;
    const char* name = nullptr;
    const char* fileName = nullptr;
    file.U32(at, &nameAt);
    file.S32(at + 4, &kind);
    file.U32(at + 12, &fileNameAt);
    file.F32(at + 20, &volume);
    file.S32(at + 28, &group);
    file.S32(at + 32, &waveIndex);
    if (!file.Name(nameAt, &name) || !file.String(fileNameAt, &fileName)) return false;
    auto sound = std::make_unique<CAudioSound>();
    if (fileName != nullptr) {
      sound->name = fileName;
      sound->hasName = true;
    }
    sound->gain = volume;
    sound->waveIndex = waveIndex;
    sound->alBuffer = 0;
    sound->audioGroup = group;
    SetKind(sound.get(), kind);
    sounds[static_cast<size_t>(i)] = std::move(sound);
    names[static_cast<size_t>(i)] = name != nullptr ? name : "";
  }
  s.sounds = std::move(sounds);
  s.soundNames = std::move(names);
  return true;
}

bool Audio_LoadGroups(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  DebugConsole.Output("AudioGroup_Load()\n");
  int32_t count = 0;
  if (!ReadList(file, dataOffset, dataLength, &count)) return false;
  if (count <= 0) return true;
  std::vector<std::unique_ptr<SAudioGroup>> groups;
  for (int32_t i = 0; i < count; ++i) groups.push_back(std::make_unique<SAudioGroup>());
  for (int32_t i = 0; i < count; ++i) {
    uint32_t at = 0, nameAt = 0;
    file.U32(dataOffset + 4 + 4 * static_cast<uint64_t>(i), &at);
    if (at == 0) continue;
    const char* name = nullptr;
    if (!file.U32(at, &nameAt) || !file.Name(nameAt, &name)) return false;
    if (name != nullptr) {
      groups[static_cast<size_t>(i)]->name = name;
      groups[static_cast<size_t>(i)]->hasName = true;
    }
  }
  Audio_State().groups = std::move(groups);
  return true;
}

bool Audio_AttachWaves(const gamedata::View& base, uint32_t listOffset, uint32_t listLength, int32_t group) {
  DebugConsole.Output("Audio_WAVs()\n");
  SAudioState& s = Audio_State();
  int32_t count = 0;
  if (!ReadList(base, listOffset, listLength, &count)) return false;
  for (auto& sound : s.sounds) {
    if (sound == nullptr) continue;
    if (s.groups.empty()) sound->audioGroup = 0;
    if (sound->audioGroup != group) continue;
    sound->wave = nullptr;
    sound->waveLength = 0;
    if (sound->waveIndex < 0 || sound->waveIndex >= count) continue;
    uint32_t at = 0, length = 0;
    base.U32(listOffset + 4 + 4 * static_cast<uint64_t>(sound->waveIndex), &at);
    if (at == 0) continue;
    // An entry whose image runs past the file is refused: the sound keeps no wave.
    if (!base.U32(at, &length) || !base.Contains(static_cast<uint64_t>(at) + 4, length)) {
      DebugConsole.Output("Format error loading %s\n", sound->name.c_str());
      continue;
    }
    sound->wave = base.base() + at;
    sound->waveLength = length;
  }
  return true;
}

void Audio_PrepareSound(CAudioSound* sound, int32_t group) {
  SAudioState& s = Audio_State();
  if (s.off || sound == nullptr || sound->wave == nullptr) return;
  if (s.groups.empty()) {
    sound->audioGroup = 0;
  } else if (sound->audioGroup != group) {
    return;
  }
  if (sound->streamedFromFile) {
    sound->filePath.clear();
    return;
  }
  const uint8_t* image = sound->wave + 4;
  if (sound->decompressOnLoad) {
    sound->data = image;
    sound->dataSize = static_cast<int32_t>(sound->waveLength);
    sound->alBuffer = static_cast<int32_t>(Audio_DecompressOgg(sound));
  } else if (sound->compressed) {
    sound->data = image;
    sound->dataSize = static_cast<int32_t>(sound->waveLength);
  } else {
    au::ImageError error;
    sound->alBuffer = static_cast<int32_t>(
        Audio_Device().BufferFromFileImage(image, static_cast<int32_t>(sound->waveLength), &error));
  }
}

bool Audio_Prepare() {
  SAudioState& s = Audio_State();
  for (auto& g : s.groups) g->sounds.clear();
  for (size_t i = 0; i < s.sounds.size(); ++i) {
    const CAudioSound* sound = s.sounds[i].get();
    if (sound == nullptr) continue;
    if (sound->audioGroup >= 0 && sound->audioGroup < static_cast<int32_t>(s.groups.size())) {
      s.groups[static_cast<size_t>(sound->audioGroup)]->sounds.push_back(static_cast<int32_t>(i));
    }
  }
  for (auto& sound : s.sounds) {
    if (sound != nullptr && (s.groups.empty() || sound->audioGroup == 0)) Audio_PrepareSound(sound.get(), 0);
  }
  return true;
}

uint32_t Audio_DecompressOgg(CAudioSound* sound) {
  if (sound->data == nullptr || sound->dataSize == 0) return 0;
  DebugConsole.Output("Decoding ogg %s ...\n", sound->name.c_str());
  SOggChannel channel;
  std::string error;
  const bool fromFile = sound->streamedFromFile;
  sound->streamedFromFile = false;  // the image in memory
  int code = 0;
  const bool opened = Audio_OggOpenStream(&channel, sound, &error, &code);
  sound->streamedFromFile = fromFile;
  if (!opened) {
    DebugConsole.Output("Error %d opening ogg stream for %s\n", code, sound->name.c_str());
    return 0;
  }
  const int32_t frameBytes = channel.info->channels == 1 ? 2 : 4;
  const ogg_int64_t frames = ov_pcm_total(&channel.vf, -1);
  const int64_t size = frames > 0 ? frames * frameBytes : 0;
  if (size <= 0 || size > INT32_MAX) {
    DebugConsole.Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", static_cast<int32_t>(size),
                        sound->name.c_str());
    return 0;
  }
  std::vector<char> block(static_cast<size_t>(size));
  int64_t decoded = 0;
  while (decoded < size) {
    const long got =
        Audio_OggRead(&channel, block.data() + decoded, static_cast<int32_t>(std::min<int64_t>(size - decoded, 65536)));
    if (got < 0) DebugConsole.Output("ov_read error: %ld\n", got);
    if (got < 1) break;
    decoded += got;
  }
  if (decoded != size) {
    DebugConsole.Output("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int32_t>(decoded),
                        static_cast<int32_t>(size));
  }
  uint32_t buffer = 0;
  Audio_Device().GenBuffers(1, &buffer);
  Audio_Device().BufferData(buffer, frameBytes == 2 ? au::FORMAT_MONO16 : au::FORMAT_STEREO16, block.data(),
                            static_cast<int32_t>(decoded), static_cast<int32_t>(channel.info->rate));
  Audio_CheckError("DecompressOgg: alBufferData");
  return buffer;
}
