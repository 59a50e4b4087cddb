// The functions of Load that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Load/Load.h"
#include "runner/Load/Load_Options.h"

bool Header_Read(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Walks the debug-information container; false when it is not sound (nothing is kept then).
bool DebugInfo_Read(const uint8_t* container, size_t size);

// Reads an OPTN chunk. `headerVersion` is the GEN8 version (one flag is read only above 4). False
// when the chunk is rejected (a new-layout version other than 2) or malformed; the options then stay
// as they were.
bool Options_Read(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength, int headerVersion);
