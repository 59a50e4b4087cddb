// Everything the script machinery keeps between calls, in one place. Members other areas read or
// write are reached as Code_State().member; the rest belong to the module named above them.
//
// Threads: all of it belongs to the main thread and nothing guards it. The one other reader is the
// debugger link's poll thread, which (while started) answers requests while a modal dialog holds the
// main thread: its replies read the members marked so, and run no script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Hooks.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_VariableRegistry.h"

class IVMFrameView;

// The runtime-error handler in force at start-up (Code_RuntimeError.cpp).
void Code_DefaultRuntimeErrorHandler(const char* message, void* user);
// The lookups in force until start-up installs the real ones: nothing is found (Code_Function.cpp).
int32_t CodeFunction_FindNothing(const char* name);
int32_t CodeFunction_NoArgCount(int32_t extensionId);

// Code_Constant: the named constants and the game's constant texts.
struct SConstantState {
  char** names = nullptr;      // memory-manager blocks, as is the array
  SValue* values = nullptr;    // memory-manager array
  uint32_t* hashes = nullptr;  // each name's Base_NameHash, a memory-manager array
  int32_t count = 0;
  int32_t capacity = 0;
  // The names of the entries below this are the built-in table's literals (never written), not blocks.
  int32_t literalNames = 0;
  // The game data's constants, kept by reference until Code_Constant_Prepare defines them.
  const char* const* gameNames = nullptr;
  const char* const* gameValues = nullptr;
  int32_t gameCount = 0;
  // Each name of the entries below `indexed` to its last definition (every identifier the compiler
  // meets is looked up here): open-addressed, at most half full, -1 an empty slot.
  std::vector<int32_t> exact;
  int32_t indexed = 0;
};

// Code_Main: the code objects of the game data and the game's compiled-function table.
struct SCodeObjectState {
  const CompiledCodeEntry* compiledTable = nullptr;
  int32_t compiledCount = 0;
  // Code objects of the game data, newest first.
  CCode* listHead = nullptr;
  int32_t listCount = 0;
  // Every code object of the game data by its position; the table owns them.
  CCode** table = nullptr;
  int32_t tableCount = 0;
  int32_t tableCapacity = 0;
};

// Code_Variable: the user variables' names and the spare variable nodes.
struct SUserVariableState {
  char** names = nullptr;
  int32_t nameCount = 0;
  int32_t nameCapacity = 0;
  // Nodes are recycled through here and only go back to the heap at shut-down. The list hangs off
  // the state so that the nodes stay reachable (no leak report) for as long as the process lives.
  SVariableNode* freeNodes = nullptr;
};

// CompiledGameLink: the link record and the global slots of compiled code.
struct SGameLinkState {
  CompiledGameFillFn provider = nullptr;
  CompiledGameLink* link = nullptr;  // memory-manager block
  SValue* globals = nullptr;         // memory-manager block
  int32_t globalCount = 0;
  int64_t httpReplyLimit = 0;  // the game's own reply limit for new HTTP requests
};

// Code_VariableRegistry: the built-in variables and the globals with their declarations.
struct SVariableRegistryState {
  SBuiltinVariable builtins[kMaxBuiltinVariables] = {};
  int32_t builtinCount = 0;
  // Names to the first entry that has them, open-addressed, each slot an entry's id + 1 (0: empty);
  // the entries below `builtinsIndexed` are in it. The compiler asks for every identifier it meets.
  int16_t builtinIndex[kBuiltinVariableIndexSlots] = {};
  int32_t builtinsIndexed = 0;
  // Also read by the debugger's poll thread while a modal dialog holds the main thread (no lock: the
  // main thread stands still meanwhile).
  CVariableList* globals = nullptr;
  uint8_t* declared = nullptr;  // one byte per user variable id, 1 when declared global
  int32_t declaredLength = 0;
  // Moves on whenever a variable list may have freed a node and whenever the declared globals change:
  // a node found for a name, remembered with the epoch it was found in, is still that name's node
  // while the epoch stands.
  // 64 bits: a count that wrapped would bring a remembered node back to life.
  uint64_t nodeEpoch = 0;

  // Inline: the interpreter asks on every read of self's variables.
  [[gnu::always_inline]] bool IsGlobalDeclared(int32_t id) const {
    // One unsigned test: an id below the user ids wraps past every length.
    const uint32_t n = static_cast<uint32_t>(id) - static_cast<uint32_t>(VARIABLE_USER_BASE);
    return n < static_cast<uint32_t>(declaredLength) && declared[n] != 0;
  }
};

struct SCodeState {
  Code_Hooks hooks;

  // ---- Code_Budget
  // A bound on how much script work one run may do, for fuzzing and tools that run untrusted text.
  // Negative: unbounded (the default). Each interpreter takes one step per instruction or statement
  // and, when the budget reaches 0, reports the execution error "Step budget exhausted" and stops.
  int64_t codeStepBudget = -1;

  // ---- Code_Constant
  SConstantState constants;

