// Script calls and returns on the value stack: the call record a call leaves, entering a script and
// going back to its caller. The run loop takes the inline paths here into its own body; the handlers
// and the rest of the interpreter call the others (VM_Calls.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Script/Script_Main.h"
#include "runner/Script/Script_State.h"
#include "runner/VM/VM_Engine.h"
#include "runner/VM/VM_Locals.h"

// The value stack's first size, and the least its limit may be.
inline constexpr int32_t kVMStackStep = 16384;

// Makes room for `need` bytes beyond the margin below *sp; false when the limit forbids it.
bool VM_GrowStack(VMFrame* f, uint8_t** sp, int64_t need);
// VM_GrowStack, reporting the overflow when it fails.
bool VM_EnsureStack(VMFrame* f, uint8_t** sp, int64_t bytes);
// Ends the run with the stack's overflow report.
void VM_StackOverflow(VMFrame* f);
// The bytes of text the running level's entries hold, from its first entry up to the top at `sp`: the
// arguments about to be passed and whatever the level keeps pending meanwhile.
int64_t VM_LevelTextBytes(const VMFrame* f, const uint8_t* sp);
// Releases the texts and arrays of the first `filled` argument slots.
void VM_ReleaseArgumentSlots(SValue* slots, int32_t filled);
// Runs built-in `id` (an index of the registry) with the `argc` value entries on top, replaced by its result.
uint8_t* VM_RunBuiltin(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f);
// Runs script `index` that has no bytecode (a native function) with the `argc` arguments on top,
// replaced by its result.
uint8_t* VM_CallNative(int32_t index, int32_t argc, uint8_t* sp, VMFrame* f);
// Makes room on the frame's spare stack for `spare` more slots (see VMFrame::spareSlots).
void VM_GrowSpareSlots(VMFrame* f, int32_t spare);
// Leaves the running script level (see PopCallLevelInline); the stack pointer past its record.
uint8_t* VM_PopCallLevel(VMFrame* f);
// Releases the level's entries from `sp` on, under a value a return takes: one number (a `switch`'s, nearly always)
// holds nothing, and goes without the general walk, which cost such a return a twentieth of its call.
void VM_ReleaseUnderReturn(VMFrame* f, uint8_t* sp);
// Back to the caller with `value` as the call's result, the level's entries released.
uint8_t* VM_ReturnToCaller(VMFrame* f, uint8_t* sp, SValue value);
// script_execute's record `ip` with its argc value entries on top (the script's index first): enters the script the
// index names as a script call of the others, when it may (see FindExecutedScript), and gives the callee's record; `sp`
// unchanged when it may not (the built-in's to run); null after the error when the level's texts pass their bound.
// kPlain: the plain form's record (none to go on at: the loop resyncs at the pc), else a run form's, resumeForm its
// form, its VMInsn::target the level's size (-1: not known). .form: the form the loop goes on in for the script entered,
// when its block's form stands and runs; null when none was entered, or the loop sets the position to 0 and looks for
// it. Both come back in registers.
struct VMEnteredScript {
  uint8_t* sp;
  const VMRunForm* form;
};
// The site of script `index` for script_execute (see SInterpreterState::executeSites), made anew; null when the call
// may not enter the script on the running stack: a missing script, code not run as bytecode (native, constant, the
// parse-tree interpreter), a traced or profiled call (reports name it). Its form null when the block's does not stand
// (the loop makes it, at position 0): the site is then not kept.
const VMCallSite* VM_ExecutedScriptSite(int32_t index);
template <bool kPlain>
VMEnteredScript VM_EnterExecutedScript(const VMInsn* ip, uint8_t* sp, VMFrame* f, const VMRunForm* resumeForm);

