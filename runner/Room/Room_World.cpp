#include "runner/Room/Room_World.h"

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_State.h"

namespace {

// Walkers take the next node before the visit: a visit may unlink the instance it is given.
void WalkObjectList(const SLinkedList<CInstance>& list, InstanceVisitor visit, void* user) {
  for (SLinkedListNode<CInstance>* node = list.first; node != nullptr;) {
    SLinkedListNode<CInstance>* next = node->next;
    if (!visit(node->item, user)) return;
    node = next;
  }
}

void WalkPending(const CInstanceQueue& queue, InstanceVisitor visit, void* user) {
  for (int32_t i = 0; i < queue.Slots(); ++i) {
    CInstance* instance = queue[i];
    if (instance != nullptr && !visit(instance, user)) return;
  }
}

}  // namespace

CInstance* RoomInstanceWorld::FindById(int32_t id) { return Instance_TableFind(id); }

void RoomInstanceWorld::ForEachInRoom(InstanceVisitor visit, void* user) {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  for (CInstance* instance = room->active.head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (!visit(instance, user)) return;
    instance = next;
  }
}

void RoomInstanceWorld::ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) {
  if (CObject* object = Object_Get(objectIndex)) WalkObjectList(object->instances, visit, user);
}

void RoomInstanceWorld::ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) {
  if (CObject* object = Object_Get(objectIndex)) WalkObjectList(object->familyInstances, visit, user);
}

void RoomInstanceWorld::ForEachPendingObjectChange(InstanceVisitor visit, void* user) {
  WalkPending(Instance_State().pendingObjectChanges, visit, user);
}

void RoomInstanceWorld::ForEachPendingActivation(InstanceVisitor visit, void* user) {
  WalkPending(Instance_State().pendingActivations, visit, user);
}

IInstanceWorld& RoomWorld() { return Room_State().roomWorld; }

void RoomWorld_Install(bool on) {
  SRoomState& s = Room_State();
  if (on == s.worldInstalled) return;
  if (on) {
    s.previousWorld = Instance_SetWorld(&s.roomWorld);
  } else {
    Instance_SetWorld(s.previousWorld);
    s.previousWorld = nullptr;
  }
  s.worldInstalled = on;
}
