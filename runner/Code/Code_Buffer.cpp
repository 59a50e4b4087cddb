#include "runner/Code/Code_Buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr int32_t kMaxAlignment = 1024;
// The memory manager's limit for one block.
constexpr int64_t kMaxBufferBlock = 0x7fffffff;
// What a null text is written as, so that it reads back as null rather than as "".
constexpr char kNullMarker[] = "\x04";

int32_t RoundAlignment(int32_t request) {
  int32_t a = 1;
  while (a < request && a < kMaxAlignment) a <<= 1;
  return a;
}

int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }

// The number a value stands for when it is stored as a number.
double ValueToReal(const SValue* v) {
  if (v == nullptr) return 0.0;
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return 0.0;
  }
}

// The 8 payload bytes stored by the raw 64-bit type. Owned strings and arrays give 0: their
// addresses mean nothing once read back and would only leak the heap layout into saved data.
uint64_t ValuePayload(const SValue* v) {
  if (v == nullptr) return 0;
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: return std::bit_cast<uint64_t>(v->val);
    case VALUE_INT32: return static_cast<uint64_t>(static_cast<int64_t>(v->v32));
    case VALUE_STRING:
    case VALUE_ARRAY: return 0;
    default: return static_cast<uint64_t>(v->v64);
  }
}

void PutLE(uint8_t* out, uint64_t bits, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint64_t GetLE(const uint8_t* in, int n) {
  uint64_t bits = 0;
  for (int i = 0; i < n; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
  return bits;
}

// A value in its stored form: `srcLen` bytes from `src`, then a NUL when `n` is one more.
struct Encoded {
  uint8_t bytes[8];
  const uint8_t* src = bytes;
  int64_t srcLen = 0;
  int64_t n = 0;

  // Stored bytes [from, from + count) to dst.
  void CopyTo(uint8_t* dst, int64_t from, int64_t count) const {
    const int64_t fromSrc = std::clamp<int64_t>(srcLen - from, 0, count);
    if (fromSrc > 0) std::memcpy(dst, src + from, static_cast<size_t>(fromSrc));
    if (count > fromSrc) std::memset(dst + fromSrc, 0, static_cast<size_t>(count - fromSrc));
  }
};

// False for the types nothing is stored for.
bool Encode(int32_t type, const SValue* value, Encoded* e) {
  if (type == eBuffer_String || type == eBuffer_Text) {
    const char* text = "";
    if (value != nullptr && CodeValue_Kind(value) == VALUE_STRING && value->str != nullptr) text = value->str;
    e->src = reinterpret_cast<const uint8_t*>(text);
    e->srcLen = static_cast<int64_t>(std::strlen(text));
    e->n = e->srcLen + (type == eBuffer_String ? 1 : 0);
    return true;
  }
  const int32_t n = Buffer_TypeSize(type);
  if (n == 0 || type == eBuffer_F16) return false;
  uint64_t bits;
  if (type == eBuffer_U64) {
    bits = ValuePayload(value);
  } else {
    const double d = ValueToReal(value);
    switch (type) {
      case eBuffer_U32: bits = static_cast<uint64_t>(Base_TruncToInt64(d)); break;
      case eBuffer_F32: bits = std::bit_cast<uint32_t>(static_cast<float>(d)); break;
      case eBuffer_F64: bits = std::bit_cast<uint64_t>(d); break;
      case eBuffer_Bool: bits = d > 0.5 ? 1 : 0; break;
      default: bits = static_cast<uint32_t>(Base_TruncToInt32(d)); break;
    }
  }
  PutLE(e->bytes, bits, n);
  e->srcLen = e->n = n;
  return true;
}

double Decode(int32_t type, const uint8_t* in) {
  switch (type) {
    case eBuffer_U8:
    case eBuffer_Bool: return in[0];
    case eBuffer_S8: return static_cast<int8_t>(in[0]);
    case eBuffer_U16: return static_cast<uint16_t>(GetLE(in, 2));
    case eBuffer_S16: return static_cast<int16_t>(GetLE(in, 2));
    case eBuffer_U32: return static_cast<uint32_t>(GetLE(in, 4));
    case eBuffer_S32: return static_cast<int32_t>(GetLE(in, 4));
    case eBuffer_F32: return std::bit_cast<float>(static_cast<uint32_t>(GetLE(in, 4)));
    case eBuffer_F64:
    case eBuffer_U64: return std::bit_cast<double>(GetLE(in, 8));
    default: return 0.0;
  }
}

}  // namespace

int32_t Buffer_TypeSize(int32_t type) {
  switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
    case eBuffer_Bool: return 1;
    case eBuffer_U16:
    case eBuffer_S16:
    case eBuffer_F16: return 2;
    case eBuffer_U32:
    case eBuffer_S32:
    case eBuffer_F32: return 4;
    case eBuffer_F64:
    case eBuffer_U64: return 8;
    default: return 0;
  }
}

