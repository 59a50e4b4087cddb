#include "runner/Particle/Particle_System.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Random.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Memory/Memory_OutOfMemory.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_State.h"

// Defined below, used before.
float Particle_RandomInRange(float min, float max, int32_t distribution);
namespace {

// Degrees to radians as the particle maths has always done it: single precision, pi rounded to a float.
float SystemRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }

float RandomUnit() { return static_cast<float>(Random_Real(1.0)); }

// An accepted draw of the truncated normal on [-3, 3]: two draws per attempt.
float GaussianDraw() {
  for (;;) {
    const float t = (RandomUnit() - 0.5f) * 6.0f;
    if (RandomUnit() < std::exp(-(t * t) / 2.0f)) return t;
  }
}

bool ValidEmitter(const CParticleSystem* s, int32_t emitter) {
  return s != nullptr && emitter >= 0 && static_cast<size_t>(emitter) < s->emitters.size();
}

// A colour range slot read as an unsigned number, drawn and kept to its low 8 bits.
int32_t ChannelInRange(int32_t min, int32_t max) {
  const float value = Particle_RandomInRange(static_cast<float>(static_cast<uint32_t>(min)),
                                             static_cast<float>(static_cast<uint32_t>(max)), ps_distr_linear);
  return static_cast<int32_t>(Base_TruncToInt64(value) & 0xFF);
}

int32_t Merge(int32_t c1, int32_t c2, float amount) {
  return static_cast<int32_t>(Colour_Merge(static_cast<uint32_t>(c1), static_cast<uint32_t>(c2), amount));
}

int32_t InitialColour(const CParticleType& t) {
  switch (t.colourMode) {
    case 3: {
      const int32_t r = ChannelInRange(t.colour[0], t.colour[1]);
      const int32_t g = ChannelInRange(t.colour[2], t.colour[3]);
      const int32_t b = ChannelInRange(t.colour[4], t.colour[5]);
      return r + 256 * g + 65536 * b;
    }
    case 4: {
      const int32_t h = ChannelInRange(t.colour[0], t.colour[1]);
      const int32_t s = ChannelInRange(t.colour[2], t.colour[3]);
      const int32_t v = ChannelInRange(t.colour[4], t.colour[5]);
      ColourTriple hsv;
      Colour_SetHSVTriple(&hsv, h, s, v);
      return static_cast<int32_t>(Colour_HSVToInt(hsv));
    }
    case 5: return Merge(t.colour[0], t.colour[1], RandomUnit());
    default: return t.colour[0];
  }
}

float TwiceLifeFraction(const CParticle& p) { return 2.0f * static_cast<float>(p.age) / static_cast<float>(p.life); }

// The colour over the life (modes 1 and 2); the other modes keep what the particle was made with. `twice` is
// the particle's TwiceLifeFraction, which the alpha needs too.
void UpdateColour(CParticle* p, const CParticleType& t, float twice) {
  if (p->age <= 0 || p->life <= 0) return;
  if (t.colourMode == 1) {
    const float f = std::min(static_cast<float>(p->age) / static_cast<float>(p->life), 1.0f);
    p->colour = Merge(t.colour[0], t.colour[1], f);
  } else if (t.colourMode == 2) {
    const float f = twice;
    if (f > 2.0f) {
      p->colour = Merge(t.colour[1], t.colour[2], 1.0f);
    } else if (f >= 1.0f) {
      p->colour = Merge(t.colour[1], t.colour[2], f - 1.0f);
    } else {
      p->colour = Merge(t.colour[0], t.colour[1], f);
    }
  }
}

void InitFromType(float x, float y, int32_t type, const CParticleType& t, CParticle* p) {
  *p = CParticle{};
  p->alive = 1;
  p->type = type;
  p->x = p->xPrevious = x;
  p->y = p->yPrevious = y;
  p->speed = Particle_RandomInRange(t.speedMin, t.speedMax, ps_distr_linear);
  p->direction = Particle_RandomInRange(t.directionMin, t.directionMax, ps_distr_linear);
  p->orientation = Particle_RandomInRange(t.orientationMin, t.orientationMax, ps_distr_linear);
  p->life = Base_TruncToInt32(
      Particle_RandomInRange(static_cast<float>(t.lifeMin), static_cast<float>(t.lifeMax), ps_distr_linear));
  p->age = 0;
  p->colour = InitialColour(t);
  p->alpha = t.alpha1;
  p->size = Particle_RandomInRange(t.sizeMin, t.sizeMax, ps_distr_linear);
  p->frame = t.randomFrame != 0 ? Random_Below(10000) : 0;
  p->seed = Random_Below(100000);
}

