#include "runner/DS/DS_Json.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Text.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_JsonRead.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// ---- Writing ----

// Each structure and each value one step deeper; past this a value is written as null.
constexpr int kMaxDepth = 64;

class CJsonWriter {
 public:
  explicit CJsonWriter(size_t maxBytes) : maxBytes_(maxBytes) {}

  // False when the text passed the bound.
  bool Map(int32_t handle, int depth) {
    const CDS_Map* map = DS_Maps().Get(handle);
    if (map == nullptr || depth > kMaxDepth || OnPath(map)) return Null();
    path_.push_back(map);
    Put('{');
    bool first = true;
    SDsMapIterator it;
    bool texts = true;
    for (const SDsMapEntry* e = map->Begin(&it); e != nullptr && texts; e = map->Next(&it)) {
      texts = CodeValue_Kind(&e->key) == VALUE_STRING;
    }
    if (texts) {
      for (const SDsMapEntry* e = map->Begin(&it); e != nullptr && !Full(); e = map->Next(&it)) {
        Member(e->key.str != nullptr ? e->key.str : "", &e->value, &first, depth);
      }
    } else {
      // Other keys are written as integers, so two of them may give one text: the later value then
      // takes the earlier one's place, as an object's member is replaced.
      std::vector<std::pair<std::string, const SValue*>> members;
      std::unordered_map<std::string, size_t> at;
      for (const SDsMapEntry* e = map->Begin(&it); e != nullptr; e = map->Next(&it)) {
        std::string key;
        switch (CodeValue_Kind(&e->key)) {
          case VALUE_STRING: key = e->key.str != nullptr ? e->key.str : ""; break;
          case VALUE_REAL: key = std::to_string(Base_TruncToInt32(e->key.val)); break;
          case VALUE_INT64: key = std::to_string(e->key.v64); break;
          case VALUE_INT32: key = std::to_string(e->key.v32); break;
          default: continue;
        }
        const auto [place, added] = at.emplace(key, members.size());
        if (added) {
          members.emplace_back(std::move(key), &e->value);
        } else {
          members[place->second].second = &e->value;
        }
      }
      for (size_t i = 0; i < members.size() && !Full(); ++i)
        Member(members[i].first.c_str(), members[i].second, &first, depth);
    }
    Put(" }");
    path_.pop_back();
    return !Full();
  }

  std::string& Out() { return out_; }

 private:
  void Member(const char* key, const SValue* value, bool* first, int depth) {
    Put(*first ? " " : ", ");
    *first = false;
    Text(key);
    Put(": ");
    Value(value, depth + 1);
  }

  bool OnPath(const void* structure) const { return std::find(path_.begin(), path_.end(), structure) != path_.end(); }
  bool Full() const { return out_.size() > maxBytes_; }
  void Put(char c) { out_ += c; }
  void Put(const char* s) { out_ += s; }
  bool Null() {
    Put("null");
    return !Full();
  }

  void List(int32_t handle, int depth) {
    const CDS_List* list = DS_Lists().Get(handle);
    if (list == nullptr || depth > kMaxDepth || OnPath(list)) {
      Null();
      return;
    }
    path_.push_back(list);
    Put('[');
    for (int32_t i = 0; i < list->count && !Full(); ++i) {
      Put(i == 0 ? " " : ", ");
      Value(&list->items[i], depth + 1);
    }
    Put(" ]");
    path_.pop_back();
  }

  void Array(const SValueArray* array, int depth) {
    if (array != nullptr && OnPath(array)) {
      Null();
      return;
    }
    path_.push_back(array);
    Put('[');
    bool first = true;
    for (int32_t r = 0; array != nullptr && r < array->rowCount && !Full(); ++r) {
      const SValueArrayRow& row = array->rows[r];
      for (int32_t i = 0; i < row.length && row.items != nullptr; ++i) {
        Put(first ? " " : ", ");
        first = false;
        Value(&row.items[i], depth + 1);
      }
    }
    Put(" ]");
    path_.pop_back();
  }