  // ---- Code_Error
  // The first error at a source position since the flag was last cleared, and its text
  // (memory-manager block).
  bool codeErrorFlag = false;
  char* codeErrorText = nullptr;
  // The built-in variables error_occurred and error_last (memory-manager block).
  bool errorOccurred = false;
  char* errorLast = nullptr;
  // Errors reported (fatal or not, suppressed too) since the run loop last set it before a built-in's
  // call, to 0 for a quiet one (FUNCTION_QUIET) and 1 for any other: how it learns that a quiet
  // built-in reported one.
  uint32_t errorReports = 0;
  // Set once the game is being ended because of an error; later errors are not shown.
  bool errorAborting = false;
  CodeErrorSink errorSink = nullptr;  // Code_Error_SetSink
  // While set (the debugger evaluating an expression) run-time errors only mark the evaluation failed.
  bool suppressErrors = false;

  // ---- Code_Function: the built-in registry
  // The table, for the call paths (memory-manager block; indices are not checked: they come from a
  // resolved name).
  SBuiltinFunction* builtinFunctions = nullptr;
  // Each entry's quick form (TQuickRoutine) or null, by the same index (memory-manager block, as
  // large as the table's).
  TQuickRoutine* builtinQuick = nullptr;
  int32_t builtinFunctionCount = 0;
  // The built-in being called, set by every call path just before the call; the argument getters
  // name it in their errors. Kept as an index so that it never dangles when the table moves.
  int32_t currentBuiltin = -1;
  int32_t builtinCapacity = 0;
  // Loading and compiling look up every name a game uses, and there are about two thousand built-ins:
  // names to the first entry that has them, in an open-addressed table of entry indices (-1: empty; a
  // power of two in size, at most half full). Made at the first lookup, so a start that looks nothing up
  // never pays for it; entries added later join it as they come.
  std::vector<int32_t> builtinIndex;
  int32_t builtinsIndexed = 0;  // the entries below this are in the index
  // The names, copied one after another into blocks that never move while the registry lives.
  std::vector<std::unique_ptr<char[]>> builtinNameBlocks;
  size_t builtinNameBlockUsed = 0;  // bytes taken in the last block
  // The stand-ins tests put in place of the lookups behind Function_Find and Function_GetArgCount.
  SFunctionLookups functionLookups = {};

  // ---- Code_Main
  SCodeObjectState code;
  // Moves on whenever what a script index leads to may change: the script table, a script's code
  // object, a code object's bytecode, line table, text or name, or the interpreter's script lookup.
  // Call sites keep what they found under the count they found it at.
  uint64_t scriptGeneration = 1;

  // ---- Code_Variable
  // Set by reads by target when no instance matched.
  bool instanceNotFound = false;
  // The names are also read by the debugger's poll thread while a modal dialog holds the main
  // thread (no lock: the main thread stands still meanwhile).
  SUserVariableState userVariables;

  // ---- CompiledGameLink
  SGameLinkState gameLink;

  // ---- Code_ArgumentSlots
  // The values behind argument0 ... argument15: the arguments of the script that is running, in
  // `outerArguments` unless a bytecode script call's record holds them (see SArgumentSlots).
  SValue outerArguments[kArgumentSlots] = {};
  SArgumentSlots arguments = {outerArguments, kArgumentSlots};
  // The value behind argument_count: the number of arguments the running script was called with.
  // Both are also read by the debugger's poll thread while a modal dialog holds the main thread (no
  // lock: the main thread stands still meanwhile).
  int32_t argumentCount = 0;

  // ---- Code_RuntimeError: the handler of fatal run-time errors and its argument
  RuntimeErrorHandler runtimeErrorHandler = Code_DefaultRuntimeErrorHandler;
  void* runtimeErrorUser = nullptr;

  // ---- Code_Frame
  // The bytecode interpreter's running frame, or null. Also read by the debugger's poll thread while
  // a modal dialog holds the main thread (no lock: the main thread stands still meanwhile).
  IVMFrameView* currentFrame = nullptr;

  // ---- Value
  // The last bad array index met by an element read or write.
  SArrayIndexError arrayIndexError = {false, 0, 0, 0, -1};
  // Reals closer than this compare equal; 1e-10 at start, changed by math_set_epsilon.
  double mathEpsilon = 1e-10;
  // Freed array records kept for the next arrays, linked through their owner field: scripts that
  // build and drop many small arrays (trees, pairs) would otherwise pay the allocator twice for each.
  SValueArray* spareArrays = nullptr;
  int32_t spareArrayCount = 0;

  // ---- Code_VariableRegistry
  SVariableRegistryState variables;
};

// The one record, reached inline: the interpreter's loop and every built-in call read it.
namespace detail {
extern SCodeState codeState;
}  // namespace detail
inline SCodeState& Code_State() { return detail::codeState; }
// Back to the state at start-up: frees what the finalisers free (code objects, constants, the
// registries, user variable names and spare nodes, the link's globals, the arguments' payloads and
// the error texts), then forgets installed hooks, lookups, engine and provider too.
void Code_ResetState();
