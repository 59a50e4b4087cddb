// Readers of the chunks whose areas have no reader in the common form of their own: each calls its area
// (Load_Audio.cpp), or, until the area is built, accepts the chunk and reads nothing.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"

// SOND: the audio engine's sounds (new-audio option on) or the legacy sound layer's (off).
bool Audio_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool Sound_Init(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// AGRP: audio groups (read only with the new-audio option).
bool AudioGroup_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// AUDO: audio data, for the audio engine or the legacy wave table.
bool Audio_WAVs(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool Wave_Init(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// SHDR: shaders.
bool Shader_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);

// Table reset before the chunks are read: the legacy sound table is emptied.
void LoadSound_ClearTable();
