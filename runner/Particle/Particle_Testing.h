// The functions of Particle that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Particle/Particle_Action.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Particle/Particle_System.h"

int32_t ParticleAction_System();
// The slot's value, or -1 for a number without a slot.
int32_t ParticleAction_TypeSlot(int32_t type);
int32_t ParticleAction_EmitterSlot(int32_t emitter);

// Shape 0..13, or 14 for the white one; null when it was not made.
DeviceTexture* Particle_ShapeTexture(int32_t index);

// 30 / room speed, or 30 / fps when the game runs slower than 1/1.2 of its speed; 1 unless both the
// room speed and the frame rate are above 30.
float Effect_GetSpeedFactor();

// A value between min and max by the distribution (0 linear, 1 gaussian, 2 inverse gaussian); min
// when max <= min.
float Particle_RandomInRange(float min, float max, int32_t distribution);
// Direction in [0, 360) and speed of a velocity (y down); `direction` is kept for the zero vector.
void Particle_VectorToDirSpeed(float vx, float vy, float* direction, float* speed);
