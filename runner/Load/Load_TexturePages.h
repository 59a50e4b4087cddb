// The texture-page chunks read into the render core's tables.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"

// TPAG: texture page entries, used in place (the loader also notes where they lie).
bool Load_TexturePageChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// TXTR: texture pages.
bool Texture_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
