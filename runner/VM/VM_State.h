// What the interpreters, the listing and the debugger keep between calls, reached as VM_State().member;
// each part belongs to the module named above it. Main thread only, unguarded, unless a member says so.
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
struct VMCallSite;

// The value stack's limit in force at start-up, in bytes.
inline constexpr int32_t kDefaultStackLimit = 64 << 20;
// The texts waiting levels hold on the stack may take this many times its limit: a deep recursion
// passing a long text holds a copy per level, far past what the slots show.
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
  // Local lists reused in stack order; never destroyed, as code may run while globals are torn down.
  std::vector<CVariableList*>* pool = new std::vector<CVariableList*>();
  // The next list a level takes, null past the pool's end: taken without the pool's bounds, and the lists in
  // use counted from it (see VM_PoolTop) rather than kept in a count each call raises and lowers.
  CVariableList* released = nullptr;
  SInstanceList withList = {nullptr, 0, 0};
  SVMScriptHooks hooks = {VM_FindScriptInTable, Script_Perform};
  // Runs decode the bytecode as they go instead of using the blocks' run forms (VM_SetPlainDecode).
  bool plainDecode = false;
  // What script_execute needs to enter each script, by its index: one site a script, not one a record, serves the
  // records that name a different script at every call. Grown to the table's size on a miss; a site is valid while
  // the script generation stays (0: none yet).
  VMCallSite* executeSites = nullptr;
  int32_t executeSiteCount = 0;
};

// VM_Strings: the string table's texts added by compiled code, and the debugger's table.
struct SVMStringsState {
  // Added texts, indexed after the game's strings (counted texts, shared with what push.s pushes).
  std::vector<char*> added;
  std::unordered_map<std::string, int32_t> addedIndex;
  const char* const* debugStrings = nullptr;
  int32_t debugCount = 0;
};

// VM_Debugger: breakpoints, the step state and the link. The link's poll thread (runner/Debug) also
// writes `attached`, the slots, `armed`, `rearmPending`, the step state and the slots' code words while
// the main thread waits in a modal box: the thread's start and join hand them over; no lock.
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
  // After a stop the breakpoints stay out for the resuming instruction, back before the next one.
  bool rearmPending = false;
  bool resumedSeen = false;
  // Stops met so far (tests use it to see that the interpreter calls the hook).
  int32_t breakCount = 0;
};

struct SVMState {
  VM_Hooks hooks;
  // VM_TreeExec: evaluations in progress across every context (script calls nest them through natives).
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
// Back to start-up, only while no code runs: breakpoints out (words put back), added strings, the
// with-list and the pooled local lists freed.
void VM_ResetState();
