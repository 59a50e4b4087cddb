#include "runner/Motion/Motion_State.h"

#include "runner/Motion/Motion_Grid.h"

namespace detail {
constinit SMotionState motionState;
}  // namespace detail

void Motion_ResetState() {
  MotionGrid_FreeAll();
  Motion_ResetPotentialSettings();
}
