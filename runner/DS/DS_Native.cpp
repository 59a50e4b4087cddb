#include "runner/DS/DS_Native.h"

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Value.h"

void DS_ReportMissing() { Code_Error_Report("Data structure with index does not exist.", false); }

bool DsMap_AddNested(CDS_Map* map, const SValue* key, const SValue* value, uint32_t mark, bool replace) {
  const bool isList = mark == kDsMarkList;
  const bool named = value->kind == VALUE_REAL && (isList ? DS_Lists().Get(Base_TruncToInt32(value->val)) != nullptr
                                                          : DS_Maps().Get(Base_TruncToInt32(value->val)) != nullptr);
  if (!named) {
    Code_Error_Report(isList ? "Invalid list index for value" : "Invalid map index for value", false);
    return false;
  }
  bool answer = false;
  if (replace) {
    answer = map->Replace(key, value);
  } else {
    answer = map->Add(key, value);
    if (!answer) return false;  // the old value stays, unmarked as it was
  }
  DS_Mark(&map->Find(key)->value, mark, map->serial);
  return answer;
}

void DsList_MarkElement(CDS_List* list, int32_t position, uint32_t mark, SValue* result) {
  SValue* item = list->GetItem(position);
  if (item == nullptr) {
    Value_Free(result);
    *result = CodeValue_Undefined();
    return;
  }
  DS_Mark(item, mark, list->serial);
  DS_CopyOut(result, item);
}

void DsGrid_SetChecked(int32_t handle, CDS_Grid* grid, int32_t x, int32_t y, const SValue* value, DsGridReturn give,
                       SValue* result) {
  if (!grid->Inside(x, y)) {
    grid->ApplyCell(handle, DS_GRID_SET, x, y, value);  // logs the line, changes nothing
    return;
  }
  if (give == DsGridReturn::Post) DS_CopyOut(result, grid->Cell(x, y));
  grid->SetCell(x, y, value);
  if (give == DsGridReturn::Pre) DS_CopyOut(result, value);
}

void DsGrid_GetChecked(CDS_Grid* grid, int32_t x, int32_t y, SValue* result) {
  Value_Free(result);
  if (!grid->Inside(x, y)) {
    CodeValue_SetReal(result, 0);
    return;
  }
  Value_CopyShared(result, grid->Cell(x, y));
}

// ---- Entry points ----

namespace {

// A key or value built from a text (a copy) or a real, released when it goes.
struct Temp {
  SValue v = CodeValue_Undefined();
  Temp() = default;
  explicit Temp(double real) { CodeValue_SetReal(&v, real); }
  Temp(double real, const char* text) {
    if (text != nullptr) {
      CodeValue_SetString(&v, text);
    } else {
      CodeValue_SetReal(&v, real);
    }
  }
  ~Temp() { Value_Free(&v); }
  Temp(const Temp&) = delete;
  Temp& operator=(const Temp&) = delete;
};

// A string key; a null text gives a string without text.
struct Key : Temp {
  explicit Key(const char* text) {
    CodeValue_SetString(&v, text);
    v.kind = VALUE_STRING;
  }
};

}  // namespace

int32_t DsMap_CreateFromPairs(int32_t n, const SDsPair* pairs) {
  auto* map = new CDS_Map();
  for (int32_t i = 0; i < n; ++i) map->AddPair(pairs[i].key, pairs[i].real, pairs[i].text);
  const int32_t handle = DsMap_NewIndex();
  DS_Maps().items[handle] = map;
  return handle;
}

CDS_Map* DsMap_Get(int32_t handle) { return DS_Maps().Get(handle); }

void DsMap_Destroy(int32_t handle) {
  // As the script's destroy: a freed slot inside the table is accepted silently.
  if (handle < 0 || handle >= DS_Maps().count) {
    DS_ReportMissing();
    return;
  }
  DS_Destroy(DS_KIND_MAP, handle);
}

void DsMap_Clear(int32_t handle) {
  if (CDS_Map* map = DS_Lookup(DS_Maps(), handle)) map->Clear();
}