namespace {

// Whether a built-in call whose arguments end at `sp` may pass them where they lie: the values aligned, no trace and
// no profiler (whose reports name every built-in called).
[[gnu::always_inline]] inline bool BuiltinArgumentsInPlace(const uint8_t* sp) {
  return (reinterpret_cast<uintptr_t>(sp) & (alignof(SValue) - 1)) == 0 &&
         !(Core_State().launch.traceCalls | g_ProfilerOn);
}
// The run loop's BuiltinArgumentsInPlace, one test of the stack pointer: `sp & mask` nonzero when the values are not
// aligned or a trace or the profiler watches. The mask (VMFrame::inPlaceMask) is read when the run starts and after
// every handler: neither flag is turned on while a run goes on (the profiler at a frame's start, the trace with the
// options).
[[gnu::always_inline]] inline uintptr_t BuiltinInPlaceMask() {
  return (Core_State().launch.traceCalls | g_ProfilerOn) ? ~uintptr_t{0} : alignof(SValue) - 1;
}
[[gnu::always_inline]] inline bool BuiltinInPlace(const VMFrame* f, const uint8_t* sp) {
  return (reinterpret_cast<uintptr_t>(sp) & f->inPlaceMask) == 0;
}

// The common built-in call (at least as many arguments as the built-in reads, BuiltinArgumentsInPlace), its arguments
// passed where they lie (a built-in that runs code runs it on a stack of its own) and replaced by its result; null,
// nothing done, for any other call (VM_RunBuiltin runs them all). kInLoop: the run loop's call (where it saves what a
// call of its own would save), BuiltinArgumentsInPlace tested, of at most kArgumentSlots value entries; the error count
// (SCodeState::errorReports) starts at 0 for a row marked quiet and at 1 for any other, so that after the call 0 alone
// says a quiet row reported nothing (the row's mark read while its entry is at hand: nothing is held across the call).
template <bool kInLoop = false>
[[gnu::always_inline]] inline uint8_t* RunCommonBuiltin(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f) {
  SCodeState& code = Code_State();
  const SBuiltinFunction& entry = code.builtinFunctions[id];
  if (argc < entry.argCount || (!kInLoop && (argc > kArgumentSlots || !BuiltinArgumentsInPlace(sp)))) [[unlikely]]
    return nullptr;
  auto* items = reinterpret_cast<SValue*>(sp);
  // The result's place, the first argument's: worked out once, for the release's test and the store.
  uint8_t* const place = sp + static_cast<ptrdiff_t>(sizeof(SValue)) * argc - static_cast<ptrdiff_t>(sizeof(SValue));
  SValue result = RealValue(0.0);
  code.currentBuiltin = id;
  static_assert(FUNCTION_QUIET == 1);
  if constexpr (kInLoop) code.errorReports = (entry.flags & FUNCTION_QUIET) ^ 1;
  entry.function(&result, f->self, f->other, argc, items);
  // Up to three arguments (most calls) without the walk, and numbers alone with one test.
  if (argc > 2) [[unlikely]] {
    if (argc > 3) {
      VM_ReleaseArgumentSlots(items, argc);
    } else if (((items[0].kind | items[1].kind | items[2].kind) & VALUE_KIND_MASK) != VALUE_REAL) {
      CodeValue_ReleaseShare(&items[0]);
      CodeValue_ReleaseShare(&items[1]);
      CodeValue_ReleaseShare(&items[2]);
    }
  } else if (argc > 0 &&
             ((items[0].kind | VM_Load<uint32_t>(place + offsetof(SValue, kind))) & VALUE_KIND_MASK) != VALUE_REAL) {
    CodeValue_ReleaseShare(&items[0]);
    if (argc == 2) CodeValue_ReleaseShare(&items[1]);
  }
  VM_StoreValue(place, result, &result);
  if (kInLoop && argc > 0) {
    f->typeCount -= argc - 1;  // the first argument's value entry is the result's
  } else {
    f->typeCount -= argc;
    VM_PushType(f, VMT_VARIABLE);
  }
  return place;
}

// Script_Get and Script_GetName, inlined into the call path: through the two calls a lookup took as
// many instructions as the rest of the call record.
[[gnu::always_inline]] inline CScript* ScriptInTable(int32_t index) {
  const SScriptState& s = Script_State();
  return index >= 0 && index < s.count ? s.scripts[index] : nullptr;
}
[[gnu::always_inline]] inline const char* ScriptNameInTable(int32_t index) {
  const char* name = Script_State().names[index];
  return name != nullptr ? name : "<undefined>";
}

// The spare stack's room for a level using `used` slots, past the kept ones: whole groups of the kept
// width (kVMLocalSlots is a multiple of it).
[[gnu::always_inline]] inline int32_t SpareSlotsOf(int32_t used) {
  static_assert(kVMLocalSlots % kVMKeptSlots == 0);
  return (used - 1) / kVMKeptSlots * kVMKeptSlots;
}

// The running argument slots past `at` and argument_count, where a call record keeps them
// (VMCallerArguments): the bytes from the slots' count up to the member after argument_count.
static_assert(offsetof(SArgumentSlots, filled) + offsetof(VMCallerArguments, onlyReals) ==
                  offsetof(SArgumentSlots, onlyReals) &&
              offsetof(SCodeState, arguments) + offsetof(SArgumentSlots, filled) +
                      offsetof(VMCallerArguments, argumentCount) ==
                  offsetof(SCodeState, argumentCount) &&
              offsetof(SCodeState, arguments) + offsetof(SArgumentSlots, filled) + sizeof(VMCallerArguments) <=
                  offsetof(SCodeState, runtimeErrorHandler));
[[gnu::always_inline]] inline uint8_t* RunningCallerArguments(SCodeState& codeState) {
  return reinterpret_cast<uint8_t*>(&codeState.arguments) + offsetof(SArgumentSlots, filled);
}

// A code view moved as its block's pointer and two 16-byte moves: as a structure's copy it became a string move
// (rep movs), a dozen steps each way. No barrier on the values: with one they went through the stack. The block
// moved, in hand for the caller's form.
[[gnu::always_inline]] inline VMBuffer* MoveCodeView(VMCodeView* to, const VMCodeView* from) {
  using Words = uint32_t __attribute__((vector_size(16)));
  static_assert(sizeof(VMCodeView) == sizeof(VMBuffer*) + 2 * sizeof(Words) && offsetof(VMCodeView, codeBlock) == 0);
  const auto* in = reinterpret_cast<const uint8_t*>(from) + sizeof(VMBuffer*);
  auto* out = reinterpret_cast<uint8_t*>(to) + sizeof(VMBuffer*);
  Words low, high;
  VMBuffer* const block = from->codeBlock;
  std::memcpy(&low, in, sizeof low);
  std::memcpy(&high, in + sizeof low, sizeof high);
  to->codeBlock = block;
  std::memcpy(out, &low, sizeof low);
  std::memcpy(out + sizeof low, &high, sizeof high);
  return block;
}

inline SValue* RecordArguments(const uint8_t* record) {
  return reinterpret_cast<SValue*>(const_cast<uint8_t*>(record) + offsetof(VMCallRecord, args));
}

// The bytes a held text counts against the run's bound: its own and its terminator's.
[[gnu::always_inline]] inline int64_t HeldTextBytes(const char* text) {
  return text != nullptr ? static_cast<int64_t>(Code_TextLength(text)) + 1 : 0;
}

// What VM_LevelTextBytes counts, for a level whose top `argc` entries must be value entries (a script call's arguments,
// as DoCall asks); -1 when one is not a value entry or the level has fewer entries. Marked with kLevelNotAllReals
// unless every value entry walked, the arguments among them, is a real: one value in one register tells the entry both.
// Inlined into the call path; its loops call nothing (a call in them saved the loop's registers). kOddTest: no text
// walk for reals and arrays alone (see below): the run loop's call, without it, kept its registers as they were.
inline constexpr int64_t kLevelNotAllReals = int64_t{1} << 62;
// The bytes the texts among the value entries from `sp` to `end` hold.
[[gnu::always_inline]] inline int64_t ValueTextBytes(const uint8_t* sp, const uint8_t* end) {
  int64_t bytes = 0;
  for (const uint8_t* entry = sp; entry < end; entry += sizeof(SValue)) {
    if ((VM_Load<uint32_t>(entry + offsetof(SValue, kind)) & VALUE_KIND_MASK) == VALUE_STRING) {
      bytes += HeldTextBytes(VM_Load<char*>(entry));
    }
  }
  return bytes;
}
template <bool kOddTest = false>
[[gnu::always_inline]] inline int64_t CallLevelTextBytes(const VMFrame* f, const uint8_t* sp, int32_t argc) {
  const uint8_t* const top = f->types + f->typeCount;
  const uint8_t* type = top;
  // One walk down the level's value entries, the arguments and whatever the level keeps pending below them (an outer
  // call's arguments), their kinds joined: all reals (kind 0, nearly every call) is one test for them all. A level with
  // any other entry is counted again by VM_LevelTextBytes, and one with other kinds when a text is among them.
  const uint8_t* at = sp;
  uint32_t joined = 0;
  // The entry below a level's first is never a value entry (a call record's own, or the guard below the run's first):
  // it ends the walk alone. Two entries a turn: the entry below a value entry is at worst the guard.
  while (type[-1] == VMT_VARIABLE) {
    joined |= VM_Load<uint32_t>(at + offsetof(SValue, kind));
    if (type[-2] != VMT_VARIABLE) {
      --type;
      at += sizeof(SValue);
      break;
    }
    joined |= VM_Load<uint32_t>(at + sizeof(SValue) + offsetof(SValue, kind));
    type -= 2;
    at += 2 * sizeof(SValue);
  }
  // The walk never passes the level's first entry: fewer entries than arguments end it short of them.
  if (top - type < argc) return -1;
  static_assert(VALUE_REAL == 0 && VALUE_STRING % 2 == 1 && VALUE_ARRAY % 2 == 0);
  const int64_t mark = (joined & VALUE_KIND_MASK) == 0 ? 0 : kLevelNotAllReals;
  if (type != f->types + f->levelTypes) return VM_LevelTextBytes(f, sp) | mark;
  // Value entries alone: only a text holds bytes, its kind odd (reals and arrays: no walk), counted from its header.
  if (kOddTest ? (joined & VALUE_STRING) == 0 : mark == 0) return mark;
  return ValueTextBytes(sp, at) | mark;
}

// CallLevelTextBytes for a level the run form knows to hold value entries alone, `size` bytes of them (a script
// call's VMInsn::target): the verified code leaves no entry to test, only the values' kinds.
// The first two kinds in fixed loads, any others in a loop: nearly every level holds one or two (one read twice, and
// an empty level's reads, within the stack's gap, let go). A third, behind its own test, is loaded outside the loop:
// the loop's set-up cost a call of three arguments twice its one turn.
[[gnu::always_inline]] inline int64_t LevelValueBytes(const uint8_t* sp, int32_t size) {
  constexpr auto kValue = static_cast<int32_t>(sizeof(SValue));
  uint32_t joined = VM_Load<uint32_t>(sp + offsetof(SValue, kind)) |
                    VM_Load<uint32_t>(sp + (size > kValue ? kValue : 0) + offsetof(SValue, kind));
  if (size > 2 * kValue) {
    joined |= VM_Load<uint32_t>(sp + 2 * kValue + offsetof(SValue, kind));
    for (ptrdiff_t at = 3 * kValue; at < size; at += kValue)
      joined |= VM_Load<uint32_t>(sp + at + offsetof(SValue, kind));
  }
  if (size == 0 || (joined & VALUE_KIND_MASK) == 0) return 0;
  // The sum starts from the mark, in the register that answers.
  int64_t bytes = kLevelNotAllReals;
  if ((joined & VALUE_STRING) == 0) return bytes;
  // The first three in fixed steps, each behind the one before (a walk of them cost a text call a tenth of its entry),
  // any others walked. Their kinds read again: kept from above, they took the reals' path two registers.
  const uint8_t* at = sp;
  asm("" : "+r"(at));
  if ((VM_Load<uint32_t>(at + offsetof(SValue, kind)) & VALUE_KIND_MASK) == VALUE_STRING)
    bytes += HeldTextBytes(VM_Load<char*>(at));
  if (size > kValue) {
    bytes += ValueTextBytes(at + kValue, at + 2 * kValue);
    if (size > 2 * kValue) {
      bytes += ValueTextBytes(at + 2 * kValue, at + 3 * kValue);
      if (size > 3 * kValue) bytes += ValueTextBytes(at + 3 * kValue, at + size);
    }
  }
  return bytes;
}

// A call about to suspend the running level: its texts (`bytes`, as VM_LevelTextBytes counts them) are
// counted against the run's bound on held bytes until the call returns (its record keeps them), and past
// that bound the run ends as the stack's own limit ends it. The count to hand back, or -1 after the error.
[[gnu::always_inline]] inline int64_t HoldLevelBytes(VMFrame* f, int64_t bytes) {
  const int64_t room = f->heldRoom - bytes;
  if (room < 0) {
    VM_StackOverflow(f);
    return -1;
  }
  f->heldRoom = room;
  return bytes;
}

// Leaves the current script level: its argument slots are emptied and the caller's come back into
// force, its locals go back to the pool, the caller's state comes back from the record, and the
// profiler's mark the call opened is closed. Returns the stack pointer just past the record (and its
// gap). Inlined into the run form's return: as a call, its entry and exit were a sixth of its cost.
// kForResult: the record's own entry stays, made the result's value entry (the level holds none), and the caller's code
// view and position are left to the caller.
template <bool kForResult = false>
[[gnu::always_inline]] inline uint8_t* PopCallLevelInline(VMFrame* f) {
  SCodeState& codeState = Code_State();
  uint8_t* record = f->levelBase;
  const auto* rec = reinterpret_cast<const VMCallRecord*>(record);
  // Slots given reals and not written since (nearly every call) hold nothing to release, and their level held no text:
  // no bytes to give back. Else the filled ones hold values, mostly one or two: those at fixed places, tested against
  // the count one by one (a loop's set-up and steps cost more than they did, unrolled or vectorised more still), any
  // others in the loop. Their shares given up in line: out of line, an array's cost 55 instructions.
  if (!codeState.arguments.onlyReals) {
    SValue* const slots = RecordArguments(record);
    if (const int32_t filled = codeState.arguments.filled; filled > 0) {
      if ((slots[0].kind & VALUE_KIND_MASK) != VALUE_REAL) CodeValue_ReleaseShare(&slots[0]);
      if (filled > 1) {
        if ((slots[1].kind & VALUE_KIND_MASK) != VALUE_REAL) CodeValue_ReleaseShare(&slots[1]);
        if (filled > 2) {
#pragma GCC unroll 1
          for (SValue *slot = slots + 2, *const last = slots + filled; slot < last; ++slot) {
            if ((slot->kind & VALUE_KIND_MASK) != VALUE_REAL) CodeValue_ReleaseShare(slot);
          }
        }
      }
    }
    f->heldRoom += rec->heldBytes;
    if (g_ProfilerOn) Profiler_Pop();  // a profiled call never marks its slots reals alone
  }
  if (f->locals != nullptr) ReleaseLocals(f->locals);
  f->locals = rec->locals;
  // A caller without slots in use kept none in the record (most recursive scripts have no locals), one whose callee
  // reached none left them where they are (kVMSlotsInPlace: most calls into scripts without locals, tested first and
  // alone), one whose callee reached only the kept ones has those alone here (kVMFirstSlotsKept, tested next).
  if (const int32_t callerUsed = rec->callerSlotsUsed; callerUsed != kVMSlotsInPlace) {
    if (callerUsed == kVMFirstSlotsKept) {
      std::memcpy(f->slots, rec->callerSlots, sizeof rec->callerSlots);
    } else if (callerUsed > 0) {
      // The kept slots are written over just below, and the spare ones after them.
      if (f->slotsUsed > kVMKeptSlots) ClearSlots(f, kVMKeptSlots);
      std::memcpy(f->slots, rec->callerSlots, sizeof rec->callerSlots);
      if (callerUsed > kVMKeptSlots) {
        f->spareTop -= SpareSlotsOf(callerUsed);
        SVariableNode** to = f->slots + kVMKeptSlots;
        for (const SVariableNode* const* from = f->spareSlots + f->spareTop; to < f->slots + callerUsed;
             to += kVMKeptSlots, from += kVMKeptSlots) {
          std::memcpy(to, from, sizeof(SVariableNode*) * kVMKeptSlots);
        }
      }
      f->slotsUsed = callerUsed;
    } else if (f->slotsUsed != 0) {
      ClearSlots(f);
    }
  }
  f->self = rec->self;
  f->other = rec->other;
  // A call into the running code left it in force (see EnterScriptInline). The run loop's return moves the view
  // itself: the same test tells it whether the caller's form is to be taken back.
  if constexpr (!kForResult) {
    if (rec->callerCode.codeSize != 0) MoveCodeView(f, &rec->callerCode);
    f->pc = rec->pc();
  }
  uint8_t* const callerBase = record + rec->callerBaseOffset;
  f->levelBase = callerBase;
  const int32_t callerTypes = f->levelTypes = rec->levelTypes;
  const int32_t gap = rec->gap;
  if constexpr (kForResult) {
    f->types[f->typeCount - 1] = VMT_VARIABLE;
  } else {
    --f->typeCount;  // the record's own entry
  }
  // From values in hand (the stores above would have them loaded again): entry 0 starts the run's first level alone.
  codeState.arguments.at = callerTypes > 0 ? RecordArguments(callerBase) : f->outerArguments.at;
  std::memcpy(RunningCallerArguments(codeState), &rec->caller, sizeof rec->caller);
  return record + sizeof(VMCallRecord) + gap;
}

// A value moved through one vector register: the general registers are scarce in the run loop, and two halves
// through them were kept on the machine stack.
[[gnu::always_inline]] inline void MoveValueBytes(uint8_t* to, const uint8_t* from) {
  using Words = uint32_t __attribute__((vector_size(16)));
  static_assert(sizeof(Words) == sizeof(SValue));
  Words value;
  std::memcpy(&value, from, sizeof value);
  std::memcpy(to, &value, sizeof value);
}
// MoveValueBytes for a value that may have been stored as its two words just before (a return's value, an op's
// result): read whole, it waited for both stores to leave the store buffer. Written whole. (A call's arguments moved
// so cost combat a tenth of its time, the same moves saving calls3 a sixth.)
[[gnu::always_inline]] inline void MoveValueHalves(uint8_t* to, const uint8_t* from) {
#if defined(__x86_64__)
  using Halves = double __attribute__((vector_size(16)));
  Halves value;
  // In the compiler's hands the two loads became one.
  asm("movsd %1, %0\n\tmovhpd %2, %0"
      : "=x"(value)
      : "m"(*reinterpret_cast<const double*>(from)), "m"(*reinterpret_cast<const double*>(from + sizeof(double))));
  std::memcpy(to, &value, sizeof value);
#else
  VM_StoreValueBits(to, VM_LoadValueBits(from));
#endif
}

// The script code a call enters, as a call site keeps it.
struct SCallee {
  VMCodeView view;
  CCode* code;
};

// Enters `callee` (an SCallee or a VMCallSite) with the `argc` arguments on top, the script found by
// FindCallee or kept by a call record's site; inlined into the run form's call, as PopCallLevelInline into its return.
// A site's members are read where they are stored: copied out first, they were kept on the machine stack, each stored
// and loaded again. levelBytes: what CallLevelTextBytes answers, when the caller has walked the level (-1: not, never at a
// run form's call): 0, no
// text and the arguments all reals, their slots holding nothing to release. calleeSlots: how many local slots the
// records of the callee's form reach (VMRunForm::slotCount; kVMLocalSlots when not known). None: the caller's slots
// stay where they are, untouched until it goes on; no more than the kept ones: only those move into the record, the
// rest stay where they are. resumeAt, resumeForm: the record to go on at in the caller's run form (null: none). The
// callee's record, or null after the error when the level's texts pass the bound. kRunningBlock: the caller knows the
// callee's block is the running one. kAtCallRecord: a run form's call (unprofiled), resumeAt[-1] its record: the
// caller's position goes into the record alone (the bound's error ends the run, the callee's handlers set theirs).
// levelSize: the bytes of the caller's level when it holds value entries alone (a run form's VMInsn::target), else -1.
template <bool kRunningBlock = false, bool kAtCallRecord = false, typename TCallee>
[[gnu::always_inline]] inline uint8_t* EnterScriptInline(const TCallee& callee, int32_t argc, uint8_t* sp, VMFrame* f,
                                                         int64_t levelBytes, int32_t calleeSlots,
                                                         const VMInsn* resumeAt, const VMRunForm* resumeForm,
                                                         int32_t levelSize = -1) {
  SCodeState& codeState = Code_State();
  // Reals alone (0, nearly every call) in one test: no text held, no bound, the count and onlyReals constants.
  const bool onlyReals = levelBytes == 0;
  int64_t held = 0;
  if (!onlyReals) [[unlikely]] {
    if (!kAtCallRecord && levelBytes < 0) {
      held = HoldLevelBytes(f, VM_LevelTextBytes(f, sp));
    } else if (const int64_t bytes = levelBytes & ~kLevelNotAllReals; bytes != 0) {
      held = HoldLevelBytes(f, bytes);
    }
    if (held < 0) return nullptr;
  }
  // The record ends where the arguments ended, aligned down; the arguments move into its slots (each
  // slot lies at or below its argument, so moving upwards from the first reads each before it is
  // overwritten). Stack values are never array owners: no owner mark moves with them.
  const ptrdiff_t argBytes = static_cast<ptrdiff_t>(sizeof(SValue)) * argc;
  auto* rec = reinterpret_cast<VMCallRecord*>(sp + argBytes - static_cast<ptrdiff_t>(sizeof(VMCallRecord)));
  static_assert(offsetof(VMCallRecord, callerSlotsUsed) == offsetof(VMCallRecord, gap) + sizeof(int16_t));
  constexpr uint32_t kSlotsInPlace = uint32_t{uint16_t(kVMSlotsInPlace)} << 16;  // stored with the gap, as one word
  if (levelSize >= 0) {
    // Value entries alone below an aligned base (a record, or the run's first top): the arguments end aligned, and
    // the caller's base lies levelSize above the top. No loads, no gap.
    static_assert(sizeof(SValue) % alignof(VMCallRecord) == 0 && sizeof(VMCallRecord) % alignof(VMCallRecord) == 0);
    rec->callerBaseOffset = levelSize + static_cast<int32_t>(sp - reinterpret_cast<uint8_t*>(rec));
    VM_Store<uint32_t>(reinterpret_cast<uint8_t*>(&rec->gap), kSlotsInPlace);
  } else {
    rec = reinterpret_cast<VMCallRecord*>(reinterpret_cast<uintptr_t>(rec) & ~uintptr_t{alignof(VMCallRecord) - 1});
    rec->callerBaseOffset = static_cast<int32_t>(f->levelBase - reinterpret_cast<uint8_t*>(rec));
    const uint32_t gap = static_cast<uint16_t>(sp + argBytes - reinterpret_cast<uint8_t*>(rec + 1));
    VM_Store<uint32_t>(reinterpret_cast<uint8_t*>(&rec->gap), gap | kSlotsInPlace);
  }
  uint8_t* const record = reinterpret_cast<uint8_t*>(rec);
  rec->levelTypes = f->levelTypes;
  std::memcpy(&rec->caller, RunningCallerArguments(codeState), sizeof rec->caller);
  // The callee's in force as soon as the caller's are kept: nothing below reads them, and onlyReals stays in the
  // register it was tested in.
  codeState.arguments = {rec->args, argc, onlyReals && (kAtCallRecord || !g_ProfilerOn)};
  codeState.argumentCount = argc;
  rec->resumeAt = resumeAt;
  // Read only by a return that moves the caller's code view back: never one from the running code into itself.
  if constexpr (!kRunningBlock) rec->resumeForm = resumeForm;
  rec->heldBytes = held;
  static_assert(offsetof(VMCallRecord, other) == offsetof(VMCallRecord, self) + sizeof(CInstance*));
  MoveValueBytes(reinterpret_cast<uint8_t*>(&rec->self), reinterpret_cast<const uint8_t*>(&f->self));
  rec->locals = f->locals;
  // Slots at or past slotsUsed are null: a level without slots in use has nothing to keep or clear.
  if (calleeSlots == 0) {
    // kVMSlotsInPlace, as stored
  } else if (f->slotsUsed == 0) {
    rec->callerSlotsUsed = 0;
  } else if (calleeSlots <= kVMKeptSlots) {
    // slotsUsed stays the caller's: a deeper call that reaches more slots keeps them all.
    rec->callerSlotsUsed = kVMFirstSlotsKept;
    std::memcpy(rec->callerSlots, f->slots, sizeof rec->callerSlots);
    for (int32_t i = 0; i < kVMKeptSlots; ++i) f->slots[i] = nullptr;
  } else {
    // Read before the record's stores, which might overwrite it for all the compiler knows.
    int32_t used = f->slotsUsed;
    rec->callerSlotsUsed = static_cast<int16_t>(used);
    std::memcpy(rec->callerSlots, f->slots, sizeof rec->callerSlots);
    // In whole groups of the kept width, each a fixed move: slots past slotsUsed are null, and put back as null.
    if (used <= kVMKeptSlots) {
      // The kept slots alone (most levels): cleared without the loop's set-up.
      for (int32_t i = 0; i < kVMKeptSlots; ++i) f->slots[i] = nullptr;
      f->slotsUsed = 0;
    } else {
      const int32_t spare = SpareSlotsOf(used);
      if (f->spareTop + spare > f->spareCapacity) VM_GrowSpareSlots(f, spare);
      SVariableNode** to = f->spareSlots + f->spareTop;
      f->spareTop += spare;
      for (SVariableNode** from = f->slots + kVMKeptSlots; used > kVMKeptSlots; used -= kVMKeptSlots) {
        std::memcpy(to, from, sizeof(SVariableNode*) * kVMKeptSlots);
        to += kVMKeptSlots;
        from += kVMKeptSlots;
      }
      ClearSlots(f);
    }
  }
  // The arguments move after the header is written: it lies wholly below the first argument (at most kArgumentSlots of
  // them end the record), and its stores read the caller's state still in the registers the walk left it in. The
  // slots' onlyReals comes from the caller's walk (a text or an array pending below the arguments only costs the
  // return a look at the slots).
  static_assert(offsetof(VMCallRecord, args) + sizeof(SValue) * kArgumentSlots == sizeof(VMCallRecord));
  auto* to = reinterpret_cast<uint8_t*>(rec->args);
  const uint8_t* from = sp;
  // Up to four (nearly every call) in fixed moves, three as four, none as one: a loop's counting cost a call of three
  // as much again as its moves, a block copy (rep movs) more. So few slots lie wholly below their arguments; the spare
  // slots written past the filled ones are never read, and the values read past the last argument lie within the stack
  // (the caller's entries, or the gap kept above the run's first entry). The barrier keeps the loop from being a call.
  static_assert(offsetof(VMCallRecord, args) + sizeof(SValue) * 4 <= sizeof(VMCallRecord) - sizeof(SValue) * 4);
  constexpr auto kValue = static_cast<ptrdiff_t>(sizeof(SValue));
  if (argc <= 1) {
    MoveValueBytes(to, from);
  } else if (argc == 2) {
    MoveValueBytes(to, from);
    MoveValueBytes(to + kValue, from + kValue);
  } else if (argc <= 4) {
    MoveValueBytes(to, from);
    MoveValueBytes(to + kValue, from + kValue);
    MoveValueBytes(to + 2 * kValue, from + 2 * kValue);
    MoveValueBytes(to + 3 * kValue, from + 3 * kValue);
  } else {
    // Copies of their own, kept in registers for the loop's short span (the originals live across the
    // run loop, and were loaded again from the machine stack at every move), made anew from the record and
    // the count: the ones above, kept for here, went to the machine stack on every call's path.
    uint8_t* base = record;
    int32_t count = argc;
    asm("" : "+r"(base), "+r"(from), "+r"(count));
    to = base + offsetof(VMCallRecord, args);
    for (ptrdiff_t at = 0, bytes = ptrdiff_t{count} * kValue; at < bytes; at += kValue) {
      asm("" : "+r"(at));
      MoveValueBytes(to + at, from + at);
    }
  }
  // The record's own entry takes the first argument's place. Kept in a register: a store through
  // the types would have the count loaded again.
  const int32_t recordEntry = f->typeCount - argc;
  f->types[recordEntry] = VMS_CALL;
  f->typeCount = recordEntry + 1;
  f->levelBase = record;
  f->levelTypes = recordEntry + 1;
  // A call the run loop knows to be into the running code (recursion, nearly every call a deep run makes) leaves it in
  // force: the record keeps the block alone, which the debugger reads, and a size of 0 marks it. The caller's name,
  // lines and text are then the callee's (see VMFrame::Level). A block's size, lines and text are those of the code
  // that owns it, wherever a level entered it; its name may differ. Any other call moves the whole view each way.
  bool intoRunningCode = false;
  if constexpr (kRunningBlock) intoRunningCode = callee.view.name == f->name;
  // A run form's call leaves the caller's position to its record (see VMCallRecord::pc).
  if (intoRunningCode) [[likely]] {
    static_assert(!kRunningBlock || kAtCallRecord);
    rec->callerCode.codeBlock = callee.view.codeBlock;  // the running one, in hand from the caller's test
    rec->callerCode.codeSize = 0;
  } else {
    MoveCodeView(&rec->callerCode, f);
    if constexpr (kRunningBlock) rec->resumeForm = resumeForm;  // the return moves the view back, and takes the form
    if constexpr (!kAtCallRecord) rec->callerCode.spare = f->pc;
    MoveCodeView(f, &callee.view);
  }
  if constexpr (!kAtCallRecord) f->pc = 0;  // the run loop goes on at the callee's first record without it
  f->locals = nullptr;
  if (!kAtCallRecord && g_ProfilerOn) Profiler_Push(PROFILE_CODE, callee.code->index);  // closed by the return
  return record;
}

// Looks the script of call id `id` up for a call of `argc` arguments: null with *callee filled for a script to enter,
// else the stack pointer after a native script ran or the error was reported. *inTable: whether the script table's own
// lookup found it (what a call site may keep). The table's lookup keeps what it finds in registers: written through a
// pointer, the script's code went to memory and came back at the head of a chain of loads every call waited on.
[[gnu::always_inline]] inline uint8_t* FindCallee(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f, SCallee* callee,
                                                  bool* inTable) {
  *callee = {};
  const int32_t index = id - VM_SCRIPT_ID_BASE;
  CCode* code;
  const char* scriptName;
  const SVMScriptHooks& hooks = VM_State().interpreter.hooks;
  *inTable = hooks.find == VM_FindScriptInTable;
  if (*inTable) {
    CScript* script = ScriptInTable(index);
    if (script == nullptr) {
      VM_ExecError(f, "call to non-existent script\n");
      return sp;
    }
    code = script->GetCode();
    scriptName = ScriptNameInTable(index);
  } else {
    CCode* found = nullptr;
    const char* foundName = nullptr;
    if (!hooks.find(index, &found, &foundName)) {
      VM_ExecError(f, "call to non-existent script\n");
      return sp;
    }
    code = found;
    scriptName = foundName;
  }
  // A script without bytecode is a native function: it runs through the script table's call.
  if (code == nullptr || code->vmCode == nullptr || code->vmCode->size < 4) {
    return VM_CallNative(index, argc, sp, f);
  }
  if (argc > kArgumentSlots) {
    VM_ExecError(f, "DoCall :: Execution Error - too many arguments (%d) for script %s", argc,
                 scriptName != nullptr ? scriptName : "");
    return sp;
  }
  if (Core_State().launch.traceCalls)
    DebugConsole.Output("script call = %s\n", scriptName != nullptr ? scriptName : "");
  *callee = {{code->vmCode, code->lineTable, code->textCopy, scriptName != nullptr ? scriptName : code->name,
              code->vmCode->size & ~3, 0},
             code};
  return nullptr;
}

// The site of the script a script_execute call names by the value entry at `index` (its first argument), when the
// call may enter it on the running stack; null, the built-in's to run, for another value or a script it may not enter
// (see VM_ExecutedScriptSite). A site that stands: one indexed load and one test.
[[gnu::always_inline]] inline const VMCallSite* FindExecutedScript(const uint8_t* index) {
  const SValue first = VM_Load<SValue>(index);
  if (CodeValue_Kind(&first) != VALUE_REAL) return nullptr;
  // Both bounds in one unsigned test (the count is never negative).
  const int32_t at = Base_RoundToInt32(first.val);
  const SInterpreterState& s = VM_State().interpreter;
  if (static_cast<uint32_t>(at) < static_cast<uint32_t>(s.executeSiteCount)) {
    const VMCallSite* const site = &s.executeSites[at];
    // The flags joined to the generations' difference: one branch for them all.
    const SLaunchOptions& launch = Core_State().launch;
    uint64_t stale = site->generation ^ Code_State().scriptGeneration;
    asm("" : "+r"(stale));
    stale |= uint64_t{launch.oldExec} | uint64_t{launch.traceCalls} | uint64_t{g_ProfilerOn};
    if (stale == 0) [[likely]]
      return site;
  }
  return VM_ExecutedScriptSite(at);
}

}  // namespace
