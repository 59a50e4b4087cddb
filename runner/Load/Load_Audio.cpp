// The audio engine's chunk readers in the dispatcher's form.
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_Records.h"
#include "runner/Load/Load_ChunkReaders.h"

bool Audio_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Audio_LoadSounds(file, dataOffset, dataLength);
}

bool AudioGroup_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Audio_LoadGroups(file, dataOffset, dataLength);
}

bool Audio_WAVs(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Audio_AttachWaves(file, dataOffset, dataLength, 0);
}

bool Sound_Init(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Audio_LegacyLoadChunk(file, dataOffset, dataLength);
}

bool Wave_Init(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Audio_LegacyLoadWaves(file, dataOffset, dataLength);
}

void LoadSound_ClearTable() { Audio_LegacyClear(); }
