#include "runner/Instance/Instance_List.h"

#include <cmath>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_State.h"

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

bool CInstanceList::IsLinked(const CInstance* instance) const { return instance->prev != nullptr || head == instance; }

// ---- Deferred changes --------------------------------------------------------------------------------

void Instance_SetActiveList(CInstanceList* list) { Instance_State().activeList = list; }
CInstanceList* Instance_ActiveList() { return Instance_State().activeList; }

void Instance_QueueDepthChange(CInstance* instance) { Instance_State().depthChanges.AddUnique(instance); }

void Instance_ListRemove(List* list, CInstance* instance) {
  int32_t kept = 0;
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->items[i] != instance) list->items[kept++] = list->items[i];
  }
  list->count = kept;
}

void Instance_ForgetPending(CInstance* instance) {
  SInstanceState& s = Instance_State();
  Instance_ListRemove(&s.pendingObjectChanges, instance);
  Instance_ListRemove(&s.depthChanges, instance);
  Instance_ListRemove(&s.pendingActivations, instance);
}

void Instance_ApplyObjectChanges() {
  SInstanceState& s = Instance_State();
  for (int32_t i = 0; i < s.pendingObjectChanges.count; ++i) {
    static_cast<CInstance*>(s.pendingObjectChanges[i])->ApplyObjectChange();
  }
  s.pendingObjectChanges.Clear();
}

void Instance_ApplyDepthChanges() {
  SInstanceState& s = Instance_State();
  CInstanceList* list = s.activeList;
  if (list != nullptr) {
    // Unlink all first so that each insertion sees the final neighbours, then insert in list order.
    int32_t moved = 0;
    for (int32_t i = 0; i < s.depthChanges.count; ++i) {
      auto* instance = static_cast<CInstance*>(s.depthChanges[i]);
      if (instance->deactivated != 0 || !list->IsLinked(instance)) continue;
      list->Remove(instance);
      s.depthChanges.items[moved++] = instance;
    }
    for (int32_t i = 0; i < moved; ++i) list->InsertByDepth(static_cast<CInstance*>(s.depthChanges[i]));
  }
  s.depthChanges.Clear();
}

void ChangeLists_Clear() {
  SInstanceState& s = Instance_State();
  s.pendingObjectChanges.Clear();
  s.depthChanges.Clear();
}

int64_t Instance_PassCounter() { return Instance_State().passCounter; }
int64_t Instance_NewPassStamp() { return Instance_State().passCounter++; }

bool Instance_EligibleForPass(const CInstance* instance, int64_t stamp) {
  return instance->IsLiveActive() && instance->creation_stamp <= stamp;
}
