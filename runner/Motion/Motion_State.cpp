#include "runner/Motion/Motion_State.h"

#include "runner/Motion/Motion_Grid.h"

namespace {
SMotionState g_state;
}  // namespace

SMotionState& Motion_State() { return g_state; }

void Motion_ResetState() {
  MotionGrid_FreeAll();
  Motion_ResetPotentialSettings();
}
