#include "runner/Debug/Debug_Wire.h"

#include <cstring>

void CDebugWriter::Put(const void* bytes, size_t n) {
  if (!Room(n)) return;
  const auto* at = static_cast<const uint8_t*>(bytes);
  m_data.insert(m_data.end(), at, at + n);
}

void CDebugWriter::String(const char* text) {
  if (text == nullptr) text = "<null>";
  const size_t length = std::strlen(text);
  U32(static_cast<uint32_t>(length + 1));
  Put(text, length + 1);
}

void CDebugWriter::Block(const void* bytes, int32_t length) {
  if (length < 0) length = 0;
  U32(static_cast<uint32_t>(length));
  if (length > 0) Put(bytes, static_cast<size_t>(length));
  const uint8_t zeros[4] = {};
  Put(zeros, static_cast<size_t>((4 - (length & 3)) & 3));
}

void CDebugWriter::PatchU32(size_t at, uint32_t v) {
  if (at + 4 <= m_data.size()) std::memcpy(m_data.data() + at, &v, 4);
}

const uint8_t* CDebugReader::Bytes(size_t n) {
  if (!m_ok || n > Remaining()) {
    m_ok = false;
    return nullptr;
  }
  const uint8_t* at = m_bytes + m_position;
  m_position += n;
  return at;
}

void CDebugReader::Skip(size_t n) { Bytes(n); }

uint32_t CDebugReader::U32() {
  uint32_t v = 0;
  if (const uint8_t* at = Bytes(4)) std::memcpy(&v, at, 4);
  return v;
}

uint64_t CDebugReader::U64() {
  uint64_t v = 0;
  if (const uint8_t* at = Bytes(8)) std::memcpy(&v, at, 8);
  return v;
}

double CDebugReader::F64() {
  double v = 0;
  if (const uint8_t* at = Bytes(8)) std::memcpy(&v, at, 8);
  return v;
}

bool CDebugReader::String(std::string* out, uint32_t limit) {
  const uint32_t length = U32();
  if (!m_ok || length > limit) {
    m_ok = false;
    return false;
  }
  const uint8_t* at = Bytes(length);
  if (at == nullptr) return false;
  // The text ends at its NUL (or at the end of the L bytes).
  size_t n = 0;
  while (n < length && at[n] != 0) ++n;
  out->assign(reinterpret_cast<const char*>(at), n);
  return true;
}
