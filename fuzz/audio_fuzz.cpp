// Feeds arbitrary bytes to the audio readers: the input as a game data file whose SOND, AGRP and AUDO
// chunks lie where its first words say, and as an "audiogroup%d.dat" file; every image a sound is given
// is then opened and decoded as the Ogg stream it claims to be. Nothing may read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_Records.h"
#include "runner/Audio/Audio_State.h"

namespace {

uint32_t Word(const uint8_t* data, size_t size, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= size) std::memcpy(&v, data + at, 4);
  return v;
}

void DecodeImages() {
  std::vector<char> pcm(65536);
  for (auto& sound : Audio_State().sounds) {
    if (sound == nullptr || sound->wave == nullptr) continue;
    CAudioSound copy;
    copy.compressed = true;
    copy.data = sound->wave + 4;
    copy.dataSize = static_cast<int32_t>(sound->waveLength);
    SOggChannel channel;
    std::string error;
    if (!Audio_OggOpenStream(&channel, &copy, &error)) continue;
    for (int i = 0; i < 64 && Audio_OggRead(&channel, pcm.data(), 65536) > 0; ++i) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const gamedata::View file(data, size);
  SAudioState& s = Audio_State();
  // The first three word pairs place the chunks (offset, length).
  const uint32_t sond = Word(data, size, 0), sondLength = Word(data, size, 4);
  const uint32_t agrp = Word(data, size, 8), agrpLength = Word(data, size, 12);
  const uint32_t audo = Word(data, size, 16), audoLength = Word(data, size, 20);
  if (Audio_LoadSounds(file, sond, sondLength)) {
    Audio_LoadGroups(file, agrp, agrpLength);
    Audio_AttachWaves(file, audo, audoLength, 0);
    DecodeImages();
  }
  s.sounds.clear();
  s.soundNames.clear();
  s.groups.clear();
  // The same bytes as a group file of group 1, for three sounds naming its first entries, checked as
  // the group load checks it.
  uint32_t groupLength = 0;
  if (size >= 16 && std::memcmp(data + 8, "AUDO", 4) == 0 && file.U32(12, &groupLength) && groupLength > 0 &&
      file.Contains(16, groupLength)) {
    s.groups.push_back(std::make_unique<SAudioGroup>());
    s.groups.push_back(std::make_unique<SAudioGroup>());
    for (int32_t i = 0; i < 3; ++i) {
      auto sound = std::make_unique<CAudioSound>();
      sound->audioGroup = 1;
      sound->waveIndex = i;
      s.sounds.push_back(std::move(sound));
      s.soundNames.emplace_back("s");
    }
    Audio_AttachWaves(file, 16, groupLength, 1);
    DecodeImages();
  }
  s.sounds.clear();
  s.soundNames.clear();
  s.groups.clear();
  return 0;
}
