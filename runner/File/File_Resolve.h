// Where a script's file name lies on the disk. Every name from a script passes one of these before a
// file is touched. Each one translates '\' to '/', makes the name absolute from the current folder and
// normalises it lexically, then tests prefixes by whole components, and changes nothing after: a name
// cannot climb out with "..", and the path tested is the path used. A result too long for the caller
// is refused, never cut to a different name.
#pragma once

#include <cstddef>
#include <string>

// The path room (with its terminating zero) of the whole-file routines, and of most built-ins.
inline constexpr size_t kFilePathLimit = 2048;
inline constexpr size_t kFileShortPathLimit = 1024;

// `path` made absolute from the current folder and normalised, separators translated first; "" when
// it is null, empty, or relative while the current folder is unknown.
std::string File_FullPath(const char* path);

// A file to write, in the save area:
// - a path inside the save area stays as it is;
// - a path inside the current folder, else inside the bundle, moves to the same place below the save
//   area (so a plain name, or "a/../b", lands in the save area);
// - a path the user allowed for writing stays as it is;
// - anything else, and any name while there is no save area, is refused with the console line
//   "Error! not allowing save with filename '%s'\n".
// An allowed path that was moved (or already lay in the save area) is reported with "Warning! Save
// location - redirected to: '%s'\n". A path in the save area that would pass through a symbolic link
// there is refused too: the link may lead anywhere. On refusal `out` is empty and the result false. Null is refused
// without a line.
bool File_ResolveSave(const char* name, std::string* out, size_t limit = kFilePathLimit);

// A file to read from the bundle: a path inside the current folder keeps its place below the bundle
// (or stays as it is when it also lies in the bundle); a path inside the bundle, or one the user
// allowed for reading, stays as it is; anything else is refused, silently.
bool File_ResolveBundle(const char* name, std::string* out, size_t limit = kFilePathLimit);

// True when `path` (absolute and normalised) lies where scripts can write: the save area, the runner's
// own temporary folder handed to them, or a place allowed for writing (the rest of the system's
// temporary folder is not theirs: a game unpacked there runs its libraries). Tested on the text and on the path
// the disk resolves, so a link does not lead around it. Code from such a place is never run.
bool File_LiesWhereScriptsWrite(const std::string& path);

// A file to read wherever it is: the save area's path when a file is there (what the game wrote
// overrides what it shipped), else the bundle's when a file is there; false when neither holds one. A
// name outside both is refused by the save area with its console line before the bundle is asked.
bool File_ResolveRead(const char* name, std::string* out, size_t limit = kFilePathLimit);
