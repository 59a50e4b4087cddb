#include "runner/Base/Base_Maths.h"

#include <cmath>
#include <vector>

#include "runner/Base/Base_Common.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Random.h"

namespace {

// The thresholds are the floats nearest 0.00001 and 0.0001, as the comparisons were made in floats.
constexpr float kTrigSnap = 0.00001f;
constexpr float kLengthdirSnap = 0.0001f;

inline float Snap(float r) { return std::fabs(r) < kTrigSnap ? 0.0f : r; }

inline float Single(double x) { return static_cast<float>(x); }

// Degrees (as a float) to radians, the product rounded to a float.
inline float Radians(double degrees) { return Single(static_cast<double>(Single(degrees)) * kMathPi / 180.0); }

// A float result in radians to degrees, rounded to a float.
inline float Degrees(float radians) { return Single(static_cast<double>(radians) * 180.0 / kMathPi); }

inline bool InUnitRange(double x) { return std::fabs(Single(x)) <= 1.0f; }

// A float just beyond an integer, away from zero, becomes that integer.
float SnapToInteger(float r) {
  float integral = 0.0f;
  const float fraction = std::modf(r, &integral);
  return std::fabs(fraction) < kLengthdirSnap ? integral : r;
}

// The length of a vector of floats: the sum of squares rounded to a float, its root rounded to a float.
inline double Length(double squares) { return Single(std::sqrt(static_cast<double>(Single(squares)))); }

}  // namespace

// ---- Random numbers ------------------------------------------------------------------------------

int64_t Math_RandomBelow64(int64_t n) {
  const uint64_t low = Random_Next32();
  const uint64_t high = Random_Next32() & 0x7fffffffu;
  const uint64_t r = (high << 32) | low;
  // The magnitude in unsigned arithmetic: -INT64_MIN has no signed form.
  const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  if (magnitude == 0) return 0;
  const uint64_t k = r % magnitude;  // below 2^63, so its negation fits
  return n < 0 ? -static_cast<int64_t>(k) : static_cast<int64_t>(k);
}

int64_t Math_IRandom(int32_t n) {
  const int64_t wide = n;
  return Math_RandomBelow64(n >= 0 ? wide + 1 : wide - 1);
}

double BaseMath_Random(double x) { return Random_Real(x); }

double BaseMath_RandomRange(double a, double b) {
  const bool ascending = b > a;
  const double lo = ascending ? a : b;
  const double span = ascending ? b - a : a - b;
  return Random_Real(1.0) * span + lo;
}

double BaseMath_IRandomReal(double x) {
  // -0 counts as 0; NaN goes the negative way and converts to the indefinite integer.
  const double bound = x >= 0.0 ? x + 1.0 : x - 1.0;
  return static_cast<double>(Math_RandomBelow64(Base_TruncToInt64(bound)));
}

double BaseMath_IRandomRange(double a, double b) {
  // The span is that of the arguments as given, not of the truncated bounds.
  const bool ascending = a < b;
  const int64_t lo = Base_TruncToInt64(ascending ? a : b);
  const double span = ascending ? b - a : a - b;
  const int64_t r = Math_RandomBelow64(Base_TruncToInt64(span + 1.0));
  // The 64-bit sum wraps as the machine's did (only indefinite bounds reach that far).
  return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(lo) + static_cast<uint64_t>(r)));
}

int32_t BaseMath_ChooseIndex(int32_t count) {
  // The pick passes through a float and a floor; a count above 2^24 could round it up to the count.
  const int32_t pick = Base_TruncToInt32(std::floor(static_cast<float>(Random_Below(count))));
  return pick > count - 1 ? count - 1 : pick;
}

void BaseMath_RandomSetSeed(double x) {
  Random_SetSeed(static_cast<int32_t>(static_cast<uint32_t>(Base_TruncToInt64(x))));
}

uint32_t BaseMath_RandomGetSeed() { return static_cast<uint32_t>(BaseRandom_GetSeed()); }

