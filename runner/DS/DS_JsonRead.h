// Reading JSON text through RapidJSON's event reader, straight into whatever the handler builds: the
// grammar every JSON reader of the runner accepts and the bound on nesting, in one place.
#pragma once

// The reader's vector scans of strings and whitespace; they may read up to 15 bytes past the text's
// end, which DsJson_Read's copy provides.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Standard JSON plus what texts have always been allowed here: comments and trailing commas; reading
// stops after the first whole value, so anything after it is ignored. Numbers come as their text
// (RawNumber) and are converted by DsJson_Number: the library's own conversion misbehaves on extreme
// exponents.
inline constexpr unsigned kJsonReadFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                                           rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag;

// The value of a number's text, correctly rounded; past the range of a double it is infinite or zero.
// `integer` tells a text without fraction or exponent. The reader has checked the grammar.
inline double DsJson_Number(const char* s, size_t n, bool* integer) {
  // Most texts have few digits: up to 2^53 with a power of ten up to 10^22, both factors are exact
  // doubles, so one multiplication or division rounds correctly (Clinger's fast path).
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = n > 0 && s[0] == '-';
  size_t i = negative ? 1 : 0;
  uint64_t mantissa = 0;
  int digits = 0, exponent = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
    mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
  *integer = i == n;
  if (i < n && s[i] == '.') {
    for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits, --exponent)
      mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    *integer = false;
    const bool down = ++i < n && s[i] == '-';
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    int e = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9' && e < 100000; ++i) e = e * 10 + (s[i] - '0');
    if (i < n) digits = 99;  // an exponent too long to matter here: the slow path
    exponent += down ? -e : e;
  }
  if (digits <= 19 && mantissa <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    double d = static_cast<double>(mantissa);
    d = exponent < 0 ? d / kPowers[-exponent] : d * kPowers[exponent];
    return negative ? -d : d;
  }
  double d = 0;
  if (std::from_chars(s, s + n, d).ec != std::errc()) {
    // Out of range: strtod gives the infinity or the zero (it needs the text ended).
    const std::string text(s, n);
    d = std::strtod(text.c_str(), nullptr);
  }
  return d;
}

// An integer's text as its 32-bit value: past the range, the nearest end of it.
inline int32_t DsJson_Integer(const char* s, size_t n) {
  int64_t v = 0;
  const size_t sign = n > 0 && s[0] == '-' ? 1 : 0;
  if (n - sign <= 18) {
    for (size_t i = sign; i < n; ++i) v = v * 10 + (s[i] - '0');
    if (sign != 0) v = -v;
  } else if (std::from_chars(s, s + n, v).ec != std::errc()) {
    v = sign != 0 ? INT64_MIN : INT64_MAX;
  }
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// Objects and arrays open at once; a deeper text is refused, which also bounds the reader's recursion.
inline constexpr int kJsonMaxDepth = 31;

// Counts the open objects and arrays for a handler: Enter fails past the bound.
class CJsonDepth {
 public:
  bool Enter() { return ++depth_ <= kJsonMaxDepth; }
  void Leave() { --depth_; }
  int Depth() const { return depth_; }

 private:
  int depth_ = 0;
};

// Reads `length` bytes of text (a NUL byte ends it early) into the handler; false when the text is not
// JSON or the handler stopped it. The reader works in place on a copy: strings and numbers reach the
// handler where they stand instead of being copied out one by one.
template <typename Handler>
bool DsJson_Read(const char* text, size_t length, Handler& handler) {
  std::string copy(text, length);
  copy.append(16, '\0');
  rapidjson::Reader reader;
  rapidjson::InsituStringStream stream(copy.data());
  return !reader.Parse<kJsonReadFlags | rapidjson::kParseInsituFlag>(stream, handler).IsError();
}

// A NUL-terminated text.
template <typename Handler>
bool DsJson_Read(const char* text, Handler& handler) {
  return DsJson_Read(text, std::strlen(text), handler);
}

// Checks grammar only.
class CJsonCheck : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CJsonCheck> {
 public:
  bool StartObject() { return depth_.Enter(); }
  bool EndObject(rapidjson::SizeType) { return depth_.Leave(), true; }
  bool StartArray() { return depth_.Enter(); }
  bool EndArray(rapidjson::SizeType) { return depth_.Leave(), true; }

 private:
  CJsonDepth depth_;
};
