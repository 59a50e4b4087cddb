// The physics area's mutable state. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class CPhysicsFixture;
class CPhysicsJoint;

struct SPhysicsState {
  // Physics_Fixture: every fixture definition by id and the last id handed out (ids are never reused).
  std::map<int32_t, std::unique_ptr<CPhysicsFixture>> fixtures;
  int32_t fixtureCounter = 0;
  // Physics_Joint: every joint wrapper by id (the library joints belong to their worlds) and the last id.
  std::map<int32_t, std::unique_ptr<CPhysicsJoint>> joints;
  int32_t jointCounter = 0;
  // Physics_World: the sub-step cap has been reported once this run.
  bool subStepCapReported = false;
  // Physics_Main: the missing assertion hook has been reported once.
  bool assertHookReported = false;
};

namespace detail {
extern SPhysicsState physicsState;
}  // namespace detail
inline SPhysicsState& Physics_State() { return detail::physicsState; }
// Every fixture definition and joint wrapper freed (joints of living worlds stay, without ids), the id
// counters and the one-time reports back to their start.
void Physics_ResetState();
