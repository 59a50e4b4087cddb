// Miscellaneous built-ins. Only the debug output is here so far; the rest of the group (events,
// external libraries, variable access by name, clipboard, dates) registers with its owners' work.
#include <cstddef>

#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Code/Value.h"
#include "runner/Core/Console.h"
#include "runner/Memory/MemoryManager.h"

namespace {

constexpr size_t kDebugTextStart = 256;

// show_debug_message(value): the value's text and a new line on the debug console.
void F_ShowDebugMessage(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (argc < 1 || args == nullptr) return;  // only unchecked bytecode can call it so
  if (Value_Kind(&args[0]) == VALUE_STRING) {
    DebugConsole.Output("%s\n", args[0].str != nullptr ? args[0].str : "");
    return;
  }
  size_t capacity = kDebugTextStart;
  char* start = static_cast<char*>(MEM_ALLOC(capacity));
  char* cursor = start;
  *cursor = '\0';
  Value_AppendText(&cursor, &start, &capacity, &args[0]);
  *cursor = '\0';
  DebugConsole.Output("%s\n", start);
  MEM_FREE(start);
}

}  // namespace

void InitMiscFunctions() { Function_Add("show_debug_message", F_ShowDebugMessage, 1); }
