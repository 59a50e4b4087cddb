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
double BaseMath_Random(double x);
// random_range(a, b): between the smaller and the larger of the two.
double BaseMath_RandomRange(double a, double b);
// irandom(x): an integer from 0 to x truncated (x to 0 for a negative x); NaN and huge x convert to
// the indefinite integer first.
double BaseMath_IRandomReal(double x);
// irandom_range(a, b): the smaller bound truncated, plus a draw below the exact difference plus one.
double BaseMath_IRandomRange(double a, double b);
// choose's pick among `count` (> 0) arguments: one draw.
int32_t BaseMath_ChooseIndex(int32_t count);
// random_set_seed(x): seeds with x truncated to 64 bits, cut to its low 32.
void BaseMath_RandomSetSeed(double x);
// The seed given last, as the unsigned number scripts read.
uint32_t BaseMath_RandomGetSeed();
// randomize: seeds from a clock reading (microseconds, with the clock's base added) and returns the
// seed.
int32_t BaseMath_Randomize(int64_t clockReading);

// ---- Rounding and arithmetic ------------------------------------------------------------------------

// The built-in `abs`: in single precision, so 16777217 gives 16777216.
float BaseMath_AbsSingle(double x);
double BaseMath_Floor(double x);
double BaseMath_Ceil(double x);
// -1, 0 or 1; NaN gives -1.
double BaseMath_Sign(double x);
// x less x truncated toward zero: keeps the sign of x.
double BaseMath_Frac(double x);
// False, *out untouched, for a negative or NaN x.
bool BaseMath_Sqrt(double x, double* out);
double BaseMath_Sqr(double x);
double BaseMath_Exp(double x);
double BaseMath_Ln(double x);
double BaseMath_Log2(double x);
double BaseMath_Log10(double x);
double BaseMath_Power(double x, double y);
// The base-n logarithm of x.
double BaseMath_LogN(double n, double x);

// ---- Trigonometry in single precision -----------------------------------------------------------------
// The argument is rounded to a float, the function taken, the result rounded to a float, and a result
// below 0.00001 in magnitude is 0. The d forms work in degrees. The inverse sine and cosine answer
// false, *out untouched, when the argument as a float lies outside -1..1.

float BaseMath_Sin(double x);
float BaseMath_Cos(double x);
float BaseMath_Tan(double x);
bool BaseMath_ArcSin(double x, float* out);
bool BaseMath_ArcCos(double x, float* out);
float BaseMath_ArcTan(double x);
float BaseMath_ArcTan2(double y, double x);
float BaseMath_DSin(double x);
float BaseMath_DCos(double x);
float BaseMath_DTan(double x);
bool BaseMath_DArcSin(double x, float* out);
bool BaseMath_DArcCos(double x, float* out);
float BaseMath_DArcTan(double x);
float BaseMath_DArcTan2(double y, double x);
// In double arithmetic, with kMathPi.
double BaseMath_DegToRad(double x);
double BaseMath_RadToDeg(double x);

// ---- Functions of several values ---------------------------------------------------------------------
// Each answers 0 for no values.

// The first of the smallest (largest): a later value replaces the kept one only when strictly smaller
// (larger).
double BaseMath_Min(std::span<const double> values);
double BaseMath_Max(std::span<const double> values);
// The sum taken left to right, over the count.
double BaseMath_Mean(std::span<const double> values);
// The value at position count / 2 of the values taken smallest first (the first of equal values
// first), so the upper middle for an even count.
double BaseMath_Median(std::span<const double> values);
// Raised to lo when below it, then lowered to hi when above it.
double BaseMath_Clamp(double x, double lo, double hi);
double BaseMath_Lerp(double a, double b, double t);

// ---- Geometry -----------------------------------------------------------------------------------------

float BaseMath_PointDistance(float x1, float y1, float x2, float y2);
float BaseMath_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2);
// Degrees counter-clockwise on a screen whose y points down: (1, 0) is 0, (0, -1) is 90.
float Math_PointDirection(float x1, float y1, float x2, float y2);
// The components of a vector of the length in the direction; a result just beyond an integer (away
// from zero, by less than 0.0001) snaps to it.
float Math_LengthdirX(float length, float direction);
float Math_LengthdirY(float length, float direction);
double BaseMath_DotProduct(double x1, double y1, double x2, double y2);
double BaseMath_DotProduct3D(double x1, double y1, double z1, double x2, double y2, double z2);
// Over the product of the lengths; zero-length vectors give what the division gives.
double BaseMath_DotProductNormalised(float x1, float y1, float x2, float y2);
double BaseMath_DotProductNormalised3D(float x1, float y1, float z1, float x2, float y2, float z2);
// a - b brought into [-180, 180), in single precision.
float BaseMath_AngleDifference(float a, float b);

// Whether math_set_epsilon takes e: 0 <= e < 1 (never NaN).
bool BaseMath_EpsilonAccepted(double e);