// True (after one console line per filling) when the system holds as many particles as it may.
bool AtCap(CParticleSystem* s) {
  const int32_t cap = Particle_State().particleCap;
  if (s->count < cap) return false;
  if (!s->capReported) {
    DebugConsole.Output("part_particles_create :: particle system is full (%d particles), no more are made\n", cap);
    s->capReported = true;
  }
  return true;
}

// Full, with its last growth refused for memory: no growth is tried again until the count falls.
bool OutOfMemory(const CParticleSystem* s) {
  return s->memoryRefused && static_cast<size_t>(s->count) >= s->particles.size();
}

// Room for `size` entries (at most the cap). The systems together have no bound but memory, so growth
// that memory cannot give is refused like a built-in's: the particles are not made, the error is
// reported once until the system's count falls, and the game goes on. `report` is off for a burst's
// room made ahead, where making the particles a run at a time may still find memory.
bool Grow(CParticleSystem* s, size_t size, bool report) {
  std::vector<CParticle>& particles = s->particles;
  if (size <= particles.size()) return true;
  if (OutOfMemory(s)) return false;
  const auto cap = static_cast<size_t>(std::max(Particle_State().particleCap, 0));
  const bool grown = Memory_TryWork([&] {
    if (size > particles.capacity()) particles.reserve(std::clamp(particles.capacity() * 2, size, std::max(cap, size)));
    particles.resize(size);
  });
  if (!grown && report && !s->memoryRefused) {
    s->memoryRefused = true;
    Code_ReportError("part_particles_create: Out of memory - no more particles are made (%d in this system)", s->count);
  }
  return grown;
}

// Makes n particles of the type; the first of them at index *first. False when nothing could be made.
bool Make(int32_t system, float x, float y, int32_t type, int32_t n, int32_t* first, int32_t* made) {
  *first = 0, *made = 0;
  CParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) {
    DebugConsole.Output("part_particles_create :: particle system does not exist!\n");
    return false;
  }
  const CParticleType* t = ParticleType_Get(type);
  if (t == nullptr) {
    DebugConsole.Output("part_particles_create :: particle type does not exist!\n");
    return false;
  }
  *first = s->count;
  for (int32_t k = 0; k < n; ++k) {
    if (AtCap(s)) break;
    if (static_cast<size_t>(s->count) >= s->particles.size() &&
        !Grow(s, static_cast<size_t>(std::min(s->count + kParticleGrowthStep, Particle_State().particleCap)), true)) {
      break;
    }
    InitFromType(x, y, type, *t, &s->particles[static_cast<size_t>(s->count)]);
    ++s->count;
    ++*made;
  }
  return true;
}

// Death and step particles: n of them, or for a negative n one with chance 1/-n.
void Spawn(int32_t system, float x, float y, int32_t type, int32_t n) {
  if (n > 0) {
    Particles_Create(system, x, y, type, n);
  } else if (n < 0) {
    if (static_cast<int64_t>(Random_Real(1.0) * -static_cast<double>(n)) == 0) {
      Particles_Create(system, x, y, type, 1);
    }
  }
}

// The motion wiggles' folds for every remainder the phase can leave (negative ones too), made once by the
// same division: a lookup per particle in place of a division and a branch.
struct MotionWiggles {
  float turn[47];  // (phase mod 24) / 6, remainders -23 .. 23
  float pace[39];  // (phase mod 20) / 5, remainders -19 .. 19
  constexpr MotionWiggles() : turn(), pace() {
    for (int m = -23; m <= 23; ++m) turn[m + 23] = Particle_Fold(static_cast<float>(m) / 6.0f);
    for (int m = -19; m <= 19; ++m) pace[m + 19] = Particle_Fold(static_cast<float>(m) / 5.0f);
  }
};
constexpr MotionWiggles kMotionWiggles;

// The live type of an index, read straight from the table: the step looks it up for every particle.
const CParticleType* TypeOf(const std::vector<std::unique_ptr<CParticleType>>& types, int32_t type) {
  return static_cast<uint32_t>(type) < types.size() ? types[static_cast<size_t>(type)].get() : nullptr;
}

