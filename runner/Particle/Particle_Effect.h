// The twelve ready-made effects (explosion, ring, ellipse, firework, smoke, rising smoke, star, spark,
// flare, cloud, rain, snow) in three sizes and any colour, above or below the room's instances. They
// share two systems (depths 100000 and -100000) and 35 types, made on first use and configured again
// on every call; speeds and lives follow the room speed so they look the same above 30 steps a second.
#pragma once

#include <cstdint>

enum : int32_t {
  ef_explosion = 0,
  ef_ring = 1,
  ef_ellipse = 2,
  ef_firework = 3,
  ef_smoke = 4,
  ef_smokeup = 5,
  ef_star = 6,
  ef_spark = 7,
  ef_flare = 8,
  ef_cloud = 9,
  ef_rain = 10,
  ef_snow = 11
};

// Size 0 small, 2 large, anything else medium; a kind outside 0..11 makes the systems and types only.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour);
void Effect_EnsureSystems();
void Effect_CreateTypes();
// Removes the particles of both systems (every room start does).
void Effect_Clear();
