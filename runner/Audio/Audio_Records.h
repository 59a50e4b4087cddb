// The audio chunks of the game data file (SOND sounds, AGRP groups, AUDO file images) and of the
// "audiogroup%d.dat" files, and the preparation that makes each sound playable. The bytes are outside
// input: every offset and length is checked before use.
#pragma once

#include <cstdint>

#include "runner/Audio/Audio_Types.h"
#include "runner/GameData/GameData_Format.h"

// SOND: the game-sound table and its names. False for a chunk whose records lie outside the file.
bool Audio_LoadSounds(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// AGRP: the group table (only when the count is above 0).
bool Audio_LoadGroups(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// An AUDO list (count, offsets relative to `base`): file images attached to the sounds of `group`.
bool Audio_AttachWaves(const gamedata::View& base, uint32_t listOffset, uint32_t listLength, int32_t group);
// At game preparation: every group-0 sound made playable.
bool Audio_Prepare();
void Audio_PrepareSound(CAudioSound* sound, int32_t group);
// The sound's whole Ogg image decoded into a new device buffer; 0 when it cannot be.
uint32_t Audio_DecompressOgg(CAudioSound* sound);
