#include "runner/DS/DS_Slots.h"

#include <algorithm>

#include "runner/Memory/Memory_Manager.h"

namespace {

SValue* ReserveSlots(SValue* items, int64_t slots, bool clear) {
  const int64_t held = items != nullptr ? static_cast<int64_t>(MemoryManager_GetSize(items) / sizeof(SValue)) : 0;
  if (slots <= held) return items;
  const auto bytes = static_cast<size_t>(std::max(slots, held + held / 2)) * sizeof(SValue);
  return static_cast<SValue*>(clear ? MEM_REALLOC(items, bytes)
                                    : MemoryManager_ReallocUncleared(items, bytes, __FILE__, __LINE__));
}

}  // namespace

SValue* DS_Reserve(SValue* items, int64_t slots) { return ReserveSlots(items, slots, true); }
SValue* DS_ReserveUncleared(SValue* items, int64_t slots) { return ReserveSlots(items, slots, false); }

void DS_ReleaseSlots(SValue* items, int64_t from, int64_t to) {
  for (int64_t i = from; i < to; ++i) Value_Free(&items[i]);
}
