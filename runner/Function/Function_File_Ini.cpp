// The ini built-ins over the one open ini file.
#include <iterator>
#include <optional>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_Ini.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_File.h"

namespace {

// Three arguments: two strings, then a string (when `textThird`) or a real (when `realThird`).
bool ThreeArguments(const BuiltinArgs& a, bool textThird, bool realThird) {
  return a.Count() == 3 && a.IsString(0) && a.IsString(1) &&
         ((textThird && a.IsString(2)) || (realThird && a.IsReal(2)));
}

BUILTIN(F_IniOpenFromString) { File_IniOpenFromString(BuiltinArgs(argc, args).TextOrNull(0)); }
BUILTIN(F_IniOpen) {
  const BuiltinArgs a(argc, args);
  if (argc != 1 || !a.IsString(0)) return Code_Error_Report("invalid parameter", true);
  File_IniOpen(a.TextOrNull(0));
}
BUILTIN(F_IniClose) { CodeValue_SetString(result, File_IniClose().c_str()); }

BUILTIN(F_IniReadString) {
  const BuiltinArgs a(argc, args);
  if (!ThreeArguments(a, true, true)) return Code_Error_Report("ini_read_string wrong type of arguments", false);
  const std::optional<std::string> found = File_IniFind(a.TextOrNull(0), a.TextOrNull(1));
  if (found.has_value()) return CodeValue_SetString(result, found->c_str());
  if (a.IsString(2)) return CodeValue_SetString(result, a.TextOrNull(2));
  CodeValue_SetString(result, Base_FormatString("%d", a.Raw(2).Trunc()).c_str());
}
BUILTIN(F_IniReadReal) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!ThreeArguments(a, false, true)) return Code_Error_Report("ini_read_real wrong type of arguments", false);
  const std::optional<std::string> found = File_IniFind(a.TextOrNull(0), a.TextOrNull(1));
  CodeValue_SetReal(result, found.has_value() ? File_IniTextToReal(*found) : a.Raw(2).Real());
}
BUILTIN(F_IniWriteString) {
  const BuiltinArgs a(argc, args);
  if (!ThreeArguments(a, true, false)) return Code_Error_Report("Wrong argument types for ini_write_string", false);
  File_IniWriteString(a.TextOrNull(0), a.TextOrNull(1), a.TextOrNull(2));
}
BUILTIN(F_IniWriteReal) {
  const BuiltinArgs a(argc, args);
  if (!ThreeArguments(a, false, true)) return Code_Error_Report("Wrong argument types for ini_write_real", false);
  File_IniWriteReal(a.TextOrNull(0), a.TextOrNull(1), a.Raw(2).Real());
}
BUILTIN(F_IniKeyExists) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, File_IniKeyExists(a.TextOrNull(0), a.TextOrNull(1)) ? 1.0 : 0.0);
}
BUILTIN(F_IniSectionExists) {
  CodeValue_SetReal(result, File_IniSectionExists(BuiltinArgs(argc, args).TextOrNull(0)) ? 1.0 : 0.0);
}
BUILTIN(F_IniKeyDelete) {
  const BuiltinArgs a(argc, args);
  File_IniKeyDelete(a.TextOrNull(0), a.TextOrNull(1));
}
BUILTIN(F_IniSectionDelete) { File_IniSectionDelete(BuiltinArgs(argc, args).TextOrNull(0)); }

constexpr SBuiltinEntry kIniBuiltins[] = {
    {"ini_open_from_string", F_IniOpenFromString, 1},
    {"ini_open", F_IniOpen, 1},
    {"ini_close", F_IniClose, 0},
    {"ini_read_string", F_IniReadString, 3},
    {"ini_read_real", F_IniReadReal, 3},
    {"ini_write_string", F_IniWriteString, 3},
    {"ini_write_real", F_IniWriteReal, 3},
    {"ini_key_exists", F_IniKeyExists, 2},
    {"ini_section_exists", F_IniSectionExists, 1},
    {"ini_key_delete", F_IniKeyDelete, 2},
    {"ini_section_delete", F_IniSectionDelete, 1},
};
static_assert(std::size(kIniBuiltins) == 11);

}  // namespace

void Function_RegisterIni() { Function_AddTable(kIniBuiltins); }
