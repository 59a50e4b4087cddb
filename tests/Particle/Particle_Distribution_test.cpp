// The gaussian and inverse-gaussian range draws against the normal distribution truncated to [-3, 3],
// whose bin probabilities Python's math.erf tabulates; a chi-square bound at a fixed seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Base/Base_Random.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Particle/Particle_Testing.h"

namespace {

constexpr int kBins = 10;

// P(value in bin k) for values in [0, 1): the gaussian maps t to (t + 3) / 6; the inverse one maps
// t >= 0 to t / 6 and t < 0 to (t + 6) / 6.
std::vector<double> PythonBinProbabilities(bool inverse) {
  const std::string program =
      "import math\n"
      "cdf=lambda t:0.5*(1+math.erf(t/math.sqrt(2)))\n"
      "z=cdf(3)-cdf(-3)\n"
      "inv=" +
      std::string(inverse ? "True" : "False") +
      "\n"
      "for k in range(10):\n"
      "  off=(0 if k<5 else -6) if inv else -3\n"
      "  print(repr((cdf(6*(k+1)/10+off)-cdf(6*k/10+off))/z))\n";
  const std::string command = "python3 -c '" + program + "'";
  std::vector<double> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char line[64];
  while (std::fgets(line, sizeof line, pipe) != nullptr) out.push_back(std::stod(line));
  pclose(pipe);
  return out;
}

TEST(ParticleDistribution, GaussianAndInverseGaussianFollowTheTruncatedNormal) {
  constexpr int kDraws = 20000;
  for (int32_t distribution : {ps_distr_gaussian, ps_distr_invgaussian}) {
    SCOPED_TRACE(distribution);
    const std::vector<double> p = PythonBinProbabilities(distribution == ps_distr_invgaussian);
    ASSERT_EQ(p.size(), static_cast<size_t>(kBins)) << "python3 did not answer";
    double total = 0;
    for (double q : p) total += q;
    ASSERT_NEAR(total, 1.0, 1e-9);
    Random_SetSeed(99);
    int counts[kBins] = {};
    for (int i = 0; i < kDraws; ++i) {
      const float v = Particle_RandomInRange(0.0f, 1.0f, distribution);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      ++counts[std::min(kBins - 1, static_cast<int>(v * kBins))];
    }
    double chi = 0;
    std::ostringstream seen;
    for (int k = 0; k < kBins; ++k) {
      const double expected = p[k] * kDraws;
      chi += (counts[k] - expected) * (counts[k] - expected) / expected;
      seen << counts[k] << "/" << static_cast<int>(expected) << " ";
    }
    EXPECT_LT(chi, 27.88) << seen.str();  // 9 degrees of freedom, 0.1 %
  }
  // An empty or reversed range gives its minimum and draws nothing.
  Random_SetSeed(3);
  const uint32_t next = Random_Next32();
  Random_SetSeed(3);
  EXPECT_EQ(Particle_RandomInRange(5.0f, 2.0f, ps_distr_gaussian), 5.0f);
  EXPECT_EQ(Particle_RandomInRange(5.0f, 5.0f, ps_distr_linear), 5.0f);
  EXPECT_EQ(Random_Next32(), next);
}

}  // namespace
