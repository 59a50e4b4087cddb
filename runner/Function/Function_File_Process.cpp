// Processes, the environment, launch parameters and the registry store.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <iterator>
#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/File/File_Process.h"
#include "runner/File/File_Registry.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_File.h"

namespace {

void SetProcessText(SValue* result, const std::string& text) { CodeValue_SetString(result, text.c_str()); }

BUILTIN(F_ExecuteProgram) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, File_ExecuteProgram(a.CheckedText(0), a.CheckedText(1), a.Checked(2).FlagFromHalf()));
}
BUILTIN(F_ExecuteShell) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, File_ExecuteShell(a.CheckedText(0), a.CheckedText(1)));
}
BUILTIN(F_RegistryWriteString) {
  const BuiltinArgs a(argc, args);
  FileRegistry_WriteString(a.CheckedText(0), a.CheckedText(1));
}
BUILTIN(F_RegistryWriteReal) {
  const BuiltinArgs a(argc, args);
  FileRegistry_WriteReal(a.CheckedText(0), a.Checked(1).Real());
}
BUILTIN(F_RegistryReadString) {
  SetProcessText(result, FileRegistry_ReadString(BuiltinArgs(argc, args).CheckedText(0)));
}
BUILTIN(F_RegistryReadReal) {
  CodeValue_SetReal(result, FileRegistry_ReadReal(BuiltinArgs(argc, args).CheckedText(0)));
}
BUILTIN(F_RegistryExists) {
  CodeValue_SetReal(result, Registry_Exists(BuiltinArgs(argc, args).CheckedText(0)) ? 1.0 : 0.0);
}
// The system's registry is never touched: the forms naming a key do nothing.
BUILTIN(F_RegistryNothing) {}
BUILTIN(F_RegistryEmptyText) { CodeValue_SetString(result, ""); }
BUILTIN(F_RegistryZero) { CodeValue_SetReal(result, 0.0); }

constexpr SBuiltinName kProcessBuiltins[] = {
    "execute_program",          "execute_shell",          "parameter_count",           "parameter_string",
    "environment_get_variable", "registry_write_string",  "registry_write_real",       "registry_read_string",
    "registry_read_real",       "registry_exists",        "registry_write_string_ext", "registry_write_real_ext",
    "registry_read_string_ext", "registry_read_real_ext", "registry_exists_ext",       "registry_set_root",
};
static_assert(std::size(kProcessBuiltins) == 16);

}  // namespace

void Function_RegisterProcess() { Function_AddInOrder(kProcessBuiltins); }

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kFileProcessBindings[] = {
    // kProcessBuiltins (Function_File_Process.cpp)
    {"execute_program", F_ExecuteProgram, 3},
    {"execute_shell", F_ExecuteShell, 2},
    {"registry_write_string", F_RegistryWriteString, 2},
    {"registry_write_real", F_RegistryWriteReal, 2},
    {"registry_read_string", F_RegistryReadString, 1},
    {"registry_read_real", F_RegistryReadReal, 1},
    {"registry_exists", F_RegistryExists, 1},
    {"registry_write_string_ext", F_RegistryNothing, 3},
    {"registry_write_real_ext", F_RegistryNothing, 3},
    {"registry_read_string_ext", F_RegistryEmptyText, 2},
    {"registry_read_real_ext", F_RegistryZero, 2},
    {"registry_exists_ext", F_RegistryZero, 2},
    {"registry_set_root", F_RegistryNothing, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_FileProcessBindings() { return kFileProcessBindings; }
