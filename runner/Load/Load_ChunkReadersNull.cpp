#include "runner/Load/Load_ChunkReaders.h"

// Each area replaces its entries here with its real reader.
