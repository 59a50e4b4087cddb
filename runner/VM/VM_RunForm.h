// The interpreter's own form of a code block, made once per block after it passes the verifier:
// every instruction decoded into a fixed-size record (the word's fields unpacked, the operand read,
// branch targets as record indices) that the run loop dispatches on. The bytecode stays the block's
// meaning: each record keeps its byte offsets, errors and the debugger work on those, and whatever the
// run loop does not do itself it hands to the bytecode handlers at the record's offset.
#pragma once

#include <cstdint>
#include <cstring>

#include "runner/Code/Code_ArgumentSlots.h"

class CCode;
class CInstance;
class VMBuffer;
struct VMFrame;
struct SVariableNode;
struct VMRunForm;

// The node an element record's array of self's or a global variable was found at last, for `self`
// while the variables' node epoch (SVariableRegistryState::nodeEpoch) stays `epoch`: the record's
// access (its last record) points at its own, in the form's `caches`.
//
// An element push's cache also holds how its index is worked out (VMIndexPlan), when every operand is
// a local with a slot, a variable of self's, a global one, an argument or a constant and every op adds,
// subtracts or multiplies (or a local's mod by a local or a constant): the run loop then works it out in
// registers from that, not by reading the records one by one.
inline constexpr int32_t kVMIndexTerms = 4;
struct VMInsn;
inline constexpr int32_t kVMTermConstant = -1;
inline constexpr int32_t kVMTermRecord = -2;  // read through its push, as a chain's records read it
struct VMIndexTerm {
  union {
    double k;              // a constant's value; negated for a constant to subtract, which then adds
    const VMInsn* record;  // the push.v of a variable other than a local
  };
  int32_t slot;  // a local's slot, or kVMTermConstant or kVMTermRecord
  int32_t id;    // the local's id
  uint8_t op;    // the op taking the term into the running value; unused for the first
};
// A plan's form, for the run loop's own paths of the commonest: a constant alone, a local alone, plus or
// times a constant, plus a local, or times a constant plus a local (`r * 10 + d`), in the terms' order
// (those past kVMPlanLocal start with a local too); kVMPlanTerms, any other, runs its terms one by one.
// 0: no plan.
enum : uint8_t {
  kVMPlanNone = 0,
  kVMPlanTerms,
  kVMPlanConstant,
  kVMPlanLocal,
  kVMPlanLocalAddK,
  kVMPlanLocalMulK,
  kVMPlanLocalAddLocal,
  kVMPlanLocalMulKAddLocal,
  kVMPlanLocalModLocal,  // `i mod n`: the only forms with a mod, which no other plan takes
  kVMPlanLocalModK,
};
struct VMIndexPlan {
  int32_t count;  // 0: no plan
  uint8_t form;   // kVMPlan..
  VMIndexTerm terms[kVMIndexTerms];
};
struct VMNodeCache {
  const void* self;  // the cache's own address while `node` is null, which no frame's self matches
  SVariableNode* node;
  uint64_t epoch;
  VMIndexPlan plans[2];  // the (row's) index, and the column's of a two-index element
};

// The node of a variable of self's, other's or the globals' that records of a form read or write,
// found last for the instance `owner` names in the running frame (self, or other for other's) while
// that stays `instance` and the node epoch stays `epoch` (see VM_OwnCacheOf).
struct VMOwnCache {
  const void* instance;
  SVariableNode* node;
  uint64_t epoch;
  CInstance* VMFrame::*owner;
};

// What names the running code: its block, the block's lines, text and name, and the block's size to
// four bytes. The frame, a call record and a call site lay them out alike: a call and a return move
// them as one block, not field by field. `spare`: a call record keeps the caller's position there.
struct VMCodeView {
  VMBuffer* codeBlock = nullptr;
  VMBuffer* lineTable = nullptr;
  const char* text = nullptr;
  const char* name = "";
  int32_t codeSize = 0;
  int32_t spare = 0;
};

// What a script call record entered last, while Code_State().scriptGeneration stays at `generation`
// (0: nothing yet) and `form` is still its block's form: the call then skips the table's lookup.
struct VMCallSite {
  uint64_t generation;
  const VMRunForm* form;
  VMCodeView view;       // the code entered; its size the form's
  const uint8_t* bytes;  // the block's, the form's
  CCode* code;
};

