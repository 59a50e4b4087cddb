#include "runner/DS/DS_Slots.h"

#include <algorithm>

#include "runner/Memory/Memory_Manager.h"

SValue* DS_Reserve(SValue* items, int64_t slots) {
  const int64_t held = items != nullptr ? static_cast<int64_t>(MemoryManager_GetSize(items) / sizeof(SValue)) : 0;
  if (slots <= held) return items;
  const int64_t grown = std::max(slots, held + held / 2);
  return static_cast<SValue*>(MEM_REALLOC(items, static_cast<size_t>(grown) * sizeof(SValue)));
}

void DS_ReleaseSlots(SValue* items, int64_t from, int64_t to) {
  for (int64_t i = from; i < to; ++i) Value_Free(&items[i]);
}
