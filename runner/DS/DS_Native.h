// The operations that scripts' built-ins and the runner's own services share: handle lookups that
// report a missing structure, nested stores that check the handle they mark, the checked grid cell
// writes, and the plain entry points the services (async results, network, extensions, store layers)
// fill maps, lists and queues with. Main thread only.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Handles.h"

class CDS_Map;
class CDS_List;
class CDS_Grid;

// "Data structure with index does not exist." through the error report, not fatal.
void DS_ReportMissing();
template <typename T>
T* DS_Lookup(DsHandleTable<T>& table, int32_t handle) {
  T* structure = table.Get(handle);
  if (structure == nullptr) DS_ReportMissing();
  return structure;
}

// Stores `value`, a real naming a live list (kDsMarkList) or map (kDsMarkMap), under `key` with the
// mark: added when absent (replace false) or replacing / adding (replace true). Answers what
// CDS_Map::Add or CDS_Map::Replace answers; false, nothing stored, and "Invalid list index for value"
// ("map") reported when the value names no structure of that kind.
bool DsMap_AddNested(CDS_Map* map, const SValue* key, const SValue* value, uint32_t mark, bool replace);
// Marks the list element; the result gets it without the mark, undefined outside the list.
void DsList_MarkElement(CDS_List* list, int32_t position, uint32_t mark, SValue* result);

// A cell write through the checked forms: outside the grid nothing changes and the console gets the
// out-of-bounds line. `result`, when given, gets the value stored (pre) or the cell's old value (post).
enum class DsGridReturn { None, Pre, Post };
void DsGrid_SetChecked(int32_t handle, CDS_Grid* grid, int32_t x, int32_t y, const SValue* value, DsGridReturn give,
                       SValue* result);
// The checked read: a copy of the cell, marks kept; real 0 outside.
void DsGrid_GetChecked(CDS_Grid* grid, int32_t x, int32_t y, SValue* result);

// ---- Entry points of the runner's services ----

// One (key, real, text) triple of an async result: the text when given, else the real.
struct SDsPair {
  const char* key;
  double real;
  const char* text;
};
// A new 4096-bucket map of the triples in order (a key met again keeps its first value).
int32_t DsMap_CreateFromPairs(int32_t n, const SDsPair* pairs);
// The live map of a handle, or null.
CDS_Map* DsMap_Get(int32_t handle);
// As ds_map_destroy.
void DsMap_Destroy(int32_t handle);
void DsMap_Clear(int32_t handle);
void DsMap_AddReal(int32_t handle, const char* key, double value);
void DsMap_AddInt64(int32_t handle, const char* key, int64_t value);
void DsMap_AddString(int32_t handle, const char* key, const char* value);
void DsMap_AddList(int32_t handle, const char* key, int32_t list);
// Handed to extension libraries; they check the handle as well (false when it names no map).
bool DsMap_AddRealDirect(int32_t handle, const char* key, double value);
bool DsMap_AddStringDirect(int32_t handle, const char* key, const char* value);
void DsList_Clear(int32_t handle);
void DsList_AddInt64(int32_t handle, int64_t value);
void DsList_AddMap(int32_t handle, int32_t map);

// The services' queues. Negative handles are ignored silently; another missing queue is reported.
int32_t DsQueue_Create();
struct SDsQueueValue {
  double real;
  const char* text;
};
void DsQueue_Dequeue(int32_t handle, SValue* out);
int32_t DsQueue_Size(int32_t handle);
