// Upper and lower case of UTF-8 texts, character by character, by the C library's wide-character tables
// of the C.UTF-8 locale: never through the process locale, which other threads print with.
#pragma once

#include <cstdint>

// A new memory-manager block holding text with every character mapped. A character the mapping leaves
// alone keeps its bytes, and so does a sequence cut short or in a longer form than needed. Null for a
// null text.
char* Base_CaseMapUpper(const char* text);
char* Base_CaseMapLower(const char* text);
