// The script rows: queries, script text and running scripts.
#include <algorithm>
#include <cstdint>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Object/Object_Main.h"
#include "runner/Script/Script_Main.h"

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

BUILTIN(F_ActionExecuteScript) {
  const BuiltinArgs a(argc, args);
  SValue copies[5];
  for (int32_t i = 0; i < 5; ++i) {
    copies[i] = CodeValue_Undefined();
    if (i + 1 < argc) Value_Copy(&copies[i], &args[i + 1]);
  }
  SValue local = CodeValue_Undefined();
  Script_Perform(a.Raw(0).Round(), self, other, 5, &local, copies);
  Value_Free(result);
  Value_Copy(result, &local);
  Value_Free(&local);
  for (SValue& v : copies) Value_Free(&v);
}

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

// ---- Scripts.

BUILTIN(F_ScriptExists) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Script_Exists(a.CheckedInt(0)) ? 1.0 : 0.0);
}
BUILTIN(F_ScriptName) {
  CodeValue_SetString(result, Script_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}

BUILTIN(F_ScriptGetText) {
  const CScript* script = Script_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  const char* text = script != nullptr ? script->Text() : nullptr;
  CodeValue_SetString(result, text != nullptr && text[0] != '\0' ? text : nullptr);
}

// The script runner copies the arguments into the shared slots and puts them (and argument_count)
// back afterwards; at most 15 follow the index.
BUILTIN(F_ScriptExecute) {
  const BuiltinArgs a(argc, args);
  const int32_t script = a.IsReal(0) ? a.Raw(0).Round() : -1;
  if (!Script_Exists(script)) return VM_RuntimeError("Trying to execute non-existing script.");
  const int32_t count = std::min(argc, 16) - 1;
  SValue local = CodeValue_Undefined();
  Script_Perform(script, self, other, count, &local, args + 1);
  Value_Free(result);
  Value_Copy(result, &local);
  Value_Free(&local);
}
