// Upper and lower case of UTF-8 texts, character by character, by the C library's wide-character tables
// of the C.UTF-8 locale: never through the process locale, which other threads print with.
#pragma once

#include <cstdint>

// The code point in upper / lower case; the same one when it has no such form.
uint32_t CaseMap_UpperChar(uint32_t cp);
uint32_t CaseMap_LowerChar(uint32_t cp);

// A new memory-manager block holding text with every character mapped. A character the mapping leaves
// alone keeps its bytes, and so does a sequence cut short or in a longer form than needed. Null for a
// null text.
char* CaseMap_Upper(const char* text);
char* CaseMap_Lower(const char* text);
