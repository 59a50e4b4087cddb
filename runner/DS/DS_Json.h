// JSON text of maps and lists. A map becomes an object and a list an array through the nesting marks
// of their values; decoding makes new maps and lists, nested ones marked and owned by their parent. The
// printed form is the spaced one with reals as "%lf" ({ "a": 1.000000 }).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Code/Code_Value.h"

// The most text one encoding writes; past it the encoding fails. A structure reached again on the way
// down (one that holds itself) is written as null, as is anything nested deeper than 32 levels, but a
// structure named many times over without a cycle is written out in full every time, which can grow
// exponentially with the depth: this bounds that.
inline constexpr size_t kJsonMaxTextBytes = size_t{256} << 20;

// The text of a map into `out` (a string); `out` untouched for a missing map or a text past the bound.
void Json_EncodeMap(int32_t map, SValue* out);
// A new memory-manager text of the map, or null for a missing map or a text past `maxBytes`.
char* DsJson_EncodeMapText(int32_t map, size_t maxBytes = kJsonMaxTextBytes);
// Parses `text`: -1 when it is not JSON or not an object; else, with `map` below 0, the handle of a
// new map of its members; with `map` >= 0 the members go into that map and the answer is -1. A key
// met twice (or already in the map) keeps its first value.
int32_t Json_DecodeToMap(const char* text, int32_t map);
// json_decode: an object text as it is, an array text under "default", any other text (and a text
// that does not parse) as the string value of "default", never re-parsed; -1 when the text would not
// have read as a string either (see DS_Json.cpp).
int32_t DsJson_Decode(const char* text);
// json_decode of a real: "default" holds it printed with two decimals.
int32_t DsJson_DecodeReal(double value);
