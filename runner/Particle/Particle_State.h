// The particle area's mutable state: the type and system tables, the shape textures, the effects' own
// systems and types, and the particle actions' system and slots. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/Particle/Particle_System.h"
#include "runner/Particle/Particle_Type.h"

struct DeviceTexture;

constexpr int32_t kEffectTypeCount = 35;
constexpr int32_t kParticleActionSlots = 16;

struct SEffectState {
  int32_t below = -1, above = -1;
  int32_t types[kEffectTypeCount] = {};
  bool typesMade = false;
};

struct SParticleActionState {
  int32_t system = -1;
  int32_t typeSlots[kParticleActionSlots] = {};
  int32_t emitterSlots[kParticleActionSlots] = {};
};

struct SParticleState {
  // Particle_Type: the type table (null for an empty slot).
  std::vector<std::unique_ptr<CParticleType>> types;
  // Particle_System: the system table (null for an empty slot) and the per-system particle cap.
  std::vector<std::unique_ptr<CParticleSystem>> systems;
  int32_t particleCap = kParticleCapDefault;
  // Particle_Draw: the 14 shape textures and the plain white one, owned; null where none was made.
  // Made with the first shape drawn (shapeTexturesMade), never before the first frame.
  DeviceTexture* shapeTextures[kParticleShapeCount + 1] = {};
  bool shapeTexturesMade = false;
  // Particle_Effect and Particle_Action.
  SEffectState effects;
  SParticleActionState actions;
};

namespace detail {
extern SParticleState particleState;
}  // namespace detail
inline SParticleState& Particle_State() { return detail::particleState; }
// Types and systems freed, the textures released, the effects' and actions' handles back to none.
void Particle_ResetState();
