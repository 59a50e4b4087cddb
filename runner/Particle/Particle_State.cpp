#include "runner/Particle/Particle_State.h"

namespace detail {
constinit SParticleState particleState;
}  // namespace detail

void Particle_ResetState() {
  Particle_Shutdown();
  detail::particleState = SParticleState{};
}
