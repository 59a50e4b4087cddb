// The bytecode interpreter's private pieces shared by its source files: the run frame, the typed view
// of the value stack and the handler shape.
//
// The value stack is a byte area growing towards lower addresses with entries packed back to back in
// the sizes of the encoding (so 16-byte values may sit on 4-byte boundaries: every access copies
// through memcpy). Beside it runs a shadow stack of one type byte per entry, written by every handler;
// it tells where the code's result is, and what to release when a run is cut short (an error, `exit`
// or `return` out of a `with`, a `switch` or a `repeat`). Values on the stack are never array owners:
// the stack moves when it grows, and an owner mark must never point into it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Frame.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/GameData/GameData_State.h"
#include "runner/VM/VM_RunForm.h"
#include "runner/VM/VM_State.h"

class CInstance;
class CVariableList;
struct SVariableNode;

// Shadow entry types: the value types of the encoding, then the interpreter's own records.
enum : uint8_t {
  VMS_ENV = 8,   // a `with` environment record
  VMS_CALL = 9,  // a script call record
};

// A `with` environment record (pushenv ... popenv). One fixed size whatever the number of instances:
// the list form holds a heap list [null, instance 1, ..., instance n-1] walked backwards by `cursor`;
// the short form has no list and at most one instance waiting.
struct VMEnvRecord {
  CInstance* waiting;  // short form: the next instance to run, or null
  CInstance** list;    // list form: the heap list, else null
  int64_t cursor;      // list form: index of the element read last
  CInstance* savedOther;
  CInstance* savedSelf;
};

// The first local slots of a caller (see VMFrame::slots), kept in its call records: a caller's loop
// finds them again after each call without looking its locals up.
inline constexpr int32_t kVMKeptSlots = 4;
// A record's callerSlotsUsed when the callee reaches no slot: the caller's stay in the frame as they were.
inline constexpr int32_t kVMSlotsInPlace = -1;
// A record's callerSlotsUsed when the callee reaches no more than the kept slots: those are in the
// record, the rest stay in the frame as they were, and slotsUsed stays the caller's.
inline constexpr int32_t kVMFirstSlotsKept = -2;

// A script call record. It replaces the call's arguments on the stack and ends where they ended,
// less `gap` bytes that keep it aligned (its slots are read in place as values, by readers outside the
// interpreter too); its last 16 bytes and the gap become the slot of the script's result. It holds
// what the caller's level needs back and the callee's own argument slots: the caller's slots stay
// where they are (the record below, or the run's outer slots).
// The bytes below the shadow stack's entry 0, the type of no entry: a walk down a level's entries stops
// at the entry below the level's first without a bound (a call record's own entry, or this). Four, so
// that the top four entries read as one word are never read from outside the block.
inline constexpr uint8_t kVMTypeGuard = 0xff;
inline constexpr int32_t kVMTypeGuards = 4;

// What a call record keeps of its caller's argument slots and argument_count, laid out as Code_State()
// holds them from SArgumentSlots::filled on (checked where they move, in VM_Calls.h): one move each way.
struct VMCallerArguments {
  int32_t filled;  // how many of the caller's slots were filled (see SArgumentSlots)
  bool onlyReals;  // the caller's SArgumentSlots::onlyReals
  int32_t argumentCount;
  int32_t unused;  // what follows argument_count there, never read
};

struct VMCallRecord {
  int32_t callerBaseOffset;  // the caller's level base, as a distance above the record (the stack moves whole)
  int32_t levelTypes;        // the caller's first shadow entry
  int16_t gap;
  int16_t callerSlotsUsed;  // the caller's VMFrame::slotsUsed, its first slots here, the rest spare;
                            // or kVMSlotsInPlace, kVMFirstSlotsKept
  VMCallerArguments caller;
  int64_t heldBytes;  // the texts the caller's level held when it made the call (see VMFrame::heldBytes)
  // The caller's record to go on at in its block's run form, `resumeForm`, or null for a call the run
  // form did not make (the return then finds it by `pc`).
  const VMInsn* resumeAt;
  const VMRunForm* resumeForm;
  CInstance* self;
  CInstance* other;
  // The caller's code; its codeSize 0 for a call into the running code, kept in force (codeBlock alone
  // written). `spare` holds the caller's position (see pc()).
  VMCodeView callerCode;
  CVariableList* locals;  // the caller's, or null when it had none yet
  SVariableNode* callerSlots[kVMKeptSlots];
  SValue args[kArgumentSlots];  // the first `filled` of the running view hold values

