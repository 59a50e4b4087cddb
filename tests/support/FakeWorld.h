// A small instance world for tests: instances in room order and the two pending lists, with real
// objects in the object table. Installed for its lifetime; the objects it made go with it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"

namespace test {

class FakeWorld final : public IInstanceWorld {
 public:
  FakeWorld();
  ~FakeWorld() override;

  // Makes a real object in the object table (parent -1 for none) and resolves the parents.
  CObject* AddObject(int32_t index, const std::string& name, int32_t parent = -1);
  // Makes an instance of an object at the end of the room's list (ids from 100000 up).
  CInstance* AddInstance(int32_t objectIndex);
  // An instance outside the room list, as one changed into `objectIndex` during the step.
  void AddPendingObjectChange(CInstance* instance) { pendingChanges.push_back(instance); }
  void AddPendingActivation(CInstance* instance) { pendingActivations.push_back(instance); }

  CInstance* FindById(int32_t id) override;
  void ForEachInRoom(InstanceVisitor visit, void* user) override;
  void ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) override;
  void ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) override;
  void ForEachPendingObjectChange(InstanceVisitor visit, void* user) override;
  void ForEachPendingActivation(InstanceVisitor visit, void* user) override;

  std::vector<CInstance*> room;
  std::vector<CInstance*> pendingChanges;
  std::vector<CInstance*> pendingActivations;

 private:
  std::vector<int32_t> m_objects;
  bool m_ownsObjectTable;
  std::deque<CInstance> m_instances;  // stable addresses
  int32_t m_nextId = 100000;
  IInstanceWorld* m_previous;
};

}  // namespace test
