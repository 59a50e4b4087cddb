#include "runner/Instance/Instance_List.h"

#include <cmath>
#include <iterator>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_State.h"

void CInstanceList::InsertByDepth(CInstance* instance) {
  if (count == 0) {
    m_runs.clear();
    m_indexedCount = 0;
    m_indexed = true;
  }
  if (m_indexed && (!IndexUsable() || std::isnan(instance->depth))) DropIndex();
  const float depth = instance->depth;
  instance->list_depth = depth;
  if (m_indexed) {
    // After the last of its depth, else before the first deeper one: where the walk from the head stops.
    auto [run, made] = m_runs.try_emplace(depth, DepthRun{instance, instance});
    if (!made) {
      CInstance* last = run->second.last;
      run->second.last = instance;
      LinkBefore(instance, last->next);
    } else {
      const auto deeper = std::next(run);
      LinkBefore(instance, deeper != m_runs.end() ? deeper->second.first : nullptr);
    }
    ++m_indexedCount;
    return;
  }
  CInstance* after = head;
  while (after != nullptr && !(after->list_depth > depth)) after = after->next;
  LinkBefore(instance, after);
}

void CInstanceList::Remove(CInstance* instance) {
  if (!Contains(instance)) return;  // unlinking a stranger would corrupt this list
  if (m_indexed) {
    const auto run = m_runs.find(instance->list_depth);
    if (run == m_runs.end()) {
      DropIndex();
    } else {
      DepthRun& r = run->second;
      if (r.first == instance && r.last == instance) {
        m_runs.erase(run);
      } else if (r.first == instance) {
        r.first = instance->next;
      } else if (r.last == instance) {
        r.last = instance->prev;
      }
      --m_indexedCount;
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
  instance->room_list = nullptr;
  --count;
}

void CInstanceList::Append(CInstance* instance) {
  // Appending ignores depth, so the runs no longer describe the list.
  DropIndex();
  LinkBefore(instance, nullptr);
}

void CInstanceList::DropIndex() {
  m_runs.clear();
  m_indexedCount = 0;
  m_indexed = false;
}

void CInstanceList::LinkBefore(CInstance* instance, CInstance* after) {
  instance->next = after;
  instance->prev = after != nullptr ? after->prev : tail;
  if (instance->prev != nullptr) {
    instance->prev->next = instance;
  } else {
    head = instance;
  }
  if (after != nullptr) {
    after->prev = instance;
  } else {
    tail = instance;
  }
  instance->room_list = this;
  ++count;
}

void CInstanceList::Clear() {
  for (CInstance* i = head; i != nullptr;) {
    CInstance* next = i->next;
    i->next = i->prev = nullptr;
    i->room_list = nullptr;
    i = next;
  }
  head = tail = nullptr;
  count = 0;
  m_runs.clear();
  m_indexedCount = 0;
  m_indexed = true;
}

// ---- Deferred-change queues ----------------------------------------------------------------------------

int32_t& CInstanceQueue::SlotOf(const CInstance* instance) const {
  return const_cast<CInstance*>(instance)->queue_slots[m_which];
}

bool CInstanceQueue::Holds(const CInstance* instance) const {
  // A slot number left from an earlier filling names another instance, or none, so it never misleads.
  const auto slot = static_cast<size_t>(static_cast<uint32_t>(SlotOf(instance)));
  return slot < m_slots.size() && m_slots[slot] == instance;
}

void CInstanceQueue::AddUnique(CInstance* instance) {
  if (Holds(instance)) return;
  SlotOf(instance) = static_cast<int32_t>(m_slots.size());
  m_slots.push_back(instance);
  ++m_live;
}

void CInstanceQueue::Remove(CInstance* instance) {
  if (!Holds(instance)) return;
  m_slots[static_cast<size_t>(SlotOf(instance))] = nullptr;
  if (--m_live == 0) m_slots.clear();
}

void CInstanceQueue::Clear() {
  m_slots.clear();
  m_live = 0;
}

// ---- Deferred changes --------------------------------------------------------------------------------

void Instance_SetActiveList(CInstanceList* list) { Instance_State().activeList = list; }
CInstanceList* Instance_ActiveList() { return Instance_State().activeList; }

void Instance_QueueDepthChange(CInstance* instance) { Instance_State().depthChanges.AddUnique(instance); }

void Instance_ForgetPending(CInstance* instance) {
  SInstanceState& s = Instance_State();
  s.pendingObjectChanges.Remove(instance);
  s.depthChanges.Remove(instance);
  s.pendingActivations.Remove(instance);
}

void Instance_ApplyObjectChanges() {
  CInstanceQueue& changes = Instance_State().pendingObjectChanges;
  for (int32_t i = 0; i < changes.Slots(); ++i) {
    if (CInstance* instance = changes[i]) instance->ApplyObjectChange();
  }
  changes.Clear();
}

void Instance_ApplyDepthChanges() {
  SInstanceState& s = Instance_State();
  CInstanceList* list = s.activeList;
  if (list != nullptr) {
    // Unlink all first so that each insertion sees the final neighbours, then insert in list order.
    s.depthChanges.KeepIf([list](CInstance* instance) {
      if (instance->deactivated != 0 || !list->Contains(instance)) return false;
      list->Remove(instance);
      return true;
    });
    for (int32_t i = 0; i < s.depthChanges.Slots(); ++i) list->InsertByDepth(s.depthChanges[i]);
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
