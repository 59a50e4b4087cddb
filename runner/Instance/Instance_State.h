// The instances area's mutable state. Main thread, except where a member says otherwise.
#pragma once

#include <cstdint>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Memory/Memory_List.h"

class CInstanceHash;
class CSkeletonInstance;

// The world in force while no room is: no instances, no objects.
class EmptyWorld final : public IInstanceWorld {
 public:
  CInstance* FindById(int32_t) override { return nullptr; }
  void ForEachInRoom(InstanceVisitor, void*) override {}
  void ForEachOfObject(int32_t, InstanceVisitor, void*) override {}
  void ForEachOfFamily(int32_t, InstanceVisitor, void*) override {}
  void ForEachPendingObjectChange(InstanceVisitor, void*) override {}
  void ForEachPendingActivation(InstanceVisitor, void*) override {}
};

// The physics area's part in instances (installed by the runner; none in a runner without physics).
struct SInstancePhysicsHooks {
  void (*freeBody)(CInstance* instance) = nullptr;      // the body and physics object, against their world
  void (*recreateBody)(CInstance* instance) = nullptr;  // after an object change
};

// The skeleton area's part in instances: frees an instance's skeleton state and copies one for a
// copied instance, and answers the collision tests of an instance showing a skeleton sprite, each posing
// it at its frame and placement first (installed by the runner; without them no instance ever has one).
struct SInstanceSkeletonHooks {
  void (*free)(CSkeletonInstance* state) = nullptr;
  CSkeletonInstance* (*copy)(const CSkeletonInstance* state) = nullptr;
  // The posed skeleton's box; false when the instance has no skeleton state or its bounds are empty.
  bool (*box)(CInstance* self, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) = nullptr;
  bool (*point)(CInstance* self, float x, float y) = nullptr;
  bool (*rectangle)(CInstance* self, float x1, float y1, float x2, float y2) = nullptr;
  bool (*ellipse)(CInstance* self, float left, float top, float right, float bottom) = nullptr;
  bool (*line)(CInstance* self, float x1, float y1, float x2, float y2) = nullptr;
  // Against another instance: its skeleton when it has one, else its precise sprite mask.
  bool (*other)(CInstance* self, CInstance* other) = nullptr;
  // The frame count of an instance showing a skeleton sprite (its current animation's length at the
  // room speed); -1 for any other instance.
  int32_t (*imageNumber)(CInstance* self) = nullptr;
};

struct SInstanceState {
  // Instance: the sprite facts' provider (null: only the sprite table is asked).
  InstanceSpriteInfoFn spriteInfo = nullptr;

  // InstanceWorld: the world in force; the empty one until the rooms area installs its own. Owned by
  // the main thread; the debugger's poll thread reads it while a dialog holds the main thread
  // (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  EmptyWorld empty;
  IInstanceWorld* world = &empty;

  // Instance_Event: the nesting depth of performed events.
  int32_t depth = 0;

  // Instance_List: the deferred-change lists (borrowed instance pointers, each instance at most once),
  // the active list of the room being run (null while there is none) and the event-pass counter.
  List pendingObjectChanges{32};
  List depthChanges{32};
  List pendingActivations{32};
  CInstanceList* activeList = nullptr;
  int64_t passCounter = 0;

  // Instance_Table: every instance of the run by id (made on first use). Owned by the main thread; the
  // debugger's poll thread looks instances up in it while a dialog holds the main thread
  // (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  CInstanceHash* table = nullptr;

  // Instance: the physics hooks; installed once at start-up and kept across resets.
  SInstancePhysicsHooks physics;
  SInstanceSkeletonHooks skeleton;
};

namespace detail {
extern SInstanceState instanceState;
}  // namespace detail
inline SInstanceState& Instance_State() { return detail::instanceState; }
// Back to the start-up state: every instance in the table freed as Instance_FreeAll frees them and the
// table gone, the deferred lists empty, no active list, the empty world, no sprite provider, the
// counters at 0. Reset the rooms first: their reset takes the room world out.
void Instance_ResetState();