// What the run loop does with a record: X(kind, label) gives each kind its enumerator VMK_<kind> and
// the loop body L_<label> that runs it. One list makes the enum, the loop's jump table and its
// switch, so they cannot drift apart.
//
// Super-instructions: a first record standing for a fixed sequence the generator emits. X is a
// local, one of self's or a global variable or an argument; K a constant pushed as push.e, push.i or push.d
// (the record's `constant` holds K as a real). An array element is named by a designator constant D
// and an index computed from X (I below): I is `push.v X; conv.v.i` or
// `push.v X; push K; arith.k.v; conv.v.i`, or an index K pushed as an int, or a chain of ops (see
// VMF_INDEX_CHAIN); the access is a push.v or a pop.v of a value or a number (value below the
// reference) whose designator and index come from the stack. A super-instruction the values do not
// allow runs its first instruction alone, and so does every one while a debugger is on.
#define VM_KIND_LIST(X)                                                                                      \
  X(GENERIC, GENERIC)   /* the bytecode handler */                                                           \
  X(PUSH_IMM, PUSH_IMM) /* push.e: the immediate as an int entry */                                          \
  X(PUSH_8, PUSH_8)     /* push of a double or long constant (in `constant`) */                              \
  X(PUSH_4, PUSH_4)     /* push of a float, int or bool constant */                                          \
  X(PUSH_VAR, PUSH_VAR) /* push.v */                                                                         \
  X(POP, POP)           /* pop of a value into a variable */                                                 \
  X(CONV, CONV)                                                                                              \
  X(ARITH, ARITH) /* mul, div, mod, add, sub */                                                              \
  X(COMPARE, COMPARE)                                                                                        \
  X(B, JUMP)                                                                                                 \
  X(BT, BRANCH)                                                                                              \
  X(BF, BRANCH)                                                                                              \
  X(RET, RET)                           /* ret.v; a form makes the other rets GENERIC */                     \
  X(CALL, CALL)                         /* call of a script */                                               \
  X(BUILTIN_CALL, BUILTIN_CALL)         /* call of a built-in function */                                    \
  X(BUILTIN_CALL1, BUILTIN_CALL1)       /* the same of one argument */                                       \
  X(BUILTIN_CALL2, BUILTIN_CALL2)       /* the same of two arguments */                                      \
  X(SCRIPT_EXECUTE, SCRIPT_EXECUTE)     /* script_execute: the script entered as a script call */            \
  X(POPZ_VAR, POPZ_VAR)                 /* popz of a value entry */                                          \
  X(END, END)                           /* the end of the block (the record after the last instruction) */   \
  X(INDEX_CHECK, INDEX_CHECK)           /* break with the array index check */                               \
  X(LOCAL_IMM_OP, LOCAL_IMM_OP)         /* push.v X; push K; op.k.v */                                       \
  X(LOCAL_IMM_BRANCH, LOCAL_IMM_BRANCH) /* push.v X; push K; compare.k.v; bt/bf */                           \
  X(LOCAL_IMM_CONV, LOCAL_IMM_CONV)     /* push.v X; push K; arith.k.v; conv.v.i */                          \
  X(LOCAL_IMM_STORE, LOCAL_IMM_STORE)   /* push.v X; push K; arith.k.v; pop.v.v X  (X += K) */               \
  X(ELEMENT_PUSH, ELEMENT_PUSH)         /* push.e D; I; break (index check); push.v A[] */                   \
  X(ELEMENT_POP, ELEMENT_POP)           /* push.e D; I; break (index check); pop.v A[] */                    \
  /* Two indices, I then J (computed as I is from a variable): the row times the stride plus the column. */  \
  /* push.e D; I; break; push.i 32000; mul.i.i; J; break; add.i.i; push.v A[], or pop.v A[] */               \
  X(ELEMENT2_PUSH, ELEMENT2_PUSH)                                                                            \
  X(ELEMENT2_POP, ELEMENT2_POP)                                                                              \
  /* LOCAL_IMM_OP and LOCAL_IMM_BRANCH whose X is an argument variable (VMF_ARGUMENT_SOURCE). */             \
  X(ARG_IMM_OP, ARG_IMM_OP)                                                                                  \
  X(ARG_IMM_BRANCH, ARG_IMM_BRANCH)                                                                          \
  /* Two variables, X then Y, each a local, one of self's or a global variable or an argument, unindexed: */ \
  X(VAR_VAR_OP, VAR_VAR_OP)         /* push.v X; push.v Y; op.v.v */                                         \
  X(VAR_VAR_BRANCH, VAR_VAR_BRANCH) /* push.v X; push.v Y; compare.v.v; bt/bf */                             \
  X(VAR_VAR_STORE, VAR_VAR_STORE)   /* push.v X; push.v Y; arith.v.v; pop.v.v Z  (Z = X op Y) */             \
  /* The value on top with X or K (`expr + x`, `expr mod 7`, a `switch` case's comparison): */               \
  X(STACK_VAR_OP, STACK_VAR_OP) /* push.v X; op.v.v, .v.i, .v.d */                                           \
  X(STACK_IMM_OP, STACK_IMM_OP) /* push K; op.k.v (VMF_REAL_CONSTANT: K is constant.real, else i32[0]) */    \
  X(DUP_VAR, DUP_VAR)           /* dup.v of one value entry */                                               \
  /* A loop's step and its test run as one (a `for` body's end): LOCAL_IMM_STORE or VAR_VAR_STORE, */        \
  /* then `b` to a LOCAL_IMM_BRANCH or VAR_VAR_BRANCH. */                                                    \
  X(IMM_STEP, IMM_STEP)                                                                                      \
  X(VAR_STEP, VAR_STEP)                                                                                      \
  /* A number on top compared with K, and a branch on the outcome: push K; compare.k.v; bt/bf, */            \
  /* the number popped; or a `switch` case, dup.v before, the number kept. */                                \
  X(STACK_IMM_BRANCH, STACK_BRANCH)                                                                          \
  X(CASE_BRANCH, STACK_BRANCH)                                                                               \
  /* push K, then an ELEMENT_POP or ELEMENT2_POP of K's type (`A[I] = K`). */                                \
  X(CONSTANT_ELEMENT_POP, CONSTANT_ELEMENT)                                                                  \
  /* op.v.v; pop.v.v X, X stored as VAR_VAR_STORE stores it (`X += expr`), or add.s.v; pop.v.v X; a text */  \
  /* is appended to X's own block when X and the entry below are its only holders. */                        \
  X(ARITH_STORE, ARITH_STORE)                                                                                \
  /* push.e K or push.i K; conv.i.v: K as a real value entry (an argument). */                               \
  X(INT_VALUE, INT_VALUE)                                                                                    \
  /* An ELEMENT_PUSH marked VMF_SLOTTED, joined to a STACK_IMM_BRANCH, an ARITH_STORE or an arithmetic */    \
  /* STACK_VAR_OP or STACK_IMM_OP after it. */                                                               \
  X(SLOTTED_ELEMENT_PUSH, SLOTTED_ELEMENT_PUSH)                                                              \
  /* A push.v marked VMF_ARGUMENT_SOURCE left alone by the sequences, whose slot is argument0 .. 15; */      \
  /* PUSH_ARG_RET when a ret.v follows it. */                                                                \
  X(PUSH_ARG, PUSH_ARG)                                                                                      \
  X(PUSH_ARG_RET, PUSH_ARG_RET)                                                                              \
  X(PUSH_TEXT, PUSH_TEXT) /* push.s: a share of the string table's text n (constant.i32[0]) */               \
  X(LOGIC, LOGIC)         /* and, or, xor of two bools (`&&`, `||` and `^^` of comparisons) */               \
  X(NOT_BOOL, NOT_BOOL)   /* not of a bool (`!x`) */                                                         \
  /* push.v X; push.s K; cmp.s.v for == or != (`ch == "a"`): X's text compared where it is, unshared. */     \
  X(TEXT_COMPARE, TEXT_COMPARE)                                                                              \
  /* A real expression of locals, one-index elements of local arrays and constants, its result stored */     \
  /* into a local or such an element, compared and branched on, or pushed (see VMRealExpr): run as one */    \
  /* when every value is a real; else the record runs as the kind it had (VMRealExpr::kind). */              \
  X(REAL_EXPR, REAL_EXPR)                                                                                    \
  /* An element whose index an expression left on the stack, above the designator: conv.v.i; break; */       \
  /* then push.v A[] or pop.v A[] (value below the reference). */                                            \
  X(INDEX_PUSH, INDEX_ELEMENT)                                                                               \
  X(INDEX_POP, INDEX_ELEMENT)                                                                                \
  /* The same for a second index J above the row times the stride: conv.v.i; break; add.i.i; then the */     \
  /* access. */                                                                                              \
  X(INDEX2_PUSH, INDEX2_ELEMENT)                                                                             \
  X(INDEX2_POP, INDEX2_ELEMENT)                                                                              \
  /* A VAR_VAR_BRANCH whose X and Y are both argument variables (VMF_ARGUMENT_SOURCE): read through */       \
  /* their slots. */                                                                                         \
  X(ARG_ARG_BRANCH, ARG_ARG_BRANCH)                                                                          \
  /* `t = a[i]; a[i] = a[j]; a[j] = t`: a one-index element push of a local array through the slots */       \
  /* (VMF_SLOT_INDEXED), pop.v.v T, the push of A[J], the pop of A[I], push.v T, the pop of A[J]. */         \
  /* `target`: the first push's span, the second's times 256, the push's own kind times 65536, and the */    \
  /* runs stopped (see CountSwapStop) above. */                                                              \
  X(ELEMENT_SWAP, ELEMENT_SWAP)                                                                              \
  /* push.v X of a local through its slot, then an ELEMENT_POP or ELEMENT2_POP of a value entry */           \
  /* (`A[I] = X`), left as a record where no real expression takes it; its span stays the push's. */         \
  X(LOCAL_ELEMENT_POP, LOCAL_ELEMENT_POP)                                                                    \
  /* A one-index ELEMENT_PUSH or SLOTTED_ELEMENT_PUSH, then an ELEMENT_POP or ELEMENT2_POP of a value */     \
  /* entry (`A[I] = B[J]`) or a local's value pop (`X = B[J]`), left as records where no real expression */  \
  /* takes them; its span and target stay the push's. */                                                     \
  X(ELEMENT_MOVE, ELEMENT_MOVE)                                                                              \
  /* ARG_IMM_BRANCH and ARG_ARG_BRANCH again, a kind for each comparison, slt to sgt in the ops' order: */   \
  /* the loop's body for each knows its comparison without a test of the op. */                              \
  X(ARG_IMM_SLT, ARG_IMM_SLT)                                                                                \
  X(ARG_IMM_SLE, ARG_IMM_SLE)                                                                                \
  X(ARG_IMM_SEQ, ARG_IMM_SEQ)                                                                                \
  X(ARG_IMM_SNE, ARG_IMM_SNE)                                                                                \
  X(ARG_IMM_SGE, ARG_IMM_SGE)                                                                                \
  X(ARG_IMM_SGT, ARG_IMM_SGT)                                                                                \
  X(ARG_ARG_SLT, ARG_ARG_SLT)                                                                                \
  X(ARG_ARG_SLE, ARG_ARG_SLE)                                                                                \
  X(ARG_ARG_SEQ, ARG_ARG_SEQ)                                                                                \
  X(ARG_ARG_SNE, ARG_ARG_SNE)                                                                                \
  X(ARG_ARG_SGE, ARG_ARG_SGE)                                                                                \
  X(ARG_ARG_SGT, ARG_ARG_SGT)                                                                                \
  /* ARG_IMM_OP of add and of sub (`argument0 - 1`), a kind each. */                                         \
  X(ARG_IMM_ADD, ARG_IMM_ADD)                                                                                \
  X(ARG_IMM_SUB, ARG_IMM_SUB)

