#include "runner/VM/Debugger_Break.h"

#include <cstring>

#include "runner/Code/Code_Main.h"
#include "runner/Code/VM_Bytecode.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_Listing.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Script/Script_Main.h"

bool g_DebuggerEvaluating = false;
bool g_DebuggerAttached = false;

namespace {

SDebuggerLink g_link;

struct SBreakpointSlot {
  uint64_t address = 0;
  VMBuffer* block = nullptr;
  int32_t offset = -1;  // -1: free
  uint32_t savedWord = 0;
};

// One more slot than usable, left free, as the table has always been laid out.
SBreakpointSlot g_slots[kBreakpointSlots + 1];
bool g_armed = false;
SDebugStepState g_step;
uint32_t g_instructionCount = 0;
// After a stop the breakpoints stay out for the instruction that resumes, and come back before the
// next one.
bool g_rearmPending = false;
bool g_resumedSeen = false;
int32_t g_breakCount = 0;

constexpr uint32_t kScriptIdFlag = 0x80000000u;
constexpr uint32_t kPollInstructions = 20000;
constexpr int64_t kPollIntervalUs = 500000;

VMBuffer* BlockOfCode(const CCode* code) {
  return code != nullptr && code->vmCode != nullptr && code->vmCode->bytes != nullptr ? code->vmCode
                                                                                      : nullptr;
}

VMBuffer* BlockOfId(uint32_t high) {
  if (high == 0) return nullptr;
  if ((high & kScriptIdFlag) != 0) {
    const auto index = static_cast<int32_t>(high & ~kScriptIdFlag);
    CScript* script = Script_Exists(index) ? Script_Get(index) : nullptr;
    return script != nullptr ? BlockOfCode(script->GetCode()) : nullptr;
  }
  const auto position = static_cast<int32_t>(high - 1);
  return position < Code_Count() ? BlockOfCode(Code_GetByIndex(position)) : nullptr;
}

// The word the code generator wrote at `offset`, looking through an armed breakpoint.
uint32_t OriginalWord(const VMBuffer* block, int32_t offset) {
  if (g_armed) {
    for (const SBreakpointSlot& slot : g_slots) {
      if (slot.offset == offset && slot.block == block) return slot.savedWord;
    }
  }
  uint32_t word;
  std::memcpy(&word, block->bytes + offset, 4);
  return word;
}

bool IsInstructionStart(const VMBuffer* block, int32_t offset) {
  const int32_t size = block->size & ~3;
  if (offset < 0 || offset >= size || (offset & 3) != 0) return false;
  int32_t at = 0;
  while (at < offset) {
    const uint32_t word = OriginalWord(block, at);
    at += 4;
    if ((word & (uint32_t{VM_OP_OPERAND} << 24)) != 0) at += VM_OperandSize(VM_WordType1(word));
  }
  return at == offset;
}

// Where a step stands: the source line, or, in code whose line table says nothing about the position,
// the instruction itself (steps then go one instruction at a time instead of never stopping).
int32_t StepKey(const VMFrame* f, int32_t position) {
  const int32_t line = Debugger_FrameLine(f, position);
  return line >= 0 ? line : -2 - position;
}

SBreakpointSlot* FindSlot(uint64_t address) {
  for (SBreakpointSlot& slot : g_slots) {
    if (slot.offset >= 0 && slot.address == address) return &slot;
  }
  return nullptr;
}

void WriteWord(VMBuffer* block, int32_t offset, uint32_t word) {
  std::memcpy(block->bytes + offset, &word, 4);
}

// A slot whose block no longer answers to its id (code freed or recompiled) is dropped unwritten.
// (The offset was checked to start an instruction when the slot was set; the same block still holds it.)
bool SlotStillValid(const SBreakpointSlot& slot) {
  return BlockOfId(static_cast<uint32_t>(slot.address >> 32)) == slot.block &&
         slot.offset + 4 <= (slot.block->size & ~3);
}

}  // namespace

