#include "runner/DS/DS_Priority.h"

#include "runner/DS/DS_Slots.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/MemoryManager.h"

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const SValue* value, const SValue* priority) {
  if (count >= valueCapacity) {
    valueCapacity = priorityCapacity = count + 16;
    values = DS_Reserve(values, valueCapacity);
    priorities = DS_Reserve(priorities, priorityCapacity);
  }
  DS_Store(&values[count], value);
  DS_Store(&priorities[count], priority);
  ++count;
}

int32_t CDS_Priority::IndexOf(const SValue* value) const {
  for (int32_t i = 0; i < count; ++i) {
    if (DS_CompareValues(&values[i], value) == 0) return i;
  }
  return -1;
}

void CDS_Priority::ChangePriority(const SValue* value, const SValue* priority) {
  const int32_t i = IndexOf(value);
  if (i >= 0) DS_Store(&priorities[i], priority);
}

SValue* CDS_Priority::FindPriority(const SValue* value) {
  const int32_t i = IndexOf(value);
  return i >= 0 ? &priorities[i] : nullptr;
}

// The first pair whose priority no later one beats: sign -1 for the lowest, +1 for the highest.
int32_t CDS_Priority::Extreme(int sign) const {
  if (count == 0) return -1;
  int32_t best = 0;
  for (int32_t i = 1; i < count; ++i) {
    if (DS_CompareValues(&priorities[i], &priorities[best]) * sign > 0) best = i;
  }
  return best;
}

SValue* CDS_Priority::FindMin() {
  const int32_t i = Extreme(-1);
  return i >= 0 ? &values[i] : nullptr;
}

SValue* CDS_Priority::FindMax() {
  const int32_t i = Extreme(1);
  return i >= 0 ? &values[i] : nullptr;
}

void CDS_Priority::RemoveAt(int32_t i) {
  Value_Free(&values[i]);
  Value_Free(&priorities[i]);
  const int32_t last = count - 1;
  if (i != last) {
    // A raw move: the last slot is left owning nothing.
    values[i] = values[last];
    priorities[i] = priorities[last];
    values[last] = Value_Undefined();
    priorities[last] = Value_Undefined();
  }
  count = last;
}

void CDS_Priority::DeleteExtreme(int sign, SValue* out) {
  const int32_t i = Extreme(sign);
  if (i < 0) {
    Value_SetReal(out, 0.0);
    return;
  }
  DS_Store(out, &values[i]);
  RemoveAt(i);
}

void CDS_Priority::DeleteMin(SValue* out) { DeleteExtreme(-1, out); }
void CDS_Priority::DeleteMax(SValue* out) { DeleteExtreme(1, out); }

void CDS_Priority::DeleteValue(const SValue* value) {
  const int32_t i = IndexOf(value);
  if (i >= 0) RemoveAt(i);
}

void CDS_Priority::Clear() {
  DS_ReleaseSlots(values, 0, valueCapacity);
  DS_ReleaseSlots(priorities, 0, priorityCapacity);
  if (values != nullptr) MEM_FREE(values);
  if (priorities != nullptr) MEM_FREE(priorities);
  values = priorities = nullptr;
  count = valueCapacity = priorityCapacity = 0;
}

void CDS_Priority::Copy(const CDS_Priority* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  values = DS_Reserve(values, source->valueCapacity);
  priorities = DS_Reserve(priorities, source->priorityCapacity);
  for (int32_t i = 0; i < source->valueCapacity; ++i) DS_Store(&values[i], &source->values[i]);
  for (int32_t i = 0; i < source->priorityCapacity; ++i) DS_Store(&priorities[i], &source->priorities[i]);
  count = source->count;
  valueCapacity = source->valueCapacity;
  priorityCapacity = source->priorityCapacity;
}
