// The miscellaneous group: events performed from scripts, variables by name, debug output and the
// frame-time overlay, the window's handle, device, title and clipboard, the program's priority; the
// external-library and date families register inside it, at their places in its order. Index and
// number arguments are payloads read as reals and rounded, whatever their kind.
#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Priority.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Display/Display_Window.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Variable/Variable_ByName.h"

namespace {

// ---- Events: on self, with the caller's other; no result ----

BUILTIN(F_EventInherited) { Instance_PerformEventInherited(self, other); }

BUILTIN(F_EventPerform) {
  const BuiltinArgs a(argc, args);
  Instance_PerformEvent(self, other, a.Raw(0).Round(), a.Raw(1).Round());
}

BUILTIN(F_EventUser) { Instance_PerformUserEvent(self, other, BuiltinArgs(argc, args).Raw(0).Round()); }

BUILTIN(F_EventPerformObject) {
  const BuiltinArgs a(argc, args);
  Instance_PerformEventObject(self, other, a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}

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
  const bool exists = kScope == Scope::Global ? VariableByName_GlobalExists(name)
                                              : VariableByName_LocalExists(self, name);
  Value_SetReal(result, exists ? 1.0 : 0.0);
}

template <Scope kScope, int kIndexes>
BUILTIN(F_VariableGet) {
  const BuiltinArgs a(argc, args);
  int32_t element = 0;
  if (!Element<kIndexes>(a, &element)) return;
  const char* name = a.CheckedText(0);
  if (kScope == Scope::Global) {
    if (kIndexes == 0) VariableByName_GlobalGet(name, result);
    else VariableByName_GlobalGetElement(name, element, result);
  } else {
    if (kIndexes == 0) VariableByName_LocalGet(self, name, result);
    else VariableByName_LocalGetElement(self, name, element, result);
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

// ---- Debug output ----

// show_debug_message(value): the value's text and a new line on the debug console.
BUILTIN(F_ShowDebugMessage) {
  const BuiltinArgs a(argc, args);
  if (!a.Has(0)) return;  // only unchecked bytecode can call it so
  if (a.IsString(0)) {
    const char* text = a.TextOrNull(0);
    DebugConsole.Output("%s\n", text != nullptr ? text : "");
    return;
  }
  char* text = Value_ToNewText(&a[0]);
  DebugConsole.Output("%s\n", text);
  MEM_FREE(text);
}

// Only one real argument counts: above 0.5 shows the frame-time overlay, anything else hides it.
BUILTIN(F_ShowDebugOverlay) {
  const BuiltinArgs a(argc, args);
  if (a.Count() != 1 || !a.IsReal(0)) return;
  DebugOverlay_ShowFrameTime(a.Raw(0).FlagAboveHalf());
}

// ---- The window, the device, the priority and the clipboard ----

BUILTIN(F_WindowHandle) { Value_SetPtr(result, Display_NativeHandle()); }
BUILTIN(F_WindowDevice) { Value_SetPtr(result, GR_Device()); }
BUILTIN(F_SetProgramPriority) { Core_SetProgramPriority(BuiltinArgs(argc, args).Raw(0).Round()); }

BUILTIN(F_SetApplicationTitle) {
  const BuiltinArgs a(argc, args);
  if (a.IsString(0)) Display_SetTitle(a.TextOrNull(0));
}

BUILTIN(F_ClipboardHasText) { Value_SetReal(result, Display_ClipboardHasText() ? 1.0 : 0.0); }

// An empty text (or no text at all) changes nothing and answers 0; a non-empty one sets no result.
BUILTIN(F_ClipboardSetText) {
  const char* text = BuiltinArgs(argc, args).TextOrNull(0);
  if (text == nullptr || *text == '\0') {
    Value_SetReal(result, 0.0);
    return;
  }
  Display_SetClipboardText(text);
}

BUILTIN(F_ClipboardGetText) { Value_SetString(result, Display_ClipboardText().c_str()); }

// ---- Registration: the group's order, with the other families' rows at their places ----

constexpr SBuiltinEntry kEventBuiltins[] = {
    {"event_inherited", F_EventInherited, 0},
    {"event_perform", F_EventPerform, 2},
    {"event_user", F_EventUser, 1},
    {"event_perform_object", F_EventPerformObject, 3},
};

constexpr SBuiltinEntry kMiscBuiltins[] = {
    {"window_handle", F_WindowHandle, 0},
    {"window_device", F_WindowDevice, 0},
    {"show_debug_message", F_ShowDebugMessage, 1},
    {"show_debug_overlay", F_ShowDebugOverlay, 1},
    {"set_program_priority", F_SetProgramPriority, 1},
    {"set_application_title", F_SetApplicationTitle, 1},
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
    {"clipboard_has_text", F_ClipboardHasText, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1},
    {"clipboard_get_text", F_ClipboardGetText, 0},
};

}  // namespace

void InitMiscFunctions() {
  Function_AddTable(kEventBuiltins);
  if (!Run_RestrictedMode()) External_RegisterFunctions();
  Function_AddTable(kMiscBuiltins);
  Date_RegisterFunctions();
}
