// The rows whose work is the loaded game data's: its configuration name.
#include <cstdint>
#include <string>

#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Shell.h"
#include "runner/GameData/GameData.h"

// ---- Rows of the platform group (Function_Shell.cpp) ------------------------------------------------------

static BUILTIN(F_GetConfig) {
  CodeValue_SetString(result, "");
  if (!Function_ShellCountIs(BuiltinArgs(argc, args), 0)) return;
  const char* name = GameData_Header().configName;
  CodeValue_SetString(result, name != nullptr ? name : "");
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kGameDataBindings[] = {
    // kServiceRows (Function_Shell.cpp)
    {"Qovo_GetConfig", F_GetConfig, 0},
    {"os_get_config", F_GetConfig, 0},
};

}  // namespace

std::span<const SBuiltinEntry> Function_GameDataBindings() { return kGameDataBindings; }
