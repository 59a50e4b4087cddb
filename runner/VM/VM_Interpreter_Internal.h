// The interpreter's private pieces: the run frame, the typed view of the value stack, the handler shape.
// The value stack grows down, entries packed in the encoding's sizes (values may sit on 4-byte
// boundaries: every access goes through memcpy). A shadow stack of one type byte per entry tells where
// the result is and what to release when a run is cut short. Stack values never own arrays: the stack
// moves when it grows, and an owner mark must never point into it.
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

// A `with` record, one size for any number of instances: the list form walks a heap list [null,
// instance 1, ..., instance n-1] backwards by `cursor`; the short form has at most one instance waiting.
struct VMEnvRecord {
  CInstance* waiting;  // short form: the next instance to run, or null
  CInstance** list;    // list form: the heap list, else null
  int64_t cursor;      // list form: index of the element read last
  CInstance* savedOther;
  CInstance* savedSelf;
};

// A caller's first local slots, kept in its call records so it finds them again without a lookup.
inline constexpr int32_t kVMKeptSlots = 4;
// callerSlotsUsed when the callee reaches no slot: the caller's stay in the frame.
inline constexpr int32_t kVMSlotsInPlace = -1;
// callerSlotsUsed when the callee reaches only the kept slots, which the record holds.
inline constexpr int32_t kVMFirstSlotsKept = -2;

// The bytes below the shadow stack's entry 0: a walk down a level's entries stops without a bound test. Four,
// so that the top four entries read as one word are never read from outside the block.
inline constexpr uint8_t kVMTypeGuard = 0xff;
inline constexpr int32_t kVMTypeGuards = 4;

// A call record's copy of its caller's argument slots and argument_count, laid out as Code_State()
// holds them from SArgumentSlots::filled on (checked in VM_Calls.h): one move each way.
struct VMCallerArguments {
  int32_t filled;  // how many of the caller's slots were filled (see SArgumentSlots)
  bool onlyReals;  // the caller's SArgumentSlots::onlyReals
  int32_t argumentCount;
  int32_t unused;  // what follows argument_count there, never read
};

// A script call record: it replaces the call's arguments and ends where they ended, less `gap` bytes
// keeping it aligned (its slots are read in place, outside the interpreter too); its last 16 bytes and
// the gap become the result's slot. It holds what the caller needs back and the callee's argument slots.
struct VMCallRecord {
  int32_t callerBaseOffset;  // the caller's level base, as a distance above the record (the stack moves whole)
  int32_t levelTypes;        // the caller's first shadow entry
  int16_t gap;
  int16_t callerSlotsUsed;  // the caller's VMFrame::slotsUsed, its first slots here, the rest spare;
                            // or kVMSlotsInPlace, kVMFirstSlotsKept
  VMCallerArguments caller;
  int64_t heldBytes;  // the texts the caller's level held when it made the call (see VMFrame::heldRoom)
  // The caller's record to go on at in `resumeForm`, or null for a call the run form did not make
  // (the return then finds it by `pc`). resumeForm is left unwritten by a call into the running code.
  const VMInsn* resumeAt;
  const VMRunForm* resumeForm;
  CInstance* self;
  CInstance* other;
  // The caller's code (codeSize 0: a call into the running code, codeBlock alone); `spare` its pc without resumeAt.
  VMCodeView callerCode;
  CVariableList* locals;  // the caller's, or null when it had none yet
  SVariableNode* callerSlots[kVMKeptSlots];
  SValue args[kArgumentSlots];  // the first `filled` of the running view hold values

  // A run form's call record holds the position after it: not written again at every call.
  int32_t pc() const { return resumeAt != nullptr ? resumeAt[-1].next : callerCode.spare; }
};
// Its size bounds how deep scripts may call before the stack's limit: kept as it was.
static_assert(sizeof(VMCallRecord) == 408);

// The running code's view first (VMCodeView's members, named as the frame's own).
struct VMFrame final : IVMFrameView, VMCodeView {
  int32_t CallDepth() const override { return Depth(); }
  VMFrameLevel Level(int32_t level) const override;
  CInstance* Self() const override { return self; }
  CVariableList* Locals() const override { return locals; }

