// JSON text of maps and lists, over json-c. A map becomes an object and a list an array through the
// nesting marks of their values; decoding makes new maps and lists, nested ones marked and owned by
// their parent. The printed form is json-c's spaced one with reals as "%lf" ({ "a": 1.000000 }).
#pragma once

#include <cstdint>

#include "runner/Code/Value.h"

struct json_object;

// The object of a map (null for a missing map), the array of a list, the JSON of one value. Nesting
// deeper than 64 (a map holding itself) is written as null.
json_object* Json_FromMap(int32_t map, int depth = 0);
json_object* Json_FromList(int32_t list, int depth = 0);
json_object* Json_FromValue(const SValue* value, int depth = 0);
// New structures from parsed JSON: the handle of a map of the object's members (a key met twice keeps
// its first value), of a list of the array's elements.
int32_t Json_ToMap(json_object* object);
int32_t Json_ToList(json_object* array);

// The text of a map into `out` (a string); `out` untouched for a missing map.
void Json_EncodeMap(int32_t map, SValue* out);
// A new memory-manager text of the map, or null for a missing map.
char* Json_EncodeMapText(int32_t map);
// Parses `text`: -1 when it is not JSON or not an object; else, with `map` below 0, the handle of a
// new map of its members; with `map` >= 0 the members go into that map and the answer is -1.
int32_t Json_DecodeToMap(const char* text, int32_t map);
// json_decode: an object text as it is, an array text under "default", any other text (and a text
// that does not parse) as the string value of "default", never re-parsed.
int32_t Json_Decode(const char* text);
// json_decode of a real: "default" holds it printed with two decimals.
int32_t Json_DecodeReal(double value);
