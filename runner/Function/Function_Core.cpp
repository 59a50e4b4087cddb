// The rows whose work is the run state's and the host's: ending and restarting the game, sleeping, the
// timer, the command line, the program's priority, the message pump and the debug console.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Priority.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Shell.h"
#include "runner/Memory/Memory_Manager.h"

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

BUILTIN(F_ActionEndGame) { Game_RequestEnd(); }
BUILTIN(F_ActionRestartGame) { CoreGame_RequestRestart(); }

// ---- Rows of the process group (Function_File_Process.cpp) ------------------------------------------------

BUILTIN(F_ParameterCount) { CodeValue_SetReal(result, Core_ParameterCount()); }
BUILTIN(F_ParameterString) {
  const char* text = Core_ParameterString(BuiltinArgs(argc, args).Checked(0).Round());
  CodeValue_SetString(result, text != nullptr ? text : "");
}

// ---- Rows of the interaction group (Function_Interaction.cpp) ---------------------------------------------

BUILTIN(F_IoHandle) { Core_PumpMessages(); }

// ---- Rows of the miscellaneous group (Function_Misc.cpp) --------------------------------------------------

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
BUILTIN(F_SetProgramPriority) { Core_SetProgramPriority(BuiltinArgs(argc, args).Raw(0).Round()); }

// ---- Rows of the game group (Function_Motion.cpp) ---------------------------------------------------------

BUILTIN(F_GameEnd) { Game_RequestEnd(); }
BUILTIN(F_GameRestart) { CoreGame_RequestRestart(); }
BUILTIN(F_Sleep) {
  const BuiltinArgs a(argc, args);
  Timing_Wait(Base_RoundToInt64(a.Checked(0).Real() * 1000.0));
}

// ---- Rows of the platform group (Function_Shell.cpp) ------------------------------------------------------

// ---- Device queries ----
BUILTIN(F_GetTimer) {
  CodeValue_SetReal(result, 0.0);
  if (Function_ShellCountIs(BuiltinArgs(argc, args), 0))
    CodeValue_SetReal(result, static_cast<double>(Timing_GetTime()));
}
BUILTIN(F_PlayerLaunchArgs) {
  const char* text = Core_State().launch.args;
  CodeValue_SetString(result, text != nullptr ? text : "");
}
