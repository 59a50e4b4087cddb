#include "runner/Bytes/Bytes_CRC32.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

// Up to this many bytes (map keys, names) a byte at a time here beats zlib's setup and its calls.
constexpr int64_t kShortRun = 64;

}  // namespace

uint32_t BytesCRC32_Update(uint32_t running, const void* bytes, int64_t length) {
  if (bytes == nullptr || length <= 0) return running;
  if (length <= kShortRun) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (const unsigned char* const end = p + length; p < end; ++p)
      running = kTable[(running ^ *p) & 0xFFu] ^ (running >> 8);
    return running;
  }
  // zlib inverts on the way in and out; undoing both leaves the plain running register.
  return ~static_cast<uint32_t>(crc32_z(~running, static_cast<const Bytef*>(bytes), static_cast<z_size_t>(length)));
}

uint32_t CRC32_Buffer(const void* bytes, int64_t length) { return BytesCRC32_Update(0xFFFFFFFFu, bytes, length); }

uint32_t CRC32_String(const char* text) {
  if (text == nullptr) return 0xFFFFFFFFu;
  return CRC32_Buffer(text, static_cast<int64_t>(std::strlen(text)));
}
