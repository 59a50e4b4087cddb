// What the interpreter offers the remote debugger for stopping bytecode: breakpoint slots written into
// code blocks, the step state, and the two calls the instruction loop makes while a debugger is
// connected. Code blocks are named on the wire by opaque ids (never addresses): the id of a code
// object's bytecode, plus a byte offset for a breakpoint; every id a peer sends is mapped back here and
// checked before anything is read or written.
#pragma once

#include <cstdint>

class VMBuffer;
struct VMFrame;

inline constexpr int32_t kBreakpointSlots = 255;

// The id of the bytecode of entry `position` of the code table, and of script `index`'s compiled text.
uint64_t VM_DebuggerCodeId(int32_t codePosition);
uint64_t VM_DebuggerScriptCodeId(int32_t scriptIndex);
// The id of a running block (0 when it is not in the code or script tables).
uint64_t VM_DebuggerIdOfBlock(const VMBuffer* block);

// Breakpoints by address (code id + byte offset). Adding twice uses one slot; with no free slot or an
// address that names no instruction nothing happens (false).
bool VM_AddBreakpoint(uint64_t address);
void VM_RemoveBreakpoint(uint64_t address);
// Frees every slot, putting back the words of armed ones.
void VM_ClearBreakpoints();
void VM_ArmBreakpoints();
void VM_DisarmBreakpoints();

// Step modes.
enum : int32_t { kStepNone = -1, kStepInto = 0, kStepOver = 1, kStepOut = 2 };
struct SDebugStepState {
  int32_t mode = kStepNone;
  const VMBuffer* code = nullptr;  // where the last stop (or the step request) was
  int32_t line = -1;
  int32_t depth = 0;
  bool breakFlag = false;  // stop at the next instruction whatever the mode
};
SDebugStepState& VM_DebuggerStepState();
// Clears the remembered code and line (pause, resume).
void VM_DebuggerClearStepPosition();
// Remembers the running frame's code, line and depth and sets the mode (the step request); without a
// running frame only the mode is set.
void VM_DebuggerRequestStep(int32_t mode);

// Interpreter hooks. Before each instruction (the word just read, its byte offset): counts for the
// periodic poll, puts breakpoints back after a stop, and replaces the word by the stop word when a
// step or break request says to stop here.
void VM_DebuggerOnInstruction(VMFrame* frame, int32_t start, uint32_t* word);
// `break` with immediate 0 (a breakpoint, or the stop word): moves pc back to the instruction, takes
// the breakpoint words out, waits in the paused state while a debugger is connected; the loop then
// runs the real instruction and the breakpoints are put back after it.
void VM_DebuggerOnBreak(VMFrame* frame);
