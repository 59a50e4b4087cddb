#include "runner/VM/VM_Debugger.h"

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_Listing.h"
#include "runner/VM/VM_State.h"

namespace {

constexpr uint32_t kScriptIdFlag = 0x80000000u;
constexpr uint32_t kPollInstructions = 20000;
constexpr int64_t kPollIntervalUs = 500000;

VMBuffer* BlockOfCode(const CCode* code) {
  return code != nullptr && code->vmCode != nullptr && code->vmCode->bytes != nullptr ? code->vmCode : nullptr;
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
  SBreakState& b = VM_State().debugger;
  if (b.armed) {
    for (const SBreakpointSlot& slot : b.slots) {
      if (slot.offset == offset && slot.block == block) return slot.savedWord;
    }
  }
  return VM_Load<uint32_t>(block->bytes + offset);
}

bool IsInstructionStart(const VMBuffer* block, int32_t offset) {
  const int32_t size = block->size & ~3;
  if (offset < 0 || offset >= size || (offset & 3) != 0) return false;
  int32_t at = 0;
  while (at < offset) {
    const uint32_t word = OriginalWord(block, at);
    at += 4;
    if ((word & (uint32_t{VM_OP_OPERAND} << 24)) != 0) at += CodeBytecode_OperandSize(CodeBytecode_WordType1(word));
  }
  return at == offset;
}

// Where a step stands: the source line, or, in code whose line table says nothing about the position,
// the instruction itself (steps then go one instruction at a time instead of never stopping).
int32_t StepKey(const VMFrame* f, int32_t position) {
  const int32_t line = VM_GetLineNumber(VM_FindLineEntry(f->lineTable, position), f->text);
  return line >= 0 ? line : -2 - position;
}

SBreakpointSlot* FindSlot(uint64_t address) {
  for (SBreakpointSlot& slot : VM_State().debugger.slots) {
    if (slot.offset >= 0 && slot.address == address) return &slot;
  }
  return nullptr;
}

// A slot whose block no longer answers to its id (code freed or recompiled) is dropped unwritten; the
// same block still holds the instruction start checked when the slot was set.
bool SlotStillValid(const SBreakpointSlot& slot) {
  return BlockOfId(static_cast<uint32_t>(slot.address >> 32)) == slot.block &&
         slot.offset + 4 <= (slot.block->size & ~3);
}

// Whether the slot holds a breakpoint still valid; an invalid one is freed.
bool SlotInUse(SBreakpointSlot& slot) {
  if (slot.offset < 0) return false;
  if (SlotStillValid(slot)) return true;
  slot = SBreakpointSlot{};
  return false;
}

// The breakpoints' stop words written in (`armed`, each code word saved first) or the saved words put back.
void SetArmed(bool armed) {
  SBreakState& b = VM_State().debugger;
  if (b.armed == armed) return;
  for (SBreakpointSlot& slot : b.slots) {
    if (!SlotInUse(slot)) continue;
    uint8_t* at = slot.block->bytes + slot.offset;
    if (armed) slot.savedWord = VM_Load<uint32_t>(at);
    VM_Store(at, armed ? VM_BREAKPOINT_WORD : slot.savedWord);
  }
  b.armed = armed;
}

}  // namespace

void VM_SetHooks(const VM_Hooks& hooks) { VM_State().hooks = hooks; }

uint64_t VM_DebuggerCodeId(int32_t codePosition) { return uint64_t{static_cast<uint32_t>(codePosition) + 1} << 32; }

uint64_t VM_DebuggerScriptCodeId(int32_t scriptIndex) {
  return uint64_t{static_cast<uint32_t>(scriptIndex) | kScriptIdFlag} << 32;
}

uint64_t VM_DebuggerIdOfBlock(const VMBuffer* block) {
  if (block == nullptr) return 0;
  for (int32_t i = 0; i < Code_Count(); ++i) {
    if (BlockOfCode(Code_GetByIndex(i)) == block) return VM_DebuggerCodeId(i);
  }
  for (int32_t i = 0; i < Script_Count(); ++i) {
    CScript* script = Script_Exists(i) ? Script_Get(i) : nullptr;
    if (script != nullptr && BlockOfCode(script->GetCode()) == block) return VM_DebuggerScriptCodeId(i);
  }
  return 0;
}

bool VM_AddBreakpoint(uint64_t address) {
  SBreakState& b = VM_State().debugger;
  if (FindSlot(address) != nullptr) return true;
  // The id must name a block, and the offset the start of an instruction inside it.
  VMBuffer* block = BlockOfId(static_cast<uint32_t>(address >> 32));
  const auto offset = static_cast<int32_t>(static_cast<uint32_t>(address));
  if (block == nullptr || static_cast<uint32_t>(address) > 0x7fffffffu || !IsInstructionStart(block, offset)) {
    return false;
  }
  for (int32_t i = 0; i < kBreakpointSlots; ++i) {
    SBreakpointSlot& slot = b.slots[i];
    if (slot.offset >= 0) continue;
    slot.address = address;
    slot.block = block;
    slot.offset = offset;
    slot.savedWord = VM_Load<uint32_t>(block->bytes + offset);
    if (b.armed) VM_Store(block->bytes + offset, VM_BREAKPOINT_WORD);
    return true;
  }
  return false;
}