enum : uint8_t {
#define VM_KIND_ENUMERATOR(kind, label) VMK_##kind,
  VM_KIND_LIST(VM_KIND_ENUMERATOR)
#undef VM_KIND_ENUMERATOR
      VMK_KIND_COUNT,
};

// Flags of a record (VMInsn::pad).
enum : uint8_t {
  VMF_REAL_CONSTANT = 1,  // super-instructions: the constant was pushed as a double
  // push.v (or a super-instruction starting with one) of an unindexed built-in variable through self,
  // other, global or self-or-global: only the argument slots can answer it without a handler. Also an
  // element push of such a variable's array (`argument0[i]`), its access's target the slot.
  VMF_ARGUMENT_SOURCE = 2,
  // push.v (or a super-instruction starting with one) of an unindexed local (local or local-or-self
  // designator in the immediate), or pop.v.v or pop.v.s into one: the loop reaches it through its slot without
  // the other checks.
  VMF_LOCAL_SOURCE = 4,
  // VMK_LOCAL_IMM_CONV whose op is mod and whose constant is a whole number other than zero pushed as
  // an int: the remainder of a whole X is taken in 32 bits.
  VMF_INT_DIVISOR = 8,
  // A store sequence (LOCAL_IMM_STORE, VAR_VAR_STORE and the steps made of them) whose variables are
  // all locals with slots, or a comparison and branch (LOCAL_IMM_BRANCH, VAR_VAR_BRANCH) or an
  // arithmetic op (LOCAL_IMM_OP, VAR_VAR_OP) reading only such locals, or an element record (ELEMENT_PUSH, which becomes SLOTTED_ELEMENT_PUSH, and
  // ELEMENT_POP) of a local array with a slot indexed by one such local (`push.v X; conv.v.i`): the loop
  // runs it through the slots alone.
  VMF_SLOTTED = 16,
  // A VMF_SLOTTED VMK_IMM_STEP or VMK_VAR_STEP whose test is a VMF_SLOTTED comparison whose first
  // variable is the local the step stores (`for (...; i < n; i += k)`): the new value is compared as
  // it is stored, the local looked up once.
  VMF_SELF_TEST = 32,
  // VMK_LOCAL_IMM_OP (and the sequences grown from it) or VMK_STACK_IMM_OP whose op is mod and whose
  // constant is a whole number other than zero pushed as an int: a whole dividend's remainder is taken
  // in 32 bits without testing the divisor.
  VMF_WHOLE_DIVISOR = 64,
  // push.v (or a super-instruction starting with one) of an unindexed user variable of self's, other's
  // or the globals', the designator in the immediate: the loop goes to its list without the other checks.
  // Its `target` says where its form's VMOwnCache for the variable is held (see VM_OwnCacheOf). Also
  // a pop.v.v into such a variable, with its cache.
  VMF_OWN_SOURCE = 128,
  // The same bit on an element record, which never starts with a push.v: an element record
  // (ELEMENT_PUSH, ELEMENT_POP, their two-index forms and SLOTTED_ELEMENT_PUSH) of a local array with a slot whose every index is `push.v X; conv.v.i` or a VMK_LOCAL_IMM_CONV of a
  // local X with a slot: the loop reaches the element through the slots alone.
  VMF_SLOT_INDEXED = 128,
  // Bits 8 and 64 on an element record: its first index (VMF_INDEX_CHAIN) or its second
  // (VMF_INDEX2_CHAIN) is a chain of arithmetic on one running value, `push.v X` then `push.v Y` or
  // `push K` and an op, again and again, before `conv.v.i` (`a[r * 10 + d]`, `a[i - j + n - 1]`).
  VMF_INDEX_CHAIN = 8,
  VMF_INDEX2_CHAIN = 64,
  // Bit 1 on an element record: a chain of its reads an element (`a[c - w[i]]`).
  VMF_CHAIN_ELEMENTS = 1,
  // Bit 8 on a pop of a number entry, value last (pop.v.i, pop.v.d, pop.v.b: `i = 0`), into an unindexed
  // local (as VMF_LOCAL_SOURCE names them): the loop stores it as a real through its slot.
  VMF_NUMBER_POP = 8,
};

