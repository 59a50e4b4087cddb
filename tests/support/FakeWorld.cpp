#include "tests/support/FakeWorld.h"

#include "runner/Code/Code_Value.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_Testing.h"

namespace test {

FakeWorld::FakeWorld() : m_ownsObjectTable(Object_Count() == 0), m_previous(Instance_SetWorld(this)) {}

FakeWorld::~FakeWorld() {
  // A world that started with no objects leaves none, and no table either.
  if (m_ownsObjectTable) {
    Object_FreeAll();
  } else {
    for (int32_t index : m_objects) Object_Delete(index);
  }
  Instance_SetWorld(m_previous);
}

CObject* FakeWorld::AddObject(int32_t index, const std::string& name, int32_t parent) {
  auto* object = new CObject();
  object->index = index;
  object->SetName(name.c_str());
  object->parentIndex = parent;
  if (!Object_Insert(object)) {
    delete object;
    return nullptr;
  }
  m_objects.push_back(index);
  Object_ResolveParents();
  return object;
}

CInstance* FakeWorld::AddInstance(int32_t objectIndex) {
  CInstance& instance = m_instances.emplace_back();
  instance.id = m_nextId++;
  instance.object_index = objectIndex;
  room.push_back(&instance);
  return &instance;
}

CInstance* FakeWorld::FindById(int32_t id) {
  for (CInstance& instance : m_instances)
    if (instance.id == id) return &instance;
  return nullptr;
}

namespace {
bool DescendsFrom(int32_t objectIndex, int32_t ancestor) {
  if (objectIndex == ancestor) return true;
  const CObject* object = Object_Get(objectIndex);
  return object != nullptr && object->IsChildOf(ancestor);
}

void Walk(const std::vector<CInstance*>& list, InstanceVisitor visit, void* user) {
  for (CInstance* instance : list)
    if (!visit(instance, user)) return;
}
}  // namespace

void FakeWorld::ForEachInRoom(InstanceVisitor visit, void* user) { Walk(room, visit, user); }

void FakeWorld::ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) {
  for (CInstance* instance : room)
    if (instance->object_index == objectIndex && !visit(instance, user)) return;
}

void FakeWorld::ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) {
  for (CInstance* instance : room)
    if (DescendsFrom(instance->object_index, objectIndex) && !visit(instance, user)) return;
}

void FakeWorld::ForEachPendingObjectChange(InstanceVisitor visit, void* user) { Walk(pendingChanges, visit, user); }

void FakeWorld::ForEachPendingActivation(InstanceVisitor visit, void* user) { Walk(pendingActivations, visit, user); }

}  // namespace test
