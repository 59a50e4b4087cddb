// Particle systems: containers of live particles and emitters, drawn at a depth and an offset. Making
// particles from a type, the step that ages, spawns, moves and colours them, and the emitters' bursts
// and streams over rectangles, ellipses, diamonds and lines. Random numbers come from the runner's one
// generator in a fixed order, so a fixed seed reproduces every system.
#pragma once

#include <cstdint>
#include <vector>

struct CParticle {
  uint8_t alive;
  int32_t type;
  int32_t age;
  int32_t life;
  float x, y;
  float xPrevious, yPrevious;
  float speed;
  float direction;
  float orientation;
  int32_t colour;
  float alpha;
  float size;
  int32_t frame;
  int32_t seed;
};

enum : int32_t { ps_distr_linear = 0, ps_distr_gaussian = 1, ps_distr_invgaussian = 2 };
enum : int32_t { ps_shape_rectangle = 0, ps_shape_ellipse = 1, ps_shape_diamond = 2, ps_shape_line = 3 };

struct CParticleEmitter {
  uint8_t inUse;
  int32_t streamNumber;
  float xMin, xMax, yMin, yMax;
  int32_t distribution;
  int32_t shape;
  int32_t streamType;
};

struct CParticleSystem {
  // Oldest first; entries past `count` are spare room (the array never shrinks until cleared).
  std::vector<CParticle> particles;
  int32_t count = 0;
  std::vector<CParticleEmitter> emitters;
  uint8_t drawOldToNew = 1;
  float depth = 0.0f;
  float x = 0.0f, y = 0.0f;
  uint8_t automaticUpdate = 1;
  uint8_t automaticDraw = 1;
  bool capReported = false;  // the particle cap's console line was printed since the count last fell below it
  // A growth was refused for memory (and reported) since the count last fell: none is tried again till then.
  bool memoryRefused = false;
};

// A live system never holds more particles than this: a type whose step or death particles spawn each
// other would otherwise make particles in one pass until memory runs out.
constexpr int32_t kParticleCapDefault = 1000000;
// A full array grows by this many entries at a time, its storage doubling underneath (never past the cap).
constexpr int32_t kParticleGrowthStep = 100;

// The triangle wave of the wiggles: t in [0, 4) gives -1 .. 1 .. -1. Constant, so that the tables of
// its values are the program's data rather than made at start.
constexpr float Particle_Fold(float t) { return (t > 2.0f ? 4.0f - t : t) - 1.0f; }

CParticleSystem* ParticleSystem_Get(int32_t system);
int32_t ParticleSystem_Create();
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_DrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_Depth(int32_t system, float depth);
void ParticleSystem_Position(int32_t system, float x, float y);
void ParticleSystem_AutomaticUpdate(int32_t system, bool on);
void ParticleSystem_AutomaticDraw(int32_t system, bool on);
// One step: ageing with the spawned particles, motion, look, then the emitters' streams.
void ParticleSystem_Update(int32_t system);
// Every system with automatic update on, in index order (the frame's particle pass).
void ParticleSystem_UpdateAll();
void ParticleSystem_RemoveAll();

void Particles_Create(int32_t system, float x, float y, int32_t type, int32_t n);
void Particles_CreateColour(int32_t system, float x, float y, int32_t type, int32_t colour, int32_t n);
void Particles_Clear(int32_t system);
int32_t Particles_Count(int32_t system);

int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_RemoveAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_Region(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                            int32_t shape, int32_t distribution);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t n);
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t n);

// Start-up: no types, no systems. Shut-down: the same, and the shape textures freed.
void Particle_Init();
void Particle_Shutdown();
