#include "runner/DS/DS_Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/Base/Base_Strings.h"
#include "runner/Bytes/Bytes_Stream.h"
#include "runner/Code/Code_Text.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Priority.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Slots.h"
#include "runner/DS/DS_Stack.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

// ---- Stream forms ----------------------------------------------------------------------------------------

namespace {

// The smallest record: a kind word alone (a legacy record always has its double and text length too).
int64_t MinRecord(bool legacy) { return legacy ? 16 : 4; }

int64_t Left(const CStream* s) { return s->GetSize() - s->GetPosition(); }

// Past the end of the data the stream answers 0 and 0.0: a form cut short reads as zero counts and
// zero values. Only counts and lengths that the data left cannot hold refuse a form.
bool TextReadWord(CStream* s, uint32_t* out) {
  *out = static_cast<uint32_t>(s->ReadInt());
  return true;
}

bool ReadDouble(CStream* s, double* out) {
  *out = s->ReadDouble();
  return true;
}

// A length-prefixed text; length 0 gives no text.
bool ReadText(CStream* s, char** out) {
  uint32_t length = 0;
  if (!TextReadWord(s, &length) || length > Left(s)) return false;
  *out = nullptr;
  if (length == 0) return true;
  char* text = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
  s->ReadBytes(text, length);
  text[length] = '\0';
  *out = text;
  return true;
}

// A count that the bytes left can hold, `records` records of at least `size` bytes each.
bool ReadCount(CStream* s, int64_t size, int32_t* out) {
  uint32_t n = 0;
  if (!TextReadWord(s, &n) || n > INT32_MAX || static_cast<int64_t>(n) > Left(s) / size) return false;
  *out = static_cast<int32_t>(n);
  return true;
}

// Shared nested arrays double the form at each level: past this many bytes (the strings' bound once the
// form is hex text) further arrays are written empty, as they are past the depth limit.
constexpr int64_t kFormMaxBytes = static_cast<int64_t>(kStringsMaxBuilt / 2);

// An array that holds itself is written, where it comes again, as an empty one.
void WriteArray(CStream* s, const SValueArray* array, SValueArrayPath& path) {
  if (array == nullptr || path.depth >= kValueMaxDepth || array->rowCount <= 0 || path.Contains(array) ||
      s->GetSize() > kFormMaxBytes) {
    s->WriteInt(0);
    return;
  }
  path.arrays[path.depth++] = array;
  s->WriteInt(array->rowCount);
  for (int32_t r = 0; r < array->rowCount; ++r) {
    const SValueArrayRow& row = array->rows[r];
    const int32_t length = row.items != nullptr && row.length > 0 ? row.length : 0;
    s->WriteInt(length);
    for (int32_t i = 0; i < length; ++i) {
      const SValue* v = &row.items[i];
      const uint32_t kind = v->kind & ~kDsMarks;
      s->WriteInt(static_cast<int32_t>(kind));
      if (kind == VALUE_REAL) s->WriteDouble(v->val);
      if (kind == VALUE_STRING) s->WriteString(v->str);
      if (kind == VALUE_ARRAY) WriteArray(s, v->arr, path);
    }
  }
  --path.depth;
}

bool ReadValueAt(SValue* slot, CStream* s, bool legacy, int depth);

bool TextReadArray(SValue* slot, CStream* s, int depth) {
  int32_t rows = 0;
  if (depth > kValueMaxDepth || !ReadCount(s, 4, &rows)) return false;
  // Owned by no value: the structure holding it never writes into it, and its slots move.
  SValueArray* array = Value_NewArray(nullptr);
  slot->arr = array;
  if (rows == 0) return true;
  array->rows = static_cast<SValueArrayRow*>(MEM_ALLOC(sizeof(SValueArrayRow) * static_cast<size_t>(rows)));
  array->rowCount = rows;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t length = 0;
    if (!ReadCount(s, 4, &length)) return false;
    if (length == 0) continue;
    SValueArrayRow& row = array->rows[r];
    row.items = static_cast<SValue*>(MEM_ALLOC(sizeof(SValue) * static_cast<size_t>(length)));
    for (int32_t i = 0; i < length; ++i) row.items[i] = CodeValue_Undefined();
    row.length = length;
    for (int32_t i = 0; i < length; ++i) {
      if (!ReadValueAt(&row.items[i], s, false, depth + 1)) return false;
    }
  }
  return true;
}

