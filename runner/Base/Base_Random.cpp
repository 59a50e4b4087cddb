#include "runner/Base/Base_Random.h"

#include "runner/Base/Base_State.h"

int32_t Random_SetSeed(int32_t seed) {
  Base_State().random = BaseRandom_Seeded(seed);
  return seed;
}

int32_t BaseRandom_GetSeed() { return Base_State().random.seed; }

uint32_t Random_Next32() {
  Well512& w = Base_State().random;
  uint32_t* s = w.state;
  uint32_t i = w.index;
  uint32_t a = s[i];
  uint32_t c = s[(i + 13) & 15];
  const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = s[(i + 9) & 15];
  c ^= c >> 11;
  a = s[i] = b ^ c;
  const uint32_t d = a ^ ((a & 0xFED22169u) << 5);
  i = (i + 15) & 15;
  a = s[i];
  s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  w.index = i;
  return s[i];
}

double Random_Real(double x) {
  // 2^-32 keeps the unit value below 1, so the result stays below x.
  return static_cast<double>(Random_Next32()) * (1.0 / 4294967296.0) * x;
}

int32_t Random_Below(int32_t n) {
  if (n == 0) return 0;
  const uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  return static_cast<int32_t>(Random_Next32() % range);
}

uint32_t BaseRandom_StateWord(int i) { return Base_State().random.state[i & 15]; }
