// zip_unzip: an archive unpacked into a folder of the save area.
#include <iterator>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_Zip.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_File.h"

namespace {

BUILTIN(F_ZipUnzip) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (argc != 2) return Code_Error_Show("Wrong number of arguments to function or script.", false);
  if (a.IsReal(0) || a.IsReal(1)) return Code_Error_Show("Wrong type of arguments to zip_unzip()", false);
  const BuiltinText archive = a.AnyAsText(0);
  const BuiltinText folder = a.AnyAsText(1);
  CodeValue_SetReal(result, File_Unzip(archive.get(), folder.get()));
}

constexpr SBuiltinEntry kZipBuiltins[] = {
    {"zip_unzip", F_ZipUnzip, 2},
};

}  // namespace

void Function_RegisterZip() { Function_AddTable(kZipBuiltins); }
