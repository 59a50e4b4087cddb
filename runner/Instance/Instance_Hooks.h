// What the instances call above themselves; start-up installs it, and resets keep it.
#pragma once

class CInstance;
class IInstanceSkeleton;

struct Instance_Hooks {
  // The physics area's part in instances.
  void (*freeBody)(CInstance* instance) = nullptr;      // the body and physics object, against their world
  void (*recreateBody)(CInstance* instance) = nullptr;  // after an object change
  // The skeleton area's part: a new skeleton state for an instance whose sprite is a skeleton sprite;
  // null when its skeleton does not read (without it no instance ever has a skeleton).
  IInstanceSkeleton* (*makeSkeleton)(CInstance* instance) = nullptr;
};
void Instance_SetHooks(const Instance_Hooks& hooks);