  int32_t pc() const { return callerCode.spare; }
};
// Its size bounds how deep scripts may call before the stack's limit: kept as it was.
static_assert(sizeof(VMCallRecord) == 408);

// The running code's view first (VMCodeView's members, named as the frame's own).
struct VMFrame final : IVMFrameView, VMCodeView {
  // IVMFrameView.
  int32_t CallDepth() const override { return depth; }
  VMFrameLevel Level(int32_t level) const override;
  CInstance* Self() const override { return self; }
  CVariableList* Locals() const override { return locals; }

  // The argument slots of the caller of the level whose call record is at `record`: the slots of
  // the record below it, or the run's outer slots. The first argument_count of the caller hold values.
  SValue* CallerArguments(const uint8_t* record) const;

  uint8_t* stackBase = nullptr;  // lowest byte
  int32_t stackSize = 0;
  uint8_t* sp = nullptr;  // kept here only while the loop is not running a handler
  uint8_t* initialTop = nullptr;
  uint8_t* levelBase = nullptr;  // the current call record, or the initial top
  uint8_t* types = nullptr;      // the shadow stack, entry 0 the deepest; a guard below it (kVMTypeGuard)
  int32_t typeCount = 0;
  int32_t typeCapacity = 0;
  int32_t levelTypes = 0;  // first shadow entry of the current level

  // The running level's locals: null until it first stores one (most calls have none).
  CVariableList* locals = nullptr;
  // The nodes of the running level's locals by the slot its block's form gave their ids, filled as
  // they are looked up; null for one not looked up yet. A node lives as long as its level's list, so
  // the slots are emptied whenever the level changes, and a return brings back the first ones of the
  // caller's (its list is untouched while it waits). Slots at or past `slotsUsed` are null.
  SVariableNode* slots[kVMLocalSlots] = {};
  int32_t slotsUsed = 0;
  // The slots past the kept ones of the levels waiting on a call, deepest first: a caller with more
  // locals than its record keeps finds them all again on return, not each through its list's hash.
  SVariableNode** spareSlots = nullptr;
  int32_t spareTop = 0;
  int32_t spareCapacity = 0;
  SArgumentSlots outerArguments = {nullptr, 0};  // the slots in force when the run began, all filled
  // self and other in the order of their places in a call record: a call and a return move them as one.
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  const uint8_t* code = nullptr;  // codeBlock's bytes
  int32_t pc = 0;
  int32_t depth = 0;
  // The bytes of text the levels below the running one hold on the stack, as counted when each made
  // its call: a level keeps them until the call returns, so they are bounded with the stack.
  int64_t heldBytes = 0;
  int32_t instructionStart = 0;  // written before every handler, not by the loop's fast paths
  // The loop's trap: a fetch with the stack pointer under this address goes through the loop's checks
  // before its record runs (see VM_FetchBound).
  uintptr_t fetchBound = 0;

  // Built-in variable ids seen by this run and the argument slot each names (see ArgumentSlot).
  int32_t argumentIds[4] = {-1, -1, -1, -1};
  int8_t argumentSlots[4] = {};

  bool stop = false;        // an error: unwind everything, no result
  bool overflowed = false;  // the stack could not grow: unwind, the value on top as the result
  bool hasResult = false;   // `ret` at depth 0 or the end of code with a value on top

  uint8_t* stackEnd() const { return stackBase + stackSize; }
};

using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);

// The general handlers by opcode (the low five bits of the word's top byte).
extern const VMHandler kVMHandlers[32];

// Stack access at any alignment.
template <typename T>
inline T VM_Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void VM_Store(uint8_t* p, const T& v) {
  std::memcpy(static_cast<void*>(p), &v, sizeof v);
}

// A value entry's 16 bytes moved as two 8-byte halves (both read before either is written, so the
// places may overlap). The fast paths write entries in halves: a 16-byte read of them just after
// stalls until the writes are done.
struct VMValueBits {
  uint64_t low, high;
};
[[gnu::always_inline]] inline VMValueBits VM_LoadValueBits(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  uint64_t low = VM_Load<uint64_t>(b);
  uint64_t high = VM_Load<uint64_t>(b + 8);
  // In general registers: the compiler would otherwise join the halves into one 16-byte read.
  asm("" : "+r"(low), "+r"(high));
  return {low, high};
}
[[gnu::always_inline]] inline void VM_StoreValueBits(void* p, VMValueBits v) {
  auto* b = static_cast<uint8_t*>(p);
  VM_Store(b, v.low);
  VM_Store(b + 8, v.high);
}

