// Names that scripts and saved games hand over for files in the save area. The rule now lives with the
// file area (runner/File/); this name stays until its callers move to the resolvers there.
#pragma once

#include "runner/File/File_Path.h"

// True when the name stays inside its folder lexically: not absolute and without a ".." component
// (either slash counts as a separator).
inline bool SavePath_StaysInside(const char* name) { return File_NameStaysInside(name); }
