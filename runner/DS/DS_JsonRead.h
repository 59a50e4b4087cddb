// Reading JSON text through RapidJSON's event reader, straight into whatever the handler builds: the
// grammar every JSON reader of the runner accepts and the bound on nesting, in one place.
#pragma once

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>

// Standard JSON plus what texts have always been allowed here: comments, trailing commas, NaN and
// Infinity; reading stops after the first whole value, so anything after it is ignored.
inline constexpr unsigned kJsonReadFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                                           rapidjson::kParseNanAndInfFlag | rapidjson::kParseStopWhenDoneFlag |
                                           rapidjson::kParseFullPrecisionFlag;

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
