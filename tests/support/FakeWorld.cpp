#include "tests/support/FakeWorld.h"

#include "runner/Code/Value.h"

namespace test {

FakeWorld::FakeWorld() : m_previous(World_Set(this)) {}
FakeWorld::~FakeWorld() { World_Set(m_previous); }

void FakeWorld::AddObject(int32_t index, const std::string& name, int32_t parent) {
  m_objects[index] = Object{name, parent};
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

CObject* FakeWorld::GetObject(int32_t objectIndex) {
  // Tests only ask whether an object exists; any non-null marker will do.
  return m_objects.count(objectIndex) ? reinterpret_cast<CObject*>(&m_objects.at(objectIndex)) : nullptr;
}

const char* FakeWorld::GetObjectName(int32_t objectIndex) {
  auto it = m_objects.find(objectIndex);
  return it == m_objects.end() ? "<undefined>" : it->second.name.c_str();
}

bool FakeWorld::DescendsFrom(int32_t objectIndex, int32_t ancestor) const {
  for (int32_t o = objectIndex, guard = 0; o >= 0 && guard < 64; ++guard) {
    if (o == ancestor) return true;
    auto it = m_objects.find(o);
    if (it == m_objects.end()) return false;
    o = it->second.parent;
  }
  return false;
}

namespace {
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

void FakeWorld::ForEachPendingObjectChange(InstanceVisitor visit, void* user) {
  Walk(pendingChanges, visit, user);
}

void FakeWorld::ForEachPendingActivation(InstanceVisitor visit, void* user) {
  Walk(pendingActivations, visit, user);
}

}  // namespace test
