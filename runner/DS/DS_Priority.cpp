#include "runner/DS/DS_Priority.h"

#include "runner/DS/DS_Slots.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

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
  UpdateOrder(count - 1);
}

int32_t CDS_Priority::IndexOf(const SValue* value) const {
  if (value->kind == VALUE_REAL) return DS_FindReal(values, count, value->val);
  for (int32_t i = 0; i < count; ++i) {
    if (DS_CompareValues(&values[i], value) == 0) return i;
  }
  return -1;
}

void CDS_Priority::ChangePriority(const SValue* value, const SValue* priority) {
  const int32_t i = IndexOf(value);
  if (i < 0) return;
  DS_Store(&priorities[i], priority);
  UpdateOrder(i);
}

SValue* CDS_Priority::FindPriority(const SValue* value) {
  const int32_t i = IndexOf(value);
  return i >= 0 ? &priorities[i] : nullptr;
}

// The right position wins only when its priority beats the left one's: over a whole range that is the
// first pair no later one beats, as a scan from the front finds it.
int32_t CDS_Priority::Winner(int32_t left, int32_t right, int sign) const {
  if (left < 0) return right;
  if (right < 0) return left;
  return DS_CompareValues(&priorities[right], &priorities[left]) * sign > 0 ? right : left;
}

void CDS_Priority::BuildOrder() {
  m_leaves = 1;
  while (m_leaves < count) m_leaves *= 2;
  m_lowest.assign(2 * static_cast<size_t>(m_leaves), -1);
  m_highest.assign(2 * static_cast<size_t>(m_leaves), -1);
  for (int32_t i = 0; i < count; ++i) m_lowest[m_leaves + i] = m_highest[m_leaves + i] = i;
  for (int32_t k = m_leaves - 1; k >= 1; --k) {
    m_lowest[k] = Winner(m_lowest[2 * k], m_lowest[2 * k + 1], -1);
    m_highest[k] = Winner(m_highest[2 * k], m_highest[2 * k + 1], 1);
  }
  m_orderPrecision = DS_GetPrecision();
  m_ordered = true;
}

void CDS_Priority::UpdateOrder(int32_t position) {
  if (!m_ordered) return;
  if (position >= m_leaves) {
    m_ordered = false;  // made again, larger, on the next query
    return;
  }
  int32_t k = m_leaves + position;
  m_lowest[k] = m_highest[k] = position < count ? position : -1;
  for (k /= 2; k >= 1; k /= 2) {
    m_lowest[k] = Winner(m_lowest[2 * k], m_lowest[2 * k + 1], -1);
    m_highest[k] = Winner(m_highest[2 * k], m_highest[2 * k + 1], 1);
  }
}

int32_t CDS_Priority::Extreme(int sign) {
  if (count == 0) return -1;
  if (!m_ordered || m_orderPrecision != DS_GetPrecision()) BuildOrder();
  return sign < 0 ? m_lowest[1] : m_highest[1];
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
    values[last] = CodeValue_Undefined();
    priorities[last] = CodeValue_Undefined();
  }
  count = last;
  UpdateOrder(i);
  UpdateOrder(last);
}

void CDS_Priority::DeleteExtreme(int sign, SValue* out) {
  const int32_t i = Extreme(sign);
  if (i < 0) {
    CodeValue_SetReal(out, 0.0);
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
  m_ordered = false;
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
