#include "runner/Physics/Physics_State.h"

#include "runner/Physics/Physics_Internal.h"

namespace detail {
SPhysicsState physicsState;
}  // namespace detail

void Physics_ResetState() {
  SPhysicsState& s = Physics_State();
  s.fixtures.clear();
  s.fixtureCounter = 0;
  s.joints.clear();
  s.jointCounter = 0;
  s.subStepCapReported = false;
  s.assertHookReported = false;
}
