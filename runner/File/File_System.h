// Whole files and folders of the scripts: tests, deletes, renames, copies, folders, attributes and the
// file-name splitters. Tests look in the save area first and the bundle second; changes happen only in
// the save area. File names are accepted with '/' or '\' and are handed back with '/'.
#pragma once

#include <cstdint>
#include <string>

bool File_Exists(const char* name);
// (Deletes and renames are File_Remove and File_Rename of File_IO.h.)
// Copies a file (from the save area, else the bundle) to a new name in the save area: 0, or -1 with
// "Unable to open source file %s" / "Unable to open destination file %s" on the console.
int32_t File_Copy(const char* name, const char* newName);
bool File_DirectoryExists(const char* name);
// Makes the folder and its parents in the save area; true when it is there afterwards.
bool File_DirectoryCreate(const char* name);
// Removes a folder of the save area and everything in it. Refused (false, nothing touched): a refused
// or empty name, the save area itself, the root, a folder reached through a symbolic link, anything
// that is not a folder.
bool File_DirectoryDestroy(const char* name);
// The attribute bits of a file (save area, else bundle): read-only 1, hidden 2 (a name starting with
// '.'), folder 16, archive 32 (every other file); 0 when there is none.
int32_t File_GetAttributes(const char* name);

// Removes a tree at an absolute path under the same refusals as File_DirectoryDestroy, the save area's
// own root included; for the runner's own folders (the temporary folder).
bool File_RemoveTreeAt(const std::string& path);

// File names, worked on lexically ('\' and '/' both separate):
std::string File_NameOf(const char* name);  // after the last separator
// The folder with a final '/': from the name itself, else from the file's place in the save area or
// the bundle; "" for a bare name found nowhere.
std::string File_PathOf(const char* name);
// As File_PathOf without the final separator.
std::string File_DirWithoutSeparator(const char* name);
std::string File_DriveOf(const char* name);  // always "": there are no drive letters
std::string File_ExtOf(const char* name);    // from the last '.' of the file name, or ""
// The name with its extension replaced: "name.ext" for a name without a dot (ext given without one),
// else the text before the name's last dot followed by ext as it is. Dots in folder names do not count.
std::string File_ChangeExt(const char* name, const char* ext);
