// The skeleton-sprite interface's mutable state. Main thread only.
#pragma once

#include <cstdint>

#include "runner/Skeleton/Skeleton_Main.h"

class CInstance;

// No skeleton data: no instance has a state and no sprite a skeleton.
class CNullSkeletonRuntime final : public ISkeletonRuntime {
 public:
  ISkeletonInstance* InstanceState(CInstance*) override { return nullptr; }
  ISkeletonSprite* Sprite(int32_t) override { return nullptr; }
};

struct SSkeletonState {
  // Skeleton_Main: the runtime in force (the null one until another is installed) and the instance
  // being drawn.
  CNullSkeletonRuntime nullRuntime;
  ISkeletonRuntime* runtime = &nullRuntime;
  CInstance* drawingInstance = nullptr;
};

namespace detail {
extern SSkeletonState skeletonState;
}  // namespace detail
inline SSkeletonState& Skeleton_State() { return detail::skeletonState; }
// Back to the start-up state: the null runtime, no instance being drawn.
void Skeleton_ResetState();