struct VMInsn {
  uint8_t kind;
  uint8_t op;       // the opcode byte
  uint8_t span;     // super-instructions: instructions covered
  uint8_t pad = 0;  // VMF_* flags
  uint32_t word;
  int32_t offset;  // byte offset of the instruction
  int32_t next;    // byte offset after it (and its operand)
  // Branches: the target record's index (the target's byte offset in a record VM_DecodeInsn made);
  // -1 for a target outside the block. Element records: the offset of the last index's first record
  // from the record. Argument sources
  // (VMF_ARGUMENT_SOURCE): the argument slot the variable names (see VM_ArgumentSlotOf). push.v and
  // pop of a variable that may be a local: the level's local slot of its id (see kVMLocalSlots), or -1.
  int32_t target;
  uint32_t ref;  // the operand's first word
  union {
    double real;
    int64_t bits;
    // An element push's i32[0] is its designator; i32[1] the kind of the record after it when the push
    // may join that (a stack op or branch, an arith store), else 0.
    int32_t i32[2];
    // VMK_CALL in a block's form: its own entry of the form's `sites`; null in a decoded record.
    VMCallSite* site;
    // The access of an element record (its last record) in a block's form: its VMNodeCache when the
    // record's designator is self, self-or-global or global, or when it is a push whose indices have
    // plans (see VMIndexPlan), else null.
    VMNodeCache* cache;
    VMOwnCache* own;  // see VM_OwnCacheOf
  } constant;
};

// The argument slot a built-in variable id names: 0 .. 15 for argument0 .. argument15,
// kArgumentCountSlot for argument_count, -1 for any other. Resolved by name: a block's records hold
// it, as its bytecode holds the ids, for as long as the registrations last.
inline constexpr int8_t kArgumentCountSlot = kArgumentSlots;
int8_t VM_ArgumentSlotOf(int32_t builtinId);

// Whether a call of built-in `builtinId` runs the script its first argument names with the others
// (script_execute): the run loop enters that script as it enters a script call, on the caller's stack.
// Resolved by name, as VM_ArgumentSlotOf is.
bool VM_RunsScriptInPlace(int32_t builtinId);

