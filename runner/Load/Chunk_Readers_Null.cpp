#include "runner/Load/Chunk_Readers.h"

// Each area replaces its entries here with its real reader.

bool Extension_LoadChunk(const gamedata::View&, uint32_t, uint32_t) { return true; }

