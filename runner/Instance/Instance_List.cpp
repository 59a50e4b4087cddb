#include "runner/Instance/Instance_List.h"

#include <cmath>

#include "runner/Instance/Instance.h"

void CInstanceList::InsertByDepth(CInstance* instance) {
  if (count == 0) {
    m_index.clear();
    m_indexed = true;
  }
  if (m_indexed && (!IndexUsable() || std::isnan(instance->depth))) {
    m_index.clear();
    m_indexed = false;
  }
  CInstance* after;
  if (m_indexed) {
    // Before the first instance deeper than this one: the same place the walk from the head finds.
    auto at = m_index.insert(m_index.upper_bound(instance->depth), {instance->depth, instance});
    ++at;
    after = at != m_index.end() ? at->second : nullptr;
  } else {
    after = head;
    while (after != nullptr && !(after->list_depth > instance->depth)) after = after->next;
  }
  instance->list_depth = instance->depth;
  if (after == nullptr) {
    LinkAtTail(instance);
  } else {
    instance->next = after;
    instance->prev = after->prev;
    if (after->prev != nullptr) {
      after->prev->next = instance;
    } else {
      head = instance;
    }
    after->prev = instance;
  }
  ++count;
}

void CInstanceList::Remove(CInstance* instance) {
  if (!IsLinked(instance)) return;  // unlinking a stranger would corrupt this list
  if (m_indexed) {
    bool found = false;
    auto range = m_index.equal_range(instance->list_depth);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == instance) {
        m_index.erase(it);
        found = true;
        break;
      }
    }
    if (!found) {
      m_index.clear();
      m_indexed = false;
    }
  }
  if (instance->prev != nullptr) {
    instance->prev->next = instance->next;
  } else {
    head = instance->next;
  }
  if (instance->next != nullptr) {
    instance->next->prev = instance->prev;
  } else {
    tail = instance->prev;
  }
  instance->next = nullptr;
  instance->prev = nullptr;
  --count;
}

void CInstanceList::Append(CInstance* instance) {
  // Appending ignores depth, so the depth index no longer describes the list.
  m_index.clear();
  m_indexed = false;
  LinkAtTail(instance);
  ++count;
}

void CInstanceList::LinkAtTail(CInstance* instance) {
  instance->next = nullptr;
  instance->prev = tail;
  if (tail != nullptr) {
    tail->next = instance;
  } else {
    head = instance;
  }
  tail = instance;
}

void CInstanceList::Clear() {
  for (CInstance* i = head; i != nullptr;) {
    CInstance* next = i->next;
    i->next = i->prev = nullptr;
    i = next;
  }
  head = tail = nullptr;
  count = 0;
  m_index.clear();
  m_indexed = true;
}

bool CInstanceList::Contains(const CInstance* instance) const {
  for (const CInstance* i = head; i != nullptr; i = i->next) {
    if (i == instance) return true;
  }
  return false;
}

bool CInstanceList::IsLinked(const CInstance* instance) const {
  return instance->prev != nullptr || head == instance;
}

// ---- Deferred changes --------------------------------------------------------------------------------

List PendingObjectChanges(32);
List DepthChanges(32);
List PendingActivations(32);

namespace {
CInstanceList* g_activeList = nullptr;
int64_t g_passCounter = 0;
}  // namespace

void Instance_SetActiveList(CInstanceList* list) { g_activeList = list; }
CInstanceList* Instance_ActiveList() { return g_activeList; }

void Instance_QueueDepthChange(CInstance* instance) { DepthChanges.AddUnique(instance); }

void Instance_ListRemove(List* list, CInstance* instance) {
  int32_t kept = 0;
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->items[i] != instance) list->items[kept++] = list->items[i];
  }
  list->count = kept;
}

void Instance_ForgetPending(CInstance* instance) {
  Instance_ListRemove(&PendingObjectChanges, instance);
  Instance_ListRemove(&DepthChanges, instance);
  Instance_ListRemove(&PendingActivations, instance);
}

void Instance_ApplyObjectChanges() {
  for (int32_t i = 0; i < PendingObjectChanges.count; ++i) {
    static_cast<CInstance*>(PendingObjectChanges[i])->ApplyObjectChange();
  }
  PendingObjectChanges.Clear();
}

void Instance_ApplyDepthChanges() {
  CInstanceList* list = g_activeList;
  if (list != nullptr) {
    // Unlink all first so that each insertion sees the final neighbours, then insert in list order.
    int32_t moved = 0;
    for (int32_t i = 0; i < DepthChanges.count; ++i) {
      auto* instance = static_cast<CInstance*>(DepthChanges[i]);
      if (instance->deactivated != 0 || !list->IsLinked(instance)) continue;
      list->Remove(instance);
      DepthChanges.items[moved++] = instance;
    }
    for (int32_t i = 0; i < moved; ++i) list->InsertByDepth(static_cast<CInstance*>(DepthChanges[i]));
  }
  DepthChanges.Clear();
}

void ChangeLists_Clear() {
  PendingObjectChanges.Clear();
  DepthChanges.Clear();
}

int64_t Instance_PassCounter() { return g_passCounter; }
int64_t Instance_NewPassStamp() { return g_passCounter++; }

bool Instance_EligibleForPass(const CInstance* instance, int64_t stamp) {
  return instance->IsLiveActive() && instance->creation_stamp <= stamp;
}
