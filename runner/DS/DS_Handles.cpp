#include "runner/DS/DS_Handles.h"

#include "runner/Base/Base_Numeric.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Priority.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Stack.h"
#include "runner/DS/DS_State.h"
#include "runner/DS/DS_Value.h"

DsHandleTable<CDS_Stack>& DS_Stacks() { return DS_State().stacks; }
DsHandleTable<CDS_Queue>& DS_Queues() { return DS_State().queues; }
DsHandleTable<CDS_List>& DS_Lists() { return DS_State().lists; }
DsHandleTable<CDS_Map>& DS_Maps() { return DS_State().maps; }
DsHandleTable<CDS_Priority>& DS_Priorities() { return DS_State().priorities; }
DsHandleTable<CDS_Grid>& DS_Grids() { return DS_State().grids; }

bool DS_Exists(int32_t handle, int32_t kind) {
  switch (kind) {
    case DS_KIND_MAP: return DS_Maps().Get(handle) != nullptr;
    case DS_KIND_LIST: return DS_Lists().Get(handle) != nullptr;
    case DS_KIND_STACK: return DS_Stacks().Get(handle) != nullptr;
    case DS_KIND_QUEUE: return DS_Queues().Get(handle) != nullptr;
    case DS_KIND_GRID: return DS_Grids().Get(handle) != nullptr;
    case DS_KIND_PRIORITY: return DS_Priorities().Get(handle) != nullptr;
    default: return false;
  }
}

namespace {

// Out of the table before it goes, so nothing its destruction reaches can find it again.
template <class T>
bool TakeAndDelete(DsHandleTable<T>& table, int32_t handle) {
  T* structure = table.Take(handle);
  delete structure;
  return structure != nullptr;
}

}  // namespace

bool DS_Destroy(int32_t kind, int32_t handle) {
  switch (kind) {
    case DS_KIND_MAP: return TakeAndDelete(DS_Maps(), handle);
    case DS_KIND_LIST: return TakeAndDelete(DS_Lists(), handle);
    case DS_KIND_STACK: return TakeAndDelete(DS_Stacks(), handle);
    case DS_KIND_QUEUE: return TakeAndDelete(DS_Queues(), handle);
    case DS_KIND_GRID: return TakeAndDelete(DS_Grids(), handle);
    case DS_KIND_PRIORITY: return TakeAndDelete(DS_Priorities(), handle);
    default: return false;
  }
}

int32_t DsMap_NewIndex() { return DS_Maps().NewIndex(); }
int32_t DsList_Create() { return DS_Lists().Add(new CDS_List()); }
int32_t DsMap_Create(int32_t buckets) { return DS_Maps().Add(new CDS_Map(buckets)); }

CDS_Grid** DsGrid_GetTable(int32_t* count) {
  *count = DS_Grids().count;
  return DS_Grids().items;
}

uint64_t DS_NewSerial() { return DS_State().nextSerial++; }

namespace {

// The handle a marked value names: its real truncated toward zero.
int32_t NamedHandle(const SValue* v) { return Base_TruncToInt32(v->val); }

}  // namespace

void DS_Mark(SValue* stored, uint32_t mark, uint64_t ownerSerial) {
  stored->kind |= mark;
  const uint32_t named = DS_MarkOf(stored);
  if (named == kDsMarkMap) {
    if (CDS_Map* map = DS_Maps().Get(NamedHandle(stored))) map->ownerSerial = ownerSerial;
  } else if (named == kDsMarkList) {
    if (CDS_List* list = DS_Lists().Get(NamedHandle(stored))) list->ownerSerial = ownerSerial;
  }
}

void DS_DetachMarked(const SValue* value, uint64_t ownerSerial) {
  const uint32_t named = DS_MarkOf(value);
  if (named == 0) return;
  const int32_t handle = NamedHandle(value);
  if (named == kDsMarkMap) {
    CDS_Map* map = DS_Maps().Get(handle);
    if (map == nullptr || map->ownerSerial != ownerSerial || map->clearing) return;
    DS_Maps().Take(handle);
    DS_State().detached.push_back({DS_KIND_MAP, map});
  } else {
    CDS_List* list = DS_Lists().Get(handle);
    if (list == nullptr || list->ownerSerial != ownerSerial || list->clearing) return;
    DS_Lists().Take(handle);
    DS_State().detached.push_back({DS_KIND_LIST, list});
  }
}

void DS_DestroyDetached() {
  SDSState& s = DS_State();
  if (s.destroyingDetached) return;
  s.destroyingDetached = true;
  while (!s.detached.empty()) {
    const SDsDetached d = s.detached.back();
    s.detached.pop_back();
    if (d.kind == DS_KIND_MAP) {
      delete static_cast<CDS_Map*>(d.structure);
    } else {
      delete static_cast<CDS_List*>(d.structure);
    }
  }
  s.destroyingDetached = false;
}

namespace {

template <typename T>
void FreeTable(DsHandleTable<T>* table, int32_t kind) {
  for (int32_t i = 0; i < table->count; ++i) DS_Destroy(kind, i);
  if (table->items != nullptr) MEM_FREE(table->items);
  *table = DsHandleTable<T>();
}

}  // namespace

void DS_FreeAll() {
  FreeTable(&DS_Lists(), DS_KIND_LIST);
  FreeTable(&DS_Maps(), DS_KIND_MAP);
  FreeTable(&DS_Stacks(), DS_KIND_STACK);
  FreeTable(&DS_Queues(), DS_KIND_QUEUE);
  FreeTable(&DS_Priorities(), DS_KIND_PRIORITY);
  FreeTable(&DS_Grids(), DS_KIND_GRID);
}
