// Small text helpers the whole runner shares: joining texts into one block, reading the environment,
// narrowing 16-bit text, and the single-precision float helpers.
#pragma once

#include <cstddef>
#include <initializer_list>

// Joins the texts that are neither null nor empty, in order, into `block` and returns it. The block is
// null or the first of the texts (so "s = s + t" appends in place); it is grown, and moved only when too
// small, like MEM_REALLOC. When every text is empty the result is null and the block is left as it was.
// A block that breaks that rule (it is not the first text but another text lies inside it) is not
// overwritten while being read: the join goes to a fresh block and the old one is freed.
char* Common_StringConcat(char* block, const char* const* texts, size_t count);
inline char* Common_StringConcat(char* block, std::initializer_list<const char*> texts) {
  return Common_StringConcat(block, texts.begin(), texts.size());
}

// The value of an environment variable as a new memory-manager block, or null when it is unset.
char* Common_GetEnv(const char* name);

// The remainder of x / y in single precision, with the sign of x.
float Math_FModF(float x, float y);