  // The argument slots of the caller of the level whose record is at `record`: the record below's, or
  // the run's outer slots.
  SValue* CallerArguments(const uint8_t* record) const;
  // How many script levels wait on a call, counted down the records: only the debugger and the error reports
  // ask, and a count kept by every call and return cost each two writes.
  int32_t Depth() const;
  bool AtFirstLevel() const { return levelBase == initialTop; }
  // The running block's bytes, read through it where needed: kept beside it, every call and return wrote them.
  const uint8_t* Bytes() const { return codeBlock->bytes; }

  uint8_t* stackBase = nullptr;  // lowest byte
  int32_t stackSize = 0;
  uint8_t* sp = nullptr;  // kept here only while the loop is not running a handler
  uint8_t* initialTop = nullptr;
  uint8_t* levelBase = nullptr;  // the current call record, or the initial top
  uint8_t* types = nullptr;      // the shadow stack, entry 0 the deepest; kVMTypeGuards guards below it
  int32_t typeCount = 0;
  int32_t typeCapacity = 0;
  int32_t levelTypes = 0;  // first shadow entry of the current level

  // The running level's locals: null until it first stores one (most calls have none).
  CVariableList* locals = nullptr;
  // The running level's local nodes by the form's slot of their ids, filled as looked up (null: not
  // yet; always null from `slotsUsed` on). Emptied when the level changes; a return restores the caller's.
  SVariableNode* slots[kVMLocalSlots] = {};
  int32_t slotsUsed = 0;
  // The slots past the kept ones of the levels waiting on a call, deepest first, found again on return.
  SVariableNode** spareSlots = nullptr;
  int32_t spareTop = 0;
  int32_t spareCapacity = 0;
  SArgumentSlots outerArguments = {nullptr, 0};  // the slots in force when the run began, all filled
  // self and other in the order of their places in a call record: a call and a return move them as one.
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  int32_t pc = 0;
  // What the texts the waiting levels hold on the stack may still take, counted at each call: bounded with the stack
  // (its limit as the run began, kHeldTextPerStackByte times).
  int64_t heldRoom = 0;
  int32_t instructionStart = 0;  // written before every handler, not by the loop's fast paths
  // A fetch with the stack pointer under this goes through the loop's checks first (VM_FetchBound).
  uintptr_t fetchBound = 0;
  // What a built-in call's stack pointer is masked with to pass its arguments where they lie (BuiltinInPlaceMask).
  uintptr_t inPlaceMask = ~uintptr_t{0};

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

// A value entry moved as two 8-byte halves (both read first, so the places may overlap): the fast paths
// write entries in halves, and a 16-byte read just after stalls until those writes are done.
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

// Forced: the run loop left some pushes as calls. Unsigned index: a 32-bit load zero-extends for free,
// a signed one paid a sign extension at every push.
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

// An op's operands (`bytes` of two entries) replaced by its result, an entry of `type`.
template <typename T>
[[gnu::always_inline]] inline uint8_t* VM_ReplaceTwo(VMFrame* f, uint8_t* sp, int32_t bytes, T v, uint8_t type) {
  sp += bytes - static_cast<int32_t>(sizeof(T));
  f->typeCount -= 2;
  VM_Store(sp, v);
  VM_PushType(f, type);
  return sp;
}
// The top entry (`bytes` of it) replaced by v, an entry of `type`.
template <typename T>
[[gnu::always_inline]] inline uint8_t* VM_ReplaceTop(VMFrame* f, uint8_t* sp, int32_t bytes, T v, uint8_t type) {
  sp += bytes - static_cast<int32_t>(sizeof(T));
  VM_Store(sp, v);
  f->types[f->typeCount - 1] = type;
  return sp;
}
// A value entry of `kind` whose payload is x's 8 bytes (a real or a text).
template <typename T>
[[gnu::always_inline]] inline SValue VM_ValueOf(T x, uint32_t kind) {
  static_assert(sizeof(T) == 8);
  SValue v;
  std::memcpy(&v, &x, 8);
  v.flags = 0;
  v.kind = kind;
  return v;
}

// ---- Fast paths -----------------------------------------------------------------------------------
// The run loop's: each does what the general handler does for its common case, or answers null having
// changed nothing.

// fmod, whole numbers in integers (exact either way; a zero takes the dividend's sign, as fmod's does):
// within 32 bits (nearly always) in 32, several times faster than 64; the sign put on without a branch
// on the remainder, which mispredicted.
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

// VM_ModReal by a whole constant k other than 0: false for a dividend not whole within 32 bits.
[[gnu::always_inline]] inline bool VM_ModWhole(double a, int32_t k, double* v) {
  if (!(a > -2147483648.0 && a < 2147483648.0)) return false;
  const auto ia = static_cast<int32_t>(a);
  if (static_cast<double>(ia) != a) return false;
  const int32_t m = ia % k;
  *v = std::copysign(static_cast<double>(m), a);
  return true;
}

// VM_ModWhole for a whole dividend below 2^53 in magnitude (`seed * 16807 mod 2147483647`).
[[gnu::always_inline]] inline bool VM_ModWholeWide(double a, int32_t k, double* v) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  if (!(std::fabs(a) < kExactLimit)) return false;
  const auto ia = static_cast<int64_t>(a);
  if (static_cast<double>(ia) != a) return false;
  *v = std::copysign(static_cast<double>(ia % k), a);
  return true;
}