// Bytes of a shadow entry.
extern const int32_t kVMEntrySize[16];

// Forced: in the run loop the compiler left some pushes as calls, each twice the cost of the store.
// The count indexes unsigned (it is never negative): a 32-bit load is its own zero extension, where a
// signed index paid a sign extension at every push.
[[gnu::always_inline]] inline void VM_PushType(VMFrame* f, uint8_t type) {
  const int32_t count = f->typeCount;
  f->types[static_cast<uint32_t>(count)] = type;
  f->typeCount = count + 1;
}
// Forced: left a call by the run loop, it took 2.5 % of the Mandelbrot program's instructions.
[[gnu::always_inline]] inline uint8_t VM_TopType(const VMFrame* f, int32_t below = 0) {
  const int32_t at = f->typeCount - 1 - below;
  return at >= f->levelTypes ? f->types[at] : uint8_t{0xff};
}

// A value leaving a local for the stack: an owner mark on the local would be left dangling.
[[gnu::always_inline]] inline void VM_Unown(SValue* v, const void* holder) {
  if (CodeValue_Kind(v) == VALUE_ARRAY && v->arr != nullptr && v->arr->owner == holder) v->arr->owner = nullptr;
}
[[gnu::always_inline]] inline void VM_StoreValue(uint8_t* p, SValue v, const SValue* from) {
  VM_Unown(&v, from);
  VM_Store(p, v);
}

// ---- Fast paths -----------------------------------------------------------------------------------
// The run loop and the handlers share these. Each does exactly what the general handler does for the
// common case it knows, or answers null having changed nothing, and the general handler runs.

// fmod, with the common case of two whole numbers done in integers: their remainder is exact either
// way, and a zero takes the dividend's sign as fmod gives it.
// Whole numbers within 32 bits (loop counters and indices, nearly always) divide in 32 bits: a
// 64-bit division takes several times as long on common processors. A remainder other than zero has
// the dividend's sign already, so the sign is put on without a branch on the remainder (which
// mispredicted a loop's every few remainders of zero).
[[gnu::always_inline]] inline double VM_ModReal(double a, double b) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  if (a > -2147483648.0 && a < 2147483648.0 && b > -2147483648.0 && b < 2147483648.0) {
    const auto ia = static_cast<int32_t>(a);
    const auto ib = static_cast<int32_t>(b);
    if (static_cast<double>(ia) == a && static_cast<double>(ib) == b && ib != 0) {
      const int32_t m = ia % ib;
      return std::copysign(static_cast<double>(m), a);
    }
  }
  if (std::fabs(a) < kExactLimit && std::fabs(b) < kExactLimit) {
    const auto ia = static_cast<int64_t>(a);
    const auto ib = static_cast<int64_t>(b);
    if (static_cast<double>(ia) == a && static_cast<double>(ib) == b && ib != 0) {
      const int64_t m = ia % ib;
      return std::copysign(static_cast<double>(m), a);
    }
  }
  return std::fmod(a, b);
}

// VM_ModReal by a constant whole divisor k other than zero: only the dividend is tested. False for a
// dividend that is not whole within 32 bits, which VM_ModReal takes.
[[gnu::always_inline]] inline bool VM_ModWhole(double a, int32_t k, double* v) {
  if (!(a > -2147483648.0 && a < 2147483648.0)) return false;
  const auto ia = static_cast<int32_t>(a);
  if (static_cast<double>(ia) != a) return false;
  const int32_t m = ia % k;
  *v = std::copysign(static_cast<double>(m), a);
  return true;
}

// VM_ModWhole past 32 bits: any whole dividend below 2^53 in magnitude, as VM_ModReal's 64-bit path
// divides it (`seed * 16807 mod 2147483647`). False for any other.
[[gnu::always_inline]] inline bool VM_ModWholeWide(double a, int32_t k, double* v) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  if (!(std::fabs(a) < kExactLimit)) return false;
  const auto ia = static_cast<int64_t>(a);
  if (static_cast<double>(ia) != a) return false;
  *v = std::copysign(static_cast<double>(ia % k), a);
  return true;
}

