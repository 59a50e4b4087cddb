// The instances area's mutable state. Main thread, except where a member says otherwise.
#pragma once

#include <cstdint>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Hooks.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_World.h"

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
  CInstanceQueue pendingObjectChanges{INSTANCE_QUEUE_OBJECT_CHANGES};
  CInstanceQueue depthChanges{INSTANCE_QUEUE_DEPTH_CHANGES};
  CInstanceQueue pendingActivations{INSTANCE_QUEUE_ACTIVATIONS};
  CInstanceList* activeList = nullptr;
  int64_t passCounter = 0;

  // Instance_Table: every instance of the run by id (made on first use). Owned by the main thread; the
  // debugger's poll thread looks instances up in it while a dialog holds the main thread
  // (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  CInstanceHash* table = nullptr;

  // Installed once at start-up and kept across resets.
  Instance_Hooks hooks;
};

namespace detail {
extern SInstanceState instanceState;
}  // namespace detail
inline SInstanceState& Instance_State() { return detail::instanceState; }
// Back to the start-up state: every instance in the table freed as Instance_FreeAll frees them and the
// table gone, the deferred lists empty, no active list, the empty world, no sprite provider, the
// counters at 0. Reset the rooms first: their reset takes the room world out.
void Instance_ResetState();
