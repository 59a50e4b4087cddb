// The debugger's byte forms: a little-endian writer whose counts can be patched once the entries
// behind them are written, and a reader over a request that never reads past its end (a short request
// only sets the failure flag and yields zeros).
#pragma once

#include <cstddef>
#include <cstdint>

#include <algorithm>
#include <string>
#include <vector>

class CDebugWriter {
 public:
  CDebugWriter() = default;
  // A writer that takes at most `limit` bytes: past it the writer is full and keeps what it had.
  explicit CDebugWriter(size_t limit) : m_limit(limit) {}
  // Whether `n` more bytes fit; when they do not, the writer is full from then on.
  bool Room(size_t n) {
    if (!m_full && n <= m_limit - std::min(m_limit, m_data.size())) return true;
    m_full = true;
    return false;
  }
  bool Full() const { return m_full; }
  void U32(uint32_t v) { Put(&v, 4); }
  void S32(int32_t v) { Put(&v, 4); }
  void F32(float v) { Put(&v, 4); }
  void F64(double v) { Put(&v, 8); }
  void U64(uint64_t v) { Put(&v, 8); }
  void Bytes(const void* bytes, size_t n) { Put(bytes, n); }
  // u32 length + 1, the bytes and a NUL; null is written as "<null>".
  void String(const char* text);
  // u32 length, the bytes, zeros up to a multiple of 4.
  void Block(const void* bytes, int32_t length);
  size_t Position() const { return m_data.size(); }
  void PatchU32(size_t at, uint32_t v);
  const std::vector<uint8_t>& Data() const { return m_data; }
  void Clear() {
    m_data.clear();
    m_full = false;
  }

 private:
  void Put(const void* bytes, size_t n);
  std::vector<uint8_t> m_data;
  size_t m_limit = SIZE_MAX;
  bool m_full = false;
};

class CDebugReader {
 public:
  CDebugReader(const uint8_t* bytes, size_t length) : m_bytes(bytes), m_length(length) {}
  uint32_t U32();
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint64_t U64();
  double F64();
  // u32 L then L bytes (the text and its NUL); more than `limit` bytes fails the read.
  bool String(std::string* out, uint32_t limit = 65536);
  // `n` bytes in place, or null (and failed) when fewer remain.
  const uint8_t* Bytes(size_t n);
  // A u32 list count of at most `limit` entries of at least `entryBytes` each that can still follow;
  // anything else fails the read and answers false.
  bool Count(uint32_t limit, uint32_t entryBytes, uint32_t* n) {
    *n = U32();
    if (m_ok && *n <= limit && uint64_t{*n} * entryBytes <= Remaining()) return true;
    m_ok = false;
    return false;
  }
  size_t Remaining() const { return m_length - m_position; }
  size_t Position() const { return m_position; }
  void Skip(size_t n);
  bool Ok() const { return m_ok; }
  void Fail() { m_ok = false; }

 private:
  const uint8_t* m_bytes;
  size_t m_length;
  size_t m_position = 0;
  bool m_ok = true;
};
