#include "runner/Particle/Particle_Effect.h"

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Random.h"
#include "runner/Core/Core_State.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Room/Room_Main.h"

namespace {

// First index of each kind's group in the 35 types (explosion has two per size).
constexpr int32_t kExplosion = 0, kRing = 6, kEllipse = 9, kFirework = 12, kSmoke = 15, kSmokeUp = 18, kStar = 21,
                  kSpark = 24, kFlare = 27, kCloud = 30, kRain = 33, kSnow = 34;

int32_t Type(int32_t index) { return Particle_State().effects.types[index]; }

// L / f rounded to the nearest integer (halves to even).
int32_t Life(float steps, float f) { return Base_RoundToInt32(steps / f); }

void Lives(int32_t type, float min, float max, float f) { ParticleType_Life(type, Life(min, f), Life(max, f)); }

float RoomWidth() {
  const CRoom* room = Room_Current();
  return room != nullptr ? static_cast<float>(room->width) : 0.0f;
}
float RoomHeight() {
  const CRoom* room = Room_Current();
  return room != nullptr ? static_cast<float>(room->height) : 0.0f;
}

struct SExplosionSize {
  float z, i1, i2, s, d, l1, l2;
};
constexpr SExplosionSize kExplosionSizes[3] = {
    {0.1f, 0.05f, 0.1f, 2.0f, 0.1f, 10.0f, 15.0f},
    {0.3f, 0.1f, 0.2f, 4.0f, 0.18f, 12.0f, 17.0f},
    {0.4f, 0.2f, 0.4f, 7.0f, 0.2f, 15.0f, 20.0f},
};

void Explosion(int32_t system, int32_t size, float x, float y, int32_t colour, float f) {
  const SExplosionSize& k = kExplosionSizes[size];
  const int32_t first = Type(kExplosion + 2 * size), second = Type(kExplosion + 2 * size + 1);
  ParticleType_Shape(first, 10);
  ParticleType_Orientation(first, 0.0f, 360.0f, 0.0f, 0.0f, false);
  ParticleType_Size(first, k.z, k.z, k.i1 * f, 0.0f);
  ParticleType_Direction(first, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Speed(first, k.s * f, k.s * f, -k.d * f, 0.0f);
  ParticleType_Alpha2(first, 0.6f, 0.0f);
  Lives(first, k.l1, k.l2, f);
  ParticleType_Shape(second, 10);
  ParticleType_Orientation(second, 0.0f, 360.0f, 0.0f, 0.0f, false);
  ParticleType_Size(second, k.z, k.z, k.i2 * f, 0.0f);
  ParticleType_Alpha2(second, 0.8f, 0.0f);
  Lives(second, k.l2, k.l2, f);
  Particles_CreateColour(system, x, y, first, colour, 20);
  Particles_CreateColour(system, x, y, second, 0, 1);
}

void RingOrEllipse(int32_t system, bool ellipse, int32_t size, float x, float y, int32_t colour, float f) {
  static constexpr float kRingGrowth[3] = {0.15f, 0.25f, 0.4f}, kEllipseGrowth[3] = {0.2f, 0.35f, 0.6f};
  static constexpr float kL1[3] = {10.0f, 13.0f, 18.0f}, kL2[3] = {12.0f, 15.0f, 20.0f};
  const int32_t t = Type((ellipse ? kEllipse : kRing) + size);
  ParticleType_Shape(t, 6);
  ParticleType_Alpha2(t, 1.0f, 0.0f);
  ParticleType_Size(t, 0.0f, 0.0f, (ellipse ? kEllipseGrowth : kRingGrowth)[size] * f, 0.0f);
  if (ellipse) ParticleType_Scale(t, 1.0f, 0.5f);
  Lives(t, kL1[size], kL2[size], f);
  Particles_CreateColour(system, x, y, t, colour, 1);
}

void Firework(int32_t system, int32_t size, float x, float y, int32_t colour, float f) {
  static constexpr float kM[3] = {3.0f, 6.0f, 8.0f}, kL1[3] = {15.0f, 20.0f, 30.0f}, kL2[3] = {25.0f, 30.0f, 40.0f};
  static constexpr float kGravity[3] = {0.1f, 0.15f, 0.17f};
  static constexpr int32_t kCount[3] = {75, 150, 250};
  // Every size configures the group's second type.
  const int32_t t = Type(kFirework + 1);
  ParticleType_Shape(t, 8);
  ParticleType_Size(t, 0.1f, 0.2f, 0.0f, 0.0f);
  ParticleType_Speed(t, 0.5f * f, kM[size] * f, 0.0f, 0.0f);
  ParticleType_Direction(t, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Alpha2(t, 1.0f, 0.4f);
  Lives(t, kL1[size], kL2[size], f);
  ParticleType_Gravity(t, kGravity[size] * f, 270.0f);
  Particles_CreateColour(system, x, y, t, colour, kCount[size]);
}

void Smoke(int32_t system, bool rising, int32_t size, float x, float y, int32_t colour, float f) {
  static constexpr float kA[3] = {0.2f, 0.4f, 0.4f}, kB[3] = {0.4f, 0.7f, 1.0f}, kL[3] = {25.0f, 30.0f, 50.0f};
  static constexpr int32_t kCount[3] = {6, 11, 16}, kR[3] = {5, 15, 30};
  static constexpr float kP[3] = {3.0f, 5.0f, 6.0f}, kQ[3] = {4.0f, 6.0f, 7.0f};
  const int32_t t = Type((rising ? kSmokeUp : kSmoke) + size);
  ParticleType_Shape(t, 10);
  ParticleType_Size(t, kA[size], kB[size], -0.01f * f, 0.0f);
  ParticleType_Alpha2(t, 0.4f, 0.0f);
  Lives(t, kL[size], kL[size], f);
  if (rising) {
    ParticleType_Speed(t, kP[size] * f, kQ[size] * f, 0.0f, 0.0f);
    ParticleType_Direction(t, 90.0f, 90.0f, 0.0f, 0.0f);
  }
  const int32_t r = kR[size];
  for (int32_t i = 0; i < kCount[size]; ++i) {
    const int32_t dy = Random_Below(2 * r);
    const int32_t dx = Random_Below(2 * r);
    Particles_CreateColour(system, x - static_cast<float>(r) + static_cast<float>(dx),
                           y - static_cast<float>(r) + static_cast<float>(dy), t, colour, 1);
  }
}

void StarSparkFlare(int32_t system, int32_t kind, int32_t size, float x, float y, int32_t colour, float f) {
  static constexpr float kA[3] = {0.4f, 0.75f, 1.2f}, kStarB[3] = {0.3f, 0.75f, 1.2f}, kB[3] = {0.4f, 0.75f, 1.2f};
  static constexpr float kK[3] = {0.02f, 0.03f, 0.04f}, kL[3] = {20.0f, 25.0f, 30.0f};
  const int32_t group = kind == ef_star ? kStar : kind == ef_spark ? kSpark : kFlare;
  const int32_t shape = kind == ef_star ? 4 : kind == ef_spark ? 9 : 8;
  const int32_t t = Type(group + size);
  ParticleType_Shape(t, shape);
  ParticleType_Orientation(t, 0.0f, 360.0f, 0.0f, 0.0f, false);
  ParticleType_Size(t, kA[size], (kind == ef_star ? kStarB : kB)[size], -kK[size] * f, 0.0f);
  Lives(t, kL[size], kL[size], f);
  Particles_CreateColour(system, x, y, t, colour, 1);
}

void Cloud(int32_t system, int32_t size, float x, float y, int32_t colour, float f) {
  static constexpr float kC[3] = {2.0f, 4.0f, 8.0f};
  const int32_t t = Type(kCloud + size);
  ParticleType_Shape(t, 10);
  ParticleType_Size(t, kC[size], kC[size], 0.0f, 0.0f);
  ParticleType_Scale(t, 1.0f, 0.5f);
  ParticleType_Alpha3(t, 0.0f, 0.3f, 0.0f);
  Lives(t, 100.0f, 100.0f, f);
  Particles_CreateColour(system, x, y, t, colour, 1);
}

// Rain and snow fall over the whole room from just above it; the effect's position is not used.
void Weather(int32_t system, bool snow, int32_t size, int32_t colour, float f) {
  static constexpr int32_t kRainCount[3] = {2, 5, 9}, kSnowCount[3] = {1, 3, 7};
  const int32_t t = Type(snow ? kSnow : kRain);
  if (snow) {
    ParticleType_Shape(t, 13);
    ParticleType_Size(t, 0.1f, 0.25f, 0.0f, 0.0f);
    ParticleType_Alpha1(t, 0.6f);
    ParticleType_Orientation(t, 0.0f, 360.0f, 0.0f, 0.0f, false);
    ParticleType_Speed(t, 2.5f * f, 3.0f * f, 0.0f, 0.0f);
    ParticleType_Direction(t, 240.0f, 300.0f, 0.0f, 20.0f);
    const int32_t life = Life(RoomHeight() * 0.5f, f);
    ParticleType_Life(t, life, life);
  } else {
    ParticleType_Shape(t, 3);
    ParticleType_Size(t, 0.2f, 0.3f, 0.0f, 0.0f);
    ParticleType_Orientation(t, 0.0f, 0.0f, 0.0f, 0.0f, true);
    ParticleType_Speed(t, 7.0f * f, 7.0f * f, 0.0f, 0.0f);
    ParticleType_Direction(t, 260.0f, 260.0f, 0.0f, 0.0f);
    ParticleType_Alpha1(t, 0.4f);
    const int32_t life = Life(RoomHeight() * 0.2f, f);
    ParticleType_Life(t, life, life);
  }
  const int32_t n = (snow ? kSnowCount : kRainCount)[size];
  for (int32_t i = 0; i < n; ++i) {
    const float y = static_cast<float>(Random_Real(20.0)) - 30.0f;
    float x = static_cast<float>(Random_Real(1.0)) * 1.2f * RoomWidth();
    if (snow) x -= 60.0f;
    Particles_CreateColour(system, x, y, t, colour, 1);
  }
}

}  // namespace

float Effect_GetSpeedFactor() {
  const CRoom* room = Room_Current();
  const float rs = room != nullptr ? static_cast<float>(room->speed) : 30.0f;
  const float fps = static_cast<float>(Core_State().runTiming.fps);
  if (rs > 30.0f && fps > 30.0f) return rs / fps < 1.2f ? 30.0f / rs : 30.0f / fps;
  return 1.0f;
}

void Effect_CreateTypes() {
  SEffectState& e = Particle_State().effects;
  e.typesMade = true;
  for (int32_t& type : e.types) type = ParticleType_Create();
}

void Effect_EnsureSystems() {
  SEffectState& e = Particle_State().effects;
  if (!ParticleSystem_Exists(e.below)) {
    e.below = ParticleSystem_Create();
    ParticleSystem_Depth(e.below, 100000.0f);
  }
  if (!ParticleSystem_Exists(e.above)) {
    e.above = ParticleSystem_Create();
    ParticleSystem_Depth(e.above, -100000.0f);
  }
  if (!e.typesMade) Effect_CreateTypes();
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour) {
  Effect_EnsureSystems();
  const SEffectState& e = Particle_State().effects;
  const int32_t system = below ? e.below : e.above;
  const int32_t s = size == 0 ? 0 : size == 2 ? 2 : 1;
  const float f = Effect_GetSpeedFactor();
  switch (kind) {
    case ef_explosion: return Explosion(system, s, x, y, colour, f);
    case ef_ring: return RingOrEllipse(system, false, s, x, y, colour, f);
    case ef_ellipse: return RingOrEllipse(system, true, s, x, y, colour, f);
    case ef_firework: return Firework(system, s, x, y, colour, f);
    case ef_smoke: return Smoke(system, false, s, x, y, colour, f);
    case ef_smokeup: return Smoke(system, true, s, x, y, colour, f);
    case ef_star:
    case ef_spark:
    case ef_flare: return StarSparkFlare(system, kind, s, x, y, colour, f);
    case ef_cloud: return Cloud(system, s, x, y, colour, f);
    case ef_rain: return Weather(system, false, s, colour, f);
    case ef_snow: return Weather(system, true, s, colour, f);
    default: return;
  }
}

void Effect_Clear() {
  const SEffectState& e = Particle_State().effects;
  Particles_Clear(e.below);
  Particles_Clear(e.above);
}
