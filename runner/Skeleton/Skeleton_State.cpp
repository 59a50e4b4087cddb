#include "runner/Skeleton/Skeleton_State.h"

namespace detail {
SSkeletonState skeletonState;
}  // namespace detail

void Skeleton_ResetState() {
  detail::skeletonState.runtime = &detail::skeletonState.nullRuntime;
  detail::skeletonState.drawingInstance = nullptr;
  detail::skeletonState.sprites.clear();
}
