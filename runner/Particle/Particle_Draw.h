// Drawing particle systems: shape particles as 64 x 64 textured quads (at size and scale 1), sprite
// particles as sprite frames, and the three depth queries with which room drawing interleaves the
// automatically drawn systems with instances and tiles.
#pragma once

#include <cstdint>

struct DeviceTexture;

constexpr float kParticleNoDepth = -1e9f;

// The 14 shape textures from the built-in images 1..14 and a plain white 64 x 64 fifteenth: Init forgets
// any made before, and they are made again with the first shape drawn (nothing without a graphics
// device). Freed (and forgotten by the batch) by Particle_FreeShapeTextures.
void Particle_InitShapeTextures();
void Particle_FreeShapeTextures();

// Draws the system's particles at its offset, oldest first or newest first; afterwards the blend mode
// is normal and texture interpolation as it was.
void ParticleSystem_Draw(int32_t system);
// The largest depth among systems drawn automatically, or kParticleNoDepth.
float ParticleSystem_MaxDrawDepth();
// The largest such depth strictly below `depth`, or kParticleNoDepth.
float ParticleSystem_NextDrawDepth(float depth);
// Every automatically drawn system within 0.01 of the depth, in index order.
void ParticleSystem_DrawAtDepth(float depth);
