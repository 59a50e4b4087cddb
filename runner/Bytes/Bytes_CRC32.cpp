#include "runner/Bytes/Bytes_CRC32.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

// Four tables: [0] the byte-wise one, [k] a byte's effect k bytes further on, so four bytes take one
// step of four lookups.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeTables() {
  std::array<std::array<uint32_t, 256>, 4> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (int k = 1; k < 4; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFFu] ^ (t[k - 1][n] >> 8);
  }
  return t;
}
constexpr std::array<std::array<uint32_t, 256>, 4> kTables = MakeTables();

// Up to this many bytes (map keys, names) a byte at a time here beats zlib's setup and its calls.
constexpr int64_t kShortRun = 64;

}  // namespace

uint32_t BytesCRC32_Update(uint32_t running, const void* bytes, int64_t length) {
  if (bytes == nullptr || length <= 0) return running;
  if (length <= kShortRun) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + length;
    for (; end - p >= 4; p += 4) {
      const uint32_t x = running ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
      running =
          kTables[3][x & 0xFFu] ^ kTables[2][(x >> 8) & 0xFFu] ^ kTables[1][(x >> 16) & 0xFFu] ^ kTables[0][x >> 24];
    }
    // The last one to three bytes in one step too: what the register holds past them only moves down.
    switch (end - p) {
      case 3: {
        const uint32_t x = running ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16);
        return (running >> 24) ^ kTables[2][x & 0xFFu] ^ kTables[1][(x >> 8) & 0xFFu] ^ kTables[0][(x >> 16) & 0xFFu];
      }
      case 2: {
        const uint32_t x = running ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8);
        return (running >> 16) ^ kTables[1][x & 0xFFu] ^ kTables[0][(x >> 8) & 0xFFu];
      }
      case 1: return kTables[0][(running ^ p[0]) & 0xFFu] ^ (running >> 8);
      default: return running;
    }
  }
  // zlib inverts on the way in and out; undoing both leaves the plain running register.
  return ~static_cast<uint32_t>(crc32_z(~running, static_cast<const Bytef*>(bytes), static_cast<z_size_t>(length)));
}

uint32_t CRC32_Buffer(const void* bytes, int64_t length) { return BytesCRC32_Update(0xFFFFFFFFu, bytes, length); }

uint32_t CRC32_String(const char* text) {
  if (text == nullptr) return 0xFFFFFFFFu;
  return CRC32_Buffer(text, static_cast<int64_t>(std::strlen(text)));
}
