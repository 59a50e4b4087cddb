// The particle actions of drag-and-drop games: one system of their own with 16 type slots and 16
// emitter slots addressed by small numbers. A number outside 0..15 has no slot: its action does nothing.
#pragma once

#include <cstdint>

// The registrar's start: no system, every slot 0 (so before a system is made the actions reach type 0
// and emitter 0).
void ParticleAction_Reset();

void ParticleAction_SystemCreate(int32_t depth);
void ParticleAction_SystemDestroy();
void ParticleAction_SystemClear();
void ParticleAction_TypeCreateOld(int32_t type, int32_t shape, float sizeMin, float sizeMax, int32_t colour1,
                                  int32_t colour2);
void ParticleAction_TypeCreate(int32_t type, int32_t shape, int32_t sprite, float sizeMin, float sizeMax,
                               float sizeIncrement);
// Kind 0 mixes the colours at random; any other kind blends them over the life.
void ParticleAction_TypeColour(int32_t type, int32_t kind, int32_t colour1, int32_t colour2, float alpha1,
                               float alpha2);
void ParticleAction_TypeLife(int32_t type, int32_t min, int32_t max);
void ParticleAction_TypeSpeed(int32_t type, float speedMin, float speedMax, float directionMin, float directionMax,
                              float friction);
void ParticleAction_TypeGravity(int32_t type, float amount, float direction);
void ParticleAction_TypeSecondary(int32_t type, int32_t stepType, int32_t stepNumber, int32_t deathType,
                                  int32_t deathNumber);
void ParticleAction_EmitterCreate(int32_t emitter, int32_t shape, float xMin, float xMax, float yMin, float yMax);
void ParticleAction_EmitterDestroy(int32_t emitter);
void ParticleAction_EmitterBurst(int32_t emitter, int32_t type, int32_t number);
void ParticleAction_EmitterStream(int32_t emitter, int32_t type, int32_t number);
