#include "runner/DS/DS_Queue.h"

#include "runner/DS/DS_Slots.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

CDS_Queue::~CDS_Queue() {
  Clear();
  if (items != nullptr) MEM_FREE(items);
}

void CDS_Queue::Enqueue(const SValue* value) {
  if (end >= capacity) {
    capacity = end + 16;
    items = DS_Reserve(items, capacity);
  }
  DS_Store(&items[end], value);
  ++end;
}

SValue* CDS_Queue::Dequeue() {
  if (head == end) return nullptr;
  SValue* value = &items[head];
  ++head;
  // Moving the contents down copies them, so the slot handed back (below the new end) is untouched.
  if (head > 16 && head > end / 2) {
    const int32_t n = end - head;
    for (int32_t i = 0; i < n; ++i) DS_Store(&items[i], &items[head + i]);
    end = n;
    head = 0;
  }
  return value;
}

SValue* CDS_Queue::Head() { return head == end ? nullptr : &items[head]; }
SValue* CDS_Queue::Tail() { return head == end ? nullptr : &items[end - 1]; }

void CDS_Queue::Clear() {
  // Every slot becomes undefined, numbers too: the form written after the next enqueues shows the whole
  // storage, leftovers included.
  for (int32_t i = 0; i < capacity; ++i) Value_Free(&items[i]);
  end = 0;
  head = 0;
  capacity = 0;
}

void CDS_Queue::Copy(const CDS_Queue* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  items = DS_Reserve(items, source->capacity);
  for (int32_t i = 0; i < source->capacity; ++i) DS_Store(&items[i], &source->items[i]);
  end = source->end;
  head = source->head;
  capacity = source->capacity;
}
