// The functions of Base that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Base/Base_Common.h"
#include "runner/Base/Base_Maths.h"
#include "runner/Base/Base_Random.h"
#include "runner/Base/Base_UTF8.h"

// A new memory-manager block holding the low byte of each 16-bit unit; null for a null text.
char* Common_WideToNarrow(const char16_t* text);
float Math_FloorF(float x);

// Compiled code's irandom: an integer from 0 to n (n to 0 when n is negative), in 64-bit arithmetic so
// the largest and smallest n keep their range.
int64_t Math_IRandom(int32_t n);
// Compiled code's abs: the full double.
double Math_Abs(double x);

// The built-ins cut from counted texts; these walks over plain texts are the forms they are checked
// against. `count` characters from `index` (below 1 counts as 1), fewer where the text ends: false when
// index lies more than one past the last character, *out then the empty text; null text gives null.
bool Base_StringCopy(const char* text, int32_t index, int32_t count, char** out);
// The character at index (below 1 counts as 1); null beyond the end or for no text.
char* Base_StringCharAt(const char* text, int32_t index);
// Base_StringPosKnown with every fact found by a walk.
int32_t Base_StringPos(const char* sub, const char* text);
// Base_CaseMapUpperTo / LowerTo into a new memory-manager block; null for a null text.
char* Base_CaseMapUpper(const char* text);
char* Base_CaseMapLower(const char* text);
// The case maps read the locale's variables once; after this they read them again (as tzset does TZ).
void Base_CaseMapReadEnvironment();

// One of the 16 state words (i masked to 0..15), for checks and the debugger.
uint32_t BaseRandom_StateWord(int i);

// Compares the first n characters: 0 when they match (or both texts end first), otherwise the
// difference of the code points where they part, a finished text counting as 0.
int UTF8_CompareN(const char* a, const char* b, int n);