// Local slots: a form numbers the distinct ids its records may read or write as locals, in the order
// first met, and the running level keeps each one's node in that slot once looked up (VMFrame::slots),
// so that a local is reached by index instead of through its list's hash. Ids past the slots are
// looked up by id.
inline constexpr int32_t kVMLocalSlots = 32;

// The program of a VMK_REAL_EXPR record: the values its instructions read (leaves, each checked a real
// before anything is computed), the ops in the order the instructions run them, each result a register of
// its own, and what the last instructions do with the result. Every register holds a real; a comparison's
// or a logic op's register holds its bool as 0 or 1, read only by logic ops and the VMR_TEST branch.
inline constexpr int32_t kVMRealLeaves = 12;
inline constexpr int32_t kVMRealOps = 12;
// Most bytes of stack a program's instructions one by one take: the program runs on the room the run
// loop's fetch leaves (kVMFetchRoom), with no test of its own.
inline constexpr int32_t kVMRealRoom = 192;
// Runs of a super-instruction stopped on values its path never takes, after which it goes back to its
// own kind for good.
inline constexpr uint8_t kVMStopLimit = 64;
enum : uint8_t {
  VMR_LOCAL,     // a local through its slot (leaf's record: the push.v)
  VMR_ELEMENT,   // an element of a local array through the slots (the VMF_SLOTTED element push)
  VMR_CONSTANT,  // K
  VMR_ARGUMENT,  // an argument variable through its slot (the push.v marked VMF_ARGUMENT_SOURCE)
  VMR_ELEMENT1,  // an element by one index computed from a variable (the VMK_ELEMENT_PUSH record)
  VMR_ELEMENT2,  // by two (the VMK_ELEMENT2_PUSH record)
  VMR_OWN,       // a variable of self's, other's or a global one (the push.v marked VMF_OWN_SOURCE)
};
enum : uint8_t {
  VMR_STORE,           // pop.v.v into a local (`end`: the pop)
  VMR_STORE_ELEMENT,   // the VMF_SLOTTED element pop (`end`: its first record)
  VMR_STORE_ELEMENT1,  // the VMK_ELEMENT_POP record's element pop
  VMR_STORE_ELEMENT2,  // the VMK_ELEMENT2_POP record's
  VMR_BRANCH,          // compare.v.v of `a` and `b`, then bt/bf (`end`: the comparison)
  VMR_PUSH,            // the result left on the stack as a value entry
  // bt/bf on a bool register (`end`: the branch), a chain of `&&` or `||` of comparisons; its program's steps
  // end as a VMR_BRANCH program's, and the made program's `end` says VMR_BRANCH.
  VMR_TEST,
  VMR_STEP,       // a program's last statement: a loop's step marked VMF_SELF_TEST and its test
  VMR_STORE_OWN,  // pop.v.v into a variable of self's, other's or a global one (`end`: the pop)
};
struct VMRealLeaf {
  uint8_t kind;  // VMR_LOCAL ..
  const VMInsn* record;
  double constant;
  int32_t slot, id;  // VMR_LOCAL: the local's slot and id, kept here to spare the load of the record
};
struct VMRealOp {
  uint8_t op;         // an arithmetic op, a comparison (slt .. sgt) or and, or, xor of two bools
  bool bReal;         // b is a real (VM_RealArith's bReal)
  bool wholeMod;      // mod by a whole constant other than zero pushed as an int
  uint8_t a, b;       // registers
  bool aLast, bLast;  // a (b) is the op before's result, used where it was computed
};

