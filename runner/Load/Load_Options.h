// Reading the game's options from the OPTN chunk, in either of its two layouts, and the defaults that
// hold when a game data file has none. The game's named constants are handed to the constants module.
#pragma once

#include <cstdint>

#include "runner/Core/Core_GameOptions.h"
#include "runner/GameData/GameData_Format.h"

// The defaults (the chunk dispatcher calls this before the chunks are read); frees old constants.
void Options_SetDefaults();
// The OPTN chunk reader: a rejected layout version keeps the defaults and the load goes on; only a
// malformed chunk fails the load.
bool LoadOptions_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Shut-down: frees the constants.
void LoadOptions_Free();