bool ReadValueAt(SValue* slot, CStream* s, bool legacy, int depth) {
  Value_Free(slot);
  uint32_t word = 0;
  if (!TextReadWord(s, &word)) return false;
  const uint32_t kind = word & ~kDsMarks;
  slot->kind = kind;
  slot->ptr = nullptr;
  bool ok = true;
  if (legacy) {
    double d = 0;
    char* text = nullptr;
    ok = ReadDouble(s, &d) && ReadText(s, &text);
    if (ok && kind == VALUE_STRING) {
      slot->str = Code_TextAdopt(text);
      text = nullptr;
    } else if (ok && kind == VALUE_REAL) {
      slot->val = d;
    }
    if (text != nullptr) MEM_FREE(text);
  } else if (word == VALUE_REAL) {
    ok = ReadDouble(s, &slot->val);
  } else if (word == VALUE_STRING) {
    char* text = nullptr;
    ok = ReadText(s, &text);
    slot->str = Code_TextAdopt(text);
  } else if (word == VALUE_ARRAY) {
    ok = TextReadArray(slot, s, depth);
  }
  if (!ok) Value_Free(slot);
  return ok;
}

// Values read ahead of a change, released unless taken.
struct ReadValues {
  std::vector<SValue> values;
  ~ReadValues() {
    for (SValue& v : values) Value_Free(&v);
  }
  bool Read(CStream* s, int64_t n, bool legacy) {
    values.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
      values.push_back(CodeValue_Undefined());
      if (!ReadValueAt(&values.back(), s, legacy, 0)) return false;
    }
    return true;
  }
  // Moves the values into `slots` (which own nothing); they are no longer this object's.
  void MoveTo(SValue* slots, size_t from, size_t n) {
    if (n == 0) return;  // an empty structure may have no storage at all
    std::memcpy(slots, values.data() + from, n * sizeof(SValue));
    for (size_t i = from; i < from + n; ++i) values[i] = CodeValue_Undefined();
  }
};

// A stream loaded from a form whose tag matched, else null.
// Streams are owned here: a form may be as large as the memory left, and one that fails part way must
// not stay behind.
std::unique_ptr<CStream> OpenForm(const char* text, uint32_t tag) {
  if (text == nullptr) return nullptr;
  auto s = std::make_unique<CStream>();
  s->FromHexString(text);
  uint32_t word = 0;
  if (!TextReadWord(s.get(), &word) || word != tag) return nullptr;
  return s;
}

char* Finish(const std::unique_ptr<CStream>& s) { return s->ToHexString(); }

// The form of a structure that is its count and its values in order.
char* WriteCounted(int32_t form, const SValue* items, int32_t count) {
  auto s = std::make_unique<CStream>();
  s->WriteInt(form);
  s->WriteInt(count);
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(s.get(), &items[i]);
  return Finish(s);
}

}  // namespace

void DS_WriteValue(CStream* stream, const SValue* value) {
  // A marked real goes out as the plain real it holds: forms carry no ownership.
  const uint32_t kind = value->kind & ~kDsMarks;
  stream->WriteInt(static_cast<int32_t>(kind));
  if (kind == VALUE_REAL) stream->WriteDouble(value->val);
  if (kind == VALUE_STRING) stream->WriteString(value->str);
  if (kind == VALUE_ARRAY) {
    SValueArrayPath path;
    WriteArray(stream, value->arr, path);
  }
}

char* CDS_Stack::Write() const { return WriteCounted(DS_FORM_STACK, items, count); }

bool CDS_Stack::Read(const char* text, bool legacy) {
  std::unique_ptr<CStream> s = OpenForm(text, DS_FORM_STACK);
  if (s == nullptr) return false;
  int32_t n = 0;
  ReadValues read;
  const bool ok = ReadCount(s.get(), MinRecord(legacy), &n) && read.Read(s.get(), n, legacy);
  s.reset();
  if (!ok) return false;
  Clear();
  items = DS_Reserve(items, n);
  read.MoveTo(items, 0, static_cast<size_t>(n));
  count = capacity = n;
  return true;
}

char* CDS_Queue::Write() const {
  auto s = std::make_unique<CStream>();
  s->WriteInt(DS_FORM_QUEUE);
  s->WriteInt(end);
  s->WriteInt(head);
  s->WriteInt(capacity);
  for (int32_t i = 0; i < capacity; ++i) DS_WriteValue(s.get(), &items[i]);
  return Finish(s);
}