// A real-valued operand: a double entry, an int entry or a variable entry holding a real. Its size
// goes to *size and whether it is a real (not an int) to *isReal; false for anything else. Forced: as
// the run loop grew, the compiler left it a call there.
[[gnu::always_inline]] inline bool VM_FastNumber(uint32_t t, const uint8_t* p, double* d, int32_t* size, bool* isReal) {
  switch (t) {
    case VMT_DOUBLE:
      *d = VM_Load<double>(p);
      *size = 8;
      *isReal = true;
      return true;
    case VMT_INT:
      *d = VM_Load<int32_t>(p);
      *size = 4;
      *isReal = false;
      return true;
    case VMT_VARIABLE:
      if ((VM_Load<uint32_t>(p + 12) & VALUE_KIND_MASK) != VALUE_REAL) return false;
      *d = VM_Load<double>(p);
      *size = 16;
      *isReal = true;
      return true;
    default: return false;
  }
}

// Reals closer than this to zero divide as zero.
inline constexpr double kVMDivideEpsilon = 1e-10;

// Whether `div` and `mod` refuse divisor b: a real (bReal) closer to zero than the divide epsilon,
// any other number only at zero.
[[gnu::always_inline]] inline bool VM_RefusedDivisor(double b, bool bReal) {
  return bReal ? std::fabs(b) < kVMDivideEpsilon : b == 0;
}

// a op b in reals for mul, real division, `div`, mod, add and sub (bReal: see VM_RefusedDivisor); false
// for a refused divisor, which the handler reports, and for other ops.
// Addition and subtraction, nearly every op a loop runs, are tested for first: through the switch's
// table every op paid for its bounds test and its load.
[[gnu::always_inline]] inline bool VM_RealArith(uint8_t op, double a, double b, bool bReal, double* v) {
  if (__builtin_expect(op == VM_ADD, 1)) {
    *v = a + b;
    return true;
  }
  if (op == VM_SUB) {
    *v = a - b;
    return true;
  }
  switch (op) {
    case VM_MUL: *v = a * b; return true;
    case VM_DIV:
      if (VM_RefusedDivisor(b, bReal)) return false;
      *v = a / b;
      return true;
    case VM_MOD:
      if (VM_RefusedDivisor(b, bReal)) return false;
      *v = VM_ModReal(a, b);
      return true;
    case VM_REM: {
      // `div`: the quotient of the truncated sides. Both in 32 bits, the general handler's 64-bit
      // quotient is the same; it takes the others, and reports a divisor truncated to 0.
      if (!(std::fabs(a) < 2147483648.0) || !(std::fabs(b) < 2147483648.0)) return false;
      const auto x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
      if (y == 0) return false;
      *v = y == -1 ? -static_cast<double>(x) : static_cast<double>(x / y);
      return true;
    }
    default: return false;
  }
}

// The comparison `op` (slt .. sgt) of two values by their difference: within e of zero is equal (e is
// never negative). A NaN difference is neither less, equal nor greater, and every comparison is false.
// One test each: the branch on the outcome waits for it, and a loop's exit or a `switch` case's
// mispredicted branch pays for every step of it.
// The op's own test, found in one or two steps (the ops a block's records hold are few, and each
// place's steps are predicted): a table, even of sign masks without a branch, costs more than the
// steps it spares. Each half's commonest, seq and sgt, is what is left, untested.
[[gnu::always_inline]] inline int32_t VM_CompareDiff(uint8_t op, double diff, double e) {
  if (op <= VM_SEQ) {
    if (op == VM_SLT) return diff < -e ? 1 : 0;
    if (op == VM_SLE) return diff <= e ? 1 : 0;
    return std::fabs(diff) <= e ? 1 : 0;
  }
  if (op == VM_SGE) return diff >= -e ? 1 : 0;
  if (op == VM_SNE) return std::fabs(diff) > e ? 1 : 0;
  return diff > e ? 1 : 0;
}