  void Value(const SValue* value, int depth) {
    if (depth > kMaxDepth) {
      Null();
      return;
    }
    switch (DS_MarkOf(value)) {
      case kDsMarkMap: Map(Base_TruncToInt32(value->val), depth + 1); return;
      case kDsMarkList: List(Base_TruncToInt32(value->val), depth + 1); return;
      default: break;
    }
    switch (value->kind & 0x00FFFFFFu) {
      case VALUE_REAL: Real(value->val); return;
      case VALUE_STRING: Text(value->str != nullptr ? value->str : ""); return;
      case VALUE_ARRAY: Array(value->arr, depth); return;
      case VALUE_UNDEFINED: Put("{ }"); return;
      default: Null(); return;
    }
  }

  // Six decimals, as scripts have always read numbers back. JSON has no NaN or infinity: null.
  void Real(double d) {
    if (!std::isfinite(d)) {
      Null();
      return;
    }
    char buffer[400];  // the largest double has 309 digits before its point
    const int n = std::snprintf(buffer, sizeof buffer, "%f", d);
    // A locale's decimal comma is still a point in JSON.
    if (char* comma = std::strchr(buffer, ',')) *comma = '.';
    out_.append(buffer, static_cast<size_t>(n));
  }

  void Text(const char* s) {
    static const char kHex[] = "0123456789abcdef";
    Put('"');
    const char* run = s;
    for (; *s != '\0'; ++s) {
      const auto c = static_cast<unsigned char>(*s);
      const char* escape = nullptr;
      switch (c) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '/': escape = "\\/"; break;
        case '\b': escape = "\\b"; break;
        case '\f': escape = "\\f"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        default:
          if (c >= 0x20) continue;
          break;
      }
      out_.append(run, static_cast<size_t>(s - run));
      run = s + 1;
      if (escape != nullptr) {
        Put(escape);
      } else {
        const char unicode[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15], '\0'};
        Put(unicode);
      }
    }
    out_.append(run, static_cast<size_t>(s - run));
    Put('"');
  }

  size_t maxBytes_;
  std::string out_;
  std::vector<const void*> path_;  // the structures being written, outermost first
};

// ---- Reading ----

// Builds maps and lists as the reader meets them. The root is a new map or list, or the given map.
class CJsonBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CJsonBuilder> {
  static constexpr size_t kCachedTextBytes = 22;
  static constexpr size_t kCachedTexts = 64;
  struct CachedText {
    uint8_t length = 0;
    bool hashed = false;
    char bytes[kCachedTextBytes];
    char* text = nullptr;
    uint32_t hash = 0;
    // A loop, not memcmp: most of these are a few bytes, where the call costs more than the compare.
    bool Holds(const char* s, size_t n) const {
      if (length != n) return false;
      for (size_t i = 0; i < n; ++i)
        if (bytes[i] != s[i]) return false;
      return true;
    }
  };

 public:
  explicit CJsonBuilder(CDS_Map* target) : target_(target) {}
  ~CJsonBuilder() {
    Value_Free(&key_);
    for (CachedText& c : texts_) Code_TextRelease(c.text);
  }
  CJsonBuilder(const CJsonBuilder&) = delete;
  CJsonBuilder& operator=(const CJsonBuilder&) = delete;

