#include "runner/Bytes/Bytes_Stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runner/Bytes/Bytes_State.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// The memory manager's largest block.
constexpr int64_t kMaxBlock = 0x7fffffff;
constexpr int64_t kPiece = 16384;

void Log(const char* text) {
  if (const auto log = Bytes_State().hooks.log) log(text);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

voidpf ZAlloc(voidpf, uInt items, uInt size) {
  return MemoryManager_Alloc(static_cast<size_t>(items) * size, __FILE__, __LINE__, false);
}
void ZFree(voidpf, voidpf block) { MemoryManager_Free(block); }

// 0 at the end of the zlib stream; -3 for bad, cut-short or dictionary-needing data; -4 out of memory;
// -1 when the output cannot grow.
int Inflate(CStream* in, CStream* out) {
  z_stream z{};
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  if (inflateInit(&z) != Z_OK) return Z_MEM_ERROR;
  unsigned char outPiece[kPiece];
  int result = Z_OK;
  for (;;) {
    const int64_t left = in->GetSize() - in->GetPosition();
    if (left <= 0) {
      result = Z_DATA_ERROR;  // the input ran out before the stream's end
      break;
    }
    const int64_t take = std::min(left, kPiece);
    z.next_in = in->GetData() + in->GetPosition();
    z.avail_in = static_cast<uInt>(take);
    in->SetPosition(in->GetPosition() + take);
    int ret = Z_OK;
    do {
      z.next_out = outPiece;
      z.avail_out = static_cast<uInt>(kPiece);
      ret = inflate(&z, Z_NO_FLUSH);
      if (ret == Z_NEED_DICT) ret = Z_DATA_ERROR;
      if (ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR) break;
      const int64_t made = kPiece - z.avail_out;
      if (made > 0 && out->WriteBytes(outPiece, made) != made) {
        ret = -1;
        break;
      }
    } while (z.avail_out == 0 && ret != Z_STREAM_END);
    if (ret == Z_STREAM_END) {
      result = Z_OK;
      break;
    }
    if (ret != Z_OK && ret != Z_BUF_ERROR) {
      result = ret == Z_STREAM_ERROR ? Z_DATA_ERROR : ret;
      break;
    }
  }
  inflateEnd(&z);
  return result;
}

// The permutation of the byte values that Scramble applies: 0 stays, and neighbouring entries from 1
// to 255 are swapped at places drawn from the seed.
void BuildPermutation(uint32_t seed, uint8_t* perm) {
  for (int i = 0; i < 256; ++i) perm[i] = static_cast<uint8_t>(i);
  uint32_t x = seed;
  for (int k = 0; k < 1024; ++k) {
    x = x * 1103515245u + 12345u;
    const int i = 1 + static_cast<int>((x >> 16) % 254);  // 1 .. 254, swapped with i + 1
    std::swap(perm[i], perm[i + 1]);
  }
}

}  // namespace

CStream::CStream(int64_t initialSize) {
  if (initialSize > 0 && initialSize <= kMaxBlock) {
    m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(initialSize)));
    m_size = initialSize;
  }
}

CStream::~CStream() { Free(); }

void CStream::Free() {
  if (!m_window && m_data != nullptr) MEM_FREE(m_data);
  m_data = nullptr;
  m_window = false;
  m_size = 0;
  m_position = 0;
}

int64_t CStream::Seek(int64_t offset, int origin) {
  switch (origin) {
    case 0: m_position = offset; break;
    case 1: m_position += offset; break;
    case 2: m_position = m_size + offset; break;
    default: break;
  }
  return m_position;
}

bool CStream::Reserve(int64_t end) {
  if (end <= m_size) return true;
  if (m_window || end > kMaxBlock) return false;
  const int64_t size = std::min(std::max(m_size * 2, end), kMaxBlock);
  m_data = static_cast<uint8_t*>(MEM_REALLOC(m_data, static_cast<size_t>(size)));
  m_size = size;
  return true;
}

int64_t CStream::ReadBytes(void* dst, int64_t n) {
  if (dst == nullptr || m_position < 0) return 0;
  const int64_t count = std::min(n, m_size - m_position);
  if (count <= 0) return 0;
  std::memcpy(dst, m_data + m_position, static_cast<size_t>(count));
  m_position += count;
  return count;
}

int64_t CStream::WriteBytes(const void* src, int64_t n) {
  if (src == nullptr || n <= 0 || m_position < 0) return 0;
  if (!Reserve(m_position + n)) return 0;
  std::memmove(m_data + m_position, src, static_cast<size_t>(n));
  m_position += n;
  return n;
}

