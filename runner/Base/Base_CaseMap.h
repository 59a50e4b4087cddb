// Upper and lower case of UTF-8 texts, character by character, by the C library's wide-character tables
// of the user's default locale (the environment's LC_ALL, LC_CTYPE or LANG; the C locale, which maps
// ASCII only, when none is set or the named one is missing), read from the environment on first use.
// The process locale is never switched: other threads print with it.
#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes the mapping of a text of `length` bytes can take under the user's locale as it is now:
// a two-byte character may map to a three-byte one, and a text whose characters are all one byte keeps
// its length unless the locale maps ASCII letters beyond ASCII.
size_t Base_CaseMapRoom(size_t length, bool singleBytes);
// The mapping of the `length` bytes of `text` written to `out`, which has Base_CaseMapRoom bytes; the
// bytes written (no terminator). A character the mapping leaves alone keeps its bytes, and so does a
// sequence cut short or in a longer form than needed.
size_t Base_CaseMapUpperTo(const char* text, size_t length, char* out);
size_t Base_CaseMapLowerTo(const char* text, size_t length, char* out);
