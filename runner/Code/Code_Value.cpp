#include "runner/Code/Code_Value.h"

#include <cmath>
#include <cstring>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

inline void SplitIndex(int32_t index, int32_t* row, int32_t* column) {
  *row = index / ARRAY_ROW_STRIDE;
  *column = index - *row * ARRAY_ROW_STRIDE;
}

// A dead record's owner field links the records waiting to be freed.
inline SValueArray* NextPending(const SValueArray* record) {
  SValueArray* next;
  std::memcpy(&next, &record->owner, sizeof next);
  return next;
}
inline void SetNextPending(SValueArray* record, SValueArray* next) { std::memcpy(&record->owner, &next, sizeof next); }

// Freed records kept for reuse, at most this many (about half a megabyte): enough for the trees and
// lists of pairs a script builds and drops over and over, without keeping a large structure's worth.
// While kept they are out of the memory manager's counts, as freed blocks are.
constexpr int32_t kSpareArrayLimit = 4096;

void KeepOrFree(SValueArray* record) {
  SCodeState& code = Code_State();
  if (code.spareArrayCount >= kSpareArrayLimit) {
    MEM_FREE(record);
    return;
  }
  MemoryManager_Idle(record);
  SetNextPending(record, code.spareArrays);
  code.spareArrays = record;
  ++code.spareArrayCount;
}

// Frees a record nobody holds, with every record only it held, by a work list rather than recursion:
// a chain of nested arrays a million deep must not take a million stack frames to let go. Out of line:
// the callers that only drop a share stay small.
[[gnu::noinline]] void FreeRecords(SValueArray* first) {
  SetNextPending(first, nullptr);
  SValueArray* pending = first;
  while (pending != nullptr) {
    SValueArray* record = pending;
    pending = NextPending(record);
    for (int32_t r = 0; r < record->rowCount; ++r) {
      SValueArrayRow& row = record->rows[r];
      for (int32_t i = 0; i < row.length; ++i) {
        SValue* item = &row.items[i];
        const uint32_t kind = CodeValue_Kind(item);
        if (kind == VALUE_STRING) {
          Code_TextRelease(item->str);
        } else if (kind == VALUE_ARRAY && item->arr != nullptr && CodeValue_LastShare(item->arr, item)) {
          SetNextPending(item->arr, pending);
          pending = item->arr;
        }
      }
      if (row.items != record->firstItems) MEM_FREE(row.items);
    }
    if (record->rows != &record->firstRow) MEM_FREE(record->rows);
    KeepOrFree(record);
  }
}

// Drops one holder's share of a record; the last share frees it.
inline void DropShare(SValueArray* record, const SValue* holder) {
  if (CodeValue_LastShare(record, holder)) FreeRecords(record);
}

// Payload copy for an empty destination: texts and arrays shared. The whole 8-byte payload
// of the plain kinds is copied, so a pointer survives and no stale half is left behind.
inline void CopyPayloadShared(SValue* dst, const SValue* src) {
  switch (CodeValue_Kind(src)) {
    case VALUE_REAL:
    case VALUE_INT64:
    case VALUE_INT32:
    case VALUE_PTR: dst->v64 = src->v64; break;
    case VALUE_STRING: dst->str = Code_TextShare(src->str); break;
    case VALUE_ARRAY:
      dst->arr = src->arr;
      if (dst->arr != nullptr) ++dst->arr->refcount;
      break;
    default: break;
  }
}

// Room for at least `need` where `have` was outgrown: doubled while small, then half again, so that
// filling an array one element at a time reallocates about log1.5(n) times.
inline size_t GrownRoom(int32_t have, int32_t need) {
  const auto room = static_cast<size_t>(have);
  const size_t grown = room < 64 ? 2 * room : room + room / 2;
  return grown < static_cast<size_t>(need) ? static_cast<size_t>(need) : grown;
}

// A block of `grown` items in place of `block`, which held `have`; the part past `have` zero (all
// real 0). The record's own room is left where it is rather than reallocated.
template <typename T>
T* MovedBlock(T* block, int32_t have, size_t grown, const T* inlineRoom) {
  if (block != inlineRoom) return static_cast<T*>(MEM_REALLOC(block, grown * sizeof(T)));
  T* moved = static_cast<T*>(MEM_ALLOC(grown * sizeof(T)));
  std::memcpy(static_cast<void*>(moved), block, static_cast<size_t>(have) * sizeof(T));
  return moved;
}

