// The built-in function registry: every function scripts can call without defining it, registered
// once at start-up and called by index from compiled code and both interpreters. Names are turned
// into ids only at load and compile time; the id space is shared with scripts and extension
// functions. Also the argument getters built-ins use, with their error texts.
#pragma once

#include <cstdint>

struct SValue;
class CInstance;

// The signature of every built-in. `result` arrives released and belongs to the caller afterwards;
// the arguments belong to the caller and may only be read (their payloads copied, never taken).
using TRoutine = void (*)(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args);

// A built-in's quick form, which the run loop tries first: its common case alone (numbers or texts in, a
// number out), with the `argc` arguments where they lie (as many as the call passed, which may be fewer
// than the row's count: no padding is made for it). It either does the whole call and writes its result
// to `out`, or returns false having changed nothing, for the built-in to run. It returns true only when no
// argument holds an array, having let go of each argument that holds a text, in order, as the loop lets
// go of a built-in's arguments (the loop releases none after it); it writes only a value that owns
// nothing, reports nothing, runs no script and allocates nothing. `out` may be the slot of
// args[argc - 1]: it is written after the last read of the arguments.
using TQuickRoutine = bool (*)(const SValue* args, int32_t argc, SValue* out);

inline constexpr int32_t kFunctionNameSize = 64;  // up to 63 bytes and the terminating NUL

struct SBuiltinFunction {
  const char* name;  // the registry's own copy, cut to kFunctionNameSize - 1 bytes, or a static table's literal
  TRoutine function;
  int32_t argCount;   // -1: any number
  uint32_t nameHash;  // Base_NameHash(name), or 0 until the name index is made
  uint32_t flags;     // FUNCTION_QUIET or 0
};

// A built-in that runs no script code, pumps no messages, leaves the step budget and the debugger alone
// (but for an error it reports): after it the run loop's checks need not be made again, unless it
// reported an error (SCodeState::errorReports).
inline constexpr uint32_t FUNCTION_QUIET = 1;

// Callable ids: a registry index below FUNCTION_SCRIPT_BASE, then scripts, then extension functions.
inline constexpr int32_t FUNCTION_SCRIPT_BASE = 100000;
inline constexpr int32_t FUNCTION_EXTENSION_BASE = 500000;
// What Function_GetArgCount answers for an id that names nothing.
inline constexpr int32_t FUNCTION_NO_SUCH_ID = -100;

// Function_Add's flag for a name in static storage (a table's literal): kept by reference, not copied.
inline constexpr int32_t FUNCTION_STATIC_NAME = 1;

// Room for `count` entries after the last, returned for the caller to fill at once, in order: each
// name in static storage (kept by reference), shorter than kFunctionNameSize, and its Base_NameHash.
// How a constant table's rows are added: a copy each, where Function_Add measures every name. The
// entries have no quick forms; *quick (when asked for) is where theirs go, in the same order.
SBuiltinFunction* CodeFunction_AppendEntries(int32_t count, TQuickRoutine** quick = nullptr);
// The first entry with exactly this name gets the new function and the quick form given (none by
// default), no longer marked quiet; nothing when there is none.
void Function_Replace(const char* name, TRoutine function, TQuickRoutine quick = nullptr);
// Scripts shadow extension functions, which shadow built-ins. False (and -1) for a null, empty or
// unknown name.
bool Function_Find(const char* name, int32_t* id);
// The registered count of a built-in, -1 for any script id, the extension function's count, or
// FUNCTION_NO_SUCH_ID.
int32_t Function_GetArgCount(int32_t id);
void Function_Finalize();

// The table, for the call paths (indices are not checked: they come from a resolved name). The table
// and the built-in being called live in Code_State() (Code_State.h).
int32_t CodeFunction_Count();
const SBuiltinFunction& CodeFunction_GetEntry(int32_t index);

// Stand-ins for the script and extension tables behind Function_Find and Function_GetArgCount, which
// tests put in place of the real ones (Code_Hooks). A null member leaves the real lookup in force.
struct SFunctionLookups {
  int32_t (*findScript)(const char* name);
  int32_t (*findExtension)(const char* name);
  int32_t (*extensionArgCount)(int32_t extensionId);
};

// Argument getters; `index` counts from 0, the errors number arguments from 1. On a wrong kind they
// raise the run-time error and return 0.0, 0, -1 and null.
double Code_GetArgReal(SValue* args, int32_t index);
int32_t Code_GetArgInt(SValue* args, int32_t index);
// A number as Code_GetArgInt reads it (int64: the low 32 bits), or a pointer as a whole word.
intptr_t Code_GetArgNumberOrPointer(SValue* args, int32_t index);
// The argument's own text (not a copy); null for a string value without text.
const char* Code_GetArgString(SValue* args, int32_t index);
