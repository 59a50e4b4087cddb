// Miscellaneous built-ins. Only the debug output is here so far; the rest of the group (events,
// external libraries, variable access by name, clipboard, dates) registers with its owners' work.
#include "runner/Code/Value.h"
#include "runner/Core/Console.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Memory/MemoryManager.h"

namespace {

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

constexpr SBuiltinEntry kMiscBuiltins[] = {
    {"show_debug_message", F_ShowDebugMessage, 1},
};

}  // namespace

void InitMiscFunctions() {
  Function_AddTable(kMiscBuiltins);
  Function_RegisterDates();
}