// Particle_VectorToDirSpeed, inlined into the step: gravity turns every particle with it.
inline void VectorToDirSpeed(float vx, float vy, float* direction, float* speed) {
  float d = *direction;
  if (vx == 0.0f) {
    if (vy > 0.0f) d = 270.0f;
    if (vy < 0.0f) d = 90.0f;
  } else {
    const float a = std::atan2(vy, vx) * 180.0f / 3.1415927f;
    d = a > 0.0f ? 360.0f - a : -a;
  }
  // The arc tangent's direction is nearly always in [0, 360) already, where the wrap keeps every value but
  // turns -0 into +0: adding +0 does that without the division.
  if (d >= 0.0f && d < 360.0f) {
    d += 0.0f;
  } else {
    d -= 360.0f * std::floor(d / 360.0f);
  }
  *direction = d;
  *speed = std::sqrt(vx * vx + vy * vy);
}

// Motion, then look, of one particle; `gravity` keeps the vector of the last type with gravity.
struct GravityCache {
  const CParticleType* type = nullptr;
  float x = 0.0f, y = 0.0f;
};

inline void MoveAndLook(CParticle& p, const CParticleType* t, GravityCache* gravity) {
  p.xPrevious = p.x;
  p.yPrevious = p.y;
  p.speed += t->speedIncrement;
  if (p.speed < 0.0f) p.speed = 0.0f;
  p.direction += t->directionIncrement;
  p.orientation += t->orientationIncrement;
  if (t->gravityAmount != 0.0f) {
    if (t != gravity->type) {
      const float g = SystemRadians(t->gravityDirection);
      gravity->x = t->gravityAmount * std::cos(g);
      gravity->y = t->gravityAmount * std::sin(g);
      gravity->type = t;
    }
    const float d = SystemRadians(p.direction);
    const float vx = p.speed * std::cos(d) + gravity->x;
    const float vy = -p.speed * std::sin(d) - gravity->y;
    VectorToDirSpeed(vx, vy, &p.direction, &p.speed);
  }
  const float w1 = kMotionWiggles.turn[(p.age + 3 * static_cast<int64_t>(p.seed)) % 24 + 23];
  const float w2 = kMotionWiggles.pace[(p.age + 4 * static_cast<int64_t>(p.seed)) % 20 + 19];
  const float direction = SystemRadians(p.direction + t->directionWiggle * w1);
  const float speed = p.speed + t->speedWiggle * w2;
  p.x += std::cos(direction) * speed;
  p.y -= std::sin(direction) * speed;

  p.size += t->sizeIncrement;
  if (p.size < 0.0f) p.size = 0.0f;
  const float twice = p.life >= 1 ? TwiceLifeFraction(p) : 0.0f;
  UpdateColour(&p, *t, twice);
  if (p.life >= 1) {
    const float f = twice;
    p.alpha = f < 1.0f ? (1.0f - f) * t->alpha1 + f * t->alpha2 : (2.0f - f) * t->alpha2 + (f - 1.0f) * t->alpha3;
  } else {
    p.alpha = t->alpha2;
  }
}

// Ageing with the spawned particles, then motion and look, and the dead dropped, in one pass over the
// particles. A particle's motion and look read only that particle and its type, and draw no random
// numbers, so moving each survivor right after its ageing leaves every spawn and draw in its order.
void AgeAndMove(int32_t system) {
  CParticleSystem* s = ParticleSystem_Get(system);
  const auto& types = Particle_State().types;
  GravityCache gravity;
  int32_t live = 0;
  // Particles made in this pass are visited in it too: the count is read again after every particle.
  for (int32_t i = 0; i < s->count; ++i) {
    CParticle* p = &s->particles[static_cast<size_t>(i)];
    p->age += 1;
    const CParticleType* t = TypeOf(types, p->type);
    if (t == nullptr) continue;  // its type was destroyed: nothing reads the type any more
    if (p->age >= p->life) {
      p->alive = 0;
      Spawn(system, p->x, p->y, t->deathType, t->deathNumber);
      continue;  // dropped; the spawn may have moved the array, so p is not read again
    }
    if (t->stepNumber != 0) {
      if (t->stepType == p->type) {
        Code_ReportError("Error: a particle cannot spawn another of the same type");
      } else {
        Spawn(system, p->x, p->y, t->stepType, t->stepNumber);
        p = &s->particles[static_cast<size_t>(i)];  // the spawn may have moved the array
      }
    }
    MoveAndLook(*p, t, &gravity);
    if (live != i) s->particles[static_cast<size_t>(live)] = *p;
    ++live;
  }
  if (live < s->count) s->memoryRefused = false;
  s->count = live;
  if (live < Particle_State().particleCap) s->capReported = false;
}

}  // namespace

