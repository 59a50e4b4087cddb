// The skeleton-sprite interface's mutable state. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Skeleton/Skeleton_Sprite.h"

class CInstance;
class CSprite;

// A sprite's skeleton as read (invalid when it did not read), with the sprite it was read for.
struct SSkeletonSpriteEntry {
  const CSprite* sprite = nullptr;
  std::unique_ptr<CSkeletonSprite> skeleton;
};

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
  // Skeleton_Runtime: skeletons by sprite index.
  std::map<int32_t, SSkeletonSpriteEntry> sprites;
};

namespace detail {
extern SSkeletonState skeletonState;
}  // namespace detail
inline SSkeletonState& Skeleton_State() { return detail::skeletonState; }
// Back to the start-up state: the null runtime, no instance being drawn, no skeletons read.
void Skeleton_ResetState();