// A program, compiled to steps that RunRealExpr runs one after another, each by
// a handler of its own: the leaves that are not constants read into their registers, the ops in their
// order, the element leaves' owners marked, then the end. An op reads each operand from the op
// before's result (A), a register (R) or its constant (K), fixed when the program is made, so that no
// step tests what the program already knows. Statements that follow one another, each a real expression
// stored, or compared and branched on with one way going on to the next, may make one program, ended
// perhaps by the loop's step after them: each statement's steps follow the last one's (see
// VMRealStep::at).
#define VM_REAL_OP_MODES(X, OP) X(OP##_AR) X(OP##_AK) X(OP##_RA) X(OP##_RR) X(OP##_RK) X(OP##_KA) X(OP##_KR)
#define VM_REAL_CMP_MODES(X, OP) X(OP##_RR) X(OP##_RK) X(OP##_KR)
#define VM_REAL_ORDER_MODES(X, OP) X(OP##_SLT) X(OP##_SLE) X(OP##_SGE) X(OP##_SGT)
// An element step, and the same marking its row's owner (VMRS_ELEMENT_OWNED).
#define VM_REAL_OWNED_PAIR(X, S) X(ELEMENT_##S) X(ELEMENT_OWNED_##S)
#define VM_REAL_HELD_OP_MODES(X, OP) X(OP##_AL) X(OP##_LA) X(OP##_LL) X(OP##_LK) X(OP##_KL) X(OP##_LR) X(OP##_RL)
#define VM_REAL_STEP_LIST(X)                                                                                \
  X(LOCAL)         /* a local through its slot (`slot`, `id`) into register `dst` */                        \
  X(ARGUMENT)      /* an argument variable (`slot`) */                                                      \
  X(OWN)           /* the variable of self's, other's or the globals' the push.v `record` reads */          \
  X(OWN_CACHED)    /* OWN of a record with a cache, held in `own` */                                        \
  X(ELEMENT)       /* the VMF_SLOTTED element push `record` */                                              \
  X(ELEMENT_OWNED) /* ELEMENT, its row marked as VMRS_OWNER marks it */                                     \
  X(ELEMENT1)      /* the VMK_ELEMENT_PUSH record */                                                        \
  X(ELEMENT2)      /* the VMK_ELEMENT2_PUSH record */                                                       \
  /* ELEMENT1 and ELEMENT2 whose indices are each a local, or one plus a constant or a local, worked out */ \
  /* inline from the plans in `cache`; a first index local not holding a real stops the program. _KNOWN: */ \
  /* one an earlier step found holding a real (see VMRS_ELEMENT_KNOWN), read without the tests. */          \
  X(ELEMENT1_PLANNED)                                                                                       \
  X(ELEMENT2_PLANNED)                                                                                       \
  X(ELEMENT1_PLANNED_KNOWN)                                                                                 \
  X(ELEMENT2_SLOTS) /* ELEMENT2 marked VMF_SLOT_INDEXED, without a chain, and not planned */                \
  /* ELEMENT and ELEMENT_OWNED whose index local an earlier step of the program found */                    \
  /* holding a real, no step since having written it: its node read without the tests; ELEMENT and */       \
  /* ELEMENT_OWNED whose array local one found holding an array (_ARRAY_KNOWN), or both (_BOTH_KNOWN). */   \
  VM_REAL_OWNED_PAIR(X, KNOWN)                                                                              \
  VM_REAL_OWNED_PAIR(X, ARRAY_KNOWN)                                                                        \
  VM_REAL_OWNED_PAIR(X, BOTH_KNOWN)                                                                         \
  /* _KNOWN and _BOTH_KNOWN whose index an earlier element step found in range too. */                      \
  VM_REAL_OWNED_PAIR(X, RANGE_KNOWN)                                                                        \
  VM_REAL_OWNED_PAIR(X, RANGE_BOTH_KNOWN)                                                                   \
  /* add, sub, mul and div of two reals, their operands as the name says; a div by K only with a K the */   \
  /* divide does not refuse. */                                                                             \
  VM_REAL_OP_MODES(X, ADD)                                                                                  \
  VM_REAL_OP_MODES(X, SUB)                                                                                  \
  VM_REAL_OP_MODES(X, MUL)                                                                                  \
  VM_REAL_OP_MODES(X, DIV)                                                                                  \
  X(MOD_WHOLE) /* mod by a whole K other than zero pushed as an int */                                      \
  /* div (rem) of the op before's result or a register (`mode`) by a register, or by K whose truncation */  \
  /* (`id`) is neither 0 nor past 32 bits. */                                                               \
  X(DIV_WHOLE_R)                                                                                            \
  X(DIV_WHOLE_K)                                                                                            \
  X(ARITH) /* any other op (`op`, `bReal`), its operands as `mode` says */                                  \
  X(OWNER) /* the element leaf `dst`'s array marked as its row's owner when the row has none */             \
  /* The ends (VMR_STORE ..), the result as `mode` says: */                                                 \
  X(STORE)                                                                                                  \
  X(STORE_ELEMENT) /* `b`: the storeLeaf, or 0xff */                                                        \
  X(STORE_ELEMENT1)                                                                                         \
  X(STORE_ELEMENT2)                                                                                         \
  X(STORE_ELEMENT_PLANNED) /* STORE_ELEMENT1 or 2 as ELEMENT1_PLANNED and 2 read (`slot`, `id`, `cache`) */ \
  X(STORE_A)               /* STORE of the op before's result */                                            \
  X(STORE_ELEMENT_A)       /* STORE_ELEMENT of the op before's result */                                    \
  X(STORE_OWN)             /* VMR_STORE_OWN */                                                              \
  /* STORE and STORE_A into a local an earlier step found holding a real (see VMRS_ELEMENT_KNOWN). */       \
  X(STORE_KNOWN)                                                                                            \
  X(STORE_A_KNOWN)                                                                                          \
  X(BRANCH) /* compared as `op` with the operand b */                                                       \
  X(PUSH)                                                                                                   \
  /* A VMR_TEST statement: a CMP_AND step for each comparison its `and` chain joins, in order, the */       \
  /* first false going to the TEST end `dst` steps on; TEST its branch (`record`), as VMRS_BRANCH ends a */ \
  /* statement. CMP_AND compares as `op` says; CMP_AND_SLT .. as the name says. An `or` chain's */          \
  /* CMP_OR steps go to its TEST_OR end on the first true. */                                               \
  VM_REAL_CMP_MODES(X, CMP_AND)                                                                             \
  VM_REAL_CMP_MODES(X, CMP_AND_SLT)                                                                         \
  VM_REAL_CMP_MODES(X, CMP_AND_SLE)                                                                         \
  VM_REAL_CMP_MODES(X, CMP_AND_SGE)                                                                         \
  VM_REAL_CMP_MODES(X, CMP_AND_SGT)                                                                         \
  X(TEST)                                                                                                   \
  VM_REAL_CMP_MODES(X, CMP_OR)                                                                              \
  X(TEST_OR)                                                                                                \
  /* A step adding K to or taking it from a local (`slot`, `id`, `op`, `k`) and its test `record`, which */ \
  /* compares it (as `a`) with the constant or local the next step holds (VMRM_B_LAST: a local). */         \
  X(STEP_IMM)                                                                                               \
  /* The steps of a loop's later iterations (VMRealExpr::loop) that LOCAL, STORE and STEP_IMM become: */    \
  /* what the first iteration checked holds still, the loop's own stores alone having written since. */     \
  /* LOCAL_HELD also a LOCAL an earlier step of the program found holding a real (see KnownLocals). */      \
  X(LOCAL_HELD)                                                                                             \
  X(STORE_HELD)                                                                                             \
  /* STEP_IMM_HELD: a constant bound, any comparison; then a local bound, then each order comparison */     \
  /* against a constant and against a local. */                                                             \
  X(STEP_IMM_HELD)                                                                                          \
  X(STEP_IMM_HELD_LOCAL)                                                                                    \
  VM_REAL_ORDER_MODES(X, STEP_IMM_HELD)                                                                     \
  VM_REAL_ORDER_MODES(X, STEP_IMM_HELD_LOCAL)                                                               \
  X(STORE_HELD_A) /* the op before's result */                                                              \
  /* The ops of those iterations, an operand L a local read from its slot (a: `slot`, b: `id`). */          \
  VM_REAL_HELD_OP_MODES(X, ADD)                                                                             \
  VM_REAL_HELD_OP_MODES(X, SUB)                                                                             \
  VM_REAL_HELD_OP_MODES(X, MUL)                                                                             \
  VM_REAL_HELD_OP_MODES(X, DIV)                                                                             \
  /* Each op above whose result no later step reads from its register (the next may take it as A). */       \
  VM_REAL_OP_MODES(X, ACC_ADD)                                                                              \
  VM_REAL_OP_MODES(X, ACC_SUB)                                                                              \
  VM_REAL_OP_MODES(X, ACC_MUL)                                                                              \
  VM_REAL_OP_MODES(X, ACC_DIV)                                                                              \
  VM_REAL_HELD_OP_MODES(X, ACC_ADD)                                                                         \
  VM_REAL_HELD_OP_MODES(X, ACC_SUB)                                                                         \
  VM_REAL_HELD_OP_MODES(X, ACC_MUL)                                                                         \
  VM_REAL_HELD_OP_MODES(X, ACC_DIV)                                                                         \
  /* In a loop's later iterations, ACC_ADD_AR .. whose result the next step stores into a local: the */     \
  /* op stores it into the local `into` itself. */                                                          \
  VM_REAL_OP_MODES(X, PUT_ADD)                                                                              \
  VM_REAL_OP_MODES(X, PUT_SUB)                                                                              \
  VM_REAL_OP_MODES(X, PUT_MUL)                                                                              \
  VM_REAL_OP_MODES(X, PUT_DIV)                                                                              \
  VM_REAL_HELD_OP_MODES(X, PUT_ADD)                                                                         \
  VM_REAL_HELD_OP_MODES(X, PUT_SUB)                                                                         \
  VM_REAL_HELD_OP_MODES(X, PUT_MUL)                                                                         \
  VM_REAL_HELD_OP_MODES(X, PUT_DIV)                                                                         \
  /* VMRS_BRANCH, its operands as the name says (the other ops' modes). */                                  \
  VM_REAL_OP_MODES(X, BRANCH)                                                                               \
  VM_REAL_HELD_OP_MODES(X, BRANCH)

