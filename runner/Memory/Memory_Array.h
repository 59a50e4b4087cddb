// The runner's growable arrays: a count and an item block from the memory manager. They differ only
// in what setting the length to 0 does to the elements. Storage never shrinks (the manager keeps a
// block that is already large enough), so every growth zeroes the slots it brings back into use:
// a shrink followed by a growth must not resurrect old records or pointers.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "runner/Memory/Memory_Manager.h"

namespace array_detail {

struct KeepElements {
  template <typename Item>
  static void Elements(Item*, int32_t) {}
};

struct DeleteObjects {
  template <typename T>
  static void Elements(T** items, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      delete items[i];
      items[i] = nullptr;
    }
  }
};

// Literals and foreign blocks in the table are not ours to free.
struct FreeManagedBlocks {
  static void Elements(void** items, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      if (items[i] != nullptr && MemoryManager_IsManaged(items[i])) MemoryManager_Free(items[i]);
      items[i] = nullptr;
    }
  }
};

// The shared shape. `Release` is what length 0 does to the elements before the storage goes; the
// destructor does the same, so an array owns exactly what its kind says it owns.
template <typename Item, typename Release>
struct Array {
  int32_t count = 0;
  Item* items = nullptr;

  Array() = default;
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  Array(Array&& other) noexcept : count(std::exchange(other.count, 0)), items(std::exchange(other.items, nullptr)) {}
  Array& operator=(Array&& other) noexcept {
    if (this != &other) {
      SetLength(0);
      count = std::exchange(other.count, 0);
      items = std::exchange(other.items, nullptr);
    }
    return *this;
  }
  ~Array() { SetLength(0); }

  // Negative lengths count as 0.
  void SetLength(int32_t n) {
    if (n <= 0) {
      Release::Elements(items, count);
      MemoryManager_Free(items);
      items = nullptr;
      count = 0;
      return;
    }
    const size_t bytes = static_cast<size_t>(n) * sizeof(Item);
    items = static_cast<Item*>(MemoryManager_Realloc(items, bytes, __FILE__, __LINE__));
    if (n > count) std::memset(static_cast<void*>(items + count), 0, (n - count) * sizeof(Item));
    count = n;
  }
  int32_t Length() const { return count; }
  Item& operator[](int32_t i) { return items[i]; }
  const Item& operator[](int32_t i) const { return items[i]; }
};

}  // namespace array_detail

// Plain records, copied bytewise and zeroed on growth.
template <typename T>
struct cARRAY_STRUCTURE : array_detail::Array<T, array_detail::KeepElements> {
  static_assert(std::is_trivially_copyable_v<T>, "records are moved by the memory manager bytewise");
};

// Owned objects: length 0 deletes every element still present. Shrinking to a non-zero length
// leaves the dropped elements to the caller.
template <typename T>
struct cARRAY_CLASS : array_detail::Array<T*, array_detail::DeleteObjects> {};

// Borrowed objects: length 0 frees only the pointer storage.
template <typename T>
struct cARRAY_CLASS_NO_DELETE : array_detail::Array<T*, array_detail::KeepElements> {};

// Memory-manager blocks (texts, mostly): length 0 frees every element the manager knows as its own.
struct cARRAY_MEMORY : array_detail::Array<void*, array_detail::FreeManagedBlocks> {};