bool CDS_Queue::Read(const char* text, bool legacy) {
  std::unique_ptr<CStream> s = OpenForm(text, DS_FORM_QUEUE);
  if (s == nullptr) return false;
  uint32_t e = 0;
  uint32_t h = 0;
  int32_t n = 0;
  ReadValues read;
  const bool ok = TextReadWord(s.get(), &e) && TextReadWord(s.get(), &h) && ReadCount(s.get(), MinRecord(legacy), &n) &&
                  h <= e && e <= static_cast<uint32_t>(n) && read.Read(s.get(), n, legacy);
  s.reset();
  if (!ok) return false;
  Clear();
  items = DS_Reserve(items, n);
  read.MoveTo(items, 0, static_cast<size_t>(n));
  end = static_cast<int32_t>(e);
  head = static_cast<int32_t>(h);
  capacity = n;
  return true;
}

char* CDS_List::Write() const { return WriteCounted(DS_FORM_LIST, items, count); }

bool CDS_List::Read(const char* text, bool legacy) {
  std::unique_ptr<CStream> s = OpenForm(text, DS_FORM_LIST);
  if (s == nullptr) return false;
  int32_t n = 0;
  ReadValues read;
  const bool ok = ReadCount(s.get(), MinRecord(legacy), &n) && read.Read(s.get(), n, legacy);
  s.reset();
  if (!ok) return false;
  Clear();
  items = DS_Reserve(items, n);
  read.MoveTo(items, 0, static_cast<size_t>(n));
  count = capacity = n;
  return true;
}

char* CDS_Priority::Write() const {
  auto s = std::make_unique<CStream>();
  s->WriteInt(DS_FORM_PRIORITY);
  s->WriteInt(count);
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(s.get(), &priorities[i]);
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(s.get(), &values[i]);
  return Finish(s);
}

bool CDS_Priority::Read(const char* text, bool legacy) {
  std::unique_ptr<CStream> s = OpenForm(text, DS_FORM_PRIORITY);
  if (s == nullptr) return false;
  int32_t n = 0;
  ReadValues read;
  const bool ok =
      ReadCount(s.get(), 2 * MinRecord(legacy), &n) && read.Read(s.get(), 2 * static_cast<int64_t>(n), legacy);
  s.reset();
  if (!ok) return false;
  Clear();
  priorities = DS_Reserve(priorities, n);
  values = DS_Reserve(values, n);
  read.MoveTo(priorities, 0, static_cast<size_t>(n));
  read.MoveTo(values, static_cast<size_t>(n), static_cast<size_t>(n));
  count = valueCapacity = priorityCapacity = n;
  return true;
}

char* CDS_Grid::Write() const {
  auto s = std::make_unique<CStream>();
  s->WriteInt(DS_FORM_GRID);
  s->WriteInt(width);
  s->WriteInt(height);
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) DS_WriteValue(s.get(), &cells[x + static_cast<int64_t>(y) * width]);
  }
  return Finish(s);
}

bool CDS_Grid::Read(const char* text, bool legacy) {
  std::unique_ptr<CStream> s = OpenForm(text, DS_FORM_GRID);
  if (s == nullptr) return false;
  uint32_t w = 0;
  uint32_t h = 0;
  ReadValues read;
  bool ok = TextReadWord(s.get(), &w) && TextReadWord(s.get(), &h) && w <= INT32_MAX && h <= INT32_MAX;
  // A zero side is an empty grid whatever the other one says.
  const int64_t n = !ok || w == 0 || h == 0 ? 0 : static_cast<int64_t>(w) * h;
  ok = ok && SizeAllowed(n == 0 ? 0 : w, n == 0 ? 0 : h) && n <= Left(s.get()) / MinRecord(legacy) &&
       read.Read(s.get(), n, legacy);
  s.reset();
  if (!ok) return false;
  SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h));
  // The form runs column by column; the cells are stored row by row.
  for (int64_t i = 0; i < n; ++i) {
    const int64_t x = i / h;
    const int64_t y = i % h;
    SValue* cell = &cells[x + y * width];
    *cell = read.values[static_cast<size_t>(i)];
    read.values[static_cast<size_t>(i)] = CodeValue_Undefined();
  }
  return true;
}

// ---- Map form ---------------------------------------------------------------------------------------------

namespace {

const char kHex[] = "0123456789ABCDEF";

// The 8 payload bytes of a field that is not a string; none for the kinds whose payload is an address
// (arrays, pointers and the like), which reads back as 0: texts never carry addresses.
uint64_t FieldBits(const SValue* v) {
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_INT64: return static_cast<uint64_t>(v->v64);
    case VALUE_INT32: return static_cast<uint32_t>(v->v32);
    default: return 0;
  }
}

size_t FieldSize(const SValue* v) { return v->kind == VALUE_STRING ? (v->str ? 2 * std::strlen(v->str) : 0) : 16; }