// `div`: the truncated sides' quotient, in 32 bits as the general handler's 64 bits give it; false past
// 32 bits or for a zero divisor.
[[gnu::always_inline]] inline bool VM_RemReals(double a, double b, double* v) {
  if (!(std::fabs(a) < 2147483648.0) || !(std::fabs(b) < 2147483648.0)) return false;
  const auto x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
  if (y == 0) return false;
  *v = y == -1 ? -static_cast<double>(x) : static_cast<double>(x / y);
  return true;
}

// A double, int or real value entry: its size and whether it is a real (not an int); false for others.
// Forced: the run loop left it a call.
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

// Whether `div` and `mod` refuse b: a real within the divide epsilon of zero, another number at zero.
[[gnu::always_inline]] inline bool VM_RefusedDivisor(double b, bool bReal) {
  return bReal ? std::fabs(b) < kVMDivideEpsilon : b == 0;
}

// a op b in reals for mul, div, `div`, mod, add, sub; false for a refused divisor and other ops. Add and
// sub, nearly every op a loop runs, are tested first: the switch's table cost each op a bounds test.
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
    case VM_REM: return VM_RemReals(a, b, v);
    default: return false;
  }
}

// `op` (slt .. sgt) by the difference: within e (never negative) of zero is equal; a NaN is none, and
// every comparison false. One test each, the op found in one or two predicted steps (a table, even of
// sign masks, cost more); seq and sgt, each half's commonest, are what is left, untested.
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

// and, or, xor of two bools from the ops' truth tables (bit 2a + b) in one shift: tests of the op cost more.
[[gnu::always_inline]] inline int32_t VM_LogicOp(uint8_t op, bool a, bool b) {
  static_assert(VM_OR == VM_AND + 1 && VM_XOR == VM_AND + 2);
  constexpr uint32_t kTables = 0x8u | 0xEu << 4 | 0x6u << 8;  // and, or, xor
  return static_cast<int32_t>((kTables >> ((op - VM_AND) * 4 + (a ? 2 : 0) + (b ? 1 : 0))) & 1u);
}

// mul .. sub of two numbers, one at least a real, in reals (a value entry when either was one).
inline uint8_t* VM_FastArith(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint32_t t1 = CodeBytecode_WordType1(word);
  const uint32_t t2 = CodeBytecode_WordType2(word);
  double a, b;
  int32_t as, bs;
  bool aReal, bReal;
  if (!VM_FastNumber(t1, sp, &b, &bs, &bReal) || !VM_FastNumber(t2, sp + bs, &a, &as, &aReal) || !(aReal || bReal)) {
    return nullptr;
  }
  double v;
  if (!VM_RealArith(CodeBytecode_WordOp(word), a, b, bReal, &v)) return nullptr;
  if (t1 == VMT_VARIABLE || t2 == VMT_VARIABLE)
    return VM_ReplaceTwo(f, sp, as + bs, VM_ValueOf(v, VALUE_REAL), VMT_VARIABLE);
  return VM_ReplaceTwo(f, sp, as + bs, v, VMT_DOUBLE);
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
  return VM_ReplaceTwo(f, sp, as + bs, VM_CompareDiff(CodeBytecode_WordOp(word), a - b, Code_State().mathEpsilon),
                       VMT_BOOL);
}

