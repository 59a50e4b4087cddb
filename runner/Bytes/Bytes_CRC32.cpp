#include "runner/Bytes/Bytes_CRC32.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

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

}  // namespace

constinit const std::array<std::array<uint32_t, 256>, 4> kCRC32Tables = MakeTables();

uint32_t BytesCRC32_Update(uint32_t running, const void* bytes, int64_t length) {
  if (bytes == nullptr || length <= 0) return running;
  if (static_cast<uint64_t>(length) <= kCRC32ShortRun) {
    return CRC32_ShortRun(running, static_cast<const unsigned char*>(bytes), static_cast<size_t>(length));
  }
  // zlib inverts on the way in and out; undoing both leaves the plain running register.
  return ~static_cast<uint32_t>(crc32_z(~running, static_cast<const Bytef*>(bytes), static_cast<z_size_t>(length)));
}

uint32_t CRC32_Buffer(const void* bytes, int64_t length) { return BytesCRC32_Update(0xFFFFFFFFu, bytes, length); }

uint32_t CRC32_String(const char* text) {
  if (text == nullptr) return 0xFFFFFFFFu;
  return CRC32_Buffer(text, static_cast<int64_t>(std::strlen(text)));
}
