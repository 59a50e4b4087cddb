// The value record every script datum lives in, and the rules for releasing, copying, indexing,
// printing, comparing and serialising it. Texts are shared with a count (runner/Code/Code_Text.h) and
// never changed while shared; arrays are shared by reference and copied when a value that does not own
// them writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Code/Code_Text.h"

class tagIConsole;
class IBuffer;

enum : uint32_t {
  VALUE_REAL = 0,
  VALUE_STRING = 1,
  VALUE_ARRAY = 2,
  VALUE_INT64 = 3,
  VALUE_INT32 = 4,
  VALUE_UNDEFINED = 5,
  VALUE_PTR = 6,
  VALUE_VEC = 7,
  VALUE_MATRIX = 8,
};
inline constexpr uint32_t VALUE_KIND_MASK = 0xffffff;

// A packed 2-D index is row * 32000 + column; this one stands for the whole value.
inline constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;
inline constexpr int32_t ARRAY_ROW_STRIDE = 32000;

struct SValueArray;

struct SValue {
  union {
    double val;
    char* str;
    SValueArray* arr;
    int64_t v64;
    int32_t v32;
    void* ptr;
  };
  uint32_t flags;  // reserved: no value operation reads or writes it
  uint32_t kind;   // only the low 24 bits name the kind
};
static_assert(sizeof(SValue) == 16, "the value record is 16 bytes");

struct SValueArrayRow {
  int32_t length;
  // Items the block holds, the part past `length` all real 0; a row whose block was made elsewhere
  // may say 0, and holds `length`.
  int32_t capacity;
  SValue* items;
};

// Items a one-row array keeps in its record's own block before it needs a block of items.
inline constexpr int32_t kArrayInlineItems = 4;

struct SValueArray {
  int32_t refcount;
  int32_t rowCount;
  SValueArrayRow* rows;
  SValue* owner;        // the one value that writes without copying
  int32_t rowCapacity;  // rows the table holds; 0 for a table made elsewhere, which holds rowCount
  // A small array (a pair, a vector, a tree's node) is one block: its row table is firstRow and its
  // first row's items are firstItems until it outgrows them. Whatever rows and items point elsewhere
  // are blocks of their own.
  SValueArrayRow firstRow;
  SValue firstItems[kArrayInlineItems];
};

// The item at `row`, `column` (neither negative) of a record its holder may write without copying:
// an item in range, or one past the row's length within the room it already holds, the length taken
// up to it (the room past the length is real 0). Null where the write must grow the record (the
// general element write does that).
[[gnu::always_inline]] inline SValue* CodeValue_WritableItem(SValueArray* record, int32_t row, int32_t column) {
  if (row >= record->rowCount) return nullptr;
  SValueArrayRow& r = record->rows[row];
  if (column >= r.length) {
    if (column >= r.capacity) return nullptr;
    r.length = column + 1;
  }
  return &r.items[column];
}

// The last bad array index met by an element read or write (Code_State().arrayIndexError).
struct SArrayIndexError {
  bool set;
  int32_t row;
  int32_t column;
  int32_t rowCount;
  int32_t rowLength;
};

inline uint32_t CodeValue_Kind(const SValue* v) { return v->kind & VALUE_KIND_MASK; }

// Arrays nested deeper than this are read from a buffer as corrupt, and are written, printed and
// turned into text as empty arrays (an array that contains itself would otherwise never end).
inline constexpr int kValueMaxDepth = 64;

// The arrays a walk over nested values is inside, outermost first: meeting one of them again means the
// array holds itself, and following it would never end.
struct SValueArrayPath {
  const SValueArray* arrays[kValueMaxDepth] = {};
  int depth = 0;
  bool Contains(const SValueArray* a) const {
    for (int i = 0; i < depth; ++i) {
      if (arrays[i] == a) return true;
    }
    return false;
  }
};

// A fresh undefined value (no payload), for temporaries.
inline SValue CodeValue_Undefined() {
  SValue v;
  v.ptr = nullptr;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  return v;
}

