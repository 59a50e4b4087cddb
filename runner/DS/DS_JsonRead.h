// Reading JSON text through RapidJSON's event reader, straight into whatever the handler builds: the
// grammar every JSON reader of the runner accepts and the bound on nesting, in one place.
#pragma once

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Standard JSON plus what texts have always been allowed here: comments and trailing commas; reading
// stops after the first whole value, so anything after it is ignored. Numbers come as their text
// (RawNumber) and are converted by Json_Number: the library's own conversion misbehaves on extreme
// exponents.
inline constexpr unsigned kJsonReadFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                                           rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag;

// The value of a number's text (NUL-terminated at `n`), correctly rounded; past the range of a double
// it is infinite or zero. `integer` tells a text without fraction or exponent.
inline double Json_Number(const char* s, size_t n, bool* integer) {
  *integer = true;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == '.' || s[i] == 'e' || s[i] == 'E') *integer = false;
  }
  double d = 0;
  if (std::from_chars(s, s + n, d).ec != std::errc()) d = std::strtod(s, nullptr);
  return d;
}

// An integer's text as its 32-bit value: past the range, the nearest end of it.
inline int32_t Json_Integer(const char* s, size_t n) {
  int64_t v = 0;
  if (std::from_chars(s, s + n, v).ec != std::errc()) v = s[0] == '-' ? INT64_MIN : INT64_MAX;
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
// JSON or the handler stopped it.
template <typename Handler>
bool Json_Read(const char* text, size_t length, Handler& handler) {
  rapidjson::Reader reader;
  rapidjson::MemoryStream stream(text, length);
  return !reader.Parse<kJsonReadFlags>(stream, handler).IsError();
}

// A NUL-terminated text.
template <typename Handler>
bool Json_Read(const char* text, Handler& handler) {
  rapidjson::Reader reader;
  rapidjson::StringStream stream(text);
  return !reader.Parse<kJsonReadFlags>(stream, handler).IsError();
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