enum : uint8_t {
#define VM_REAL_STEP_ENUMERATOR(name) VMRS_##name,
  VM_REAL_STEP_LIST(VM_REAL_STEP_ENUMERATOR)
#undef VM_REAL_STEP_ENUMERATOR
};
// Counted apart from the codes: a byte holds all 256.
#define VM_REAL_STEP_ONE(name) +1
inline constexpr int32_t VMRS_STEP_COUNT = 0 VM_REAL_STEP_LIST(VM_REAL_STEP_ONE);
#undef VM_REAL_STEP_ONE
static_assert(VMRS_STEP_COUNT <= 256, "a step's code is a byte");
// The operand modes of a step (VMRealStep::mode) whose code does not fix them.
enum : uint8_t {
  VMRM_A_LAST = 1,      // a is the op before's result
  VMRM_A_CONSTANT = 2,  // a is `k`
  VMRM_B_LAST = 4,
  VMRM_B_CONSTANT = 8,
  VMRM_WHOLE_MOD = 16,   // VMRS_ARITH: a mod by a whole constant other than zero pushed as an int
  VMRM_LAST_STORE = 32,  // a store that ends the program (one that does not goes on to the next step)
  // VMRS_BRANCH: the way the program goes on, to the branch's target or to the record after the branch;
  // the other way ends it.
  VMRM_GO_ON_TAKEN = 64,
  VMRM_GO_ON_FALL = 128,
};
struct VMRealStep {
  uint8_t code;  // VMRS_*
  uint8_t dst;   // the register written; VMRS_BRANCH: the instructions run when it ends the program
  // The registers read; VMRS_STEP_IMM_HELD: `a` the test's comparison, `b` the result that goes on
  // with the loop (2: neither), its `k` negated for a step that takes it.
  uint8_t a, b;
  uint8_t op;    // VMRS_ARITH, VMRS_BRANCH: the opcode
  uint8_t mode;  // VMRM_* flags
  bool bReal;    // VMRS_ARITH: b is a real (VM_RealArith's bReal)
  // The records before the step's statement in the program: where the program goes on record by record
  // when the statement would not run (0: the record's own kind runs it); and the instructions run
  // before it (fewer than `at` past a branch that went forward).
  uint8_t at, ran;
  // VMRS_BRANCH: the comparison's result on which the program goes on to its next statement (2: none).
  uint8_t goOn;
  int16_t slot;
  int32_t id;
  const VMInsn* record;
  union {
    double k;                  // the constant operand
    const VMNodeCache* cache;  // VMRS_ELEMENT1_PLANNED .., VMRS_STORE_ELEMENT_PLANNED: the element record's
    VMOwnCache* own;           // VMRS_OWN_CACHED: the record's (VM_OwnCacheOf)
  };
  int16_t into;  // VMRS_PUT_ADD_AR ..: the local's slot
};
// Most steps of one statement.
inline constexpr int32_t kVMRealSteps = kVMRealLeaves + kVMRealOps + kVMRealLeaves + 1;
// What a program run hands back, in registers: the record to go on at, and the result a VMR_PUSH
// program pushes.
struct VMRealEnd {
  const VMInsn* next;
  double pushed;
};