inline void GrowRows(SValueArray* record, int32_t rowCount) {
  const int32_t have = record->rowCapacity > record->rowCount ? record->rowCapacity : record->rowCount;
  if (rowCount > have) {
    const size_t grown = GrownRoom(have, rowCount);
    record->rows = MovedBlock(record->rows, have, grown, &record->firstRow);
    record->rowCapacity = static_cast<int32_t>(grown);
  }
  record->rowCount = rowCount;
}

inline void GrowRow(SValueArray* record, SValueArrayRow* row, int32_t length) {
  const int32_t have = row->capacity > row->length ? row->capacity : row->length;
  if (length > have) {
    const size_t grown = GrownRoom(have, length);
    row->items = MovedBlock(row->items, have, grown, record->firstItems);
    row->capacity = static_cast<int32_t>(grown);
  }
  row->length = length;
}

inline void SetIndexError(const SValueArray* record, int32_t row, int32_t column) {
  SArrayIndexError& error = Code_State().arrayIndexError;
  error.set = true;
  error.row = row;
  error.column = column;
  error.rowCount = record != nullptr ? record->rowCount : 0;
  error.rowLength = record != nullptr && row >= 0 && row < record->rowCount ? record->rows[row].length : -1;
}

// A non-owner about to write into a shared record takes its own copy first.
inline void CopyOnWrite(SValue* v) {
  SValueArray* record = v->arr;
  if (record->owner != v && record->refcount != 1) {
    --record->refcount;
    v->arr = Value_DeepCopyArray(record, v);
  }
}

}  // namespace

char* Code_StringDup(const char* text) {
  if (text == nullptr) return nullptr;
  // The copy takes the terminator along, so the block needs no clearing first.
  const size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemoryManager_Alloc(length, __FILE__, __LINE__, false));
  std::memcpy(copy, text, length);
  return copy;
}

char* Code_StringConcat(const char* a, const char* b) {
  if (a == nullptr) return Code_StringDup(b);
  if (b == nullptr) return Code_StringDup(a);
  const size_t lengthA = std::strlen(a);
  const size_t lengthB = std::strlen(b);
  char* joined = static_cast<char*>(MemoryManager_Alloc(lengthA + lengthB + 1, __FILE__, __LINE__, false));
  std::memcpy(joined, a, lengthA);
  std::memcpy(joined + lengthA, b, lengthB + 1);
  return joined;
}

void CodeValue_ReleaseHeld(SValue* v) {
  if (CodeValue_Kind(v) == VALUE_STRING) {
    Code_TextRelease(v->str);
  } else if (v->arr != nullptr) {
    DropShare(v->arr, v);
  }
}

void Value_Copy(SValue* dst, const SValue* src) {
  const uint32_t kind = CodeValue_Kind(src);
  // The source's text is shared before the destination lets its own go: they may be one text.
  char* text = kind == VALUE_STRING ? Code_TextShare(src->str) : nullptr;
  Value_FreePayload(dst);
  dst->ptr = nullptr;
  dst->kind = src->kind;
  switch (kind) {
    case VALUE_REAL:
    case VALUE_INT64:
    case VALUE_INT32:
    case VALUE_PTR: dst->v64 = src->v64; break;
    case VALUE_STRING: dst->str = text; break;
    case VALUE_ARRAY: dst->arr = src->arr != nullptr ? Value_DeepCopyArray(src->arr, dst) : nullptr; break;
    default: break;
  }
}

void Value_CopyShared(SValue* dst, const SValue* src) {
  dst->kind = src->kind;
  CopyPayloadShared(dst, src);
}

