// Processes, the environment, launch parameters and the registry store.
// The table keeps the group's fixed order; a row whose work is another area's has its binding in that
// area's file, declared in Function_Bindings.h.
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

constexpr SBuiltinEntry kProcessBuiltins[] = {
    {"execute_program", F_ExecuteProgram, 3},
    {"execute_shell", F_ExecuteShell, 2},
    {"parameter_count", F_ParameterCount, 0},
    {"parameter_string", F_ParameterString, 1},
    {"environment_get_variable", F_EnvironmentGetVariable, 1},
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
static_assert(std::size(kProcessBuiltins) == 16);

}  // namespace

void Function_RegisterProcess() { Function_AddTable(kProcessBuiltins); }
