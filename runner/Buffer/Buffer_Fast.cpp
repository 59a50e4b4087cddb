#include "runner/Buffer/Buffer_Fast.h"

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Value.h"

namespace {

uint8_t ByteOf(const SValue* value) {
  if (value == nullptr) return 0;
  switch (CodeValue_Kind(value)) {
    case VALUE_REAL: return static_cast<uint8_t>(Base_TruncToInt32(value->val));
    case VALUE_INT32: return static_cast<uint8_t>(value->v32);
    case VALUE_INT64: return static_cast<uint8_t>(value->v64);
    default: return 0;
  }
}

}  // namespace

int32_t Buffer_Fast::Write(int32_t type, const SValue* value) {
  if (type != eBuffer_U8) return -4;
  if (m_position < 0 || m_position >= m_size) return -2;
  m_data[m_position++] = ByteOf(value);
  return 0;
}

int32_t Buffer_Fast::Read(int32_t type, SValue* result) {
  CodeValue_SetReal(result, 0.0);
  if (type != eBuffer_U8) return -4;
  if (m_position < 0 || m_position >= m_size) return -2;
  CodeValue_SetReal(result, m_data[m_position++]);
  return 0;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, SValue* result) {
  CodeValue_SetReal(result, 0.0);
  if (type == eBuffer_U8 && offset >= 0 && offset < m_size) CodeValue_SetReal(result, m_data[offset]);
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, const SValue* value) {
  if (type != eBuffer_U8 || offset < 0 || offset >= m_size) return;
  m_data[offset] = ByteOf(value);
  RaiseUsedSize(static_cast<int64_t>(offset) + 1);
}
