#include "runner/DS/DS_Slots.h"

#include <algorithm>

#include "runner/DS/DS_Value.h"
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
  // A plain number owns nothing: its slot is left as it is (a slot past a structure's count is written
  // before it is read, and a store over a plain number releases nothing).
  for (int64_t i = from; i < to; ++i) {
    if (!DS_IsBareKind(CodeValue_Kind(&items[i]))) Value_Free(&items[i]);
  }
}
