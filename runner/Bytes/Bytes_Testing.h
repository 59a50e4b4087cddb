// The functions of Bytes that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Bytes/Bytes_CRC32.h"
#include "runner/Bytes/Bytes_Stream.h"

// Continues a running value (0xFFFFFFFF at the start) over more bytes, so a CRC can be taken in pieces:
// BytesCRC32_Update(CRC32_Buffer(a), b) equals the CRC of a followed by b.
uint32_t BytesCRC32_Update(uint32_t running, const void* bytes, int64_t length);

// zlib's compression of `size` bytes as the length-prefixed block ZDecompress reads: a 32-bit
// little-endian length, then the zlib stream, appended to `out`. False when zlib fails.
bool Bytes_ZCompress(CStream* out, const void* bytes, int64_t size, int level = 6);
