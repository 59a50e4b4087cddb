// The functions of Font that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Font/Font_Main.h"
#include "runner/Font/Font_TrueType.h"

int32_t Font_Count();
// Entry n (0-255) of the FONT chunk's character table; 0 when no table was read or n is outside it.
uint16_t Font_GetCharacterCode(int32_t n);

// The cache side for cells of a line height and largest advance: 512, or the smallest power of two
// above it holding 20 cells, never beyond the largest texture the device takes.
int32_t Font_TrueTypeCacheSide(int32_t lineHeight, int32_t maxAdvance, int32_t maxSide);
// One coverage byte from a bitmap pixel of FreeType's pixel mode (1-, 2-, 4- or 8-bit gray, the LCD modes):
// 1 bit gives 0 or 255, 2 bits the value x 63, 4 bits x 7, 8 bits the value itself. -1 for modes that
// carry no coverage.
int32_t Font_TrueTypeCoverage(int32_t pixelMode, int32_t value);