IBuffer::IBuffer(int32_t size, int32_t type, int32_t alignment) : m_alignment(RoundAlignment(alignment)), m_type(type) {
  if (size <= MaxSize()) Reallocate(std::max(size, 0));
  m_usedSize = m_size;
}

IBuffer::IBuffer() = default;

IBuffer::IBuffer(void* block, int32_t size, bool owns)
    : m_storage(static_cast<uint8_t*>(block)), m_type(eBuffer_Fixed), m_ownsStorage(owns) {
  m_size = block != nullptr ? std::max(size, 0) : 0;
  m_storageSize = m_size;
  m_data = m_storage;
  m_usedSize = m_size;
}

IBuffer::~IBuffer() {
  if (m_ownsStorage && m_storage != nullptr) MEM_FREE(m_storage);
}

int32_t IBuffer::MaxSize() const { return static_cast<int32_t>(kMaxBufferBlock - m_alignment); }

bool IBuffer::Reallocate(int32_t size) {
  const size_t bytes = static_cast<size_t>(size) + static_cast<size_t>(m_alignment);
  auto* storage = static_cast<uint8_t*>(MEM_TRY_ALLOC(bytes));
  if (storage == nullptr) return false;
  const uintptr_t mask = static_cast<uintptr_t>(m_alignment) - 1;
  auto* data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(storage) + mask) & ~mask);
  const int32_t keep = std::min(size, m_size);
  if (keep > 0) std::memcpy(data, m_data, static_cast<size_t>(keep));
  if (m_ownsStorage && m_storage != nullptr) MEM_FREE(m_storage);
  m_storage = storage;
  m_storageSize = static_cast<int32_t>(bytes);
  m_data = data;
  m_size = size;
  m_ownsStorage = true;
  return true;
}

void IBuffer::RaiseUsedSize(int64_t end) {
  m_usedSize = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(m_usedSize, end), m_size));
}

void IBuffer::AlignPosition() {
  const int64_t a = m_alignment;
  int64_t p = m_position;
  p = ((p + m_phase + a - 1) & ~(a - 1)) - m_phase;
  // Wrapping k times at once moves the phase on by k * size, as k single wraps would.
  if (Wraps() && p >= m_size) {
    const int64_t k = p / m_size;
    p -= k * m_size;
    m_phase = static_cast<int32_t>((m_phase + (k % a) * (m_size % a)) % a);
  }
  m_position = ClampToInt32(p);
}

