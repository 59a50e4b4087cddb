#include "runner/Particle/Particle_Action.h"

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Particle/Particle_State.h"

namespace {

bool HasSlot(int32_t number) { return number >= 0 && number < kParticleActionSlots; }

int32_t EnsureSystem() {
  SParticleActionState& a = Particle_State().actions;
  if (a.system < 0) a.system = ParticleSystem_Create();
  return a.system;
}

// The slot's particle type, made when the slot has none yet; -1 for a number without a slot.
int32_t EnsureType(int32_t type) {
  EnsureSystem();
  if (!HasSlot(type)) return -1;
  int32_t& slot = Particle_State().actions.typeSlots[type];
  if (slot < 0) slot = ParticleType_Create();
  return slot;
}

// The emitter's slot once the system exists, or null after the error when it was not made.
const int32_t* MadeEmitter(int32_t emitter) {
  EnsureSystem();
  if (!HasSlot(emitter)) return nullptr;
  const int32_t& slot = Particle_State().actions.emitterSlots[emitter];
  if (slot < 0) {
    Code_ReportError("The particle emitter must first be created.");
    return nullptr;
  }
  return &slot;
}

}  // namespace

void ParticleAction_Reset() { Particle_State().actions = SParticleActionState{}; }

int32_t ParticleAction_System() { return Particle_State().actions.system; }
int32_t ParticleAction_TypeSlot(int32_t type) { return HasSlot(type) ? Particle_State().actions.typeSlots[type] : -1; }
int32_t ParticleAction_EmitterSlot(int32_t emitter) {
  return HasSlot(emitter) ? Particle_State().actions.emitterSlots[emitter] : -1;
}

void ParticleAction_SystemCreate(int32_t depth) {
  SParticleActionState& a = Particle_State().actions;
  if (a.system < 0) a.system = ParticleSystem_Create();
  ParticleSystem_Clear(a.system);
  ParticleSystem_Depth(a.system, static_cast<float>(depth));
  // Types and emitters made before are forgotten, not destroyed.
  for (int32_t i = 0; i < kParticleActionSlots; ++i) a.typeSlots[i] = a.emitterSlots[i] = -1;
}

void ParticleAction_SystemDestroy() {
  SParticleActionState& a = Particle_State().actions;
  if (a.system >= 0) ParticleSystem_Destroy(a.system);
  a.system = -1;
}

void ParticleAction_SystemClear() {
  const SParticleActionState& a = Particle_State().actions;
  if (a.system >= 0) Particles_Clear(a.system);
}

void ParticleAction_TypeCreateOld(int32_t type, int32_t shape, float sizeMin, float sizeMax, int32_t colour1,
                                  int32_t colour2) {
  const int32_t t = EnsureType(type);
  if (t < 0) return;
  ParticleType_Shape(t, shape);
  ParticleType_Size(t, sizeMin, sizeMax, 0.0f, 0.0f);
  ParticleType_Colour2(t, colour1, colour2);
}

void ParticleAction_TypeCreate(int32_t type, int32_t shape, int32_t sprite, float sizeMin, float sizeMax,
                               float sizeIncrement) {
  const int32_t t = EnsureType(type);
  if (t < 0) return;
  ParticleType_Shape(t, shape);
  ParticleType_Sprite(t, sprite, true, false, false);
  ParticleType_Size(t, sizeMin, sizeMax, sizeIncrement, 0.0f);
}

void ParticleAction_TypeColour(int32_t type, int32_t kind, int32_t colour1, int32_t colour2, float alpha1,
                               float alpha2) {
  const int32_t t = EnsureType(type);
  if (t < 0) return;
  if (kind != 0) {
    ParticleType_Colour2(t, colour1, colour2);
  } else {
    ParticleType_ColourMix(t, colour1, colour2);
  }
  ParticleType_Alpha2(t, alpha1, alpha2);
}

void ParticleAction_TypeLife(int32_t type, int32_t min, int32_t max) {
  const int32_t t = EnsureType(type);
  if (t >= 0) ParticleType_Life(t, min, max);
}

void ParticleAction_TypeSpeed(int32_t type, float speedMin, float speedMax, float directionMin, float directionMax,
                              float friction) {
  const int32_t t = EnsureType(type);
  if (t < 0) return;
  ParticleType_Speed(t, speedMin, speedMax, -friction, 0.0f);
  ParticleType_Direction(t, directionMin, directionMax, 0.0f, 0.0f);
}

void ParticleAction_TypeGravity(int32_t type, float amount, float direction) {
  const int32_t t = EnsureType(type);
  if (t >= 0) ParticleType_Gravity(t, amount, direction);
}

void ParticleAction_TypeSecondary(int32_t type, int32_t stepType, int32_t stepNumber, int32_t deathType,
                                  int32_t deathNumber) {
  const int32_t t = EnsureType(type);
  if (t < 0) return;
  // The secondary slots are read as they are, not made; a number without a slot names no type.
  ParticleType_Step(t, stepNumber, ParticleAction_TypeSlot(stepType));
  ParticleType_Death(t, deathNumber, ParticleAction_TypeSlot(deathType));
}

void ParticleAction_EmitterCreate(int32_t emitter, int32_t shape, float xMin, float xMax, float yMin, float yMax) {
  const int32_t system = EnsureSystem();
  if (!HasSlot(emitter)) return;
  int32_t& slot = Particle_State().actions.emitterSlots[emitter];
  if (slot < 0) slot = ParticleEmitter_Create(system);
  ParticleEmitter_Region(system, slot, xMin, xMax, yMin, yMax, shape, ps_distr_linear);
}

void ParticleAction_EmitterDestroy(int32_t emitter) {
  const int32_t system = EnsureSystem();
  if (!HasSlot(emitter)) return;
  int32_t& slot = Particle_State().actions.emitterSlots[emitter];
  if (slot < 0) return;
  ParticleEmitter_Destroy(system, slot);
  slot = -1;
}

void ParticleAction_EmitterBurst(int32_t emitter, int32_t type, int32_t number) {
  const int32_t* slot = MadeEmitter(emitter);
  if (slot == nullptr || !HasSlot(type)) return;
  ParticleEmitter_Burst(ParticleAction_System(), *slot, ParticleAction_TypeSlot(type), number);
}

void ParticleAction_EmitterStream(int32_t emitter, int32_t type, int32_t number) {
  const int32_t* slot = MadeEmitter(emitter);
  if (slot == nullptr || !HasSlot(type)) return;
  ParticleEmitter_Stream(ParticleAction_System(), *slot, ParticleAction_TypeSlot(type), number);
}
