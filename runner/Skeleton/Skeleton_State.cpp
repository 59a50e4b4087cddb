#include "runner/Skeleton/Skeleton_State.h"

namespace {
SSkeletonState g_state;
}  // namespace

SSkeletonState& Skeleton_State() { return g_state; }

void Skeleton_ResetState() {
  g_state.runtime = &g_state.nullRuntime;
  g_state.drawingInstance = nullptr;
}