struct VMRealExpr {
  uint8_t kind;  // the record's kind before it was made one
  uint8_t end;   // VMR_STORE ..
  uint8_t leafCount, opCount;
  uint8_t result;     // the register stored, pushed or compared as `a`
  uint8_t compareB;   // VMR_BRANCH: the register compared as `b`
  uint8_t compareOp;  // VMR_BRANCH: the comparison's opcode
  uint8_t steps;      // instructions run (all the statements')
  uint8_t after;      // the record after the last statement, from the first (a store's or a push's)
  uint8_t depth;      // most stack entries the instructions one by one hold at once (in any statement)
  const VMInsn* endRecord;
  // The program's own record and its form's first: where it ends, read there rather than handed over
  // by the caller at each entry.
  const VMInsn* record;
  const VMInsn* base;
  // VMR_STORE_ELEMENT to the element that leaf holds (`a[i] = a[i] op x`), or -1: written where it was read.
  int8_t storeLeaf;
  // Runs stopped at the start on a text or an array (see CountRealStop): at kVMStopLimit the record
  // goes back to its own kind, its program only a cost before its records (`rec = recs[i]`).
  uint8_t stops;
  VMRealLeaf leaves[kVMRealLeaves];  // registers 0 .. leafCount - 1
  VMRealOp ops[kVMRealOps];          // op k's result: register kVMRealLeaves + k
  // VMR_TEST: the comparisons of locals and constants that `and` (or `or`) joins (ops holds them too),
  // tested in order (VMRS_CMP_AND_RR ..), the first false (true) deciding once every leaf was read a
  // real (a comparison of reals has no effect to miss). Only such chains end in VMR_TEST.
  struct Comparison {
    uint8_t op, a, b;  // a and b: leaves
  } comparisons[kVMRealOps];
  uint8_t comparisonCount;
  uint8_t logic;     // VM_AND or VM_OR, the op that joins them
  VMRealStep* code;  // the program as RunRealExpr runs it (new[])
  // A VMR_STEP program's steps for the loop's iterations after the first that ran whole in it: `code`,
  // or (new[]) a copy whose steps skip the checks the first iteration passed, when no statement stores
  // into an element (which may turn a local into an array).
  VMRealStep* loop;
  int32_t codeSteps, loopSteps;  // the steps of `code` and of `loop`
  ~VMRealExpr() {
    if (loop != code) delete[] loop;
    delete[] code;
  }
};

struct VMRunForm {
  const uint8_t* bytes = nullptr;  // what it was made from: a changed block is decoded again
  int32_t size = 0;
  bool usable = false;  // false: the block did not verify, and runs on the plain form only
  int32_t count = 0;    // records before the end record
  // The local slots its records reach (see kVMLocalSlots): a level running a form of none leaves a
  // caller's slots where they are.
  int32_t slotCount = 0;
  VMInsn* insns = nullptr;
  int32_t* indexOfWord = nullptr;   // size / 4 + 1 entries: the record starting at a word, or -1
  VMCallSite* sites = nullptr;      // one per VMK_CALL record
  VMNodeCache* caches = nullptr;    // one per element record of self's or a global array, and per element push
  VMOwnCache* ownCaches = nullptr;  // one per designator and id of the records marked VMF_OWN_SOURCE
  // The table of the VMK_REAL_EXPR records' programs (see VM_RealExprOf), null for other records; the
  // records follow it in the same block.
  VMRealExpr** realExprs = nullptr;
};

// The VMOwnCache of a record marked VMF_OWN_SOURCE (a push.v or a pop), shared by the form's records
// of the same designator and id, or null. It is held in the `constant` of the record itself, or of the
// op two records on when the record's own holds the constant after it, minus `target` bytes from the
// record: a negative target, which no element record (whose flag is the same bit) has, and -1 for none.
[[gnu::always_inline]] inline VMOwnCache* VM_OwnCacheOf(const VMInsn* r) {
  if (r->target >= -1) return nullptr;
  VMOwnCache* cache;
  std::memcpy(&cache, reinterpret_cast<const char*>(r) - r->target, sizeof cache);
  return cache;
}

// The entry of record i in the table before a form's records, the entries in reverse: the loop finds a
// record's program from the records' base alone, without the form in hand.
inline VMRealExpr*& VM_RealExprSlot(VMInsn* base, int32_t i) { return reinterpret_cast<VMRealExpr**>(base)[-1 - i]; }
[[gnu::always_inline]] inline const VMRealExpr* VM_RealExprOf(const VMInsn* base, const VMInsn* ip) {
  return reinterpret_cast<VMRealExpr* const*>(base)[-1 - (ip - base)];
}

// Decodes the instruction at `offset` whose word is `word` (the debugger may stand in its own for the
// one in the bytes) into a record of a plain kind: no super-instructions, no flags, branch targets
// as byte offsets. The operand must lie inside the block.
void VM_DecodeInsn(const uint8_t* code, int32_t size, int32_t offset, uint32_t word, VMInsn* r);

// The form of a block, made on first use (null for a block without bytes). When the block's bytes
// were replaced since, it is made again.
const VMRunForm* VM_RunFormOf(VMBuffer* block);

// The record index of a byte offset in a usable form: the end record at or past the block's end (as
// the plain form ends there), -1 for an offset that is not the start of an instruction.
[[gnu::always_inline]] inline int32_t VM_RunFormIndex(const VMRunForm* form, int32_t offset) {
  if (offset >= form->size) return form->count;
  if (offset < 0 || (offset & 3) != 0) return -1;
  return form->indexOfWord[offset >> 2];
}