  bool Null() {
    // A null member is left out; a null element reads as 0.
    if (!frames_.empty() && frames_.back().map != nullptr) return Skip();
    return Real(0);
  }
  bool Bool(bool b) { return Real(b ? 1 : 0); }
  // Integers read as their 32-bit value. One of up to 15 digits is exact as a double already.
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    bool integer = false;
    const double d = DsJson_Number(s, n, &integer);
    if (!integer) return Real(d);
    if (n > 15) return Real(DsJson_Integer(s, n));
    return Real(d < INT32_MIN ? INT32_MIN : d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d));
  }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    SValue v = CodeValue_Undefined();
    CodeValue_TakeText(&v, Text(s, n, nullptr));
    return Put(v, 0);
  }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    if (discard_ > 0) return true;
    CachedText* cached = nullptr;
    CodeValue_TakeText(&key_, Text(s, n, &cached));
    if (cached == nullptr) {
      keyHash_ = DS_HashKey(&key_);
    } else {
      if (!cached->hashed) cached->hash = DS_HashKey(&key_), cached->hashed = true;
      keyHash_ = cached->hash;
    }
    // A key met again keeps its first value: what comes now is read and dropped.
    repeated_ = frames_.back().map->Find(&key_, keyHash_) != nullptr;
    return true;
  }
  bool StartObject() { return Open(true); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(false); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  // The root made: a map or list handle (kDsMarkMap or kDsMarkList in `rootMark`), -1 when none was.
  int32_t root = -1;
  uint32_t rootMark = 0;

  // Destroys what a failed read made (nested structures go with their root).
  void Discard() {
    if (root >= 0) DS_Destroy(rootMark == kDsMarkMap ? DS_KIND_MAP : DS_KIND_LIST, root);
    root = -1;
  }

 private:
  // A text of the reader's characters, which it has ended with a NUL; a \u0000 inside ends the text
  // sooner, as everywhere else. Texts repeat the same few keys and short values record after record,
  // so a short one shares the text last made of the same characters (a holder changing it copies it
  // first), and `cached` gives its entry, which keeps its hash as a key.
  char* Text(const char* s, size_t n, CachedText** cached) {
    if (n > kCachedTextBytes) {
      if (const void* end = std::memchr(s, 0, n)) n = static_cast<size_t>(static_cast<const char*>(end) - s);
      if (n > kCachedTextBytes) return Code_TextFrom(s, n);
    }
    for (size_t i = 0; i < n; ++i)
      if (s[i] == '\0') n = i;
    if (n == 0) return Code_TextFrom(s, n);
    CachedText& c =
        texts_[(n * 31 + static_cast<unsigned char>(s[0]) * 7 + static_cast<unsigned char>(s[n - 1])) % kCachedTexts];
    if (!c.Holds(s, n)) {
      Code_TextRelease(c.text);
      c.text = Code_TextFrom(s, n);
      c.length = static_cast<uint8_t>(n);
      std::memcpy(c.bytes, s, n);
      c.hashed = false;
    }
    if (cached != nullptr) *cached = &c;
    return Code_TextShare(c.text);
  }

  struct Frame {
    CDS_Map* map;  // one of the two
    CDS_List* list;
  };

  bool Real(double d) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetReal(&v, d);
    return Put(v, 0);
  }

  bool Skip() {
    if (discard_ == 0) {
      Value_Free(&key_);
      repeated_ = false;
    }
    return true;
  }

  // Places a value in the open structure, taking it over.
  bool Put(SValue v, uint32_t mark) {
    if (discard_ > 0 || repeated_ || frames_.empty()) {
      Value_Free(&v);
      return Skip();
    }
    Frame& f = frames_.back();
    if (f.map != nullptr) {
      if (mark != 0) DS_Mark(&v, mark, f.map->serial);
      f.map->AppendTaken(keyHash_, key_, v);
      key_ = CodeValue_Undefined();
    } else {
      if (mark != 0) DS_Mark(&v, mark, f.list->serial);
      f.list->AddTaken(v);
    }
    return true;
  }

  bool Open(bool isMap) {
    if (!depth_.Enter()) return false;
    if (discard_ > 0 || repeated_) {
      ++discard_;
      repeated_ = false;
      return true;
    }
    Frame f{nullptr, nullptr};
    int32_t handle;
    if (frames_.empty() && isMap && target_ != nullptr) {
      f.map = target_;
      handle = -1;
    } else if (isMap) {
      handle = DsMap_Create();
      f.map = DS_Maps().Get(handle);
      f.map->Reserve(members_[depth_.Depth()]);
    } else {
      handle = DsList_Create();
      f.list = DS_Lists().Get(handle);
    }
    const uint32_t mark = isMap ? kDsMarkMap : kDsMarkList;
    if (frames_.empty()) {
      root = handle;
      rootMark = mark;
    } else {
      SValue v = CodeValue_Undefined();
      CodeValue_SetReal(&v, handle);
      Put(v, mark);
    }
    frames_.push_back(f);
    return true;
  }

  bool Close() {
    depth_.Leave();
    if (discard_ > 0) {
      if (--discard_ == 0) Skip();
      return true;
    }
    if (frames_.back().map != nullptr)
      members_[depth_.Depth() + 1] = std::min(frames_.back().map->count, kRoomForeseen);
    frames_.pop_back();
    return true;
  }

  CDS_Map* target_;
  CachedText texts_[kCachedTexts];
  std::vector<Frame> frames_;
  CJsonDepth depth_;
  // The members of the object last closed at each depth: objects side by side tend to share a shape,
  // so a new one is given room for as many, up to a record's size; a larger map grows as it fills.
  static constexpr int32_t kRoomForeseen = 64;
  int32_t members_[kJsonMaxDepth + 1] = {};
  SValue key_ = CodeValue_Undefined();
  uint32_t keyHash_ = 0;
  bool repeated_ = false;  // the pending member's key was met before
  int discard_ = 0;        // open structures inside a dropped member
};

