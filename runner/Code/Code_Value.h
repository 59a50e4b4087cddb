// The value record every script datum lives in, and the rules for releasing, copying, indexing,
// printing, comparing and serialising it. Texts are shared with a count (runner/Code/Code_Text.h) and
// never changed while shared; arrays are shared by reference and copied when a value that does not own
// them writes.
#pragma once

#include <cstddef>
#include <cstdint>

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
  SValue* items;
};

struct SValueArray {
  int32_t refcount;
  SValueArrayRow* rows;
  SValue* owner;  // the one value that writes without copying
  int32_t rowCount;
};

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

// A fresh undefined value (no payload), for temporaries.
inline SValue CodeValue_Undefined() {
  SValue v;
  v.ptr = nullptr;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  return v;
}

// Release / copy.
void Value_Free(SValue* v);
void Value_FreePayload(SValue* v);
// Copy with arrays copied one level deep (the destination owns the copy) and texts shared; the
// payload the destination held is released.
void Value_Copy(SValue* dst, const SValue* src);
// Copy with texts and arrays shared (count + 1): what compiled code and argument copies use. The destination holds no payload (it is not released).
void Value_CopyShared(SValue* dst, const SValue* src);
SValueArray* Value_DeepCopyArray(const SValueArray* record, SValue* owner);
// After a value's bytes were moved from `from` to `v` (value storage that grew or was compacted), the
// record it owned follows it; otherwise the owner mark would name a dead slot or a stranger.
void CodeValue_Relocate(SValue* v, const SValue* from);
SValueArray* Value_NewArray(SValue* owner);

// Elements.
SValue* Value_ElementForWrite(SValue* v, int32_t index);
bool Value_ReadElement(SValue* result, SValue* src, int32_t index);
void Value_WriteElement(SValue* dst, const SValue* src, int32_t index);
void Value_Assign(SValue* dst, SValue* src, int32_t index);
SValue* Value_GetArrayElement(SValue* v, int32_t index);

// Makers: release what the value held, then set it.
void CodeValue_SetReal(SValue* v, double d);
void CodeValue_SetString(SValue* v, const char* text);  // copies the text (null stays null)
// Takes a plain memory-manager block holding a C text (Code_TextAdopt); null stays null.
void CodeValue_TakeString(SValue* v, char* block);
void CodeValue_TakeText(SValue* v, char* text);  // takes a text made by Code_Text* (null stays null)
void CodeValue_SetInt64(SValue* v, int64_t i);
void CodeValue_SetPtr(SValue* v, void* p);

// A new memory-manager copy of a text (null for null).
char* Code_StringDup(const char* text);
// A new memory-manager block holding a then b; a copy of the other one when one is null.
char* Code_StringConcat(const char* a, const char* b);

// The text the built-in `string` makes of a value, in a new memory-manager block.
char* Value_ToNewText(const SValue* v);

bool Value_Equal(const SValue* a, const SValue* b);
void Value_Print(tagIConsole* console, const SValue* v);

// Buffer form (saved games, debugger). Reading overwrites a value that holds no payload; it answers
// false, leaving the value undefined, when the bytes are cut short or their counts cannot fit in what
// remains.
void Value_WriteToBuffer(const SValue* v, IBuffer* buffer);
bool Value_ReadFromBuffer(SValue* v, IBuffer* buffer);