// and, or, xor of two bools: 0 or 1, as the general handler gives them. Read from the ops' truth
// tables, four bits each (bit 2a + b), in one shift: the tests of the op, each a branch, cost more.
[[gnu::always_inline]] inline int32_t VM_LogicOp(uint8_t op, bool a, bool b) {
  static_assert(VM_OR == VM_AND + 1 && VM_XOR == VM_AND + 2);
  constexpr uint32_t kTables = 0x8u | 0xEu << 4 | 0x6u << 8;  // and, or, xor
  return static_cast<int32_t>((kTables >> ((op - VM_AND) * 4 + (a ? 2 : 0) + (b ? 1 : 0))) & 1u);
}

// mul, div, rem, mod, add, sub of two numbers of which one at least is a real (the pair computes in reals;
// the result is a value entry when either side was one). Null for other pairs and for division by
// zero, which the general handler reports.
inline uint8_t* VM_FastArith(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint32_t t1 = CodeBytecode_WordType1(word);
  const uint32_t t2 = CodeBytecode_WordType2(word);
  if (t1 == VMT_INT && t2 == VMT_INT) {
    // Two ints (a 2-D index's row times the stride plus its column): added, taken or multiplied in
    // 32 bits, wrapping, to an int.
    const auto b32 = static_cast<uint32_t>(VM_Load<int32_t>(sp));
    const auto a32 = static_cast<uint32_t>(VM_Load<int32_t>(sp + 4));
    uint32_t v32;
    switch (CodeBytecode_WordOp(word)) {
      case VM_ADD: v32 = a32 + b32; break;
      case VM_SUB: v32 = a32 - b32; break;
      case VM_MUL: v32 = a32 * b32; break;
      default: return nullptr;
    }
    sp += 4;
    VM_Store(sp, static_cast<int32_t>(v32));
    f->types[f->typeCount - 2] = VMT_INT;
    --f->typeCount;
    return sp;
  }
  double a, b;
  int32_t as, bs;
  bool aReal, bReal;
  if (!VM_FastNumber(t1, sp, &b, &bs, &bReal) || !VM_FastNumber(t2, sp + bs, &a, &as, &aReal) || !(aReal || bReal)) {
    return nullptr;
  }
  double v;
  if (!VM_RealArith(CodeBytecode_WordOp(word), a, b, bReal, &v)) return nullptr;
  sp += as + bs;
  f->typeCount -= 2;
  if (t1 == VMT_VARIABLE || t2 == VMT_VARIABLE) {
    SValue out;
    out.val = v;
    out.flags = 0;
    out.kind = VALUE_REAL;
    sp -= sizeof(SValue);
    VM_Store(sp, out);
    VM_PushType(f, VMT_VARIABLE);
  } else {
    sp -= 8;
    VM_Store(sp, v);
    VM_PushType(f, VMT_DOUBLE);
  }
  return sp;
}

// A comparison of two numbers of which one at least is a real: by their difference against epsilon.
inline uint8_t* VM_FastCompare(uint32_t word, uint8_t* sp, VMFrame* f) {
  double a, b;
  int32_t as, bs;
  bool aReal, bReal;
  if (!VM_FastNumber(CodeBytecode_WordType1(word), sp, &b, &bs, &bReal) ||
      !VM_FastNumber(CodeBytecode_WordType2(word), sp + bs, &a, &as, &aReal) || !(aReal || bReal)) {
    return nullptr;
  }
  const int32_t result = VM_CompareDiff(CodeBytecode_WordOp(word), a - b, Code_State().mathEpsilon);
  sp += as + bs - 4;
  f->typeCount -= 2;
  VM_Store(sp, result);
  VM_PushType(f, VMT_BOOL);
  return sp;
}

// The text of a text entry or of a value entry holding a text, of word type `t` at `p`, and the
// entry's size; false for any other entry.
[[gnu::always_inline]] inline bool VM_TextOperand(uint32_t t, const uint8_t* p, char** text, int32_t* size) {
  if (t == VMT_STRING) {
    *size = sizeof(char*);
  } else if (t == VMT_VARIABLE && (VM_Load<uint32_t>(p + 12) & VALUE_KIND_MASK) == VALUE_STRING) {
    *size = sizeof(SValue);
  } else {
    return false;
  }
  *text = VM_Load<char*>(p);
  return true;
}

