#include "runner/DS/DS_Json.h"

#include <json-c/json.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/Base/Numeric.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/MemoryManager.h"

namespace {

constexpr int kMaxDepth = 64;

json_object* NewReal(double d) {
  json_object* o = json_object_new_double(d);
  // Six decimals, as scripts have always read numbers back.
  json_object_set_serializer(o, json_object_double_to_json_string, const_cast<char*>("%lf"), nullptr);
  return o;
}

void AddArrayValues(json_object* out, const SValueArray* array, int depth) {
  if (array == nullptr) return;
  for (int32_t r = 0; r < array->rowCount; ++r) {
    const SValueArrayRow& row = array->rows[r];
    for (int32_t i = 0; i < row.length && row.items != nullptr; ++i) {
      json_object_array_add(out, Json_FromValue(&row.items[i], depth + 1));
    }
  }
}

}  // namespace

json_object* Json_FromValue(const SValue* value, int depth) {
  if (depth > kMaxDepth) return nullptr;
  switch (DS_MarkOf(value)) {
    case kDsMarkMap: return Json_FromMap(Numeric_TruncToInt32(value->val), depth + 1);
    case kDsMarkList: return Json_FromList(Numeric_TruncToInt32(value->val), depth + 1);
    default: break;
  }
  switch (value->kind & 0x00FFFFFFu) {
    case VALUE_REAL: return NewReal(value->val);
    case VALUE_STRING: return json_object_new_string(value->str != nullptr ? value->str : "");
    case VALUE_ARRAY: {
      json_object* out = json_object_new_array();
      AddArrayValues(out, value->arr, depth);
      return out;
    }
    case VALUE_UNDEFINED: return json_object_new_object();
    default: return nullptr;
  }
}

json_object* Json_FromMap(int32_t handle, int depth) {
  const CDS_Map* map = DS_Maps().Get(handle);
  if (map == nullptr || depth > kMaxDepth) return nullptr;
  json_object* out = json_object_new_object();
  SDsMapIterator it;
  for (const SDsMapEntry* e = map->Begin(&it); e != nullptr; e = map->Next(&it)) {
    std::string key;
    switch (Value_Kind(&e->key)) {
      case VALUE_STRING: key = e->key.str != nullptr ? e->key.str : ""; break;
      case VALUE_REAL: key = std::to_string(Numeric_TruncToInt32(e->key.val)); break;
      case VALUE_INT64: key = std::to_string(e->key.v64); break;
      case VALUE_INT32: key = std::to_string(e->key.v32); break;
      default: continue;
    }
    json_object_object_add(out, key.c_str(), Json_FromValue(&e->value, depth + 1));
  }
  return out;
}

json_object* Json_FromList(int32_t handle, int depth) {
  const CDS_List* list = DS_Lists().Get(handle);
  if (list == nullptr || depth > kMaxDepth) return nullptr;
  json_object* out = json_object_new_array();
  for (int32_t i = 0; i < list->count; ++i) json_object_array_add(out, Json_FromValue(&list->items[i], depth + 1));
  return out;
}

namespace {

// The runner value of a member or element; false for a null member, which is left out.
bool ToValue(json_object* o, bool inArray, SValue* out, uint32_t* mark) {
  *mark = 0;
  switch (json_object_get_type(o)) {
    case json_type_null:
      if (!inArray) return false;
      Value_SetReal(out, 0);
      return true;
    case json_type_boolean: Value_SetReal(out, json_object_get_boolean(o) ? 1 : 0); return true;
    case json_type_double: Value_SetReal(out, json_object_get_double(o)); return true;
    case json_type_int: Value_SetReal(out, json_object_get_int(o)); return true;
    case json_type_string: Value_SetString(out, json_object_get_string(o)); return true;
    case json_type_object:
      Value_SetReal(out, Json_ToMap(o));
      *mark = kDsMarkMap;
      return true;
    case json_type_array:
      Value_SetReal(out, Json_ToList(o));
      *mark = kDsMarkList;
      return true;
  }
  return false;
}

void FillMap(CDS_Map* map, json_object* object) {
  json_object_object_foreach(object, key, member) {
    SValue v = Value_Undefined();
    uint32_t mark = 0;
    if (!ToValue(member, false, &v, &mark)) continue;
    SValue k = Value_Undefined();
    Value_SetString(&k, key);
    if (map->Add(&k, &v)) {
      if (mark != 0) DS_Mark(&map->Find(&k)->value, mark, map->serial);
    } else if (mark != 0) {
      // A repeated key: the structure made for it is nobody's and goes at once.
      DS_Destroy(mark == kDsMarkMap ? DS_KIND_MAP : DS_KIND_LIST, Numeric_TruncToInt32(v.val));
    }
    Value_Free(&k);
    Value_Free(&v);
  }
}

}  // namespace

