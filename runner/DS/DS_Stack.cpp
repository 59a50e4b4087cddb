#include "runner/DS/DS_Stack.h"

#include "runner/DS/DS_Slots.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

CDS_Stack::~CDS_Stack() {
  Clear();
  if (items != nullptr) MEM_FREE(items);
}

void CDS_Stack::Push(const SValue* value) {
  if (count >= capacity) {
    capacity = count + 16;
    items = DS_Reserve(items, capacity);
  }
  DS_Store(&items[count], value);
  ++count;
}

SValue* CDS_Stack::Pop() {
  if (count == 0) return nullptr;
  return &items[--count];
}

SValue* CDS_Stack::Top() { return count == 0 ? nullptr : &items[count - 1]; }

void CDS_Stack::Clear() {
  DS_ReleaseSlots(items, 0, capacity);
  count = 0;
  capacity = 0;
}

void CDS_Stack::Copy(const CDS_Stack* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  items = DS_Reserve(items, source->capacity);
  for (int32_t i = 0; i < source->capacity; ++i) DS_Store(&items[i], &source->items[i]);
  count = source->count;
  capacity = source->capacity;
}
