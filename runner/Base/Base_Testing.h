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

// One of the 16 state words (i masked to 0..15), for checks and the debugger.
uint32_t Random_StateWord(int i);

// Compares the first n characters: 0 when they match (or both texts end first), otherwise the
// difference of the code points where they part, a finished text counting as 0.
int UTF8_CompareN(const char* a, const char* b, int n);