void Debugger_SetLink(const SDebuggerLink& link) { g_link = link; }

uint64_t Debugger_CodeId(int32_t codePosition) {
  return uint64_t{static_cast<uint32_t>(codePosition) + 1} << 32;
}

uint64_t Debugger_ScriptCodeId(int32_t scriptIndex) {
  return uint64_t{static_cast<uint32_t>(scriptIndex) | kScriptIdFlag} << 32;
}

uint64_t Debugger_IdOfBlock(const VMBuffer* block) {
  if (block == nullptr) return 0;
  for (int32_t i = 0; i < Code_Count(); ++i) {
    if (BlockOfCode(Code_GetByIndex(i)) == block) return Debugger_CodeId(i);
  }
  for (int32_t i = 0; i < Script_Count(); ++i) {
    CScript* script = Script_Exists(i) ? Script_Get(i) : nullptr;
    if (script != nullptr && BlockOfCode(script->GetCode()) == block) return Debugger_ScriptCodeId(i);
  }
  return 0;
}

bool Debugger_ResolveAddress(uint64_t address, VMBuffer** block, int32_t* offset) {
  VMBuffer* found = BlockOfId(static_cast<uint32_t>(address >> 32));
  const auto at = static_cast<int32_t>(static_cast<uint32_t>(address));
  if (found == nullptr || static_cast<uint32_t>(address) > 0x7fffffffu || !IsInstructionStart(found, at)) {
    return false;
  }
  *block = found;
  *offset = at;
  return true;
}

bool VM_AddBreakpoint(uint64_t address) {
  if (FindSlot(address) != nullptr) return true;
  VMBuffer* block = nullptr;
  int32_t offset = -1;
  if (!Debugger_ResolveAddress(address, &block, &offset)) return false;
  for (int32_t i = 0; i < kBreakpointSlots; ++i) {
    SBreakpointSlot& slot = g_slots[i];
    if (slot.offset >= 0) continue;
    slot.address = address;
    slot.block = block;
    slot.offset = offset;
    std::memcpy(&slot.savedWord, block->bytes + offset, 4);
    if (g_armed) WriteWord(block, offset, VM_BREAKPOINT_WORD);
    return true;
  }
  return false;
}

void VM_RemoveBreakpoint(uint64_t address) {
  SBreakpointSlot* slot = FindSlot(address);
  if (slot == nullptr) return;
  if (g_armed && SlotStillValid(*slot)) WriteWord(slot->block, slot->offset, slot->savedWord);
  *slot = SBreakpointSlot{};
}

void VM_ClearBreakpoints() {
  VM_DisarmBreakpoints();
  for (SBreakpointSlot& slot : g_slots) slot = SBreakpointSlot{};
  g_rearmPending = false;
}

void VM_ArmBreakpoints() {
  if (g_armed) return;
  for (SBreakpointSlot& slot : g_slots) {
    if (slot.offset < 0) continue;
    if (!SlotStillValid(slot)) {
      slot = SBreakpointSlot{};
      continue;
    }
    std::memcpy(&slot.savedWord, slot.block->bytes + slot.offset, 4);
    WriteWord(slot.block, slot.offset, VM_BREAKPOINT_WORD);
  }
  g_armed = true;
}

void VM_DisarmBreakpoints() {
  if (!g_armed) return;
  for (SBreakpointSlot& slot : g_slots) {
    if (slot.offset < 0) continue;
    if (SlotStillValid(slot))
      WriteWord(slot.block, slot.offset, slot.savedWord);
    else
      slot = SBreakpointSlot{};
  }
  g_armed = false;
}

int32_t VM_BreakpointCount() {
  int32_t n = 0;
  for (const SBreakpointSlot& slot : g_slots) n += slot.offset >= 0 ? 1 : 0;
  return n;
}

bool VM_BreakpointsArmed() {
  return g_armed;
}