void VM_RemoveBreakpoint(uint64_t address) {
  SBreakState& b = VM_State().debugger;
  SBreakpointSlot* slot = FindSlot(address);
  if (slot == nullptr) return;
  if (b.armed && SlotStillValid(*slot)) VM_Store(slot->block->bytes + slot->offset, slot->savedWord);
  *slot = SBreakpointSlot{};
}

void VM_ClearBreakpoints() {
  SBreakState& b = VM_State().debugger;
  VM_DisarmBreakpoints();
  for (SBreakpointSlot& slot : b.slots) slot = SBreakpointSlot{};
  b.rearmPending = false;
}

void VM_ArmBreakpoints() { SetArmed(true); }

void VM_DisarmBreakpoints() { SetArmed(false); }

int32_t VM_BreakpointCount() {
  int32_t n = 0;
  for (const SBreakpointSlot& slot : VM_State().debugger.slots) n += slot.offset >= 0 ? 1 : 0;
  return n;
}

SDebugStepState& VM_DebuggerStepState() { return VM_State().debugger.step; }

void VM_DebuggerClearStepPosition() {
  SBreakState& b = VM_State().debugger;
  b.step.code = nullptr;
  b.step.line = -1;
}

void VM_DebuggerRequestStep(int32_t mode) {
  SBreakState& b = VM_State().debugger;
  auto* frame = static_cast<VMFrame*>(Code_CurrentFrame());
  if (frame != nullptr) {
    b.step.code = frame->codeBlock;
    b.step.line = StepKey(frame, frame->instructionStart);
    b.step.depth = frame->Depth();
  } else {
    VM_DebuggerClearStepPosition();
    b.step.depth = 0;
  }
  b.step.mode = mode;
}

void VM_DebuggerOnInstruction(VMFrame* f, int32_t start, uint32_t* word) {
  SBreakState& b = VM_State().debugger;
  if (b.evaluating) return;
  if (++b.instructionCount >= kPollInstructions) {
    b.instructionCount = 0;
    IVMDebuggerLink* link = VM_State().hooks.debugger;
    if (link != nullptr && Timing_GetTime() - link->LastPoll() > kPollIntervalUs) {
      f->instructionStart = start;
      link->Poll();
    }
  }
  if (b.rearmPending) {
    if (b.resumedSeen) {
      b.rearmPending = false;
      VM_ArmBreakpoints();
      if (FindSlot(VM_DebuggerIdOfBlock(f->codeBlock) + static_cast<uint32_t>(start)) != nullptr) {
        *word = VM_BREAKPOINT_WORD;
      }
    } else {
      b.resumedSeen = true;
    }
  }
  if (b.step.mode == kStepNone && !b.step.breakFlag) return;
  bool stop = b.step.breakFlag;
  // A step stops on the first instruction of another line.
  if (!stop && f->text != nullptr && (f->codeBlock != b.step.code || StepKey(f, start) != b.step.line)) {
    switch (b.step.mode) {
      case kStepInto: stop = true; break;
      case kStepOver: stop = f->Depth() <= b.step.depth; break;
      case kStepOut: stop = f->Depth() <= b.step.depth && f->codeBlock != b.step.code; break;
      default: break;
    }
  }
  if (!stop) return;
  *word = VM_STEP_STOP_WORD;
  b.step.breakFlag = false;
  b.step.mode = kStepNone;
}

void VM_DebuggerOnBreak(VMFrame* f) {
  SBreakState& b = VM_State().debugger;
  ++b.breakCount;
  // Time spent stopped is no script's: the debugger's resume starts the profiler again.
  Profiler_SetPaused(true);
  VM_DisarmBreakpoints();
  // A stop word written by the code itself (not a breakpoint's, not a step's substitute) is still
  // there with the breakpoints out: it stops once and the run goes on after it, never back onto it.
  const bool inBlock = f->instructionStart >= 0 && f->instructionStart + 4 <= f->codeSize;
  const uint32_t word = inBlock ? VM_Load<uint32_t>(f->Bytes() + f->instructionStart) : 0;
  const bool inCode = CodeBytecode_WordOp(word) == VM_BREAK && (word & 0xffff) == 0;
  if (!inCode) f->pc = f->instructionStart;
  b.step.code = f->codeBlock;
  b.step.line = StepKey(f, f->instructionStart);
  b.step.depth = f->Depth();
  IVMDebuggerLink* link = VM_State().hooks.debugger;
  if (link != nullptr && link->Connected() && !b.evaluating) link->WaitWhilePaused();
  if (VM_BreakpointCount() > 0) {
    if (inCode) {
      VM_ArmBreakpoints();
    } else {
      b.rearmPending = true;
      b.resumedSeen = false;
    }
  }
}