int32_t CStream::ReadInt() {
  uint8_t b[4];
  if (m_position < 0 || m_size - m_position < 4) return 0;
  ReadBytes(b, 4);
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

int64_t CStream::ReadInt64() {
  uint8_t b[8];
  if (m_position < 0 || m_size - m_position < 8) return 0;
  ReadBytes(b, 8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return static_cast<int64_t>(v);
}

double CStream::ReadDouble() {
  if (m_position < 0 || m_size - m_position < 8) return 0.0;
  const uint64_t bits = static_cast<uint64_t>(ReadInt64());
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

void CStream::WriteInt(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
  WriteBytes(b, 4);
}

void CStream::WriteInt64(int64_t v) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
  WriteBytes(b, 8);
}

void CStream::WriteDouble(double v) {
  int64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteInt64(bits);
}

void CStream::WriteString(const char* text) {
  const int64_t len = text != nullptr ? static_cast<int64_t>(std::strlen(text)) : 0;
  WriteInt(static_cast<int32_t>(len));
  WriteBytes(text, len);
}

char* CStream::ReadString() {
  int64_t n = ReadInt();
  if (n <= 0) return nullptr;
  n = std::min(n, std::max<int64_t>(m_size - m_position, 0));
  auto* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(n) + 1));
  ReadBytes(text, n);
  return text;
}

char* CStream::ToHexString() const {
  const int64_t n = std::min(m_position, m_size);
  if (n <= 0) return nullptr;
  static const char kDigits[] = "0123456789ABCDEF";
  auto* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(n) * 2 + 1));
  for (int64_t i = 0; i < n; ++i) {
    text[2 * i] = kDigits[m_data[i] >> 4];
    text[2 * i + 1] = kDigits[m_data[i] & 15];
  }
  return text;
}

void CStream::FromHexString(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  const size_t len = std::strlen(text);
  int64_t count = 0;
  for (size_t i = 0; i + 1 < len; i += 2)
    if (HexDigit(text[i]) >= 0 && HexDigit(text[i + 1]) >= 0) ++count;
  Free();
  if (count > 0) {
    m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(count)));
    m_size = count;
    for (int64_t i = 0; i < count; ++i) {
      const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
      m_data[i] = static_cast<uint8_t>((hi < 0 ? 0 : hi) << 4 | (lo < 0 ? 0 : lo));
    }
  }
  m_position = 0;
}

int64_t CStream::CopyFrom(CStream* source, int64_t n, bool window) {
  if (source == nullptr || source == this) return 0;
  if (n == 0) {
    source->m_position = 0;
    const int64_t taken = WriteBytes(source->m_data, source->m_size);
    source->m_position = source->m_size;
    return taken;
  }
  const int64_t left = source->m_position >= 0 ? std::max<int64_t>(source->m_size - source->m_position, 0) : 0;
  const int64_t count = std::clamp<int64_t>(n, 0, left);
  int64_t taken = 0;
  if (window) {
    Free();
    m_window = true;
    m_data = count > 0 ? source->m_data + source->m_position : nullptr;
    m_size = count;
    m_position = count;
    taken = count;
  } else if (count > 0) {
    taken = WriteBytes(source->m_data + source->m_position, count);
  }
  source->m_position += n;
  return taken;
}

void CStream::Assign(const void* bytes, int64_t size, int64_t skip) {
  const int64_t position = m_position;
  Free();
  skip = std::max<int64_t>(skip, 0);
  if (bytes != nullptr && size > skip && size - skip <= kMaxBlock) {
    m_size = size - skip;
    m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(m_size)));
    std::memcpy(m_data, static_cast<const uint8_t*>(bytes) + skip, static_cast<size_t>(m_size));
  }
  m_position = position;
}

CStream* CStream::ZDecompress() {
  const int32_t length = ReadInt();
  CStream window;
  window.CopyFrom(this, std::max(length, 0), true);
  window.m_position = 0;
  char line[64];
  std::snprintf(line, sizeof line, "ZDecompressStream %d\n", length);
  Log(line);
  auto* out = new CStream();
  if (Inflate(&window, out) != Z_OK) {
    delete out;
    return nullptr;
  }
  Log("Done ZDecompressStream\n");
  // The size stays what the appends grew the block to: callers know how many bytes they wait for.
  out->m_position = 0;
  return out;
}

void CStream::Substitute(const uint8_t* table, int64_t start, int64_t count) {
  start = std::max<int64_t>(start, 0);
  const int64_t end = count <= 0 ? m_size : std::min(m_size, start + count);
  for (int64_t i = start; i < end; ++i) m_data[i] = table[m_data[i]];
}

void CStream::Scramble(uint32_t seed, int64_t start, int64_t count) {
  uint8_t perm[256];
  BuildPermutation(seed, perm);
  Substitute(perm, start, count);
}

void CStream::Descramble(uint32_t seed, int64_t start, int64_t count) {
  uint8_t perm[256], inverse[256];
  BuildPermutation(seed, perm);
  for (int i = 0; i < 256; ++i) inverse[perm[i]] = static_cast<uint8_t>(i);
  Substitute(inverse, start, count);
}

bool Bytes_ZCompress(CStream* out, const void* bytes, int64_t size, int level) {
  if (out == nullptr || size < 0 || size > kMaxBlock) return false;
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* packed = static_cast<Bytef*>(MEM_ALLOC(bound > 0 ? bound : 1));
  const int ret = compress2(packed, &bound, static_cast<const Bytef*>(bytes), static_cast<uLong>(size), level);
  bool ok = ret == Z_OK && bound <= static_cast<uLongf>(kMaxBlock);
  if (ok) {
    out->WriteInt(static_cast<int32_t>(bound));
    ok = out->WriteBytes(packed, static_cast<int64_t>(bound)) == static_cast<int64_t>(bound);
  }
  MEM_FREE(packed);
  return ok;
}
