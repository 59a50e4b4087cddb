#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "runner/Base/Base_Random.h"
#include "runner/Base/Base_Testing.h"

namespace {

std::vector<uint32_t> Draw(int32_t seed, int count) {
  Random_SetSeed(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(Random_Next32());
  return out;
}

// The generator is global: leave it as a fresh program has it.
class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { Random_SetSeed(0); }
};

TEST_F(RandomTest, SeedingFillsTheStateFromTheFifteenBitSteps) {
  struct Case {
    int32_t seed;
    uint32_t word0, word1, word2;
    uint32_t first, second;
  };
  // Words follow from the seeding rule by hand (seed 0: (0 * 214013 + 2531011) >> 16 = 38); the
  // numbers come from an independent implementation of the published recurrence.
  const Case cases[] = {
      {0, 38, 162, 567, 0x27c5f82du, 0x15b1730fu},
      {1, 41, 172, 600, 0xe8f5586du, 0x7b746b10u},
      {12345, 7584, 24804, 15502, 0xd240f5c2u, 0x6fb53c88u},
      {-7, 15, 87, 322, 0xbf310e22u, 0xdab0b2d4u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Random_SetSeed(c.seed), c.seed);
    EXPECT_EQ(BaseRandom_GetSeed(), c.seed);
    EXPECT_EQ(BaseRandom_StateWord(0), c.word0) << c.seed;
    EXPECT_EQ(BaseRandom_StateWord(1), c.word1) << c.seed;
    EXPECT_EQ(BaseRandom_StateWord(2), c.word2) << c.seed;
    for (int i = 0; i < 16; ++i) EXPECT_LE(BaseRandom_StateWord(i), 0x7fffu);
    EXPECT_EQ(Random_Next32(), c.first) << c.seed;
    EXPECT_EQ(Random_Next32(), c.second) << c.seed;
  }
  Random_SetSeed(-1);
  EXPECT_EQ(static_cast<uint32_t>(BaseRandom_GetSeed()), 4294967295u);
}

TEST_F(RandomTest, SameSeedSameSequenceAcrossTheStateWrap) {
  // 40 draws walk the index round the 16 words more than twice.
  const std::vector<uint32_t> a = Draw(12345, 40);
  Draw(99, 7);
  EXPECT_EQ(Draw(12345, 40), a);
  EXPECT_NE(Draw(12346, 40), a);
}

TEST_F(RandomTest, BelowUsesTheMagnitudeOfN) {
  struct Case {
    int32_t n;
    uint32_t bound;
  };
  const Case cases[] = {{5, 5}, {-5, 5}, {1, 1}, {-1, 1}, {INT_MAX, INT_MAX}, {INT_MIN, 0x80000000u}};
  for (const Case& c : cases) {
    Random_SetSeed(3);
    std::vector<uint32_t> raw;
    for (int i = 0; i < 200; ++i) raw.push_back(Random_Next32());
    Random_SetSeed(3);
    for (int i = 0; i < 200; ++i) {
      const int32_t r = Random_Below(c.n);
      ASSERT_GE(r, 0) << c.n;
      ASSERT_EQ(static_cast<uint32_t>(r), raw[i] % c.bound) << c.n;
    }
  }
}

TEST_F(RandomTest, BelowZeroGivesZeroWithoutDrawing) {
  Random_SetSeed(8);
  const uint32_t expected = Random_Next32();
  Random_SetSeed(8);
  EXPECT_EQ(Random_Below(0), 0);
  EXPECT_EQ(Random_Next32(), expected);
}

TEST_F(RandomTest, RealScalesTheUnsignedNumberBelowX) {
  const std::vector<uint32_t> raw = Draw(21, 5000);
  Random_SetSeed(21);
  for (uint32_t u : raw) {
    const double r = Random_Real(1.0);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ASSERT_EQ(r, u / 4294967296.0);
  }
  Random_SetSeed(21);
  EXPECT_EQ(Random_Real(10.0), raw[0] / 4294967296.0 * 10.0);
}

}  // namespace
