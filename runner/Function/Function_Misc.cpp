// The miscellaneous group: events performed from scripts, variables by name, debug output and the
// frame-time overlay, the window's handle, device, title and clipboard, the program's priority; the
// external-library and date families register inside it, at their places in its order. Index and
// number arguments are payloads read as reals and rounded, whatever their kind.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Variable/Variable_ByName.h"

namespace {
// ---- Variables by name ----
// The element comes first: a refused index reads or writes nothing and leaves the name alone. A name
// that is not a string is reported by the reader and reads as none.

enum class Scope { Global, Local };

// Element 0 for the plain forms, [0, i] for one index, [i, j] for two.
template <int kIndexes>
bool Element(const BuiltinArgs& a, int32_t* element) {
  if constexpr (kIndexes == 0) {
    *element = 0;
    return true;
  } else if constexpr (kIndexes == 1) {
    return VariableByName_Element(0, a.Raw(1).Round(), element);
  } else {
    return VariableByName_Element(a.Raw(1).Round(), a.Raw(2).Round(), element);
  }
}

template <Scope kScope>
BUILTIN(F_VariableExists) {
  const char* name = BuiltinArgs(argc, args).CheckedText(0);
  const bool exists =
      kScope == Scope::Global ? VariableByName_GlobalExists(name) : VariableByName_LocalExists(self, name);
  CodeValue_SetReal(result, exists ? 1.0 : 0.0);
}

template <Scope kScope, int kIndexes>
BUILTIN(F_VariableGet) {
  const BuiltinArgs a(argc, args);
  int32_t element = 0;
  if (!Element<kIndexes>(a, &element)) return;
  const char* name = a.CheckedText(0);
  if (kScope == Scope::Global) {
    if (kIndexes == 0)
      VariableByName_GlobalGet(name, result);
    else
      VariableByName_GlobalGetElement(name, element, result);
  } else {
    if (kIndexes == 0)
      VariableByName_LocalGet(self, name, result);
    else
      VariableByName_LocalGetElement(self, name, element, result);
  }
}

// The value is the argument after the name and the indexes.
template <Scope kScope, int kIndexes>
BUILTIN(F_VariableSet) {
  const BuiltinArgs a(argc, args);
  int32_t element = 0;
  if (!Element<kIndexes>(a, &element)) return;
  const char* name = a.CheckedText(0);
  if (kScope == Scope::Global) {
    VariableByName_GlobalSet(name, element, &a[kIndexes + 1]);
  } else {
    VariableByName_LocalSet(self, name, element, &a[kIndexes + 1]);
  }
}

// ---- Registration: the group's order, with the other families' rows at their places ----

constexpr SBuiltinName kEventBuiltins[] = {
    "event_inherited",
    "event_perform",
    "event_user",
    "event_perform_object",
};

constexpr SBuiltinName kMiscBuiltins[] = {
    "window_handle",
    "window_device",
    "show_debug_message",
    "show_debug_overlay",
    "set_program_priority",
    "set_application_title",
    "variable_global_exists",
    "variable_global_get",
    "variable_global_array_get",
    "variable_global_array2_get",
    "variable_global_set",
    "variable_global_array_set",
    "variable_global_array2_set",
    "variable_local_exists",
    "variable_local_get",
    "variable_local_array_get",
    "variable_local_array2_get",
    "variable_local_set",
    "variable_local_array_set",
    "variable_local_array2_set",
    "clipboard_has_text",
    "clipboard_set_text",
    "clipboard_get_text",
};

}  // namespace

void InitMiscFunctions() {
  Function_AddInOrder(kEventBuiltins);
  if (!Run_RestrictedMode()) Function_RegisterExternal();
  Function_AddInOrder(kMiscBuiltins);
  Function_RegisterDate();
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kMiscBindings[] = {
    // kMiscBuiltins (Function_Misc.cpp)
    {"variable_global_exists", F_VariableExists<Scope::Global>, 1},
    {"variable_global_get", F_VariableGet<Scope::Global, 0>, 1},
    {"variable_global_array_get", F_VariableGet<Scope::Global, 1>, 2},
    {"variable_global_array2_get", F_VariableGet<Scope::Global, 2>, 3},
    {"variable_global_set", F_VariableSet<Scope::Global, 0>, 2},
    {"variable_global_array_set", F_VariableSet<Scope::Global, 1>, 3},
    {"variable_global_array2_set", F_VariableSet<Scope::Global, 2>, 4},
    {"variable_local_exists", F_VariableExists<Scope::Local>, 1},
    {"variable_local_get", F_VariableGet<Scope::Local, 0>, 1},
    {"variable_local_array_get", F_VariableGet<Scope::Local, 1>, 2},
    {"variable_local_array2_get", F_VariableGet<Scope::Local, 2>, 3},
    {"variable_local_set", F_VariableSet<Scope::Local, 0>, 2},
    {"variable_local_array_set", F_VariableSet<Scope::Local, 1>, 3},
    {"variable_local_array2_set", F_VariableSet<Scope::Local, 2>, 4},
};

}  // namespace

std::span<const SBuiltinEntry> Function_MiscBindings() { return kMiscBindings; }