SValueArray* Value_NewArray(SValue* owner) {
  SCodeState& code = Code_State();
  SValueArray* record = code.spareArrays;
  if (record != nullptr) {
    code.spareArrays = NextPending(record);
    --code.spareArrayCount;
    MemoryManager_Wake(record);
  } else {
    // Every field is set below: no clearing first.
    record = static_cast<SValueArray*>(MemoryManager_Alloc(sizeof(SValueArray), __FILE__, __LINE__, false));
  }
  record->refcount = 1;
  record->rowCount = 0;
  record->rows = &record->firstRow;
  record->owner = owner;
  record->rowCapacity = 1;
  record->firstRow = {0, kArrayInlineItems, record->firstItems};
  static_assert(VALUE_REAL == 0, "zero bytes are real 0");
  std::memset(static_cast<void*>(record->firstItems), 0, sizeof record->firstItems);
  return record;
}

void CodeValue_ReleaseSpareArrays() {
  SCodeState& code = Code_State();
  while (code.spareArrays != nullptr) {
    SValueArray* next = NextPending(code.spareArrays);
    MemoryManager_Wake(code.spareArrays);
    MEM_FREE(code.spareArrays);
    code.spareArrays = next;
  }
  code.spareArrayCount = 0;
}

SValueArray* Value_DeepCopyArray(const SValueArray* record, SValue* owner) {
  if (record == nullptr) return nullptr;
  SValueArray* copy = Value_NewArray(owner);
  if (record->rowCount > 0) GrowRows(copy, record->rowCount);
  for (int32_t r = 0; r < record->rowCount; ++r) {
    const SValueArrayRow& from = record->rows[r];
    if (from.length <= 0) continue;
    SValueArrayRow* to = &copy->rows[r];
    GrowRow(copy, to, from.length);
    for (int32_t i = 0; i < from.length; ++i) Value_CopyShared(&to->items[i], &from.items[i]);
  }
  return copy;
}

void CodeValue_ArrayGrowRows(SValueArray* record, int32_t rowCount) {
  if (rowCount > record->rowCount) GrowRows(record, rowCount);
}

void CodeValue_ArrayGrowRow(SValueArray* record, int32_t row, int32_t length) {
  SValueArrayRow* r = &record->rows[row];
  if (length > r->length) GrowRow(record, r, length);
}

void CodeValue_Relocate(SValue* v, const SValue* from) {
  if (CodeValue_Kind(v) == VALUE_ARRAY && v->arr != nullptr && v->arr->owner == from) v->arr->owner = v;
}

SValue* Value_ElementForWrite(SValue* v, int32_t index) {
  int32_t row, column;
  SplitIndex(index, &row, &column);
  if (CodeValue_Kind(v) != VALUE_ARRAY || v->arr == nullptr) {
    Value_FreePayload(v);
    v->kind = VALUE_ARRAY;
    v->arr = Value_NewArray(v);
  } else {
    CopyOnWrite(v);
  }
  if (row < 0 || column < 0) return nullptr;
  SValueArray* record = v->arr;
  if (row >= record->rowCount) GrowRows(record, row + 1);
  SValueArrayRow* r = &record->rows[row];
  if (column >= r->length) GrowRow(record, r, column + 1);
  return &r->items[column];
}

bool Value_ReadElement(SValue* result, SValue* src, int32_t index) {
  if (CodeValue_Kind(src) != VALUE_ARRAY) {
    if (index != ARRAY_INDEX_NONE) VM_RuntimeError("trying to index a variable which is not an array");
    Value_Free(result);
    Value_CopyShared(result, src);
    return true;
  }
  SValueArray* record = src->arr;
  if (record != nullptr && record->owner == nullptr) record->owner = src;
  if (index == ARRAY_INDEX_NONE) {
    Value_Free(result);
    Value_CopyShared(result, src);
    return true;
  }
  int32_t row, column;
  SplitIndex(index, &row, &column);
  if (record != nullptr && row >= 0 && row < record->rowCount && column >= 0 && column < record->rows[row].length) {
    Value_Free(result);
    Value_CopyShared(result, &record->rows[row].items[column]);
    return true;
  }
  SetIndexError(record, row, column);
  Value_Free(result);
  result->kind = VALUE_REAL;
  result->val = 0.0;
  return false;
}