// Release / copy. Most values hold nothing to release, and pay for no call.
void CodeValue_ReleaseHeld(SValue* v);  // a text's or an array's share
// One holder fewer for a record held by `holder`; true when that was the last.
[[gnu::always_inline]] inline bool CodeValue_LastShare(SValueArray* record, const SValue* holder) {
  --record->refcount;
  if (record->owner == holder) record->owner = nullptr;
  return record->refcount <= 0;
}
// CodeValue_ReleaseHeld of a text or an array in line, a call made only for a record's last share:
// nearly every share the interpreter gives back (an argument's, a local's, an element overwritten) is
// one of several.
[[gnu::always_inline]] inline void CodeValue_ReleaseShare(SValue* v) {
  const uint32_t kind = CodeValue_Kind(v);
  if (kind == VALUE_STRING) {
    Code_TextRelease(v->str);
  } else if (kind == VALUE_ARRAY && v->arr != nullptr && v->arr->refcount > 1) {
    CodeValue_LastShare(v->arr, v);
  } else if (kind == VALUE_ARRAY) {
    CodeValue_ReleaseHeld(v);
  }
}
inline void Value_FreePayload(SValue* v) {
  const uint32_t kind = CodeValue_Kind(v);
  if (kind == VALUE_STRING || kind == VALUE_ARRAY) CodeValue_ReleaseHeld(v);
}
inline void Value_Free(SValue* v) {
  Value_FreePayload(v);
  v->kind = VALUE_UNDEFINED;
  v->ptr = nullptr;
}
// Copy with arrays copied one level deep (the destination owns the copy) and texts shared; the
// payload the destination held is released.
void Value_Copy(SValue* dst, const SValue* src);
// Copy with texts and arrays shared (count + 1): what compiled code and argument copies use. The destination holds no payload (it is not released).
void Value_CopyShared(SValue* dst, const SValue* src);
SValueArray* Value_DeepCopyArray(const SValueArray* record, SValue* owner);
// After a value's bytes were moved from `from` to `v` (value storage that grew or was compacted), the
// record it owned follows it; otherwise the owner mark would name a dead slot or a stranger.
void CodeValue_Relocate(SValue* v, const SValue* from);
// An empty record held once, by `owner` (may be null), its first row ready in the record itself.
SValueArray* Value_NewArray(SValue* owner);
// Frees the records kept for reuse (Code_ResetState).
void CodeValue_ReleaseSpareArrays();

// Elements.
SValue* Value_ElementForWrite(SValue* v, int32_t index);
bool Value_ReadElement(SValue* result, SValue* src, int32_t index);
void Value_WriteElement(SValue* dst, const SValue* src, int32_t index);
void Value_Assign(SValue* dst, SValue* src, int32_t index);
SValue* Value_GetArrayElement(SValue* v, int32_t index);

// Makers: release what the value held, then set it.
// In line: nearly every built-in ends in one of these two.
inline void CodeValue_SetReal(SValue* v, double d) {
  Value_Free(v);
  v->kind = VALUE_REAL;
  v->val = d;
}
void CodeValue_SetString(SValue* v, const char* text);  // copies the text (null stays null)
// Takes a plain memory-manager block holding a C text (Code_TextAdopt); null stays null.
void CodeValue_TakeString(SValue* v, char* block);
// Takes a text made by Code_Text* (null stays null).
inline void CodeValue_TakeText(SValue* v, char* text) {
  Value_Free(v);
  v->kind = VALUE_STRING;
  v->str = text;
}
void CodeValue_SetInt64(SValue* v, int64_t i);
void CodeValue_SetPtr(SValue* v, void* p);

// A new memory-manager copy of a text (null for null).
char* Code_StringDup(const char* text);

// The text the built-in `string` makes of a value, in a new memory-manager block. An array that holds
// itself, or whose text would pass kStringsMaxBuilt bytes, gives an empty text and a script error.
char* Value_ToNewText(const SValue* v);
// The same as a text with one holder (runner/Code/Code_Text.h); a text value's own text is shared.
char* CodeValue_ToText(const SValue* v);

bool Value_Equal(const SValue* a, const SValue* b);
void Value_Print(tagIConsole* console, const SValue* v);

// Buffer form (saved games, debugger). Reading overwrites a value that holds no payload; it answers
// false, leaving the value undefined, when the bytes are cut short or their counts cannot fit in what
// remains.
void Value_WriteToBuffer(const SValue* v, IBuffer* buffer);
bool Value_ReadFromBuffer(SValue* v, IBuffer* buffer);