// The text and size of a text entry or a value entry holding one; false for others.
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

// == of two texts as the general comparison decides it (empty equals missing), the first bytes
// deciding most without a call (`ch == "a"`).
[[gnu::always_inline]] inline bool VM_TextsEqual(const char* a, const char* b) {
  const bool emptyA = a == nullptr || *a == '\0';
  const bool emptyB = b == nullptr || *b == '\0';
  return emptyA || emptyB ? emptyA && emptyB : a == b || (a[0] == b[0] && std::strcmp(a + 1, b + 1) == 0);
}

// A comparison (slt .. sgt) of two texts as the general one makes it (an order by bytes, of present
// texts only).
inline uint8_t* VM_FastTextEqual(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint8_t op = CodeBytecode_WordOp(word);
  char* b;
  char* a;
  int32_t bs, as;
  if (!VM_TextOperand(CodeBytecode_WordType1(word), sp, &b, &bs) ||
      !VM_TextOperand(CodeBytecode_WordType2(word), sp + bs, &a, &as)) {
    return nullptr;
  }
  int32_t result;
  if (op != VM_SEQ && op != VM_SNE) {
    if (a == nullptr || b == nullptr) return nullptr;
    const int c = a == b ? 0 : std::strcmp(a, b);
    result = VM_CompareDiff(op, c > 0 ? 1.0 : c < 0 ? -1.0 : 0.0, 0.0);
  } else {
    result = VM_TextsEqual(a, b) == (op == VM_SEQ);
  }
  // Two entries may share one text: each gives up its own share.
  Code_TextRelease(a);
  Code_TextRelease(b);
  return VM_ReplaceTwo(f, sp, as + bs, result, VMT_BOOL);
}

// + of two texts as the general add gives it (a value entry when either was one).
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
  if (t1 == VMT_VARIABLE || t2 == VMT_VARIABLE)
    return VM_ReplaceTwo(f, sp, as + bs, VM_ValueOf(sum, VALUE_STRING), VMT_VARIABLE);
  return VM_ReplaceTwo(f, sp, as + bs, sum, VMT_STRING);
}

// The conversions rarer in loops, out of the run loop's body: a bool or a double to a value (`x = a < b`).
[[gnu::noinline]] inline uint8_t* VM_FastConvRest(uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint32_t from = CodeBytecode_WordType1(word);
  const uint32_t to = CodeBytecode_WordType2(word);
  if ((from == VMT_BOOL || from == VMT_DOUBLE) && to == VMT_VARIABLE) {
    const bool isBool = from == VMT_BOOL;
    const double d = isBool ? (VM_Load<int32_t>(sp) != 0 ? 1.0 : 0.0) : VM_Load<double>(sp);
    return VM_ReplaceTop(f, sp, isBool ? 4 : 8, VM_ValueOf(d, VALUE_REAL), VMT_VARIABLE);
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
    return VM_ReplaceTop(f, sp, sizeof(SValue), i, VMT_INT);
  }
  if (from == VMT_VARIABLE && to == VMT_BOOL && (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL) {
    // A real's truth (`if (x)`, `!x`): above one half, as the general handler tests it.
    return VM_ReplaceTop(f, sp, sizeof(SValue), VM_Load<double>(sp) > 0.5 ? 1 : 0, VMT_BOOL);
  }
  if (from == VMT_INT && to == VMT_VARIABLE) {
    const double d = VM_Load<int32_t>(sp);
    return VM_ReplaceTop(f, sp, 4, VM_ValueOf(d, VALUE_REAL), VMT_VARIABLE);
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

// Moves a handler's pc by `word`'s branch offset from the instruction's start; reports one outside.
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

// The table's own text n (not shared), false outside it: the game's strings, then the added texts.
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