int32_t DefaultText(const char* text) {
  const int32_t handle = DsMap_Create();
  DS_Maps().Get(handle)->AddPair("default", 0, text);
  return handle;
}

// The written form of a text that is not JSON retries it as the string of { "default" : "<text>" };
// that text is never parsed here, but whether it would be decides between the "default" map and -1.
// It would when the text reads as the body of a string (any byte but a quote, and only the escapes
// JSON has), or, where a quote of its own ends the string early, when what follows carries the object
// on to its end.
bool WrappedTextWouldParse(const char* text) {
  const char* p = text;
  for (; *p != '\0' && *p != '"'; ++p) {
    if (*p != '\\') continue;
    ++p;
    if (*p == 'u') {
      for (int i = 1; i <= 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(p[i]))) return false;
      }
      p += 4;
    } else if (*p == '\0' || std::strchr("\"\\/bfnrt", *p) == nullptr) {
      return false;
    }
  }
  if (*p == '\0') return true;
  const std::string rest = std::string("{\"\":\"\"") + (p + 1) + "\" }";
  CJsonCheck check;
  return DsJson_Read(rest.c_str(), check);
}

}  // namespace

char* DsJson_EncodeMapText(int32_t map, size_t maxBytes) {
  if (DS_Maps().Get(map) == nullptr) return nullptr;
  CJsonWriter writer(maxBytes);
  if (!writer.Map(map, 0)) return nullptr;
  const std::string& text = writer.Out();
  char* copy = static_cast<char*>(MemoryManager_Alloc(text.size() + 1, __FILE__, __LINE__, false));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void Json_EncodeMap(int32_t map, SValue* out) {
  char* text = DsJson_EncodeMapText(map);
  if (text != nullptr) CodeValue_TakeString(out, text);
}

int32_t Json_DecodeToMap(const char* text, int32_t map) {
  if (text == nullptr) return -1;
  CDS_Map* target = nullptr;
  if (map >= 0) {
    target = DS_Maps().Get(map);
    // Checked first: a text that fails half-way must not leave half its members in the map.
    CJsonCheck check;
    if (target == nullptr || !DsJson_Read(text, check)) return -1;
  }
  CJsonBuilder builder(target);
  const bool read = DsJson_Read(text, builder);
  if (target != nullptr) {
    if (builder.rootMark != kDsMarkMap) builder.Discard();
    return -1;
  }
  if (!read || builder.rootMark != kDsMarkMap) {
    builder.Discard();
    return -1;
  }
  return builder.root;
}

int32_t DsJson_Decode(const char* text) {
  if (text == nullptr) text = "";
  const size_t n = std::strlen(text);
  size_t first = 0;
  while (first < n && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  size_t last = n;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  const char open = first < last ? text[first] : '\0';
  const char close = first < last ? text[last - 1] : '\0';
  if (open == '{' && close == '}') {
    const int32_t handle = Json_DecodeToMap(text, -1);
    if (handle >= 0) return handle;
  } else if (open == '[' && close == ']') {
    // Read on its own, so text after the array can never add members.
    CJsonBuilder builder(nullptr);
    if (DsJson_Read(text, builder) && builder.rootMark == kDsMarkList) {
      const int32_t handle = DsMap_Create();
      CDS_Map* map = DS_Maps().Get(handle);
      SValue k = CodeValue_Undefined();
      CodeValue_SetString(&k, "default");
      SValue v = CodeValue_Undefined();
      CodeValue_SetReal(&v, builder.root);
      DS_Mark(&v, kDsMarkList, map->serial);
      map->AppendTaken(DS_HashKey(&k), k, v);
      return handle;
    }
    builder.Discard();
  }
  return WrappedTextWouldParse(text) ? DefaultText(text) : -1;
}

int32_t DsJson_DecodeReal(double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.2f", value);
  return DefaultText(text);
}
