// The runner's CRC-32: the reflected 0xEDB88320 polynomial started at 0xFFFFFFFF, returned without the
// final inversion, so each result is the complement of the usual check value ("123456789" gives
// 0x340BC6D9). Map keys are hashed with it, so the values must never change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The CRC of `length` bytes; a length of 0 or less gives 0xFFFFFFFF.
uint32_t CRC32_Buffer(const void* bytes, int64_t length);

// Four tables: [0] the byte-wise one, [k] a byte's effect k bytes further on, so four bytes take one
// step of four lookups.
extern const std::array<std::array<uint32_t, 256>, 4> kCRC32Tables;
// Runs up to this many bytes (map keys, names) go a step of four bytes at a time, which beats zlib's
// setup and its calls.
inline constexpr size_t kCRC32ShortRun = 64;
// The running CRC after `length` more bytes, for a short run, in line: a caller hashing a key makes no
// further call.
inline uint32_t CRC32_ShortRun(uint32_t running, const unsigned char* p, size_t length) {
  const auto& t = kCRC32Tables;
  const unsigned char* const end = p + length;
  for (; end - p >= 4; p += 4) {
    const uint32_t x = running ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    running = t[3][x & 0xFFu] ^ t[2][(x >> 8) & 0xFFu] ^ t[1][(x >> 16) & 0xFFu] ^ t[0][x >> 24];
  }
  // The last one to three bytes in one step too: what the register holds past them only moves down.
  switch (end - p) {
    case 3: {
      const uint32_t x = running ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16);
      return (running >> 24) ^ t[2][x & 0xFFu] ^ t[1][(x >> 8) & 0xFFu] ^ t[0][(x >> 16) & 0xFFu];
    }
    case 2: {
      const uint32_t x = running ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8);
      return (running >> 16) ^ t[1][x & 0xFFu] ^ t[0][(x >> 8) & 0xFFu];
    }
    case 1: return t[0][(running ^ p[0]) & 0xFFu] ^ (running >> 8);
    default: return running;
  }
}