float Particle_RandomInRange(float min, float max, int32_t distribution) {
  const float range = max - min;
  if (range <= 0.0f) return min;
  if (distribution == ps_distr_gaussian) return (GaussianDraw() + 3.0f) * 0.16666667f * range + min;
  if (distribution == ps_distr_invgaussian) {
    float t = GaussianDraw();
    if (t < 0.0f) t += 6.0f;
    return t * 0.16666667f * range + min;
  }
  return RandomUnit() * range + min;
}

void Particle_VectorToDirSpeed(float vx, float vy, float* direction, float* speed) {
  VectorToDirSpeed(vx, vy, direction, speed);
}

CParticleSystem* ParticleSystem_Get(int32_t system) {
  auto& systems = Particle_State().systems;
  if (system < 0 || static_cast<size_t>(system) >= systems.size()) return nullptr;
  return systems[static_cast<size_t>(system)].get();
}

int32_t ParticleSystem_Create() {
  auto& systems = Particle_State().systems;
  size_t slot = 0;
  while (slot < systems.size() && systems[slot] != nullptr) ++slot;
  if (slot == systems.size()) systems.emplace_back();
  systems[slot] = std::make_unique<CParticleSystem>();
  return static_cast<int32_t>(slot);
}

void ParticleSystem_Destroy(int32_t system) {
  if (ParticleSystem_Get(system) != nullptr) Particle_State().systems[static_cast<size_t>(system)].reset();
}

bool ParticleSystem_Exists(int32_t system) { return ParticleSystem_Get(system) != nullptr; }

void ParticleSystem_Clear(int32_t system) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) *s = CParticleSystem{};
}

void ParticleSystem_DrawOrder(int32_t system, bool oldToNew) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) s->drawOldToNew = oldToNew;
}
void ParticleSystem_Depth(int32_t system, float depth) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) s->depth = depth;
}
void ParticleSystem_Position(int32_t system, float x, float y) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) s->x = x, s->y = y;
}
void ParticleSystem_AutomaticUpdate(int32_t system, bool on) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) s->automaticUpdate = on;
}
void ParticleSystem_AutomaticDraw(int32_t system, bool on) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) s->automaticDraw = on;
}

void ParticleSystem_Update(int32_t system) {
  if (ParticleSystem_Get(system) == nullptr) return;
  AgeAndMove(system);
  CParticleSystem* s = ParticleSystem_Get(system);
  for (size_t e = 0; e < s->emitters.size(); ++e) {
    const CParticleEmitter& emitter = s->emitters[e];
    if (emitter.inUse != 0 && emitter.streamNumber != 0) {
      ParticleEmitter_Burst(system, static_cast<int32_t>(e), emitter.streamType, emitter.streamNumber);
    }
  }
}

void ParticleSystem_UpdateAll() {
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_ParticleSystem_UpdateAll);
  const auto& systems = Particle_State().systems;
  for (size_t i = 0; i < systems.size(); ++i) {
    if (systems[i] != nullptr && systems[i]->automaticUpdate != 0) ParticleSystem_Update(static_cast<int32_t>(i));
  }
}

void ParticleSystem_RemoveAll() { Particle_State().systems.clear(); }

void Particles_Create(int32_t system, float x, float y, int32_t type, int32_t n) {
  int32_t first, made;
  Make(system, x, y, type, n, &first, &made);
}

void Particles_CreateColour(int32_t system, float x, float y, int32_t type, int32_t colour, int32_t n) {
  int32_t first, made;
  if (!Make(system, x, y, type, n, &first, &made)) return;
  CParticleSystem* s = ParticleSystem_Get(system);
  for (int32_t i = first; i < first + made; ++i) s->particles[static_cast<size_t>(i)].colour = colour;
}

