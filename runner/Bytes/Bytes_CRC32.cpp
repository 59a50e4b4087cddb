#include "runner/Bytes/Bytes_CRC32.h"

#include <zlib.h>

#include <cstring>

uint32_t BytesCRC32_Update(uint32_t running, const void* bytes, int64_t length) {
  if (bytes == nullptr || length <= 0) return running;
  // zlib inverts on the way in and out; undoing both leaves the plain running register.
  return ~static_cast<uint32_t>(crc32_z(~running, static_cast<const Bytef*>(bytes), static_cast<z_size_t>(length)));
}

uint32_t CRC32_Buffer(const void* bytes, int64_t length) { return BytesCRC32_Update(0xFFFFFFFFu, bytes, length); }

uint32_t CRC32_String(const char* text) {
  if (text == nullptr) return 0xFFFFFFFFu;
  return CRC32_Buffer(text, static_cast<int64_t>(std::strlen(text)));
}
