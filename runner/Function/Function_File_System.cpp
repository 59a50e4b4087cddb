// The file system, file search and file-name built-ins.
#include <iterator>
#include <string>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_Find.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_System.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_File.h"

namespace {

void SetSystemText(SValue* result, const std::string& text) { CodeValue_SetString(result, text.c_str()); }
double Flag(bool b) { return b ? 1.0 : 0.0; }

BUILTIN(F_FileExists) { CodeValue_SetReal(result, Flag(File_Exists(BuiltinArgs(argc, args).CheckedText(0)))); }
BUILTIN(F_FileDelete) { CodeValue_SetReal(result, Flag(File_Remove(BuiltinArgs(argc, args).CheckedText(0)))); }
BUILTIN(F_FileRename) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Flag(File_Rename(a.CheckedText(0), a.CheckedText(1))));
}
BUILTIN(F_FileCopy) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, File_Copy(a.CheckedText(0), a.CheckedText(1)));
}
BUILTIN(F_DirectoryExists) {
  CodeValue_SetReal(result, Flag(File_DirectoryExists(BuiltinArgs(argc, args).CheckedText(0))));
}
BUILTIN(F_DirectoryCreate) {
  CodeValue_SetReal(result, Flag(File_DirectoryCreate(BuiltinArgs(argc, args).CheckedText(0))));
}
BUILTIN(F_DirectoryDestroy) { File_DirectoryDestroy(BuiltinArgs(argc, args).CheckedText(0)); }
BUILTIN(F_FileFindFirst) {
  const BuiltinArgs a(argc, args);
  SetSystemText(result, File_FindFirst(a.CheckedText(0), a.Checked(1).Trunc()));
}
BUILTIN(F_FileFindNext) { SetSystemText(result, File_FindNext()); }
BUILTIN(F_FileFindClose) { File_FindClose(); }
// Registered with two arguments but served only with one that is not a string: with the call paths
// padding to the registered count it answers 0, as it always has.
BUILTIN(F_FileAttributes) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (argc == 1 && !a.IsString(0)) CodeValue_SetReal(result, File_GetAttributes(a.TextOrNull(0)));
}
BUILTIN(F_FilenameName) { SetSystemText(result, File_NameOf(BuiltinArgs(argc, args).CheckedText(0))); }
BUILTIN(F_FilenamePath) {
  const char* name = BuiltinArgs(argc, args).TextOrNull(0);
  if (name == nullptr) return Code_Error_Report("null string passed to filename_path", true);
  SetSystemText(result, File_PathOf(name));
}
BUILTIN(F_FilenameDir) {
  const char* name = BuiltinArgs(argc, args).TextOrNull(0);
  if (name == nullptr) return Code_Error_Report("null string passed to filename_dir", true);
  SetSystemText(result, File_DirWithoutSeparator(name));
}
BUILTIN(F_FilenameDrive) { SetSystemText(result, File_DriveOf(BuiltinArgs(argc, args).CheckedText(0))); }
BUILTIN(F_FilenameExt) { SetSystemText(result, File_ExtOf(BuiltinArgs(argc, args).CheckedText(0))); }
BUILTIN(F_FilenameChangeExt) {
  const BuiltinArgs a(argc, args);
  SetSystemText(result, File_ChangeExt(a.CheckedText(0), a.CheckedText(1)));
}

constexpr SBuiltinEntry kFileSystemBuiltins[] = {
    {"file_exists", F_FileExists, 1},
    {"file_delete", F_FileDelete, 1},
    {"file_rename", F_FileRename, 2},
    {"file_copy", F_FileCopy, 2},
    {"directory_exists", F_DirectoryExists, 1},
    {"directory_create", F_DirectoryCreate, 1},
    {"directory_destroy", F_DirectoryDestroy, 1},
    {"file_find_first", F_FileFindFirst, 2},
    {"file_find_next", F_FileFindNext, 0},
    {"file_find_close", F_FileFindClose, 0},
    {"file_attributes", F_FileAttributes, 2},
    {"filename_name", F_FilenameName, 1},
    {"filename_path", F_FilenamePath, 1},
    {"filename_dir", F_FilenameDir, 1},
    {"filename_drive", F_FilenameDrive, 1},
    {"filename_ext", F_FilenameExt, 1},
    {"filename_change_ext", F_FilenameChangeExt, 2},
};
static_assert(std::size(kFileSystemBuiltins) == 17);

}  // namespace

void Function_RegisterFileSystem() { Function_AddTable(kFileSystemBuiltins); }
