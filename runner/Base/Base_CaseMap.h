// Upper and lower case of UTF-8 texts, character by character, by the C library's wide-character tables
// of the C.UTF-8 locale: never through the process locale, which other threads print with.
#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes the mapping of a text of `length` bytes can take: a two-byte character may map to a
// three-byte one; a text whose characters are all one byte keeps its length.
inline size_t Base_CaseMapRoom(size_t length, bool singleBytes) { return singleBytes ? length : length + length / 2; }
// The mapping of the `length` bytes of `text` written to `out`, which has Base_CaseMapRoom bytes; the
// bytes written (no terminator). A character the mapping leaves alone keeps its bytes, and so does a
// sequence cut short or in a longer form than needed.
size_t Base_CaseMapUpperTo(const char* text, size_t length, char* out);
size_t Base_CaseMapLowerTo(const char* text, size_t length, char* out);
