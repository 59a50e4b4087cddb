// The room's depth-ordered instance list, the step's deferred-change lists (object changes, depth
// changes, activations) and the event-pass counter. Events never reorder the list they walk: changes
// made during an event are queued here and applied between event groups.
#pragma once

#include <cstdint>
#include <map>

#include "runner/Memory/Memory_List.h"

class CInstance;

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
  // Unlinks an instance of this list.
  void Remove(CInstance* instance);
  // Forgets every instance (they are not freed).
  void Clear();
  bool Contains(const CInstance* instance) const;
  // Linked into a list, taken to be this one (an instance is in at most one room list); O(1).
  bool IsLinked(const CInstance* instance) const;

  CInstance* head = nullptr;
  CInstance* tail = nullptr;
  int32_t count = 0;

 private:
  void LinkAtTail(CInstance* instance);
  // Finds the insertion point without walking the list. It holds every member while all of them came
  // in through InsertByDepth (the list is then sorted by list_depth, equal depths in insertion order,
  // as the map keeps them); once the list was linked by hand or holds a NaN depth, the plain walk is
  // used until the list is empty again.
  bool IndexUsable() const { return m_indexed && static_cast<int32_t>(m_index.size()) == count; }
  std::multimap<float, CInstance*> m_index;
  bool m_indexed = true;
};

// The active list of the room being run; the rooms area sets it whenever a room becomes current (null
// while there is none). Applying object and depth changes reorders this list.
void Instance_SetActiveList(CInstanceList* list);
CInstanceList* Instance_ActiveList();

// The deferred-change lists are members of the area's state (Instance_State.h).

// Adds to the depth-change list.
void Instance_QueueDepthChange(CInstance* instance);
// Takes an instance out of a deferred list, keeping the order of the others (an instance that is
// about to be freed must not stay listed).
void Instance_ListRemove(List* list, CInstance* instance);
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
