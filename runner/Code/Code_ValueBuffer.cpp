#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Memory/Memory_Manager.h"

// Layout: the kind word as s32; a real as f64; a string as a buffer string; an array as its row count
// (s32), then per row its length (s32) and its items in this same form. Other kinds write nothing
// after the kind, so stored files carry no integer or pointer payloads.

namespace {

// Row counts and lengths beyond these cannot come from a packed index, so no value the runner made
// holds more.
constexpr int32_t kMaxRows = INT32_MAX / ARRAY_ROW_STRIDE + 1;
constexpr int32_t kMaxRowLength = ARRAY_ROW_STRIDE;
// Every row and every item takes at least its 4-byte count or kind word.
constexpr int64_t kMinBytesPerEntry = 4;

void WriteInt(IBuffer* buffer, int32_t i) {
  SValue scratch = CodeValue_Undefined();
  scratch.kind = VALUE_REAL;
  scratch.val = static_cast<double>(i);
  buffer->Write(eBuffer_S32, &scratch);
}

void WriteValue(const SValue* v, IBuffer* buffer, SValueArrayPath& path) {
  WriteInt(buffer, static_cast<int32_t>(v->kind));
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: {
      SValue scratch = CodeValue_Undefined();
      scratch.kind = VALUE_REAL;
      scratch.val = v->val;
      buffer->Write(eBuffer_F64, &scratch);
      break;
    }
    case VALUE_STRING: buffer->WriteString(v->str); break;
    case VALUE_ARRAY: {
      // Past the depth the reader accepts, or where an array holds itself, an array is written empty.
      const SValueArray* record = path.depth < kValueMaxDepth ? v->arr : nullptr;
      if (record == nullptr || path.Contains(record)) {
        WriteInt(buffer, 0);
        break;
      }
      path.arrays[path.depth++] = record;
      WriteInt(buffer, record->rowCount);
      for (int32_t r = 0; r < record->rowCount; ++r) {
        const SValueArrayRow& row = record->rows[r];
        WriteInt(buffer, row.length);
        for (int32_t i = 0; i < row.length; ++i) WriteValue(&row.items[i], buffer, path);
      }
      --path.depth;
      break;
    }
    default: break;
  }
}

// Reads untrusted bytes: every typed read is checked to fit before the end, the position only ever
// moves forward (a wrap buffer is read as one pass), and counts are checked against what is left.
class Reader {
 public:
  explicit Reader(IBuffer* buffer) : m_buffer(buffer) {}

  bool ReadInt(int32_t* out) {
    SValue scratch = CodeValue_Undefined();
    if (!ReadTyped(eBuffer_S32, 4, &scratch)) return false;
    return ToInt(scratch, out);
  }

  bool ReadReal(double* out) {
    SValue scratch = CodeValue_Undefined();
    if (!ReadTyped(eBuffer_F64, 8, &scratch)) return false;
    if (CodeValue_Kind(&scratch) != VALUE_REAL) {
      Value_Free(&scratch);
      return false;
    }
    *out = scratch.val;
    return true;
  }

  bool ReadString(char** out) {
    if (!Fits(1)) return false;
    const int32_t before = m_buffer->Position();
    *out = m_buffer->ReadString();
    if (m_buffer->Position() <= before) {  // nothing consumed: not a string at all
      MEM_FREE(*out);
      *out = nullptr;
      return false;
    }
    return true;
  }

  // Whether `count` entries can still follow.
  bool CountFits(int32_t count, int32_t limit) const {
    if (count < 0 || count > limit) return false;
    return static_cast<int64_t>(count) * kMinBytesPerEntry <= Remaining();
  }

 private:
  int64_t Remaining() const {
    const int64_t left = static_cast<int64_t>(m_buffer->Size()) - m_buffer->Position();
    return left > 0 ? left : 0;
  }

  // An n-byte value fits between the aligned position and the end.
  bool Fits(int32_t n) const {
    const int64_t align = m_buffer->Alignment() > 0 ? m_buffer->Alignment() : 1;
    const int64_t phase = m_buffer->Phase();
    const int64_t at = ((m_buffer->Position() + phase + align - 1) / align) * align - phase;
    return at >= 0 && at + n <= m_buffer->Size();
  }

  bool ReadTyped(int32_t type, int32_t n, SValue* out) {
    if (!Fits(n)) return false;
    const int32_t before = m_buffer->Position();
    if (m_buffer->Read(type, out) != 0) return false;
    return m_buffer->Position() > before;
  }

  static bool ToInt(SValue& v, int32_t* out) {
    switch (CodeValue_Kind(&v)) {
      case VALUE_REAL: *out = Base_TruncToInt32(v.val); return true;
      case VALUE_INT32: *out = v.v32; return true;
      case VALUE_INT64: *out = static_cast<int32_t>(v.v64); return true;
      default: Value_Free(&v); return false;
    }
  }

  IBuffer* m_buffer;
};

bool ReadValue(SValue* v, Reader& in, int depth);

bool ReadArray(SValue* v, Reader& in, int depth) {
  // The writer stops one level past the limit with an empty array; nothing deeper is genuine.
  if (depth > kValueMaxDepth) return false;
  int32_t rowCount;
  if (!in.ReadInt(&rowCount) || !in.CountFits(rowCount, kMaxRows)) return false;
  SValueArray* record = v->arr;
  for (int32_t r = 0; r < rowCount; ++r) {
    int32_t length;
    if (!in.ReadInt(&length) || !in.CountFits(length, kMaxRowLength)) return false;
    // Grown and counted as it is filled, never ahead from a count (a crafted count that the remaining
    // bytes only seem to back cannot make every nesting level allocate at once), so a failure part
    // way releases exactly what was built.
    CodeValue_ArrayGrowRows(record, r + 1);
    for (int32_t i = 0; i < length; ++i) {
      CodeValue_ArrayGrowRow(record, r, i + 1);
      if (!ReadValue(&record->rows[r].items[i], in, depth + 1)) return false;
    }
  }
  return true;
}

// On failure the value is left holding only what it owns, for the caller to release.
bool ReadValue(SValue* v, Reader& in, int depth) {
  int32_t kind;
  if (!in.ReadInt(&kind)) {
    v->kind = VALUE_UNDEFINED;
    v->ptr = nullptr;
    return false;
  }
  v->kind = static_cast<uint32_t>(kind);
  v->v64 = 0;  // kinds without a stored payload read back as zero, never as stale bits
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: return in.ReadReal(&v->val);
    case VALUE_STRING: {
      char* block = nullptr;
      const bool read = in.ReadString(&block);
      v->str = Code_TextAdopt(block);
      return read;
    }
    case VALUE_ARRAY: v->arr = Value_NewArray(v); return ReadArray(v, in, depth);
    default: return true;
  }
}

}  // namespace

void Value_WriteToBuffer(const SValue* v, IBuffer* buffer) {
  if (v == nullptr || buffer == nullptr) return;
  SValueArrayPath path;
  WriteValue(v, buffer, path);
}

bool Value_ReadFromBuffer(SValue* v, IBuffer* buffer) {
  if (v == nullptr) return false;
  if (buffer == nullptr) {
    v->kind = VALUE_UNDEFINED;
    v->ptr = nullptr;
    return false;
  }
  Reader in(buffer);
  if (ReadValue(v, in, 0)) return true;
  Value_Free(v);
  return false;
}