int32_t IBuffer::Write(int32_t type, const SValue* value) {
  AlignPosition();
  const bool grows = m_type == eBuffer_Grow;
  if (m_position >= m_size && !grows && !Wraps()) return -2;
  Encoded e;
  if (!Encode(type, value, &e)) return -1;

  const int64_t end = static_cast<int64_t>(m_position) + e.n;
  if (end > m_size) {
    if (grows) {
      if (end > MaxSize()) return -2;
      // An empty buffer has nothing to double: it takes exactly what the value needs.
      int64_t size = m_size > 0 ? m_size : std::max<int64_t>(end, 1);
      while (size < end) size *= 2;
      if (!Reallocate(static_cast<int32_t>(std::min<int64_t>(size, MaxSize())))) return -2;
    } else if (Wraps()) {
      for (int64_t done = 0; done < e.n;) {
        const int64_t piece = std::min<int64_t>(e.n - done, m_size - m_position);
        e.CopyTo(m_data + m_position, done, piece);
        done += piece;
        m_position += static_cast<int32_t>(piece);
        if (m_position >= m_size) {
          m_position = 0;
          m_phase = (m_phase + m_size) % m_alignment;
        }
      }
      // The value ran over the end, so everything up to the end is written data.
      RaiseUsedSize(m_size);
      return 0;
    } else {
      return -2;
    }
  }
  e.CopyTo(m_data + m_position, 0, e.n);
  m_position = static_cast<int32_t>(end);
  RaiseUsedSize(m_position);
  return 0;
}

int32_t IBuffer::Read(int32_t type, SValue* result) {
  CodeValue_SetReal(result, 0.0);
  AlignPosition();
  if (m_position >= m_size) {
    CodeValue_SetReal(result, -3.0);
    return 0;
  }

  if (type == eBuffer_String || type == eBuffer_Text) {
    int64_t len = 0;
    if (m_position < m_usedSize) {
      const uint8_t* start = m_data + m_position;
      const size_t avail = static_cast<size_t>(m_usedSize - m_position);
      const void* nul = std::memchr(start, 0, avail);
      len = nul != nullptr ? static_cast<const uint8_t*>(nul) - start : static_cast<int64_t>(avail);
    }
    char* text = Code_TextFrom(reinterpret_cast<const char*>(m_data + m_position), static_cast<size_t>(len));
    Value_Free(result);
    result->kind = VALUE_STRING;
    result->str = text;
    m_position = ClampToInt32(m_position + len + 1);
    return 0;
  }

  const int32_t n = Buffer_TypeSize(type);
  if (n == 0) return -1;
  uint8_t bytes[8];
  if (static_cast<int64_t>(m_position) + n > m_size) {
    if (!Wraps()) {
      CodeValue_SetReal(result, -3.0);
      return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
      bytes[i] = m_data[m_position];
      if (++m_position >= m_size) {
        m_position = 0;
        m_phase = (m_phase + m_size) % m_alignment;
      }
    }
  } else {
    std::memcpy(bytes, m_data + m_position, static_cast<size_t>(n));
    m_position += n;
  }
  if (type == eBuffer_F16) return -1;
  CodeValue_SetReal(result, Decode(type, bytes));
  return 0;
}

int32_t IBuffer::Seek(int32_t base, int32_t offset) {
  switch (base) {
    case 0:
      m_position = std::max(offset, 0);
      m_phase = 0;
      break;
    case 1: {
      int64_t p = static_cast<int64_t>(m_position) + offset;
      if (Wraps()) {
        const int64_t a = m_alignment, size = m_size;
        if (p < 0) {
          const int64_t k = (-p + size - 1) / size;
          p += k * size;
          m_phase = static_cast<int32_t>((m_phase + (k % a) * (a - size % a)) % a);
        } else if (p >= size) {
          const int64_t k = p / size;
          p -= k * size;
          m_phase = static_cast<int32_t>((m_phase + (k % a) * (size % a)) % a);
        }
      }
      m_position = ClampToInt32(std::max<int64_t>(p, 0));
      break;
    }
    case 2:
      m_position = m_size - std::min(std::max(offset, 0), m_size);
      m_phase = 0;
      break;
    default: break;
  }
  return m_position;
}

int32_t IBuffer::WriteString(const char* text) {
  SValue v;
  v.str = const_cast<char*>(text != nullptr ? text : kNullMarker);
  v.flags = 0;
  v.kind = VALUE_STRING;
  return Write(eBuffer_String, &v);  // v only lends the text: it is not released
}

