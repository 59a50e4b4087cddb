// The rows whose work is the common text module's: environment variables.
#include <iterator>
#include <string>

#include "runner/Base/Base_Common.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"

// ---- Rows of the process group (Function_File_Process.cpp) ------------------------------------------------

static BUILTIN(F_EnvironmentGetVariable) {
  char* value = Common_GetEnv(BuiltinArgs(argc, args).CheckedText(0));
  if (value == nullptr) return CodeValue_SetString(result, "");
  CodeValue_TakeString(result, value);
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kBaseBindings[] = {
    // kProcessBuiltins (Function_File_Process.cpp)
    {"environment_get_variable", F_EnvironmentGetVariable, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_BaseBindings() { return kBaseBindings; }
