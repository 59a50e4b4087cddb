// The scripts' file search: one list of names found in the save area and the bundle, handed out one
// at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The search built-ins: the first name (and the search starts), the next one, the end.
std::string File_FindFirst(const char* mask, int32_t attributes);
std::string File_FindNext();
void File_FindClose();
