#include "runner/Room/Room_World.h"

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"

namespace {

// Walkers take the next node before the visit: a visit may unlink the instance it is given.
void WalkObjectList(const SLinkedList<CInstance>& list, InstanceVisitor visit, void* user) {
  for (SLinkedListNode<CInstance>* node = list.first; node != nullptr;) {
    SLinkedListNode<CInstance>* next = node->next;
    if (!visit(node->item, user)) return;
    node = next;
  }
}

void WalkPending(const List& list, InstanceVisitor visit, void* user) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (!visit(static_cast<CInstance*>(list[i]), user)) return;
  }
}

class RoomInstanceWorld final : public IInstanceWorld {
 public:
  CInstance* FindById(int32_t id) override { return Instance_TableFind(id); }

  void ForEachInRoom(InstanceVisitor visit, void* user) override {
    CRoom* room = Room_Current();
    if (room == nullptr) return;
    for (CInstance* instance = room->active.head; instance != nullptr;) {
      CInstance* next = instance->next;
      if (!visit(instance, user)) return;
      instance = next;
    }
  }

  void ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) override {
    if (CObject* object = Object_Get(objectIndex)) WalkObjectList(object->instances, visit, user);
  }

  void ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) override {
    if (CObject* object = Object_Get(objectIndex)) WalkObjectList(object->familyInstances, visit, user);
  }

  void ForEachPendingObjectChange(InstanceVisitor visit, void* user) override {
    WalkPending(PendingObjectChanges, visit, user);
  }

  void ForEachPendingActivation(InstanceVisitor visit, void* user) override {
    WalkPending(PendingActivations, visit, user);
  }
};

RoomInstanceWorld g_roomWorld;
bool g_installed = false;
IInstanceWorld* g_previous = nullptr;

}  // namespace

IInstanceWorld& RoomWorld() { return g_roomWorld; }

void RoomWorld_Install(bool on) {
  if (on == g_installed) return;
  if (on) {
    g_previous = World_Set(&g_roomWorld);
  } else {
    World_Set(g_previous);
    g_previous = nullptr;
  }
  g_installed = on;
}
