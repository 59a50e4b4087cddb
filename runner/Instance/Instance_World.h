// The instances and lists the script machinery walks: the instance table, each object's own and
// family instance lists, the room's active list, and the instances waiting in the step's deferred
// lists. The rooms area implements it; tests use a small fake.
#pragma once

#include <cstdint>
#include <type_traits>

class CInstance;

// Called for each instance in list order; return false to stop the walk.
using InstanceVisitor = bool (*)(CInstance* instance, void* user);

class IInstanceWorld {
 public:
  virtual ~IInstanceWorld() = default;
  // The instance table: null for a negative id or when absent (live or not).
  virtual CInstance* FindById(int32_t id) = 0;
  virtual void ForEachInRoom(InstanceVisitor visit, void* user) = 0;
  // The object's own instances.
  virtual void ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) = 0;
  // The object's instances and those of every object that descends from it.
  virtual void ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) = 0;
  // Instances whose object changed during this step.
  virtual void ForEachPendingObjectChange(InstanceVisitor visit, void* user) = 0;
  // Instances activated during this step, waiting to rejoin the room's list.
  virtual void ForEachPendingActivation(InstanceVisitor visit, void* user) = 0;
};

// The world in force; an empty one (no instances, no objects) until the rooms area installs its own.
IInstanceWorld& Instance_World();
// Installs a world and returns the previous one; null restores the empty one.
IInstanceWorld* Instance_SetWorld(IInstanceWorld* world);

// The walks with any callable bool(CInstance*), without allocating.
template <typename F>
bool Instance_WorldThunk(CInstance* instance, void* user) {
  return (*static_cast<std::remove_reference_t<F>*>(user))(instance);
}
template <typename F>
void Instance_ForEachInRoom(F&& f) {
  Instance_World().ForEachInRoom(Instance_WorldThunk<F>, &f);
}
template <typename F>
void Instance_ForEachOfObject(int32_t objectIndex, F&& f) {
  Instance_World().ForEachOfObject(objectIndex, Instance_WorldThunk<F>, &f);
}
template <typename F>
void Instance_ForEachOfFamily(int32_t objectIndex, F&& f) {
  Instance_World().ForEachOfFamily(objectIndex, Instance_WorldThunk<F>, &f);
}
template <typename F>
void Instance_ForEachPendingObjectChange(F&& f) {
  Instance_World().ForEachPendingObjectChange(Instance_WorldThunk<F>, &f);
}
template <typename F>
void Instance_ForEachPendingActivation(F&& f) {
  Instance_World().ForEachPendingActivation(Instance_WorldThunk<F>, &f);
}
