// A growable array of borrowed pointers, used for the per-step sets of instances (object changes,
// depth changes, activations): add-unique keeps each instance once, emptying only resets the count.
#pragma once

#include <cstdint>

#include "runner/Memory/Memory_Manager.h"

struct List {
  void** items = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;

  // A capacity below 1 would never double, so it is raised to 1.
  explicit List(int32_t initialCapacity = 32) : capacity(initialCapacity < 1 ? 1 : initialCapacity) {
    items = static_cast<void**>(MEM_ALLOC(sizeof(void*) * static_cast<size_t>(capacity)));
  }
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List() { MemoryManager_Free(items); }

  // The position of `item`: where it already is, else where it was appended. A full list doubles
  // before the search, whether or not the item turns out to be present.
  int32_t AddUnique(void* item) {
    if (count >= capacity) {
      capacity *= 2;
      items = static_cast<void**>(MEM_REALLOC(items, sizeof(void*) * static_cast<size_t>(capacity)));
    }
    for (int32_t i = 0; i < count; ++i) {
      if (items[i] == item) return i;
    }
    items[count] = item;
    return count++;
  }

  void Clear() { count = 0; }
  int32_t Count() const { return count; }
  void* operator[](int32_t i) const { return items[i]; }
};