SDebugStepState& Debugger_StepState() {
  return g_step;
}

void Debugger_ClearStepPosition() {
  g_step.code = nullptr;
  g_step.line = -1;
}

int32_t Debugger_FrameLine(const VMFrame* frame, int32_t position) {
  if (frame == nullptr || frame->text == nullptr) return -1;
  const SLineEntry* entry = VM_FindLineEntry(frame->lineTable, position);
  return entry != nullptr ? VM_GetLineNumber(entry, frame->text) : -1;
}

void Debugger_RequestStep(int32_t mode) {
  auto* frame = static_cast<VMFrame*>(VMFrame_Current());
  if (frame != nullptr) {
    g_step.code = frame->codeBlock;
    g_step.line = StepKey(frame, frame->instructionStart);
    g_step.depth = frame->depth;
  } else {
    Debugger_ClearStepPosition();
    g_step.depth = 0;
  }
  g_step.mode = mode;
}

void Debugger_OnInstruction(VMFrame* f, int32_t start, uint32_t* word) {
  if (g_DebuggerEvaluating) return;
  if (++g_instructionCount >= kPollInstructions) {
    g_instructionCount = 0;
    const int64_t lastPoll = g_link.lastPoll != nullptr ? g_link.lastPoll() : 0;
    if (g_link.poll != nullptr && Timing_GetTime() - lastPoll > kPollIntervalUs) {
      f->instructionStart = start;
      g_link.poll();
    }
  }
  if (g_rearmPending) {
    if (g_resumedSeen) {
      g_rearmPending = false;
      VM_ArmBreakpoints();
      if (FindSlot(Debugger_IdOfBlock(f->codeBlock) + static_cast<uint32_t>(start)) != nullptr) {
        *word = VM_BREAKPOINT_WORD;
      }
    } else {
      g_resumedSeen = true;
    }
  }
  if (g_step.mode == kStepNone && !g_step.breakFlag) return;
  bool stop = g_step.breakFlag;
  if (!stop && f->text != nullptr) {
    const int32_t line = StepKey(f, start);
    const bool sameLine = f->codeBlock == g_step.code && line == g_step.line;
    if (!sameLine) {
      switch (g_step.mode) {
        case kStepInto: stop = true; break;
        case kStepOver: stop = f->depth <= g_step.depth; break;
        case kStepOut: stop = f->depth <= g_step.depth && f->codeBlock != g_step.code; break;
        default: break;
      }
    }
  }
  if (!stop) return;
  *word = VM_STEP_STOP_WORD;
  g_step.breakFlag = false;
  g_step.mode = kStepNone;
}

int32_t Debugger_BreakCount() {
  return g_breakCount;
}

void Debugger_OnBreak(VMFrame* f) {
  ++g_breakCount;
  VM_DisarmBreakpoints();
  // A stop word written by the code itself (not a breakpoint's, not a step's substitute) is still
  // there with the breakpoints out: it stops once and the run goes on after it, never back onto it.
  uint32_t word = 0;
  if (f->instructionStart >= 0 && f->instructionStart + 4 <= f->codeSize) {
    std::memcpy(&word, f->code + f->instructionStart, 4);
  }
  const bool inCode = VM_WordOp(word) == VM_BREAK && (word & 0xffff) == 0;
  if (!inCode) f->pc = f->instructionStart;
  g_step.code = f->codeBlock;
  g_step.line = StepKey(f, f->instructionStart);
  g_step.depth = f->depth;
  const bool connected = g_link.connected != nullptr && g_link.connected();
  if (connected && !g_DebuggerEvaluating && g_link.waitWhilePaused != nullptr) g_link.waitWhilePaused();
  if (VM_BreakpointCount() > 0) {
    if (inCode) {
      VM_ArmBreakpoints();
    } else {
      g_rearmPending = true;
      g_resumedSeen = false;
    }
  }
}
