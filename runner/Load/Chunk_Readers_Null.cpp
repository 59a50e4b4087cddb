#include "runner/Load/Chunk_Readers.h"

// Each area replaces its entries here with its real reader.


