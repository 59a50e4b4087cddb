// Everything the two interpreters, the bytecode listing and the debugger's stops keep
// between calls, in one place. Members other areas read or write are reached as VM_State().member; the
// rest belong to the module named above them. Unless a member says otherwise, it belongs to the main
// thread and nothing guards it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Hooks.h"
#include "runner/VM/VM_Interpreter.h"

class CCode;
class CVariableList;
class VMBuffer;

// The value stack's limit in force at start-up, in bytes.
inline constexpr int32_t kDefaultStackLimit = 64 << 20;
// The texts the suspended levels of a run hold on the stack may take this many times the stack's limit:
// a deep recursion passing a long text holds a copy per level, far past what the slots alone show.
inline constexpr int64_t kHeldTextPerStackByte = 8;

// The script lookup in force at start-up: the script table's (VM_Calls.cpp).
bool VM_FindScriptInTable(int32_t index, CCode** code, const char** name);

// VM_Debugger: one breakpoint slot.
struct SBreakpointSlot {
  uint64_t address = 0;
  VMBuffer* block = nullptr;
  int32_t offset = -1;  // -1: free
  uint32_t savedWord = 0;
};

// VM_Interpreter: the bytecode interpreter's long-lived state.
struct SInterpreterState {
  int32_t stackLimit = kDefaultStackLimit;
  uint32_t jumpCount = 0;
  // Local variable lists, reused by runs and script calls in stack order. Never destroyed: code may run
  // while other globals are torn down.
  std::vector<CVariableList*>* pool = new std::vector<CVariableList*>();
  int32_t poolTop = 0;
  SInstanceList withList = {nullptr, 0, 0};
  SVMScriptHooks hooks = {VM_FindScriptInTable, Script_Perform};
  // Runs decode the bytecode as they go instead of using the blocks' run forms (VM_SetPlainDecode).
  bool plainDecode = false;
};

// VM_Strings: the string table's texts added by compiled code, and the debugger's table.
struct SVMStringsState {
  // Added texts, in index order after the game's strings, and their positions by text.
  std::vector<char*> added;  // counted texts (runner/Code/Code_Text.h), shared with what push.s pushes
  std::unordered_map<std::string, int32_t> addedIndex;
  const char* const* debugStrings = nullptr;
  int32_t debugCount = 0;
};

// VM_Debugger: breakpoints, the step state and the link to the remote debugger. The debugger link's
// poll thread (runner/Debug) also writes `attached`, the slots, `armed`, `rearmPending` and the step
// state, and the code words the slots stand for, while the main thread is blocked in a modal box: the
// thread's start and join hand them over; no lock.
struct SBreakState {
  // True while the debugger runs bytecode of its own (a watch): the hooks then do nothing.
  bool evaluating = false;
  // Set while a debugger client is logged in: the instruction loop calls the hooks only then.
  bool attached = false;
  // One more slot than usable, left free, as the table has always been laid out.
  SBreakpointSlot slots[kBreakpointSlots + 1];
  bool armed = false;
  SDebugStepState step;
  uint32_t instructionCount = 0;
  // After a stop the breakpoints stay out for the instruction that resumes, and come back before the
  // next one.
  bool rearmPending = false;
  bool resumedSeen = false;
  int32_t breakCount = 0;
};

struct SVMState {
  VM_Hooks hooks;
  // VM_TreeExec: evaluations in progress across every context: script calls nest contexts through native
  // calls.
  int32_t nesting = 0;
  SInterpreterState interpreter;
  SVMStringsState strings;
  // VM_Listing: the text VM_GetSourceLine returns, valid until its next call.
  char sourceLine[256] = {};
  SBreakState debugger;
};

namespace detail {
extern SVMState vMState;
}  // namespace detail
inline SVMState& VM_State() { return detail::vMState; }
// Back to the start-up values, only while no code runs: the breakpoints go (their words put back), the
// added strings, the with-collection list and every pooled local list are freed.
void VM_ResetState();
