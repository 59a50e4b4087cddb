#include "runner/Room/Room_Activation.h"

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"

namespace {

// Walks the room's active list, then its deactivated one (an instance flagged in this step is still in
// the list it came from).
template <typename F>
void ForEachRoomInstance(F&& f) {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  for (CInstanceList* list : {&room->active, &room->deactivated}) {
    for (CInstance* q = list->head; q != nullptr;) {
      CInstance* next = q->next;  // flags change, links do not
      f(q);
      q = next;
    }
  }
}

bool IsDeactivatedOnly(const CInstance* q) { return q->marked_for_removal == 0 && q->deactivated != 0; }

bool ActivationMatches(const CInstance* q, int32_t objectIndex) {
  return q->object_index == objectIndex || (q->object != nullptr && q->object->IsChildOf(objectIndex));
}

bool HasShape(const CInstance* q) {
  SInstanceSpriteInfo info;
  return Instance_GetSpriteInfo(q->sprite_index, &info) || Instance_GetSpriteInfo(q->mask_index, &info);
}

bool Outside(CInstance* q, double left, double top, double right, double bottom) {
  if (HasShape(q)) {
    q->UpdateBoundingBox();
    return left > q->bbox_right || q->bbox_left > right || top > q->bbox_bottom || q->bbox_top > bottom;
  }
  return left > q->x || q->x > right || top > q->y || q->y > bottom;
}

}  // namespace

bool Instance_Exists(const CInstance* self, const CInstance* other, int32_t designator) {
  if (designator == DESIGNATOR_ALL) {
    bool found = false;
    Instance_ForEachInRoom([&](CInstance* q) { return !(found = q->IsLiveActive()); });
    return found;
  }
  if (designator == DESIGNATOR_SELF) return self != nullptr && self->IsLiveActive();
  if (designator == DESIGNATOR_OTHER) return other != nullptr && other->IsLiveActive();
  if (designator < 0) return false;
  if (designator >= COLLISION_FIRST_ID) {
    const CInstance* q = Instance_World().FindById(designator);
    return q != nullptr && q->IsLiveActive();
  }
  if (!Object_Exists(designator)) return false;
  bool found = false;
  Instance_ForEachOfFamily(designator, [&](CInstance* q) { return !(found = q->IsLiveActive()); });
  if (found) return true;
  // Activated during this step: not back in its object's lists yet.
  Instance_ForEachPendingActivation(
      [&](CInstance* q) { return !(found = q->object_index == designator && q->IsLiveActive()); });
  return found;
}

int32_t Room_InstanceCount(const CInstance* self, const CInstance* other, int32_t designator) {
  if (designator == DESIGNATOR_SELF) return self != nullptr && self->IsLiveActive() ? 1 : 0;
  if (designator == DESIGNATOR_OTHER) return other != nullptr && other->IsLiveActive() ? 1 : 0;
  return Command_InstanceNumber(designator);
}

CInstance* Room_InstanceFind(int32_t designator, int32_t n) {
  if (designator >= COLLISION_FIRST_ID) {
    CInstance* q = Instance_World().FindById(designator);
    return n == 0 && q != nullptr && q->IsLiveActive() ? q : nullptr;
  }
  CInstance* found = nullptr;
  int32_t count = 0;
  auto nth = [&](CInstance* q) {
    if (!q->IsLiveActive()) return true;
    if (count++ == n) found = q;
    return found == nullptr;
  };
  if (designator == DESIGNATOR_ALL) {
    Instance_ForEachInRoom(nth);
  } else if (designator >= 0 && Object_Exists(designator)) {
    Instance_ForEachOfFamily(designator, nth);
  }
  return found;
}

void RoomInstance_Deactivate(CInstance* instance) {
  Instance_State().pendingActivations.AddUnique(instance);
  instance->deactivated = 1;
}

void RoomInstance_Activate(CInstance* instance) {
  Instance_State().pendingActivations.AddUnique(instance);
  instance->deactivated = 0;
}

void Room_DeactivateAll(CInstance* self, bool notMe) {
  ForEachRoomInstance([](CInstance* q) {
    if (q->IsLiveActive()) RoomInstance_Deactivate(q);
  });
  if (notMe && self != nullptr && self->IsLive()) RoomInstance_Activate(self);
}

void Room_DeactivateObject(CInstance* self, CInstance* other, int32_t designator) {
  if (designator == DESIGNATOR_SELF || designator == DESIGNATOR_OTHER) {
    // Listed even when already deactivated or destroyed: the pass leaves a destroyed one in the
    // active list, where the removal pass finds it.
    CInstance* q = designator == DESIGNATOR_SELF ? self : other;
    if (q != nullptr) RoomInstance_Deactivate(q);
    return;
  }
  if (designator == DESIGNATOR_ALL) {
    Room_DeactivateAll(self, false);
    return;
  }
  if (designator >= COLLISION_FIRST_ID) {
    CInstance* q = Instance_World().FindById(designator);
    if (q != nullptr && q->IsLiveActive()) RoomInstance_Deactivate(q);
    return;
  }
  if (designator < 0 || !Object_Exists(designator)) return;
  ForEachRoomInstance([&](CInstance* q) {
    if (q->IsLiveActive() && ActivationMatches(q, designator)) RoomInstance_Deactivate(q);
  });
}

void Room_DeactivateRegion(CInstance* self, double left, double top, double width, double height, bool inside,
                           bool notMe) {
  const double right = left + width, bottom = top + height;
  bool selfDeactivated = false;
  ForEachRoomInstance([&](CInstance* q) {
    if (!q->IsLiveActive()) return;
    if (Outside(q, left, top, right, bottom) != inside) {
      RoomInstance_Deactivate(q);
      selfDeactivated = selfDeactivated || q == self;
    }
  });
  if (notMe && self != nullptr && self->IsLive() && selfDeactivated) RoomInstance_Activate(self);
}

void Room_ActivateAll() {
  ForEachRoomInstance([](CInstance* q) {
    if (IsDeactivatedOnly(q)) RoomInstance_Activate(q);
  });
}

void Room_ActivateObject(CInstance* self, CInstance* other, int32_t designator) {
  if (designator == DESIGNATOR_SELF || designator == DESIGNATOR_OTHER) {
    CInstance* q = designator == DESIGNATOR_SELF ? self : other;
    if (q != nullptr && q->IsLive()) RoomInstance_Activate(q);
    return;
  }
  if (designator == DESIGNATOR_ALL) {
    Room_ActivateAll();
    return;
  }
  if (designator >= COLLISION_FIRST_ID) {
    CInstance* q = Instance_World().FindById(designator);
    if (q != nullptr && IsDeactivatedOnly(q)) RoomInstance_Activate(q);
    return;
  }
  if (designator < 0) return;
  ForEachRoomInstance([&](CInstance* q) {
    if (IsDeactivatedOnly(q) && ActivationMatches(q, designator)) RoomInstance_Activate(q);
  });
}

void Room_ActivateRegion(double left, double top, double width, double height, bool inside) {
  const double right = left + width, bottom = top + height;
  ForEachRoomInstance([&](CInstance* q) {
    if (IsDeactivatedOnly(q) && Outside(q, left, top, right, bottom) != inside) RoomInstance_Activate(q);
  });
}
