#include "runner/Instance/InstanceWorld.h"

namespace {

class EmptyWorld final : public IInstanceWorld {
 public:
  CInstance* FindById(int32_t) override { return nullptr; }
  void ForEachInRoom(InstanceVisitor, void*) override {}
  void ForEachOfObject(int32_t, InstanceVisitor, void*) override {}
  void ForEachOfFamily(int32_t, InstanceVisitor, void*) override {}
  void ForEachPendingObjectChange(InstanceVisitor, void*) override {}
  void ForEachPendingActivation(InstanceVisitor, void*) override {}
};

EmptyWorld g_empty;
IInstanceWorld* g_world = &g_empty;

}  // namespace

IInstanceWorld& World() { return *g_world; }

IInstanceWorld* World_Set(IInstanceWorld* world) {
  IInstanceWorld* previous = g_world;
  g_world = world ? world : &g_empty;
  return previous;
}