int32_t Json_ToMap(json_object* object) {
  const int32_t handle = DsMap_Create();
  FillMap(DS_Maps().Get(handle), object);
  return handle;
}

int32_t Json_ToList(json_object* array) {
  const int32_t handle = DsList_Create();
  const size_t n = json_object_array_length(array);
  for (size_t i = 0; i < n; ++i) {
    SValue v = Value_Undefined();
    uint32_t mark = 0;
    ToValue(json_object_array_get_idx(array, i), true, &v, &mark);
    // Looked up again: making a nested list may have grown the table.
    CDS_List* list = DS_Lists().Get(handle);
    list->Add(&v);
    if (mark != 0) DS_Mark(&list->items[list->count - 1], mark, list->serial);
    Value_Free(&v);
  }
  return handle;
}

char* Json_EncodeMapText(int32_t map) {
  json_object* o = Json_FromMap(map);
  if (o == nullptr) return nullptr;
  const char* text = json_object_to_json_string_ext(o, JSON_C_TO_STRING_SPACED);
  char* copy = String_Dup(text);
  json_object_put(o);
  return copy;
}

void Json_EncodeMap(int32_t map, SValue* out) {
  char* text = Json_EncodeMapText(map);
  if (text != nullptr) Value_TakeString(out, text);
}

namespace {

json_object* Parse(const char* text) {
  json_tokener* tok = json_tokener_new();
  json_object* o = json_tokener_parse_ex(tok, text, static_cast<int>(std::strlen(text)));
  // A text cut short is no JSON, though the tokenizer would wait for more.
  if (json_tokener_get_error(tok) != json_tokener_success) {
    json_object_put(o);
    o = nullptr;
  }
  json_tokener_free(tok);
  return o;
}

int32_t DefaultText(const char* text) {
  const int32_t handle = DsMap_Create();
  DS_Maps().Get(handle)->AddPair("default", 0, text);
  return handle;
}

}  // namespace

int32_t Json_DecodeToMap(const char* text, int32_t map) {
  if (text == nullptr) return -1;
  json_object* o = Parse(text);
  if (o == nullptr || json_object_get_type(o) != json_type_object) {
    json_object_put(o);
    return -1;
  }
  int32_t answer = -1;
  if (map < 0) {
    answer = Json_ToMap(o);
  } else if (CDS_Map* target = DS_Maps().Get(map)) {
    FillMap(target, o);
  }
  json_object_put(o);
  return answer;
}

int32_t Json_Decode(const char* text) {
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
    return handle >= 0 ? handle : DefaultText(text);
  }
  if (open == '[' && close == ']') {
    // Parsed on its own, so text around the array can never add members.
    json_object* o = Parse(text);
    if (o != nullptr && json_object_get_type(o) == json_type_array) {
      const int32_t handle = DsMap_Create();
      const int32_t list = Json_ToList(o);
      json_object_put(o);
      CDS_Map* map = DS_Maps().Get(handle);
      SValue k = Value_Undefined();
      Value_SetString(&k, "default");
      SValue v = Value_Undefined();
      Value_SetReal(&v, list);
      map->Add(&k, &v);
      DS_Mark(&map->Find(&k)->value, kDsMarkList, map->serial);
      Value_Free(&k);
      return handle;
    }
    json_object_put(o);
  }
  return DefaultText(text);
}

int32_t Json_DecodeReal(double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.2f", value);
  return DefaultText(text);
}
