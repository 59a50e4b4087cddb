// The rows whose work is the loaded game data's: its configuration name.
#include <cstdint>
#include <string>

#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Shell.h"
#include "runner/GameData/GameData.h"

// ---- Rows of the platform group (Function_Shell.cpp) ------------------------------------------------------

BUILTIN(F_GetConfig) {
  CodeValue_SetString(result, "");
  if (!Function_ShellCountIs(BuiltinArgs(argc, args), 0)) return;
  const char* name = GameData_Header().configName;
  CodeValue_SetString(result, name != nullptr ? name : "");
}
