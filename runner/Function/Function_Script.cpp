// The script rows: queries, script text and running scripts.
#include <algorithm>
#include <cstdint>
#include <string>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Object/Object_Main.h"
#include "runner/Script/Script_Main.h"

namespace {

// Runs a script for a built-in. A run of script text that fails leaves its error pending instead of
// showing it: it is shown here, and the caller goes on with a clear error state.
void PerformShowingError(int32_t script, CInstance* self, CInstance* other, int32_t count, SValue* result,
                         const SValue* args) {
  std::string pending;
  Script_TakePendingError(&pending);  // an earlier failure's, already shown where it ended its run
  Script_Perform(script, self, other, count, result, args);
  if (Script_TakePendingError(&pending)) {
    Code_Error_Report(pending.c_str(), false);
    Code_State().codeErrorFlag = false;
  }
}

}  // namespace

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

static BUILTIN(F_ActionExecuteScript) {
  const BuiltinArgs a(argc, args);
  SValue copies[5];
  for (int32_t i = 0; i < 5; ++i) {
    copies[i] = CodeValue_Undefined();
    if (i + 1 < argc) Value_Copy(&copies[i], &args[i + 1]);
  }
  SValue local = CodeValue_Undefined();
  PerformShowingError(a.Raw(0).Round(), self, other, 5, &local, copies);
  Value_Free(result);
  Value_Copy(result, &local);
  Value_Free(&local);
  for (SValue& v : copies) Value_Free(&v);
}

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

// ---- Scripts.

static BUILTIN(F_ScriptExists) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Script_Exists(a.CheckedInt(0)) ? 1.0 : 0.0);
}
static BUILTIN(F_ScriptName) {
  CodeValue_SetString(result, Script_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}

static BUILTIN(F_ScriptGetText) {
  const CScript* script = Script_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  const char* text = script != nullptr ? script->Text() : nullptr;
  CodeValue_SetString(result, text != nullptr && text[0] != '\0' ? text : nullptr);
}

// The script runner copies the arguments into the shared slots and puts them (and argument_count)
// back afterwards; at most 15 follow the index.
static BUILTIN(F_ScriptExecute) {
  const BuiltinArgs a(argc, args);
  const int32_t script = a.IsReal(0) ? a.Raw(0).Round() : -1;
  if (!Script_Exists(script)) return Code_ReportError("Trying to execute non-existing script.");
  const int32_t count = std::min(argc, 16) - 1;
  SValue local = CodeValue_Undefined();
  PerformShowingError(script, self, other, count, &local, args + 1);
  Value_Free(result);
  Value_Copy(result, &local);
  Value_Free(&local);
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kScriptBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_execute_script", F_ActionExecuteScript, 6},
    // kPathScriptBuiltins (Function_Resource.cpp)
    {"script_exists", F_ScriptExists, 1},
    {"script_name", F_ScriptName, 1},
    {"script_get_name", F_ScriptName, 1},
    {"script_get_text", F_ScriptGetText, 1},
    {"script_execute", F_ScriptExecute, -1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_ScriptBindings() { return kScriptBindings; }
