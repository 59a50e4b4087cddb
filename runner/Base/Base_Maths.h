// The numbers behind the math built-ins, and the five entries compiled game code calls without the
// built-in call (Math_IRandom, Math_Abs, Math_PointDirection, Math_LengthdirX, Math_LengthdirY).
//
// Scripts see two habits of this module. Many results pass through single precision on purpose (the
// trigonometry, `abs`, distances and directions, angle differences): each step rounds where a float
// would have held the number, and a result within a small threshold of zero or of an integer snaps
// to it. And the random integers draw from the runner's one generator in a fixed order: every draw
// counts, since a game that never seeds replays the same sequence from seed 0.
#pragma once

#include <cstdint>
#include <span>

// π as single precision holds it, widened: every conversion between degrees and radians uses it.
inline constexpr double kMathPi = 3.1415927410125732;

// ---- Random numbers (each call draws from Random's generator) ------------------------------------

// 0 <= |r| < |n| with the sign of n, from two draws (the first gives the low word). n is never 0 in
// the runner; a 0 gives 0 after the draws.
int64_t Math_RandomBelow64(int64_t n);
// random(x): x times a unit draw, in [0, x) for positive x.
double Math_Random(double x);
// random_range(a, b): between the smaller and the larger of the two.
double Math_RandomRange(double a, double b);
// irandom(x): an integer from 0 to x truncated (x to 0 for a negative x); NaN and huge x convert to
// the indefinite integer first.
double Math_IRandomReal(double x);
// irandom_range(a, b): the smaller bound truncated, plus a draw below the exact difference plus one.
double Math_IRandomRange(double a, double b);
// choose's pick among `count` (> 0) arguments: one draw.
int32_t Math_ChooseIndex(int32_t count);
// random_set_seed(x): seeds with x truncated to 64 bits, cut to its low 32.
void Math_RandomSetSeed(double x);
// The seed given last, as the unsigned number scripts read.
uint32_t Math_RandomGetSeed();
// randomize: seeds from a clock reading (microseconds, with the clock's base added) and returns the
// seed.
int32_t Math_Randomize(int64_t clockReading);

// ---- Rounding and arithmetic ------------------------------------------------------------------------

// The built-in `abs`: in single precision, so 16777217 gives 16777216.
float Math_AbsSingle(double x);
double Math_Floor(double x);
double Math_Ceil(double x);
// -1, 0 or 1; NaN gives -1.
double Math_Sign(double x);
// x less x truncated toward zero: keeps the sign of x.
double Math_Frac(double x);
// False, *out untouched, for a negative or NaN x.
bool Math_Sqrt(double x, double* out);
double Math_Sqr(double x);
double Math_Exp(double x);
double Math_Ln(double x);
double Math_Log2(double x);
double Math_Log10(double x);
double Math_Power(double x, double y);
// The base-n logarithm of x.
double Math_LogN(double n, double x);

// ---- Trigonometry in single precision -----------------------------------------------------------------
// The argument is rounded to a float, the function taken, the result rounded to a float, and a result
// below 0.00001 in magnitude is 0. The d forms work in degrees. The inverse sine and cosine answer
// false, *out untouched, when the argument as a float lies outside -1..1.

float Math_Sin(double x);
float Math_Cos(double x);
float Math_Tan(double x);
bool Math_ArcSin(double x, float* out);
bool Math_ArcCos(double x, float* out);
float Math_ArcTan(double x);
float Math_ArcTan2(double y, double x);
float Math_DSin(double x);
float Math_DCos(double x);
float Math_DTan(double x);
bool Math_DArcSin(double x, float* out);
bool Math_DArcCos(double x, float* out);
float Math_DArcTan(double x);
float Math_DArcTan2(double y, double x);
// In double arithmetic, with kMathPi.
double Math_DegToRad(double x);
double Math_RadToDeg(double x);

// ---- Functions of several values ---------------------------------------------------------------------
// Each answers 0 for no values.

// The first of the smallest (largest): a later value replaces the kept one only when strictly smaller
// (larger).
double Math_Min(std::span<const double> values);
double Math_Max(std::span<const double> values);
// The sum taken left to right, over the count.
double Math_Mean(std::span<const double> values);
// The value at position count / 2 of the values taken smallest first (the first of equal values
// first), so the upper middle for an even count.
double Math_Median(std::span<const double> values);
// Raised to lo when below it, then lowered to hi when above it.
double Math_Clamp(double x, double lo, double hi);
double Math_Lerp(double a, double b, double t);

// ---- Geometry -----------------------------------------------------------------------------------------

float Math_PointDistance(float x1, float y1, float x2, float y2);
float Math_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2);
// Degrees counter-clockwise on a screen whose y points down: (1, 0) is 0, (0, -1) is 90.
float Math_PointDirection(float x1, float y1, float x2, float y2);
// The components of a vector of the length in the direction; a result just beyond an integer (away
// from zero, by less than 0.0001) snaps to it.
float Math_LengthdirX(float length, float direction);
float Math_LengthdirY(float length, float direction);
double Math_DotProduct(double x1, double y1, double x2, double y2);
double Math_DotProduct3D(double x1, double y1, double z1, double x2, double y2, double z2);
// Over the product of the lengths; zero-length vectors give what the division gives.
double Math_DotProductNormalised(float x1, float y1, float x2, float y2);
double Math_DotProductNormalised3D(float x1, float y1, float z1, float x2, float y2, float z2);
// a - b brought into [-180, 180), in single precision.
float Math_AngleDifference(float a, float b);

// Whether math_set_epsilon takes e: 0 <= e < 1 (never NaN).
bool Math_EpsilonAccepted(double e);