namespace {

void AddValue(int32_t handle, const char* key, const SValue* value) {
  CDS_Map* map = DS_Lookup(DS_Maps(), handle);
  if (map == nullptr) return;
  const Key k(key);
  map->Add(&k.v, value);
}

}  // namespace

void DsMap_AddInt(int32_t handle, const char* key, int32_t value) { DsMap_AddReal(handle, key, value); }

void DsMap_AddReal(int32_t handle, const char* key, double value) {
  const Temp v(value);
  AddValue(handle, key, &v.v);
}

void DsMap_AddInt64(int32_t handle, const char* key, int64_t value) {
  SValue v = CodeValue_Undefined();
  v.kind = VALUE_INT64;
  v.v64 = value;
  AddValue(handle, key, &v);
}

void DsMap_AddString(int32_t handle, const char* key, const char* value) {
  Temp v;
  CodeValue_SetString(&v.v, value);
  v.v.kind = VALUE_STRING;
  AddValue(handle, key, &v.v);
}

void DsMap_AddList(int32_t handle, const char* key, int32_t list) {
  CDS_Map* map = DS_Lookup(DS_Maps(), handle);
  if (map == nullptr) return;
  const Key k(key);
  const Temp v(list);
  DsMap_AddNested(map, &k.v, &v.v, kDsMarkList, false);
}

bool DsMap_AddRealDirect(int32_t handle, const char* key, double value) {
  CDS_Map* map = DS_Maps().Get(handle);
  return map != nullptr && map->AddPair(key, value, nullptr);
}

bool DsMap_AddStringDirect(int32_t handle, const char* key, const char* value) {
  CDS_Map* map = DS_Maps().Get(handle);
  if (map == nullptr) return false;
  const Key k(key);
  Temp v;
  CodeValue_SetString(&v.v, value);
  v.v.kind = VALUE_STRING;
  return map->Add(&k.v, &v.v);
}

void DsList_Clear(int32_t handle) {
  if (CDS_List* list = DS_Lookup(DS_Lists(), handle)) list->Clear();
}

void DsList_AddInt64(int32_t handle, int64_t value) {
  CDS_List* list = DS_Lookup(DS_Lists(), handle);
  if (list == nullptr) return;
  SValue v = CodeValue_Undefined();
  v.kind = VALUE_INT64;
  v.v64 = value;
  list->Add(&v);
}

void DsList_AddMap(int32_t handle, int32_t map) {
  CDS_List* list = DS_Lookup(DS_Lists(), handle);
  if (list == nullptr) return;
  const Temp v(map);
  list->Add(&v.v);
  SValue scratch = CodeValue_Undefined();
  DsList_MarkElement(list, list->Size() - 1, kDsMarkMap, &scratch);
  Value_Free(&scratch);
}

int32_t DsQueue_Create() { return DS_Queues().Add(new CDS_Queue()); }

void DsQueue_EnqueueValues(int32_t handle, int32_t n, const SDsQueueValue* values) {
  if (handle < 0 || n <= 0) return;
  for (int32_t i = 0; i < n; ++i) {
    // Looked up for each value, as each was its own call.
    CDS_Queue* queue = DS_Lookup(DS_Queues(), handle);
    if (queue == nullptr) continue;
    const Temp v(values[i].real, values[i].text);
    queue->Enqueue(&v.v);
  }
}

void DsQueue_Dequeue(int32_t handle, SValue* out) {
  if (handle < 0) return;
  CDS_Queue* queue = DS_Lookup(DS_Queues(), handle);
  if (queue == nullptr) return;
  const SValue* v = queue->Dequeue();
  if (v == nullptr) {
    Value_Free(out);
    CodeValue_SetReal(out, 0);
    return;
  }
  DS_CopyOut(out, v);
}

int32_t DsQueue_Size(int32_t handle) {
  if (handle < 0) return 0;
  CDS_Queue* queue = DS_Lookup(DS_Queues(), handle);
  return queue != nullptr ? queue->Size() : 0;
}

void DsQueue_Clear(int32_t handle) {
  if (handle < 0) return;
  if (CDS_Queue* queue = DS_Lookup(DS_Queues(), handle)) queue->Clear();
}