int32_t BaseMath_Randomize(int64_t clockReading) {
  const uint32_t lo = static_cast<uint32_t>(clockReading);
  const uint32_t hi = static_cast<uint32_t>(static_cast<uint64_t>(clockReading) >> 32);
  const uint32_t seed = (hi + lo) ^ ((lo >> 16) & 0xffffu) ^ (lo << 16);
  return Random_SetSeed(static_cast<int32_t>(seed));
}

// ---- Rounding and arithmetic ------------------------------------------------------------------------

float BaseMath_AbsSingle(double x) { return std::fabs(Single(x)); }
double Math_Abs(double x) { return std::fabs(x); }
double BaseMath_Floor(double x) { return std::floor(x); }
double BaseMath_Ceil(double x) { return std::ceil(x); }

double BaseMath_Sign(double x) {
  if (x > 0.0) return 1.0;
  if (x == 0.0) return 0.0;
  return -1.0;
}

double BaseMath_Frac(double x) { return x - std::trunc(x); }

bool BaseMath_Sqrt(double x, double* out) {
  if (!(x >= 0.0)) return false;
  *out = std::sqrt(x);
  return true;
}

double BaseMath_Sqr(double x) { return x * x; }
double BaseMath_Exp(double x) { return std::exp(x); }
double BaseMath_Ln(double x) { return std::log(x); }
double BaseMath_Log2(double x) { return std::log(x) / std::log(2.0); }
double BaseMath_Log10(double x) { return std::log10(x); }
double BaseMath_Power(double x, double y) { return std::pow(x, y); }
double BaseMath_LogN(double n, double x) { return std::log(x) / std::log(n); }

// ---- Trigonometry -------------------------------------------------------------------------------------

float BaseMath_Sin(double x) { return Snap(Single(std::sin(static_cast<double>(Single(x))))); }
float BaseMath_Cos(double x) { return Snap(Single(std::cos(static_cast<double>(Single(x))))); }
float BaseMath_Tan(double x) { return Snap(Single(std::tan(static_cast<double>(Single(x))))); }

bool BaseMath_ArcSin(double x, float* out) {
  if (!InUnitRange(x)) return false;
  *out = Snap(Single(std::asin(static_cast<double>(Single(x)))));
  return true;
}

bool BaseMath_ArcCos(double x, float* out) {
  if (!InUnitRange(x)) return false;
  *out = Snap(Single(std::acos(static_cast<double>(Single(x)))));
  return true;
}

float BaseMath_ArcTan(double x) { return Snap(Single(std::atan(static_cast<double>(Single(x))))); }

float BaseMath_ArcTan2(double y, double x) {
  return Snap(Single(std::atan2(static_cast<double>(Single(y)), static_cast<double>(Single(x)))));
}

float BaseMath_DSin(double x) { return Snap(Single(std::sin(static_cast<double>(Radians(x))))); }
float BaseMath_DCos(double x) { return Snap(Single(std::cos(static_cast<double>(Radians(x))))); }
float BaseMath_DTan(double x) { return Snap(Single(std::tan(static_cast<double>(Radians(x))))); }

bool BaseMath_DArcSin(double x, float* out) {
  if (!InUnitRange(x)) return false;
  *out = Snap(Degrees(Single(std::asin(static_cast<double>(Single(x))))));
  return true;
}

bool BaseMath_DArcCos(double x, float* out) {
  if (!InUnitRange(x)) return false;
  *out = Snap(Degrees(Single(std::acos(static_cast<double>(Single(x))))));
  return true;
}

float BaseMath_DArcTan(double x) { return Snap(Degrees(Single(std::atan(static_cast<double>(Single(x)))))); }

float BaseMath_DArcTan2(double y, double x) {
  return Snap(Degrees(Single(std::atan2(static_cast<double>(Single(y)), static_cast<double>(Single(x))))));
}

double BaseMath_DegToRad(double x) { return x * kMathPi / 180.0; }
double BaseMath_RadToDeg(double x) { return x * 180.0 / kMathPi; }

