// The functions of Buffer that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Buffer/Buffer.h"

// The same between two blocks, with no growing; -1 for a null block or an empty side.
int32_t Buffer_CopyBlock(uint8_t* dst, int32_t dstSize, const uint8_t* src, int32_t srcSize, int32_t srcOffset,
                         int32_t count, int32_t dstOffset, bool dstWraps, bool srcWraps);
