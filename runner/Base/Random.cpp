#include "runner/Base/Random.h"

namespace {

struct Well512 {
  uint32_t state[16];
  uint32_t index;
  int32_t seed;
};

constexpr Well512 Seeded(int32_t seed) {
  Well512 w{};
  w.seed = seed;
  // Each word is the 15-bit output of the step, and that output (not the full product) feeds the
  // next step. Unsigned arithmetic gives the 32-bit wrap; the mask makes the shift kind irrelevant.
  uint32_t x = static_cast<uint32_t>(seed);
  for (uint32_t& word : w.state) {
    x = ((x * 214013u + 2531011u) >> 16) & 0x7fffu;
    word = x;
  }
  w.index = 0;
  return w;
}

// Constant-initialised, so code that runs before main (or other static initialisers) already sees
// the seed-0 state.
constinit Well512 g_well = Seeded(0);

}  // namespace

int32_t Random_SetSeed(int32_t seed) {
  g_well = Seeded(seed);
  return seed;
}

int32_t Random_GetSeed() { return g_well.seed; }

uint32_t Random_Next32() {
  uint32_t* s = g_well.state;
  uint32_t i = g_well.index;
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
  g_well.index = i;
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

uint32_t Random_StateWord(int i) { return g_well.state[i & 15]; }