char* IBuffer::ReadString() {
  SValue v = CodeValue_Undefined();
  Read(eBuffer_String, &v);
  if (CodeValue_Kind(&v) != VALUE_STRING) {
    Value_Free(&v);
    return nullptr;
  }
  // The caller gets a plain block; the value's text is counted.
  char* text = v.str != nullptr && std::strcmp(v.str, kNullMarker) != 0 ? Code_StringDup(v.str) : nullptr;
  Value_Free(&v);
  return text;
}

int32_t IBuffer::WriteRaw(const void* block, int32_t count, int32_t elementSize) {
  int64_t n = std::min<int64_t>(static_cast<int64_t>(count) * elementSize, INT32_MAX);
  if (block == nullptr || n <= 0) return 0;
  const auto* src = static_cast<const uint8_t*>(block);

  if (m_type == eBuffer_Grow) {
    m_position = std::max(m_position, 0);
    if (m_position >= MaxSize()) return 0;
    n = std::min<int64_t>(n, MaxSize() - m_position);
    if (m_position + n > m_size && !Reallocate(static_cast<int32_t>(m_position + n))) return 0;
  } else if (m_size <= 0) {
    return 0;
  } else if (m_type == eBuffer_Wrap) {
    m_position %= m_size;
    int64_t pos = m_position;
    for (int64_t done = 0; done < n;) {
      const int64_t piece = std::min<int64_t>(n - done, m_size - pos);
      std::memcpy(m_data + pos, src + done, static_cast<size_t>(piece));
      done += piece;
      pos = (pos + piece) % m_size;
    }
    // A run that crossed the end filled everything up to it.
    RaiseUsedSize(m_position + n >= m_size ? m_size : m_position + n);
    m_position = static_cast<int32_t>(pos);
    return static_cast<int32_t>(n);
  } else {
    m_position = std::max(m_position, 0);
    if (m_position >= m_size) return 0;
    n = std::min<int64_t>(n, m_size - m_position);
  }
  std::memcpy(m_data + m_position, src, static_cast<size_t>(n));
  m_position += static_cast<int32_t>(n);
  RaiseUsedSize(m_position);
  return static_cast<int32_t>(n);
}

int32_t IBuffer::ReadRaw(void* block, int32_t count, int32_t elementSize) {
  int64_t n = std::min<int64_t>(static_cast<int64_t>(count) * elementSize, INT32_MAX);
  if (block == nullptr || n <= 0 || m_size <= 0) return 0;
  auto* dst = static_cast<uint8_t*>(block);

  if (m_type == eBuffer_Wrap) {
    int64_t pos = m_position % m_size;
    for (int64_t done = 0; done < n;) {
      const int64_t piece = std::min<int64_t>(n - done, m_size - pos);
      std::memcpy(dst + done, m_data + pos, static_cast<size_t>(piece));
      done += piece;
      pos = (pos + piece) % m_size;
    }
    m_position = static_cast<int32_t>(pos);
    return static_cast<int32_t>(n);
  }
  m_position = std::max(m_position, 0);
  if (m_position >= m_size) return 0;
  n = std::min<int64_t>(n, m_size - m_position);
  std::memcpy(dst, m_data + m_position, static_cast<size_t>(n));
  m_position += static_cast<int32_t>(n);
  return static_cast<int32_t>(n);
}

void IBuffer::Resize(int32_t size) {
  if (size < 0 || size > MaxSize() || !Reallocate(size)) return;
  if (m_position >= size) {
    m_position = 0;
    m_phase = 0;
  }
  RaiseUsedSize(m_position);
}

void IBuffer::Peek(int32_t offset, int32_t type, SValue* result) {
  CodeValue_SetReal(result, 0.0);
  const int32_t n = Buffer_TypeSize(type);
  if (offset < 0 || n == 0 || type == eBuffer_U64) return;
  uint8_t bytes[8];
  if (Wraps()) {
    int64_t at = offset % m_size;
    for (int32_t i = 0; i < n; ++i, at = (at + 1) % m_size) bytes[i] = m_data[at];
  } else {
    if (static_cast<int64_t>(offset) + n > m_size) return;
    std::memcpy(bytes, m_data + offset, static_cast<size_t>(n));
  }
  CodeValue_SetReal(result, Decode(type, bytes));  // the half float decodes as 0
}

