#include "runner/Instance/Instance_World.h"

#include "runner/Instance/Instance_State.h"

IInstanceWorld& Instance_World() { return *Instance_State().world; }

IInstanceWorld* Instance_SetWorld(IInstanceWorld* world) {
  SInstanceState& s = Instance_State();
  IInstanceWorld* previous = s.world;
  s.world = world ? world : &s.empty;
  return previous;
}
