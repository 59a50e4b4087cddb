// The runner's one random generator (WELL512 with its own seeding), behind every random built-in.
// Its exact sequence is part of the game's behaviour: the same seed gives the same numbers. It is
// seeded with 0 before the program starts. Main thread only.
#pragma once

#include <cstdint>

// Stores the seed, refills the 16 state words from it and returns it.
int32_t Random_SetSeed(int32_t seed);
// The seed given last (0 until a script reseeds).
int32_t BaseRandom_GetSeed();
uint32_t Random_Next32();
// 0 <= r < x for positive x.
double Random_Real(double x);
// 0 <= r < |n|. An n of 0 (which no caller passes) gives 0 and draws nothing.
int32_t Random_Below(int32_t n);
