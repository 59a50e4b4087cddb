// Number conversions and text forms with the behaviour the runner's scripts rely on: halves round to
// even, out-of-range and NaN conversions give the x86 "integer indefinite" value instead of undefined
// behaviour, and formatting and parsing ignore the process locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr int32_t kInt32Indefinite = INT32_MIN;
inline constexpr int64_t kInt64Indefinite = INT64_MIN;

double Base_RoundHalfEven(double d);
// Truncated toward zero; NaN or out of range gives the indefinite value.
int32_t Base_TruncToInt32(double d);
// Rounded half to even, then converted; NaN or out of range gives the indefinite value.
[[gnu::always_inline]] inline int32_t Base_RoundToInt32(double d) {
  // A whole number (nearly every handle, index or position a built-in is passed) rounds to itself,
  // here: nearbyint is a call through the library's dispatch, and the call to this one was a fifth
  // of a short built-in's time.
#if defined(__SSE2__)
  // The processor's truncation gives the indefinite value for NaN and out of range, which converts back
  // to the real only when it was that very number: no range test needed.
  const int32_t i = _mm_cvttsd_si32(_mm_set_sd(d));
  if (static_cast<double>(i) == d) return i;
#else
  if (d > -2147483649.0 && d < 2147483648.0) {
    const auto i = static_cast<int32_t>(d);
    if (static_cast<double>(i) == d) return i;
  }
#endif
  return Base_TruncToInt32(Base_RoundHalfEven(d));
}
int64_t Base_RoundToInt64(double d);
int64_t Base_TruncToInt64(double d);

// printf in the C locale. The text is cut to cap - 1 bytes and NUL-terminated (cap > 0); the result
// is the full length, as snprintf's.
int Base_Format(char* buf, size_t cap, const char* format, ...) __attribute__((format(printf, 3, 4)));
int Base_FormatV(char* buf, size_t cap, const char* format, va_list args);
std::string Base_FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Base_FormatStringV(const char* format, va_list args);

// Decimal text to a real: [blanks][sign]digits[.digits][(e|E)[sign]digits][blanks], or a leading
// '.' with digits. Hex, "inf" and "nan" are refused. False leaves *out unchanged.
bool Base_ParseReal(const char* text, double* out);
// The decimal number at the start of text, read as Base_ParseReal reads it: [sign]digits[.digits]
// (or a leading '.' with digits) and an exponent when digits follow its 'e'; whatever comes after the
// number is ignored. False, *out unchanged, when the text does not start with one (no blanks skipped).
bool Base_ParseRealPrefix(const char* text, double* out);
// Text to an int32 as atoi reads it (leading blanks, an optional sign, decimal digits), saturating; 0
// for null.
int32_t Base_ParseIntPrefix(const char* text);
