#include "runner/Load/Chunk_Readers.h"

// Each area replaces its entries here with its real reader.

bool Audio_Load(const gamedata::View&, uint32_t, uint32_t) { return true; }
bool Sound_Init(const gamedata::View&, uint32_t, uint32_t) { return true; }
bool AudioGroup_Load(const gamedata::View&, uint32_t, uint32_t) { return true; }
bool Audio_WAVs(const gamedata::View&, uint32_t, uint32_t) { return true; }
bool Wave_Init(const gamedata::View&, uint32_t, uint32_t) { return true; }

void Sound_ClearTable() {}