void Value_WriteElement(SValue* dst, const SValue* src, int32_t index) {
  if (CodeValue_Kind(dst) != VALUE_ARRAY || dst->arr == nullptr) {
    // Callers give an array that holds a record; anything else gets one rather than a crash.
    Value_FreePayload(dst);
    dst->kind = VALUE_ARRAY;
    dst->arr = Value_NewArray(dst);
  }
  int32_t row, column;
  SplitIndex(index, &row, &column);
  SValueArray* record = dst->arr;
  if (row >= record->rowCount) GrowRows(record, row + 1);
  if (row < 0 || column < 0) {
    SetIndexError(record, row, column);
    return;
  }
  SValueArrayRow* r = &record->rows[row];
  if (column >= r->length) GrowRow(record, r, column + 1);
  SValue* item = &r->items[column];
  Value_FreePayload(item);
  item->kind = src->kind;
  CopyPayloadShared(item, src);
}

void Value_Assign(SValue* dst, SValue* src, int32_t index) {
  if (index == ARRAY_INDEX_NONE) {
    if (CodeValue_Kind(src) == VALUE_ARRAY && src->arr != nullptr && src->arr->owner == nullptr) {
      src->arr->owner = src;
    }
    Value_Free(dst);
    Value_CopyShared(dst, src);
    return;
  }
  if (CodeValue_Kind(dst) != VALUE_ARRAY) {
    Value_FreePayload(dst);
    dst->kind = VALUE_ARRAY;
    dst->arr = nullptr;
  }
  if (dst->arr == nullptr) {
    dst->arr = Value_NewArray(dst);
  } else {
    CopyOnWrite(dst);
  }
  if (dst->arr->owner == nullptr) dst->arr->owner = dst;
  Value_WriteElement(dst, src, index);
}

SValue* Value_GetArrayElement(SValue* v, int32_t index) {
  if (CodeValue_Kind(v) != VALUE_ARRAY || v->arr == nullptr) {
    VM_RuntimeError("trying to index variable that is not an array");
    return v;
  }
  int32_t row, column;
  SplitIndex(index, &row, &column);
  const SValueArray* record = v->arr;
  if (row < 0 || row >= record->rowCount) {
    VM_RuntimeError("first index out of bounds request %d maximum size is %d", row, record->rowCount);
    return nullptr;
  }
  const SValueArrayRow& r = record->rows[row];
  if (column < 0 || column >= r.length) {
    VM_RuntimeError("second index out of bounds request %d,%d maximum size is %d", row, column, record->rowCount);
    return nullptr;
  }
  return &r.items[column];
}

void CodeValue_SetString(SValue* v, const char* text) {
  char* copy = Code_TextDup(text);  // before the release: the text may be the value's own
  Value_Free(v);
  v->kind = VALUE_STRING;
  v->str = copy;
}

void CodeValue_TakeString(SValue* v, char* block) { CodeValue_TakeText(v, Code_TextAdopt(block)); }

void CodeValue_SetInt32(SValue* v, int32_t i) {
  Value_Free(v);
  v->kind = VALUE_INT32;
  v->v64 = 0;
  v->v32 = i;
}

void CodeValue_SetInt64(SValue* v, int64_t i) {
  Value_Free(v);
  v->kind = VALUE_INT64;
  v->v64 = i;
}

void CodeValue_SetPtr(SValue* v, void* p) {
  Value_Free(v);
  v->kind = VALUE_PTR;
  v->ptr = p;
}

bool Value_Equal(const SValue* a, const SValue* b) {
  const uint32_t kind = CodeValue_Kind(a);
  if (kind != CodeValue_Kind(b)) return false;
  switch (kind) {
    case VALUE_REAL:
      // Exact equality first: with an epsilon of 0 equal reals must still match.
      return a->val == b->val || std::fabs(a->val - b->val) < Code_State().mathEpsilon;
    case VALUE_STRING:
      if (a->str == b->str) return true;
      if (a->str == nullptr || b->str == nullptr) return false;
      return Code_TextSame(a->str, b->str);
    case VALUE_UNDEFINED: return true;
    case VALUE_INT64: return a->v64 == b->v64;
    case VALUE_INT32: return a->v32 == b->v32;
    case VALUE_PTR: return a->ptr == b->ptr;
    default: return false;
  }
}
