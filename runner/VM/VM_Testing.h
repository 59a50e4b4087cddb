// The functions of VM that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Listing.h"
#include "runner/VM/VM_TreeExec.h"

int32_t VM_BreakpointCount();

// Releases what `result` held, calls the built-in at `index` (not checked) with private copies of the
// n arguments, releases the copies and returns `result`.
SValue* VM_CallBuiltin(CInstance* self, CInstance* other, SValue* result, int32_t argc, int32_t index, SValue** args);
// Returns the hooks in force before.
SVMScriptHooks VM_SetScriptHooks(const SVMScriptHooks& hooks);
// Whether runs decode the bytecode as they go (the checking path) instead of running each block's
// verified, pre-decoded form; returns the setting before. Both give the same results.
bool VM_SetPlainDecode(bool plain);
// Branches counted for message pumping.
uint32_t VM_JumpCount();

// Lists the instruction at `position` and returns the position of the next one. With a `size`, an
// operand that would run past it is not read (the listing of that instruction stops at `size`).
int32_t VM_ListInstruction(const uint8_t* code, int32_t position, tagIConsole* console, int32_t size = -1);
void VM_ListCode(const VMBuffer* code, tagIConsole* console);
// The text of the line holding the entry's offset, at most 255 bytes, in a buffer every call
// overwrites; "<unknown source line>" without an entry.
const char* VM_GetSourceLine(const SLineEntry* entry, const char* text);

int32_t Code_Exec_Expression(SCodeExecContext* context, const STreeNode* node, SValue* result);
int32_t Code_Exec_Program(SCodeExecContext* context, const STreeNode* root, SValue* scratch);