// Whether == of two texts holds as the general comparison decides it (an empty text and a missing
// one are equal, others compare to their first NUL), without its call and its walk where the first
// bytes decide, as they do for most texts a loop compares (`ch == "a"`).
[[gnu::always_inline]] inline bool VM_TextsEqual(const char* a, const char* b) {
  const bool emptyA = a == nullptr || *a == '\0';
  const bool emptyB = b == nullptr || *b == '\0';
  return emptyA || emptyB ? emptyA && emptyB : a == b || (a[0] == b[0] && std::strcmp(a + 1, b + 1) == 0);
}

// A comparison of two texts as the general comparison makes it: == and != (see VM_TextsEqual), and
// the order of two present texts by their bytes. Null for other pairs and ops, and for an order with a
// missing text.
inline uint8_t* VM_FastTextEqual(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint8_t op = CodeBytecode_WordOp(word);
  char* b;
  char* a;
  int32_t bs, as;
  if (op < VM_SLT || op > VM_SGT || !VM_TextOperand(CodeBytecode_WordType1(word), sp, &b, &bs) ||
      !VM_TextOperand(CodeBytecode_WordType2(word), sp + bs, &a, &as)) {
    return nullptr;
  }
  if (op != VM_SEQ && op != VM_SNE) {
    if (a == nullptr || b == nullptr) return nullptr;
    const int c = a == b ? 0 : std::strcmp(a, b);
    const int32_t ordered = VM_CompareDiff(op, c > 0 ? 1.0 : c < 0 ? -1.0 : 0.0, 0.0);
    Code_TextRelease(a);
    Code_TextRelease(b);
    sp += as + bs - 4;
    f->typeCount -= 2;
    VM_Store(sp, ordered);
    VM_PushType(f, VMT_BOOL);
    return sp;
  }
  const bool equal = VM_TextsEqual(a, b);
  // Two entries may share one text: each gives up its own share.
  Code_TextRelease(a);
  Code_TextRelease(b);
  sp += as + bs - 4;
  f->typeCount -= 2;
  VM_Store(sp, static_cast<int32_t>(equal == (op == VM_SEQ)));
  VM_PushType(f, VMT_BOOL);
  return sp;
}

// + of two texts, as the general add gives it: the sum of the two entries' shares, a value entry when
// either was one. Null for other pairs and ops.
inline uint8_t* VM_FastTextAdd(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint32_t t1 = CodeBytecode_WordType1(word);
  const uint32_t t2 = CodeBytecode_WordType2(word);
  char* b;
  char* a;
  int32_t bs, as;
  if (CodeBytecode_WordOp(word) != VM_ADD || !VM_TextOperand(t1, sp, &b, &bs) ||
      !VM_TextOperand(t2, sp + bs, &a, &as)) {
    return nullptr;
  }
  char* sum = Code_TextSum(a, b);
  sp += as + bs;
  f->typeCount -= 2;
  if (t1 == VMT_VARIABLE || t2 == VMT_VARIABLE) {
    SValue v;
    v.str = sum;
    v.flags = 0;
    v.kind = VALUE_STRING;
    sp -= sizeof(SValue);
    VM_Store(sp, v);
    VM_PushType(f, VMT_VARIABLE);
    return sp;
  }
  sp -= sizeof(char*);
  VM_Store(sp, sum);
  VM_PushType(f, VMT_STRING);
  return sp;
}

// The conversions VM_FastConv leaves to a call, rarer in loops: a comparison's outcome stored or passed
// on (`x = a < b`), a real constant made a value, and an int's truth (`while (true)`), as the general
// handler gives them; null for the others. Out of the run loop's body, which they would crowd.
[[gnu::noinline]] inline uint8_t* VM_FastConvRest(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint32_t from = CodeBytecode_WordType1(word);
  const uint32_t to = CodeBytecode_WordType2(word);
  if (from == VMT_BOOL && to == VMT_VARIABLE) {
    SValue v;
    v.val = VM_Load<int32_t>(sp) != 0 ? 1.0 : 0.0;
    v.flags = 0;
    v.kind = VALUE_REAL;
    sp -= 12;
    VM_Store(sp, v);
    f->types[f->typeCount - 1] = VMT_VARIABLE;
    return sp;
  }
  if (from == VMT_DOUBLE && to == VMT_VARIABLE) {
    SValue v;
    v.val = VM_Load<double>(sp);
    v.flags = 0;
    v.kind = VALUE_REAL;
    sp -= 8;
    VM_Store(sp, v);
    f->types[f->typeCount - 1] = VMT_VARIABLE;
    return sp;
  }
  if (from == VMT_INT && to == VMT_BOOL) {
    VM_Store(sp, VM_Load<int32_t>(sp) > 0 ? 1 : 0);
    f->types[f->typeCount - 1] = VMT_BOOL;
    return sp;
  }
  return nullptr;
}

