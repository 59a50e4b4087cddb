// The bytecode interpreter: start-up and shut-down of its long-lived state, the execution error entry
// and the seams tests use.
#pragma once

#include <cstdint>

class CCode;
class CInstance;
struct SValue;
struct VMFrame;
class VMBuffer;

// Runs a code block on the bytecode interpreter; the result receives the value the code leaves.
void VM_Exec(const char* name, CInstance* self, CInstance* other, VMBuffer* code, SValue* result, VMBuffer* lineTable,
             const char* text);

// Empties the breakpoint slots, zeroes the instruction counter and makes the with-collection list.
void VM_Init();
// Frees the with-collection list and the pooled local variable lists (shut-down).
void VM_FreeEnvList();

// Formats an execution error and hands it to the run-time error path (VM_RuntimeError's handler).
// The run of `frame` stops after the instruction: every call level is unwound and what the stack
// held is released; the result is left untouched.
void VM_ExecError(VMFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));

// How `call` finds scripts: whether script `index` exists, its code object (null when none) and its
// name; and how a script without bytecode runs (Script_Perform's shape). Tests replace them; a null
// member restores the script table's own.
struct SVMScriptHooks {
  bool (*find)(int32_t index, CCode** code, const char** name);
  bool (*perform)(int32_t index, CInstance* self, CInstance* other, int32_t argc, SValue* result, const SValue* args);
};

// The most the value stack may grow to, in bytes (at least 16 KB); returns the previous limit. Past it
// the run ends with the "Stack overflow..." message.
int32_t VM_SetStackLimit(int32_t bytes);
