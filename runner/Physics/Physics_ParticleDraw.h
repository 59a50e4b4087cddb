// Particles drawn as sprite quads, one per selected particle, on the frame's texture.
#pragma once

#include <cstdint>

class CPhysicsParticles;

// The transformed form: scales, an angle in radians (counter-clockwise on the screen), one colour for
// every particle (the runner's, red low byte) and an alpha 0..1.
struct SParticleDrawExt {
  float xScale = 1.0f;
  float yScale = 1.0f;
  float angle = 0.0f;
  int32_t colour = 0xFFFFFF;
  double alpha = 1.0;
};

// Nothing for a missing sprite, one without frames or a frame without a texture; the sub-image wraps
// over the frames. Positions are metres / scale.
void PhysicsParticles_Draw(const CPhysicsParticles& particles, float scale, uint32_t typeMask, int32_t category,
                           int32_t sprite, int32_t subImage, const SParticleDrawExt* ext);
