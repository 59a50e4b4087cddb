#include "runner/Physics/Physics_State.h"

#include "runner/Physics/Physics_Internal.h"

namespace detail {
SPhysicsState physicsState;
}  // namespace detail

void Physics_ResetState() {
  SPhysicsState& s = Physics_State();
  s.fixtures.clear();
  s.fixtureCounter = 0;
  // A wrapper still here belongs to a living world (a freed world takes its wrappers along): its joint
  // forgets it, so the world never reaches a freed wrapper.
  for (auto& entry : s.joints) entry.second->joint->GetUserData().pointer = 0;
  s.joints.clear();
  s.jointCounter = 0;
  s.subStepCapReported = false;
  s.assertHookReported = false;
}