char* WriteField(char* out, const SValue* v) {
  if (v->kind == VALUE_STRING) {
    for (const char* p = v->str; p != nullptr && *p != '\0'; ++p) {
      const auto b = static_cast<unsigned char>(*p);
      *out++ = kHex[b >> 4];
      *out++ = kHex[b & 15];
    }
    return out;
  }
  // Most significant byte first, stopping once the rest are all zero.
  uint64_t bits = FieldBits(v);
  while (bits != 0) {
    const auto b = static_cast<unsigned>(bits >> 56);
    *out++ = kHex[b >> 4];
    *out++ = kHex[b & 15];
    bits <<= 8;
  }
  return out;
}

// The form is written in upper case; lower case reads the same, and any other character counts as 0.
int TextHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// One field up to ":", "," or the end. A string takes whole digit pairs (an odd last digit is
// ignored); another field fills the payload from its most significant byte, digits past the 8th
// byte ignored.
void ReadField(const char** cursor, bool isString, SValue* out) {
  const char* p = *cursor;
  const char* end = p;
  while (*end != '\0' && *end != ':' && *end != ',') ++end;
  const size_t pairs = static_cast<size_t>(end - p) / 2;
  if (isString) {
    char* text = static_cast<char*>(MemoryManager_Alloc(pairs + 1, __FILE__, __LINE__, false));
    for (size_t i = 0; i < pairs; ++i)
      text[i] = static_cast<char>(TextHexDigit(p[2 * i]) * 16 + TextHexDigit(p[2 * i + 1]));
    text[pairs] = '\0';
    out->kind = VALUE_STRING;
    out->str = Code_TextAdopt(text);
  } else {
    uint64_t bits = 0;
    for (size_t i = 0; i < pairs && i < 8; ++i) {
      bits |= static_cast<uint64_t>(TextHexDigit(p[2 * i]) * 16 + TextHexDigit(p[2 * i + 1])) << (56 - 8 * i);
    }
    out->kind = VALUE_REAL;
    out->v64 = static_cast<int64_t>(bits);
  }
  *cursor = end;
}

// Steps over one separator, whatever character stands there, but never over the end of the text.
void SkipOne(const char** cursor) {
  if (**cursor != '\0') ++*cursor;
}

struct ReadEntry {
  SValue key;
  SValue value;
};

}  // namespace

char* CDS_Map::Write() const {
  size_t size = 1;
  SDsMapIterator it;
  for (const SDsMapEntry* e = Begin(&it); e != nullptr; e = Next(&it)) {
    size += 4 + FieldSize(&e->key) + FieldSize(&e->value);
  }
  char* text = static_cast<char*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
  char* out = text;
  for (const SDsMapEntry* e = Begin(&it); e != nullptr; e = Next(&it)) {
    if (out != text) *out++ = ',';
    *out++ = static_cast<char>('0' + 2 * (e->value.kind == VALUE_STRING) + (e->key.kind == VALUE_STRING));
    *out++ = ':';
    out = WriteField(out, &e->key);
    *out++ = ':';
    out = WriteField(out, &e->value);
  }
  *out = '\0';
  return text;
}

bool CDS_Map::Read(const char* text) {
  if (text == nullptr) return false;
  // Entries read ahead of the change, released unless taken (also when memory runs out part way).
  struct Entries : std::vector<ReadEntry> {
    ~Entries() {
      for (ReadEntry& e : *this) {
        Value_Free(&e.key);
        Value_Free(&e.value);
      }
    }
  } entries;
  // An entry is two fields and a separator: counted first, the entries are placed once.
  entries.reserve(static_cast<size_t>(std::count(text, text + std::strlen(text), ',')) + 1);
  // Any text is taken: the separators are stepped over unread, and a text that ends inside an entry
  // ends it there with the fields that are left empty.
  const char* p = text;
  while (*p != '\0') {
    const char type = *p++;
    SkipOne(&p);
    entries.push_back({CodeValue_Undefined(), CodeValue_Undefined()});
    ReadField(&p, (type & 1) != 0, &entries.back().key);
    SkipOne(&p);
    ReadField(&p, (type & 2) != 0, &entries.back().value);
    SkipOne(&p);
  }
  ReleaseAll();
  Reserve(static_cast<int32_t>(std::min(entries.size(), size_t{INT32_MAX})));
  for (ReadEntry& e : entries) {
    AppendTaken(DS_HashKey(&e.key), e.key, e.value);
    e = {CodeValue_Undefined(), CodeValue_Undefined()};
  }
  return true;
}
