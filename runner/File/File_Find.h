// The scripts' file search: one list of names found in the save area and the bundle, handed out one
// at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when `name` matches the pattern: '*' any run of characters, '?' one character, letter case
// kept; "*.*" matches every name, as the searches have always taken it.
bool File_MaskMatches(const char* pattern, const char* name);

// Names (no folder) that match `mask` in the save area and then the bundle, each once, never "." or
// "..". With `attributes` 0 (or only 16) every file is taken; with other bits only files sharing one;
// folders only when it has 16.
std::vector<std::string> File_FindNames(const char* mask, int32_t attributes);

// The search built-ins: the first name (and the search starts), the next one, the end.
std::string File_FindFirst(const char* mask, int32_t attributes);
std::string File_FindNext();
void File_FindClose();
