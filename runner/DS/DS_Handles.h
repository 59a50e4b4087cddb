// The six handle tables: scripts hold a structure by a small number, the slot of its kind's table.
// A freed slot is null and the lowest one is reused first; a table never shrinks.
//
// Nesting: a list entry or map value marked as naming a list or map makes the marking structure that
// one's owner (each list and map has a serial number for this; a new mark moves ownership). Clearing
// or destroying a list or map destroys only the structures it owns at that moment: a copy owns
// nothing, and a handle that was freed and reused by another structure is not the owned one any more.
#pragma once

#include <algorithm>
#include <cstdint>

#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

class CDS_Stack;
class CDS_Queue;
class CDS_List;
class CDS_Map;
class CDS_Priority;
class CDS_Grid;

// Kind numbers, as ds_exists takes them.
enum : int32_t {
  DS_KIND_MAP = 1,
  DS_KIND_LIST = 2,
  DS_KIND_STACK = 3,
  DS_KIND_QUEUE = 4,
  DS_KIND_GRID = 5,
  DS_KIND_PRIORITY = 6,
};

template <typename T>
struct DsHandleTable {
  T** items = nullptr;  // memory-manager block; null slots are free
  int32_t count = 0;    // slots in use, free ones included
  int32_t capacity = 0;
  int32_t lowestFree = 0;  // every slot below this one is taken

  T* Get(int32_t handle) const { return handle >= 0 && handle < count ? items[handle] : nullptr; }
  // The lowest free slot, else a new one at the end.
  int32_t NewIndex() {
    for (int32_t i = lowestFree; i < count; ++i) {
      if (items[i] == nullptr) {
        lowestFree = i + 1;
        return i;
      }
    }
    if (count >= capacity) {
      capacity = count + 16;
      // The block grows by half again at least, so many creations copy the table a bounded number
      // of times.
      const size_t held = items != nullptr ? MemoryManager_GetSize(items) / sizeof(T*) : 0;
      if (static_cast<size_t>(capacity) > held) {
        const size_t grown = std::max(static_cast<size_t>(capacity), held + held / 2);
        items = static_cast<T**>(MEM_REALLOC(items, sizeof(T*) * grown));
      }
    }
    items[count] = nullptr;
    lowestFree = count + 1;
    return count++;
  }
  int32_t Add(T* structure) {
    const int32_t handle = NewIndex();
    items[handle] = structure;
    return handle;
  }
  // Empties the slot and hands its structure over; null for an invalid handle.
  T* Take(int32_t handle) {
    T* structure = Get(handle);
    if (structure != nullptr) {
      items[handle] = nullptr;
      if (handle < lowestFree) lowestFree = handle;
    }
    return structure;
  }
};

DsHandleTable<CDS_Stack>& DS_Stacks();
DsHandleTable<CDS_Queue>& DS_Queues();
DsHandleTable<CDS_List>& DS_Lists();
DsHandleTable<CDS_Map>& DS_Maps();
DsHandleTable<CDS_Priority>& DS_Priorities();
DsHandleTable<CDS_Grid>& DS_Grids();

// A handle valid for its kind; false for an unknown kind.
bool DS_Exists(int32_t handle, int32_t kind);
// Destroys the structure and frees its slot; false (nothing changed) for an invalid handle.
bool DS_Destroy(int32_t kind, int32_t handle);

// Reserve a slot for a structure the caller stores at once.
int32_t DsMap_NewIndex();
// New empty structures in fresh slots.
int32_t DsList_Create();
int32_t DsMap_Create(int32_t buckets = 4096);

// The tables as the debugger and the motion grid's copy read them.
CDS_Grid** DsGrid_GetTable(int32_t* count);

// A fresh serial for a new list or map.
uint64_t DS_NewSerial();
// The one way a nesting mark is set: puts `mark` (kDsMarkList or kDsMarkMap) on the stored value and,
// when the value is a real naming a live structure of that kind, makes `ownerSerial` its owner.
void DS_Mark(SValue* stored, uint32_t mark, uint64_t ownerSerial);
// When the value is marked and names a structure owned by `ownerSerial` that is not being cleared,
// empties that structure's slot and keeps it for DS_DestroyDetached.
void DS_DetachMarked(const SValue* value, uint64_t ownerSerial);
inline void DS_DetachOwned(const SValue* value, uint64_t ownerSerial) {
  // Nearly every value a list or map clears carries no mark: no call for those.
  if ((value->kind & kDsMarks) != 0) DS_DetachMarked(value, ownerSerial);
}
// Destroys what was detached, and what destroying it detaches in turn, without recursing; a call made
// while an outer one runs returns at once and leaves the work to it.
void DS_DestroyDetached();

// Every structure destroyed and every table freed (shut-down and state reset).
void DS_FreeAll();
