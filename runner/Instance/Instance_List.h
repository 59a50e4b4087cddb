// The room's depth-ordered instance list, the step's deferred-change lists (object changes, depth
// changes, activations) and the event-pass counter. Events never reorder the list they walk: changes
// made during an event are queued here and applied between event groups.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "runner/Instance/Instance.h"

// A doubly linked list through the instances' own next/prev fields, in ascending `list_depth`.
class CInstanceList {
 public:
  CInstanceList() = default;
  CInstanceList(const CInstanceList&) = delete;
  CInstanceList& operator=(const CInstanceList&) = delete;

  // Before the first instance deeper than this one, so equal depths keep their insertion order;
  // `list_depth` takes the instance's depth.
  void InsertByDepth(CInstance* instance);
  // At the end, whatever its depth (lists rebuilt in a saved order).
  void Append(CInstance* instance);
  // Unlinks an instance of this list; nothing for one that is not in it.
  void Remove(CInstance* instance);
  // Forgets every instance (they are not freed).
  void Clear();
  // Linked into this list by its operations.
  bool Contains(const CInstance* instance) const { return instance->room_list == this; }

  CInstance* head = nullptr;
  CInstance* tail = nullptr;
  int32_t count = 0;

 private:
  // The instances of one depth: adjacent in the list, first and last of them.
  struct DepthRun {
    CInstance* first;
    CInstance* last;
  };

  // Before `after`, or at the tail when it is null.
  void LinkBefore(CInstance* instance, CInstance* after);
  // Finds the insertion point and unlinks in time logarithmic in the number of depths, without
  // walking the list. The runs describe the list while every member came in through InsertByDepth
  // (it is then sorted by list_depth, equal depths adjacent); once the list was appended to, linked by
  // hand or given a NaN depth, the plain walk is used until the list is empty again.
  bool IndexUsable() const { return m_indexed && m_indexedCount == count; }
  void DropIndex();
  std::map<float, DepthRun> m_runs;
  int32_t m_indexedCount = 0;
  bool m_indexed = true;
};

// An ordered set of instances waiting for a deferred change (object changes, depth changes,
// activations): each instance at most once, in the order it was first added. An instance keeps the slot
// it holds in each queue, so adding, the membership test and taking out cost the same however long
// the queue is; a taken-out instance leaves an empty slot, which walkers skip, until the queue is
// emptied.
class CInstanceQueue {
 public:
  explicit CInstanceQueue(int32_t which) : m_which(which) {}
  CInstanceQueue(const CInstanceQueue&) = delete;
  CInstanceQueue& operator=(const CInstanceQueue&) = delete;

  void AddUnique(CInstance* instance);
  bool Holds(const CInstance* instance) const;
  // Nothing for an instance that is not queued.
  void Remove(CInstance* instance);
  void Clear();

  // The instances queued.
  int32_t Count() const { return m_live; }
  // The slots, empty ones included; a slot's instance, null when it was taken out.
  int32_t Slots() const { return static_cast<int32_t>(m_slots.size()); }
  CInstance* operator[](int32_t slot) const { return m_slots[static_cast<size_t>(slot)]; }
  // Keeps, in order, the instances `keep` says yes to (it sees every queued instance once).
  template <typename F>
  void KeepIf(F&& keep) {
    size_t kept = 0;
    for (CInstance* instance : m_slots) {
      if (instance == nullptr || !keep(instance)) continue;
      SlotOf(instance) = static_cast<int32_t>(kept);
      m_slots[kept++] = instance;
    }
    m_slots.resize(kept);
    m_live = static_cast<int32_t>(kept);
  }

 private:
  int32_t& SlotOf(const CInstance* instance) const;

  std::vector<CInstance*> m_slots;
  int32_t m_live = 0;
  int32_t m_which;  // which of the instance's queue slots is this queue's
};

// The active list of the room being run; the rooms area sets it whenever a room becomes current (null
// while there is none). Applying object and depth changes reorders this list.
void Instance_SetActiveList(CInstanceList* list);
CInstanceList* Instance_ActiveList();

// The deferred-change lists are members of the area's state (Instance_State.h).

// Adds to the depth-change list.
void Instance_QueueDepthChange(CInstance* instance);
// Takes an instance out of every deferred list.
void Instance_ForgetPending(CInstance* instance);
// Applies the object changes in list order (ApplyObjectChange), then empties the list.
void Instance_ApplyObjectChanges();
// Unlinks every listed active instance from the active list, then inserts each again by depth; empties
// the list.
void Instance_ApplyDepthChanges();

// The event-pass counter. A pass takes the counter's value as its number and increments it; an
// instance made during the pass carries a stamp greater than that number and is skipped.
int64_t Instance_PassCounter();
int64_t Instance_NewPassStamp();
// Empties the object-change and depth-change lists (module start-up).
void ChangeLists_Clear();
// An instance takes part in the pass numbered `stamp`: live, active and made before the pass.
bool Instance_EligibleForPass(const CInstance* instance, int64_t stamp);