// ---- Functions of several values ---------------------------------------------------------------------

double BaseMath_Min(std::span<const double> values) {
  if (values.empty()) return 0.0;
  double kept = values[0];
  for (const double v : values.subspan(1)) {
    if (v < kept) kept = v;
  }
  return kept;
}

double BaseMath_Max(std::span<const double> values) {
  if (values.empty()) return 0.0;
  double kept = values[0];
  for (const double v : values.subspan(1)) {
    if (v > kept) kept = v;
  }
  return kept;
}

double BaseMath_Mean(std::span<const double> values) {
  if (values.empty()) return 0.0;
  double sum = 0.0;
  for (const double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

double BaseMath_Median(std::span<const double> values) {
  if (values.empty()) return 0.0;
  // Takes the smallest remaining value (the first of equals) until the middle position: with NaNs
  // among the values this order is the one scripts have always seen, which no standard sort promises.
  std::vector<bool> taken(values.size(), false);
  size_t pick = 0;
  for (size_t k = 0; k <= values.size() / 2; ++k) {
    bool found = false;
    for (size_t j = 0; j < values.size(); ++j) {
      if (taken[j]) continue;
      if (!found || values[j] < values[pick]) {
        pick = j;
        found = true;
      }
    }
    taken[pick] = true;
  }
  return values[pick];
}

double BaseMath_Clamp(double x, double lo, double hi) {
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

double BaseMath_Lerp(double a, double b, double t) { return (b - a) * t + a; }

// ---- Geometry -----------------------------------------------------------------------------------------

float BaseMath_PointDistance(float x1, float y1, float x2, float y2) {
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  return static_cast<float>(Length(dx * dx + dy * dy));
}

float BaseMath_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2) {
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  const double dz = static_cast<double>(z2) - z1;
  return static_cast<float>(Length(dx * dx + dy * dy + dz * dz));
}

float Math_PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = Single(static_cast<double>(x2) - x1);
  const float dy = Single(static_cast<double>(y2) - y1);
  if (dx == 0.0f) {
    if (dy > 0.0f) return 270.0f;
    if (dy < 0.0f) return 90.0f;
    return 0.0f;
  }
  const float d = Degrees(Single(std::atan2(static_cast<double>(dy), static_cast<double>(dx))));
  return d > 0.0f ? Single(360.0 - d) : -d;
}

float Math_LengthdirX(float length, float direction) {
  const float t = Radians(direction);
  return SnapToInteger(Single(static_cast<double>(Single(std::cos(static_cast<double>(t)))) * length));
}

float Math_LengthdirY(float length, float direction) {
  const float t = Radians(direction);
  return SnapToInteger(Single(-static_cast<double>(Single(std::sin(static_cast<double>(t)))) * length));
}

double BaseMath_DotProduct(double x1, double y1, double x2, double y2) { return y1 * y2 + x1 * x2; }

double BaseMath_DotProduct3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  return x1 * x2 + y1 * y2 + z1 * z2;
}

double BaseMath_DotProductNormalised(float x1, float y1, float x2, float y2) {
  const double a[] = {x1, y1}, b[] = {x2, y2};
  const double lengths = Length(a[0] * a[0] + a[1] * a[1]) * Length(b[0] * b[0] + b[1] * b[1]);
  return (a[0] * b[0] + a[1] * b[1]) / lengths;
}

double BaseMath_DotProductNormalised3D(float x1, float y1, float z1, float x2, float y2, float z2) {
  const double a[] = {x1, y1, z1}, b[] = {x2, y2, z2};
  const double lengths =
      Length(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * Length(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  return (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / lengths;
}

float BaseMath_AngleDifference(float a, float b) {
  float d = a - b;
  d = Math_FModF(d, 360.0f);
  d = d + 540.0f;
  d = Math_FModF(d, 360.0f);
  return d - 180.0f;
}

bool BaseMath_EpsilonAccepted(double e) { return e >= 0.0 && e < 1.0; }