// The conversions around every index and every integer constant: a real value to int, int to value.
inline uint8_t* VM_FastConv(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint32_t from = CodeBytecode_WordType1(word);
  const uint32_t to = CodeBytecode_WordType2(word);
  if ((word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_VARIABLE, VMT_INT) &&
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL) {
    const double d = VM_Load<double>(sp);
    int32_t i;
    if (d > -2147483649.0 && d < 2147483648.0)
      i = static_cast<int32_t>(d);
    else
      i = Base_TruncToInt32(d);
    sp += 12;
    VM_Store(sp, i);
    f->types[f->typeCount - 1] = VMT_INT;
    return sp;
  }
  if (from == VMT_VARIABLE && to == VMT_BOOL && (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL) {
    // A real's truth (`if (x)`, `!x`): above one half, as the general handler tests it.
    const int32_t b = VM_Load<double>(sp) > 0.5 ? 1 : 0;
    sp += 12;
    VM_Store(sp, b);
    f->types[f->typeCount - 1] = VMT_BOOL;
    return sp;
  }
  if (from == VMT_INT && to == VMT_VARIABLE) {
    SValue v;
    v.val = VM_Load<int32_t>(sp);
    v.flags = 0;
    v.kind = VALUE_REAL;
    sp -= 12;
    VM_Store(sp, v);
    f->types[f->typeCount - 1] = VMT_VARIABLE;
    return sp;
  }
  return nullptr;
}

// Releases what one entry of a shadow type holds.
void VM_ReleaseEntry(uint8_t type, uint8_t* at);
// Releases the entries of the shadow stack down to index `downTo`; the stack pointer past them.
uint8_t* VM_ReleaseEntries(VMFrame* f, uint8_t* sp, int32_t downTo);
// The value a stack entry of type `t` stands for; a string entry's text moves into the value. False
// for a type no value is made of (a float too unless `allowFloat`).
bool VM_EntryToValue(uint32_t t, const uint8_t* p, SValue* out, bool allowFloat);

// Moves a handler's pc by the branch offset in `word`, from the instruction's start; a target outside
// the block is reported.
void VM_Branch(uint32_t word, VMFrame* f);
// Reports an execution error and marks the run to stop after the instruction.
void VM_ExecError(VMFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Handlers (the operand pointer is the word after the instruction).
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoArith(uint32_t, uint8_t*, const uint8_t*, VMFrame*);  // mul to shr but neg and not
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPushEnv(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPopEnv(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoCall(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoRet(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoExit(uint32_t, uint8_t*, const uint8_t*, VMFrame*);

// What `push.s n` pushes: a share of the table's own text for a text compiled code added, a new text
// for one of the game's strings; null outside the table.
char* VM_PushedString(int32_t n);

// The table's own text n (not shared), or false outside the table: the game's strings first, then the
// texts compiled code added, read with one look at the game's count. The run loop's `push.s` and
// comparisons with a constant take it in line.
[[gnu::always_inline]] inline bool VM_TableText(int32_t n, const char** text) {
  if (n < 0) return false;
  const SGameDataState& game = GameData_State();
  if (n < game.stringCount) {
    *text = game.strings[n];
    return true;
  }
  const std::vector<char*>& added = VM_State().strings.added;
  const auto at = static_cast<size_t>(int64_t{n} - game.stringCount);
  if (at >= added.size()) return false;
  *text = added[at];
  return true;
}

// What `push.s n` pushes, false outside the table: a game's text copied, an added one shared.
[[gnu::always_inline]] inline bool VM_TablePushed(int32_t n, char** pushed) {
  const char* text;
  if (!VM_TableText(n, &text)) return false;
  *pushed = n < GameData_State().stringCount ? Code_TextDup(text) : Code_TextShare(const_cast<char*>(text));
  return true;
}

// Strings of type 7 operands (the debugger's table).
const char* VM_GetDebugString(int32_t n);
int32_t VM_DebugStringCount();

// The with-collection list (instances gathered without repeats), emptied after each use.
struct SInstanceList;
SInstanceList* VM_WithCollection();