void Particles_Clear(int32_t system) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) {
    s->particles.clear();
    s->particles.shrink_to_fit();
    s->count = 0;
    s->capReported = false;
    s->memoryRefused = false;
  }
}

int32_t Particles_Count(int32_t system) {
  const CParticleSystem* s = ParticleSystem_Get(system);
  return s != nullptr ? s->count : 0;
}

int32_t ParticleEmitter_Create(int32_t system) {
  CParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return -1;
  size_t slot = 0;
  while (slot < s->emitters.size() && s->emitters[slot].inUse != 0) ++slot;
  if (slot == s->emitters.size()) s->emitters.emplace_back();
  s->emitters[slot] = CParticleEmitter{};
  s->emitters[slot].inUse = 1;
  return static_cast<int32_t>(slot);
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
  CParticleSystem* s = ParticleSystem_Get(system);
  if (ValidEmitter(s, emitter)) s->emitters[static_cast<size_t>(emitter)].inUse = 0;
}

void ParticleEmitter_RemoveAll(int32_t system) {
  if (CParticleSystem* s = ParticleSystem_Get(system)) {
    s->emitters.clear();
    s->emitters.shrink_to_fit();
  }
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) {
  const CParticleSystem* s = ParticleSystem_Get(system);
  return ValidEmitter(s, emitter) && s->emitters[static_cast<size_t>(emitter)].inUse != 0;
}

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
  if (!ParticleEmitter_Exists(system, emitter)) return;
  CParticleEmitter& e = ParticleSystem_Get(system)->emitters[static_cast<size_t>(emitter)];
  e = CParticleEmitter{};
  e.inUse = 1;
}

void ParticleEmitter_Region(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                            int32_t shape, int32_t distribution) {
  if (!ParticleEmitter_Exists(system, emitter)) return;
  CParticleEmitter& e = ParticleSystem_Get(system)->emitters[static_cast<size_t>(emitter)];
  e.xMin = xMin, e.xMax = xMax, e.yMin = yMin, e.yMax = yMax;
  e.shape = shape, e.distribution = distribution;
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t n) {
  if (!ParticleEmitter_Exists(system, emitter)) return;
  CParticleSystem* s = ParticleSystem_Get(system);
  const CParticleEmitter e = s->emitters[static_cast<size_t>(emitter)];
  if (n < 0) {
    if (Random_Below(n) != 0) return;
    n = 1;
  }
  if (n == 0) return;
  // Room for the whole burst at once, but never past the cap.
  const int64_t need = std::min<int64_t>(static_cast<int64_t>(n) + s->count, Particle_State().particleCap);
  if (need > 0) Grow(s, static_cast<size_t>(need), false);
  for (int32_t made = 0; made < n;) {
    // A full system takes no more points: drawing them would only spend the generator and the time.
    if (AtCap(ParticleSystem_Get(system)) || OutOfMemory(ParticleSystem_Get(system))) break;
    float u = Particle_RandomInRange(0.0f, 1.0f, e.distribution);
    float v = Particle_RandomInRange(0.0f, 1.0f, e.distribution);
    if (e.distribution == ps_distr_invgaussian && e.shape != ps_shape_line) {
      if (RandomUnit() < 0.5f) {
        u = RandomUnit();
      } else {
        v = RandomUnit();
      }
    }
    if (e.shape == ps_shape_ellipse) {
      if ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.25f) continue;
    } else if (e.shape == ps_shape_diamond) {
      if (std::fabs(u - 0.5f) + std::fabs(v - 0.5f) > 0.5f) continue;
    } else if (e.shape == ps_shape_line) {
      v = u;
    }
    Particles_Create(system, e.xMin + (e.xMax - e.xMin) * u, e.yMin + (e.yMax - e.yMin) * v, type, 1);
    ++made;
  }
}

void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t n) {
  CParticleSystem* s = ParticleSystem_Get(system);
  if (!ValidEmitter(s, emitter)) return;
  CParticleEmitter& e = s->emitters[static_cast<size_t>(emitter)];
  e.streamType = type;
  e.streamNumber = n;
}

void Particle_Init() {
  ParticleType_ClearAll();
  ParticleSystem_RemoveAll();
}

void Particle_Shutdown() {
  ParticleType_ClearAll();
  ParticleSystem_RemoveAll();
  Particle_FreeShapeTextures();
}
