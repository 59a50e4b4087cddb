// The rows whose work is the common text module's: environment variables.
#include <iterator>
#include <string>

#include "runner/Base/Base_Common.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"

// ---- Rows of the process group (Function_File_Process.cpp) ------------------------------------------------

BUILTIN(F_EnvironmentGetVariable) {
  char* value = Common_GetEnv(BuiltinArgs(argc, args).CheckedText(0));
  if (value == nullptr) return CodeValue_SetString(result, "");
  CodeValue_TakeString(result, value);
}