void IBuffer::Poke(int32_t offset, int32_t type, const SValue* value) {
  if (offset < 0 || type == eBuffer_F16 || type == eBuffer_U64) return;
  const bool text = type == eBuffer_String || type == eBuffer_Text;
  if (text && (value == nullptr || CodeValue_Kind(value) != VALUE_STRING)) return;
  Encoded e;
  if (!Encode(type, value, &e) || e.n == 0) return;
  if (Wraps()) {
    // Byte by byte from the offset, going on at byte 0 after the end as often as the value needs.
    int64_t at = offset % m_size;
    for (int64_t i = 0; i < e.n; ++i, at = at + 1 < m_size ? at + 1 : 0) e.CopyTo(m_data + at, i, 1);
    RaiseUsedSize(static_cast<int64_t>(offset % m_size) + e.n > m_size ? m_size : offset % m_size + e.n);
    return;
  }
  if (static_cast<int64_t>(offset) + e.n > m_size) return;
  e.CopyTo(m_data + offset, 0, e.n);
  RaiseUsedSize(static_cast<int64_t>(offset) + e.n);
}

void IBuffer::Fill(int32_t offset, int32_t count, int32_t type, const SValue* value) {
  if (m_size <= 0 || type == eBuffer_F16 || type == eBuffer_U64) return;
  const bool text = type == eBuffer_String || type == eBuffer_Text;
  if (text && (value == nullptr || CodeValue_Kind(value) != VALUE_STRING)) return;
  Encoded e;
  if (!Encode(type, value, &e) || e.n == 0) return;
  int64_t total = count < 0 ? m_size : count;
  int64_t at = offset;
  const bool wraps = Wraps();
  if (wraps) {
    at %= m_size;
    if (at < 0) at += m_size;
  } else {
    if (offset < 0 || offset >= m_size) return;
    total = std::min<int64_t>(total, m_size - offset);
  }
  // Writes `n` bytes of the element from `from` (zeros when `zero`) at `at`, continuing at 0 after the end.
  auto put = [&](int64_t n, bool zero) {
    for (int64_t done = 0; done < n;) {
      const int64_t piece = std::min<int64_t>(n - done, m_size - at);
      if (zero) {
        std::memset(m_data + at, 0, static_cast<size_t>(piece));
      } else {
        e.CopyTo(m_data + at, done, piece);
      }
      done += piece;
      at += piece;
      if (at >= m_size) at = 0;
    }
  };
  const int64_t a = m_alignment;
  const int64_t start = at;
  int64_t covered = 0;
  while (covered < total) {
    const int64_t misaligned = at & (a - 1);
    if (misaligned == 0 && covered + e.n <= total) {
      put(e.n, false);
      covered += e.n;
    } else {
      // Up to the next element's place, or the whole tail when no element fits in it.
      const int64_t gap = misaligned == 0 ? total - covered : std::min(a - misaligned, total - covered);
      put(gap, true);
      covered += gap;
    }
  }
  RaiseUsedSize(start + total >= m_size ? m_size : start + total);
}

uint8_t* IBuffer::CopyOut(int32_t offset, int32_t count, int32_t* length) const {
  *length = 0;
  if (m_size <= 0) return nullptr;
  const int32_t from = std::clamp(offset, 0, m_size - 1);
  const int32_t n = std::min(count < 0 ? m_size : count, m_size - from);
  if (n <= 0) return nullptr;
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(n)));
  std::memcpy(block, m_data + from, static_cast<size_t>(n));
  *length = n;
  return block;
}

IBuffer* CodeBuffer_Find(int32_t index) {
  const auto findBuffer = Code_State().hooks.findBuffer;
  return findBuffer != nullptr ? findBuffer(index) : nullptr;
}
