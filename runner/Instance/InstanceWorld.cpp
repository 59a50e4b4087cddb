#include "runner/Instance/InstanceWorld.h"

#include "runner/Instance/Instance_State.h"

IInstanceWorld& World() { return *Instance_State().world; }

IInstanceWorld* World_Set(IInstanceWorld* world) {
  SInstanceState& s = Instance_State();
  IInstanceWorld* previous = s.world;
  s.world = world ? world : &s.empty;
  return previous;
}
