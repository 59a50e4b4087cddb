// A block's run form: each instruction decoded once into a fixed-size record the run loop dispatches on.
// The bytecode stays the meaning: records keep their byte offsets for errors and the debugger, and what
// the loop does not do itself goes to the bytecode handlers at the record's offset.
#pragma once

#include <cstdint>
#include <cstring>

#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Bytecode.h"

class CCode;
class CInstance;
class VMBuffer;
struct VMFrame;
struct SVariableNode;
struct VMRunForm;

// An element record's array node of self's or a global, found last for `self` while the node epoch stays
// `epoch`. A push's cache also holds its index's plan (VMIndexPlan) when the index is locals, variables,
// arguments and constants under add, sub, mul (or a local's mod): worked out in registers, not record by record.
inline constexpr int32_t kVMIndexTerms = 4;
struct VMInsn;
// A two-index swap's `target` bit: both elements lie in the row the same records give.
inline constexpr int32_t kVMSwapOneRow = 1 << 24;
inline constexpr int32_t kVMTermConstant = -1;
inline constexpr int32_t kVMTermRecord = -2;  // read through its push, as a chain's records read it
struct VMIndexTerm {
  union {
    double k;              // a constant's value; negated for a constant to subtract, which then adds
    const VMInsn* record;  // the push.v of a variable other than a local
  };
  uint32_t kind;  // VALUE_REAL, read with `id` as the key of the local holding a real (see VM_RealKey)
  int32_t id;     // the local's id; a kVMPlanArgument plan's argument slot
  int32_t slot;   // a local's slot, or kVMTermConstant or kVMTermRecord
  uint8_t op;     // the op taking the term into the running value; unused for the first
};
// A plan's form: the commonest shapes get the run loop's own paths (`r * 10 + d`); kVMPlanTerms runs its
// terms one by one.
enum : uint8_t {
  kVMPlanNone = 0,
  kVMPlanTerms,
  kVMPlanArgument,  // argumentN alone (`a[argument0]`), read through the arguments' slots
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
  int32_t count;   // 0: no plan
  uint8_t form;    // kVMPlan..
  uint8_t looped;  // kVMPlanTerms: the terms its loop takes, a constant added last taken after it
  VMIndexTerm terms[kVMIndexTerms];
};
struct VMNodeCache {
  const void* self;  // the cache's own address while `node` is null, which no frame's self matches
  SVariableNode* node;
  uint64_t epoch;
  VMIndexPlan plans[2];  // the (row's) index, and the column's of a two-index element
};

// The node of a variable of self's, other's or the globals', found last for the frame's `owner` while
// that stays `instance` and the node epoch stays `epoch` (see VM_OwnCacheOf).
struct VMOwnCache {
  const void* instance;
  SVariableNode* node;
  uint64_t epoch;
  CInstance* VMFrame::*owner;
};

// What names the running code. Frame, call record and call site lay it out alike so calls and returns
// move it as one block. `spare`: a call record keeps the caller's position there.
struct VMCodeView {
  VMBuffer* codeBlock = nullptr;
  VMBuffer* lineTable = nullptr;
  const char* text = nullptr;
  const char* name = "";
  int32_t codeSize = 0;
  int32_t spare = 0;
};

// What a script call record entered last, valid while the script generation stays (0: none yet): the
// call then skips the table's lookup.
struct VMCallSite {
  uint64_t generation;
  const VMRunForm* form;
  VMCodeView view;  // the code entered
  CCode* code;
  int32_t slotCount;  // the form's: no load waits on the form's address
};

// X(kind, label): enumerator VMK_<kind>, loop body L_<label>. One list makes the enum, the jump table and
// the switch, so they cannot drift apart.
// Super-instructions stand for fixed sequences the generator emits. X: a local, self's or a global
// variable, or an argument; K: a constant (push.e, push.i, push.d; `constant` holds it as a real); D a
// designator; I an index (`push.v X; conv.v.i`, with `push K; arith.k.v` before the conv, a K, or a chain:
// VMF_INDEX_CHAIN). One the values do not allow runs its first instruction alone, as all do under a debugger.
// A kind for each comparison, slt .. sgt in the opcodes' order.
#define VM_COMPARE_KINDS(X, P) \
  X(P##_SLT, P##_SLT)          \
  X(P##_SLE, P##_SLE)          \
  X(P##_SEQ, P##_SEQ)          \
  X(P##_SNE, P##_SNE)          \
  X(P##_SGE, P##_SGE)          \
  X(P##_SGT, P##_SGT)
#define VM_KIND_LIST(X)                                                                                            \
  X(GENERIC, GENERIC)   /* the bytecode handler */                                                                 \
  X(PUSH_IMM, PUSH_IMM) /* push.e: the immediate as an int entry */                                                \
  X(PUSH_8, PUSH_8)     /* push of a double or long constant (in `constant`) */                                    \
  X(PUSH_4, PUSH_4)     /* push of a float, int or bool constant */                                                \
  X(PUSH_VAR, PUSH_VAR) /* push.v */                                                                               \
  X(POP, POP)           /* pop of a value into a variable */                                                       \
  X(CONV, CONV)                                                                                                    \
  X(ARITH, ARITH) /* mul, div, mod, add, sub */                                                                    \
  X(COMPARE, COMPARE)                                                                                              \
  X(B, JUMP)                                                                                                       \
  X(BT, BRANCH)                                                                                                    \
  X(BF, BRANCH)                                                                                                    \
  X(RET, RET)                           /* ret.v; a form makes the other rets GENERIC */                           \
  X(CALL, CALL)                         /* call of a script */                                                     \
  X(BUILTIN_CALL, BUILTIN_CALL)         /* call of a built-in function */                                          \
  X(BUILTIN_CALL1, BUILTIN_CALL1)       /* the same of one argument */                                             \
  X(BUILTIN_CALL2, BUILTIN_CALL2)       /* the same of two arguments */                                            \
  X(BUILTIN_CALL3, BUILTIN_CALL3)       /* the same of three arguments */                                          \
  X(BUILTIN_TESTED1, BUILTIN_TESTED1)   /* BUILTIN_CALL1 on a level that may hold entries other than values */     \
  X(SCRIPT_EXECUTE, SCRIPT_EXECUTE)     /* script_execute: the script entered as a script call */                  \
  X(POPZ_VAR, POPZ_VAR)                 /* popz of a value entry */                                                \
  X(END, END)                           /* the end of the block (the record after the last instruction) */         \
  X(INDEX_CHECK, INDEX_CHECK)           /* break with the array index check */                                     \
  X(LOCAL_IMM_OP, LOCAL_IMM_OP)         /* push.v X; push K; op.k.v */                                             \
  X(LOCAL_IMM_BRANCH, LOCAL_IMM_BRANCH) /* push.v X; push K; compare.k.v; bt/bf */                                 \
  X(LOCAL_IMM_CONV, LOCAL_IMM_CONV)     /* push.v X; push K; arith.k.v; conv.v.i */                                \
  X(LOCAL_IMM_STORE, LOCAL_IMM_STORE)   /* push.v X; push K; arith.k.v; pop.v.v X  (X += K) */                     \
  X(ELEMENT_PUSH, ELEMENT_PUSH)         /* push.e D; I; break (index check); push.v A[] */                         \
  X(ELEMENT_POP, ELEMENT_POP)           /* push.e D; I; break (index check); pop.v A[] */                          \
  /* Two indices, I then J (computed as I is from a variable): the row times the stride plus the column. */        \
  /* push.e D; I; break; push.i 32000; mul.i.i; J; break; add.i.i; push.v A[], or pop.v A[] */                     \
  X(ELEMENT2_PUSH, ELEMENT2_PUSH)                                                                                  \
  X(ELEMENT2_POP, ELEMENT2_POP)                                                                                    \
  /* LOCAL_IMM_OP and LOCAL_IMM_BRANCH whose X is an argument variable (VMF_ARGUMENT_SOURCE). */                   \
  X(ARG_IMM_OP, ARG_IMM_OP)                                                                                        \
  X(ARG_IMM_BRANCH, ARG_IMM_BRANCH)                                                                                \
  /* Two variables, X then Y, each a local, one of self's or a global variable or an argument, unindexed: */       \
  X(VAR_VAR_OP, VAR_VAR_OP)         /* push.v X; push.v Y; op.v.v */                                               \
  X(VAR_VAR_BRANCH, VAR_VAR_BRANCH) /* push.v X; push.v Y; compare.v.v; bt/bf */                                   \
  X(VAR_VAR_STORE, VAR_VAR_STORE)   /* push.v X; push.v Y; arith.v.v; pop.v.v Z  (Z = X op Y) */                   \
  /* The value on top with X or K (`expr + x`, `expr mod 7`, a `switch` case's comparison): */                     \
  X(STACK_VAR_OP, STACK_VAR_OP) /* push.v X; op.v.v, .v.i, .v.d */                                                 \
  X(STACK_IMM_OP, STACK_IMM_OP) /* push K; op.k.v (VMF_REAL_CONSTANT: K is constant.real, else i32[0]) */          \
  /* A `for` body's end as one: a VMF_SLOTTED LOCAL_IMM_STORE or VAR_VAR_STORE, then `b` to its test. */           \
  X(IMM_STEP, IMM_STEP)                                                                                            \
  X(VAR_STEP, VAR_STEP)                                                                                            \
  /* push K; compare.k.v; bt/bf on the number on top, popped; or a `switch` case (dup.v first), kept. */           \
  X(STACK_IMM_BRANCH, STACK_BRANCH)                                                                                \
  X(CASE_BRANCH, CASE_BRANCH)                                                                                      \
  /* push K, then an ELEMENT_POP or ELEMENT2_POP of K's type (`A[I] = K`). */                                      \
  X(CONSTANT_ELEMENT_POP, CONSTANT_ELEMENT)                                                                        \
  /* op.v.v; pop.v.v X (`X += expr`), or add.s.v; pop.v.v X appending in place if X and the entry hold it alone */ \
  X(ARITH_STORE, ARITH_STORE)                                                                                      \
  /* push.e K or push.i K; conv.i.v: K as a real value entry (an argument). */                                     \
  X(INT_VALUE, INT_VALUE)                                                                                          \
  /* A VMF_SLOTTED ELEMENT_PUSH joined to the STACK_IMM_BRANCH or stack op after it. */                            \
  X(SLOTTED_ELEMENT_PUSH, SLOTTED_ELEMENT_PUSH)                                                                    \
  /* A lone push.v of argument0 .. 15 (VMF_ARGUMENT_SOURCE); PUSH_ARG_RET when a ret.v follows, PUSH_ARG_POP */    \
  /* when a local's pop.v.v does (`a = argument0`). */                                                             \
  X(PUSH_ARG, PUSH_ARG)                                                                                            \
  X(PUSH_ARG_RET, PUSH_ARG_RET)                                                                                    \
  X(PUSH_ARG_POP, PUSH_ARG_POP)                                                                                    \
  /* A lone push.v of a local with a slot (VMF_LOCAL_SOURCE), its key in `constant`: PUSH_VAR's path without */    \
  /* the source's test. */                                                                                         \
  X(PUSH_LOCAL, PUSH_LOCAL)                                                                                        \
  X(PUSH_TEXT, PUSH_TEXT) /* push.s: a share of the string table's text n (constant.i32[0]) */                     \
  X(LOGIC, LOGIC)         /* and, or, xor of two bools (`&&`, `||` and `^^` of comparisons) */                     \
  X(NOT_BOOL, NOT_BOOL)   /* not of a bool (`!x`) */                                                               \
  /* push.v X; push.s K; cmp.s.v for == or != (`ch == "a"`): X's text compared where it is, unshared. */           \
  X(TEXT_COMPARE, TEXT_COMPARE)                                                                                    \
  /* A real expression (VMRealExpr) stored, branched on or pushed: run as one when every value is a real, */       \
  /* else as the kind it had (VMRealExpr::kind). */                                                                \
  X(REAL_EXPR, REAL_EXPR)                                                                                          \
  /* An element whose index an expression left on the stack, above the designator: conv.v.i; break; */             \
  /* then push.v A[] or pop.v A[] (value below the reference). */                                                  \
  X(INDEX_PUSH, INDEX_ELEMENT)                                                                                     \
  X(INDEX_POP, INDEX_ELEMENT)                                                                                      \
  /* The same for a column J above the row times the stride: conv.v.i; break; add.i.i; the access. */              \
  X(INDEX2_PUSH, INDEX2_ELEMENT)                                                                                   \
  X(INDEX2_POP, INDEX2_ELEMENT)                                                                                    \
  /* A VAR_VAR_BRANCH of two argument variables, read through their slots. */                                      \
  X(ARG_ARG_BRANCH, ARG_ARG_BRANCH)                                                                                \
  /* `t = a[i]; a[i] = a[j]; a[j] = t` of a slot-indexed local array. `target`: the first push's span, */          \
  /* the second's << 8, the push's kind << 16, kVMSwapOneRow. */                                                   \
  X(ELEMENT_SWAP, ELEMENT_SWAP)                                                                                    \
  X(ELEMENT2_SWAP, ELEMENT2_SWAP) /* the same by two indices of any one array */                                   \
  /* A slotted local's push.v, then an element pop of a value entry (`A[I] = X`) no real expression */             \
  /* took; its span stays the push's. */                                                                           \
  X(LOCAL_ELEMENT_POP, LOCAL_ELEMENT_POP)                                                                          \
  /* A one-index element push, then an element pop of a value entry (`A[I] = B[J]`) or a local's value pop */      \
  /* (`X = B[J]`) no real expression took; span and target stay the push's. */                                     \
  X(ELEMENT_MOVE, ELEMENT_MOVE)                                                                                    \
  X(ELEMENT2_MOVE, ELEMENT2_MOVE) /* the same of a two-index element push */                                       \
  /* An ELEMENT_MOVE into a local of self's or a global array whose cache holds its index's plan. */               \
  X(CACHED_MOVE, CACHED_MOVE)                                                                                      \
  /* The same array's element pushed alone, for a call's argument, a return or an index (`f(global.a[n])`). */     \
  X(CACHED_PUSH, CACHED_PUSH)                                                                                      \
  /* ARG_IMM_BRANCH and ARG_ARG_BRANCH, a kind per comparison (slt .. sgt) so no body tests the op. */             \
  VM_COMPARE_KINDS(X, ARG_IMM)                                                                                     \
  VM_COMPARE_KINDS(X, ARG_ARG)                                                                                     \
  /* A VMF_SLOTTED LOCAL_IMM_BRANCH, a kind per comparison. */                                                     \
  VM_COMPARE_KINDS(X, LOCAL_IMM)                                                                                   \
  /* ARG_IMM_OP of add and of sub (`argument0 - 1`), a kind each. */                                               \
  X(ARG_IMM_ADD, ARG_IMM_ADD)                                                                                      \
  X(ARG_IMM_SUB, ARG_IMM_SUB)                                                                                      \
  /* An ELEMENT_PUSH joined to the one after it and its comparison's branch, or its arith (`a[1] != b[1]`). */     \
  X(ELEMENT_PAIR_BRANCH, ELEMENT_PAIR)                                                                             \
  X(ELEMENT_PAIR_OP, ELEMENT_PAIR)

enum : uint8_t {
#define VM_KIND_ENUMERATOR(kind, label) VMK_##kind,
  VM_KIND_LIST(VM_KIND_ENUMERATOR)
#undef VM_KIND_ENUMERATOR
      VMK_KIND_COUNT,
};

// Flags of a record (VMInsn::pad).
enum : uint8_t {
  VMF_REAL_CONSTANT = 1,  // super-instructions: the constant was pushed as a double
  // A push.v (or a sequence starting with one) of an unindexed built-in variable, or an element push of
  // its array (`argument0[i]`, the access's target the slot): only the argument slots answer it in line.
  VMF_ARGUMENT_SOURCE = 2,
  // push.v (or a sequence starting with one) of an unindexed local, or pop.v.v or pop.v.s into one, with a
  // slot: reached through it without the other checks.
  VMF_LOCAL_SOURCE = 4,
  // A store, comparison or op sequence whose variables are all slotted locals, or an element record of a
  // slotted local array indexed by one (`push.v X; conv.v.i`): run through the slots alone.
  VMF_SLOTTED = 16,
  // A slotted step whose test's first variable is the local it stores (`for (...; i < n; i += k)`):
  // compared as stored, the local looked up once.
  VMF_SELF_TEST = 32,
  // LOCAL_IMM_OP (and what grew from it) or STACK_IMM_OP of mod by a whole int constant other than 0:
  // a whole dividend's remainder in 32 bits without testing the divisor.
  VMF_WHOLE_DIVISOR = 64,
  // push.v (or a sequence starting with one) or pop.v.v of an unindexed user variable of self's, other's
  // or the globals': straight to its list; `target` says where its VMOwnCache is (see VM_OwnCacheOf).
  VMF_OWN_SOURCE = 128,
  // The same bit on an element record (which never starts with a push.v): a slotted local array whose
  // every index is `push.v X; conv.v.i` or a LOCAL_IMM_CONV of a slotted X: reached through the slots.
  VMF_SLOT_INDEXED = 128,
  // Bits 8 and 64 on an element record: its first (second) index is a chain of ops on one running value
  // before `conv.v.i` (`a[r * 10 + d]`, `a[i - j + n - 1]`).
  VMF_INDEX_CHAIN = 8,
  VMF_INDEX2_CHAIN = 64,
  // Bit 1 on an element record: a chain of its reads an element (`a[c - w[i]]`).
  VMF_CHAIN_ELEMENTS = 1,
  // Bit 32 on a one-index VMF_SLOT_INDEXED element record or element push of an argument's array: its index
  // is a constant in range (`rec[2]`), read as it is. VMF_SELF_TEST's bit: a test of it looks at the kind too.
  VMF_CONSTANT_INDEX = 32,
  // Bit 8 on pop.v.i, pop.v.d or pop.v.b into an unindexed local (`i = 0`): stored as a real by its slot.
  VMF_NUMBER_POP = 8,
};
// A pop of a value entry into a local (not a local-or-self one), which a first store may add.
inline constexpr uint32_t kLocalValuePop =
    CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE, DESIGNATOR_LOCAL);

struct VMInsn {
  uint8_t kind;
  uint8_t op;       // the opcode byte
  uint8_t span;     // super-instructions: instructions covered
  uint8_t pad = 0;  // VMF_* flags
  uint32_t word;
  int32_t offset;  // byte offset of the instruction
  int32_t next;    // byte offset after it (and its operand)
  // Branches: the target record's index (a byte offset from VM_DecodeInsn), -1 outside the block.
  // Element records: the offset of the last index's first record. Argument sources: the argument slot.
  // push.v and pop of a possible local: its local slot (kVMLocalSlots), or -1. conv.v.b branched on: the
  // branch's distance, and constant.i32[0] whether a true real jumps. A script call (script_execute's too) or a
  // return in a block's form: the bytes of its level's entries when all are value entries, else -1.
  int32_t target;
  uint32_t ref;  // the operand's first word
  union {
    double real;
    int64_t bits;
    // An element push's i32[0] is its designator; i32[1] the kind of the record after it when the push
    // may join that (a stack op or branch, an op on two entries, a comparison before a branch), else 0.
    int32_t i32[2];
    // VMK_CALL in a block's form: its own entry of the form's `sites`; null in a decoded record.
    VMCallSite* site;
    // An element record's access: its VMNodeCache for a self's or global array or a planned push, else null.
    VMNodeCache* cache;
    VMOwnCache* own;  // see VM_OwnCacheOf
    // A lone push.v, a pop, a two-variable sequence or its second push.v of a slotted local: what
    // VM_SlotKey reads of the local's node when it holds a real (the id above VALUE_REAL).
    uint64_t key;
  } constant;
};

// The argument slot of a built-in variable id (argument0 .. 15, kArgumentCountSlot for argument_count),
// else -1. Resolved by name, so records keep it as long as the registrations last.
inline constexpr int8_t kArgumentCountSlot = kArgumentSlots;
int8_t VM_ArgumentSlotOf(int32_t builtinId);

// Whether built-in `builtinId` is script_execute, which the run loop enters as a script call on the
// caller's stack. Resolved by name.
bool VM_RunsScriptInPlace(int32_t builtinId);

// A form numbers the local ids its records use, first met first; the level keeps each one's node in its
// slot (VMFrame::slots), reached by index instead of by hash. Ids past the slots are looked up by id.
inline constexpr int32_t kVMLocalSlots = 32;

// A REAL_EXPR record's program: leaves (each checked a real before anything is computed), ops in run
// order with a register each, and the end. Comparisons and logic ops hold their bool as 0 or 1.
inline constexpr int32_t kVMRealLeaves = 12;
inline constexpr int32_t kVMRealOps = 12;
// Most stack bytes its instructions take one by one: it runs on the fetch's room (kVMFetchRoom), untested.
inline constexpr int32_t kVMRealRoom = 192;
// Stops of a super-instruction on values its path never takes before it goes back to its kind for good.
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
  // bt/bf on a bool register (`end`: the branch) of `&&` or `||` of comparisons; made, it ends as VMR_BRANCH.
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

// The steps RunRealExpr runs, a handler each: leaves read, ops in order, owners marked, the end. An op's
// operands come from the op before (A), a register (R) or its constant (K), fixed when made so no step
// tests what is known. Statements in a row (stored, or branched on with one way going on) and a loop's
// step may make one program (see VMRealStep::at).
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
  /* ELEMENT1 and 2 with plain plans (`cache`), worked out inline; a first index local not a real stops */  \
  /* the program. _KNOWN: one an earlier step found a real (VMRS_ELEMENT_KNOWN), untested. */               \
  X(ELEMENT1_PLANNED)                                                                                       \
  X(ELEMENT2_PLANNED)                                                                                       \
  X(ELEMENT1_PLANNED_KNOWN)                                                                                 \
  X(ELEMENT2_SLOTS) /* ELEMENT2 marked VMF_SLOT_INDEXED, without a chain, and not planned */                \
  /* ELEMENT and ELEMENT_OWNED whose index local (_KNOWN), array local (_ARRAY_KNOWN) or both */            \
  /* (_BOTH_KNOWN) an earlier step found a real or an array, unwritten since: read untested. */             \
  VM_REAL_OWNED_PAIR(X, KNOWN)                                                                              \
  VM_REAL_OWNED_PAIR(X, ARRAY_KNOWN)                                                                        \
  VM_REAL_OWNED_PAIR(X, BOTH_KNOWN)                                                                         \
  /* _KNOWN and _BOTH_KNOWN whose index an earlier element step found in range too. */                      \
  VM_REAL_OWNED_PAIR(X, RANGE_KNOWN)                                                                        \
  VM_REAL_OWNED_PAIR(X, RANGE_BOTH_KNOWN)                                                                   \
  /* add, sub, mul, div of two reals, operands as named; a div by K only for a K the divide takes. */       \
  VM_REAL_OP_MODES(X, ADD)                                                                                  \
  VM_REAL_OP_MODES(X, SUB)                                                                                  \
  VM_REAL_OP_MODES(X, MUL)                                                                                  \
  VM_REAL_OP_MODES(X, DIV)                                                                                  \
  X(MOD_WHOLE) /* mod by a whole K other than zero pushed as an int */                                      \
  /* `div` (rem) by a register, or by K truncated (`id`) to neither 0 nor past 32 bits. */                  \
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
  X(PUSH)                                                                                                   \
  /* A VMR_TEST: a CMP_AND per comparison of its `and` chain, the first false going `dst` steps on to */    \
  /* TEST, its branch (`record`); CMP_OR and TEST_OR for `or`, on the first true. CMP_AND tests `op`. */    \
  VM_REAL_CMP_MODES(X, CMP_AND)                                                                             \
  VM_REAL_CMP_MODES(X, CMP_AND_SLT)                                                                         \
  VM_REAL_CMP_MODES(X, CMP_AND_SLE)                                                                         \
  VM_REAL_CMP_MODES(X, CMP_AND_SGE)                                                                         \
  VM_REAL_CMP_MODES(X, CMP_AND_SGT)                                                                         \
  X(TEST)                                                                                                   \
  VM_REAL_CMP_MODES(X, CMP_OR)                                                                              \
  X(TEST_OR)                                                                                                \
  /* A local += or -= K (`slot`, `id`, `op`, `k`) and its test `record`, compared (as `a`) with the */      \
  /* constant or local (VMRM_B_LAST) the next step holds. */                                                \
  X(STEP_IMM)                                                                                               \
  /* LOCAL, STORE, STEP_IMM in a loop's later iterations (VMRealExpr::loop), the first's checks holding; */ \
  /* LOCAL_HELD also a LOCAL an earlier step found a real (KnownLocals). */                                 \
  X(LOCAL_HELD)                                                                                             \
  X(STORE_HELD)                                                                                             \
  /* STEP_IMM_HELD: a constant bound, any comparison; then a local bound; then each order against each. */  \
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
  /* In a loop's later iterations, ACC_ADD_AR .. storing the result into the local `into` itself. */        \
  VM_REAL_OP_MODES(X, PUT_ADD)                                                                              \
  VM_REAL_OP_MODES(X, PUT_SUB)                                                                              \
  VM_REAL_OP_MODES(X, PUT_MUL)                                                                              \
  VM_REAL_OP_MODES(X, PUT_DIV)                                                                              \
  VM_REAL_HELD_OP_MODES(X, PUT_ADD)                                                                         \
  VM_REAL_HELD_OP_MODES(X, PUT_SUB)                                                                         \
  VM_REAL_HELD_OP_MODES(X, PUT_MUL)                                                                         \
  VM_REAL_HELD_OP_MODES(X, PUT_DIV)                                                                         \
  /* A branch on comparison `op`, its operands as the name says (the ops' modes). */                        \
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
  VMRM_LAST_STORE = 32,  // a store that ends the program (one that does not goes on to the next step)
  // VMRS_BRANCH_AR ..: the way that goes on (taken or fall); the other ends the program.
  VMRM_GO_ON_TAKEN = 64,
  VMRM_GO_ON_FALL = 128,
};
struct VMRealStep {
  uint8_t code;  // VMRS_*
  uint8_t dst;   // the register written; a branch: the instructions run when it ends the program
  // The registers read; STEP_IMM_HELD: `a` the comparison, `b` the result that goes on (2: neither).
  uint8_t a, b;
  uint8_t op;    // VMRS_ARITH, a branch: the opcode
  uint8_t mode;  // VMRM_* flags
  bool bReal;    // VMRS_ARITH: b is a real (VM_RealArith's bReal)
  // The records before the step's statement, where it goes on record by record when the statement would
  // not run (0: the record's own kind runs it); and the instructions run before it (fewer past a branch).
  uint8_t at, ran;
  // A branch: the comparison's result on which the program goes on to its next statement (2: none).
  uint8_t goOn;
  int16_t slot, into;          // into: VMRS_PUT_ADD_AR ..: the local's slot
  uint32_t kind = VALUE_REAL;  // read with `id` (see VMIndexTerm::kind)
  int32_t id;
  const VMInsn* record;
  union {
    double k;                  // the constant operand
    const VMNodeCache* cache;  // VMRS_ELEMENT1_PLANNED .., VMRS_STORE_ELEMENT_PLANNED: the element record's
    VMOwnCache* own;           // VMRS_OWN_CACHED: the record's (VM_OwnCacheOf)
  };
};
// Most steps of one statement.
inline constexpr int32_t kVMRealSteps = kVMRealLeaves + kVMRealOps + kVMRealLeaves + 1;
// A program's run hands back, in registers, the record to go on at and what a VMR_PUSH pushes.
struct VMRealEnd {
  const VMInsn* next;
  double pushed;
};

// How the run loop runs a program: entered, its push made after it, or (a VMRS_LOCAL or VMRS_ARGUMENT
// leaf and its VMRS_STORE alone) in the loop.
enum : uint8_t { kVMRealCall, kVMRealPush, kVMRealCopy };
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
  uint8_t loopRuns;   // how L_REAL_EXPR runs it: kVMRealCall ..
  const VMInsn* endRecord;
  // Its own record and the form's first, read here rather than passed in at each entry.
  const VMInsn* record;
  const VMInsn* base;
  // VMR_STORE_ELEMENT to the element that leaf holds (`a[i] = a[i] op x`), or -1: written where it was read.
  int8_t storeLeaf;
  // Runs stopped at the start on a text or an array (CountRealStop): at kVMStopLimit the record goes
  // back to its kind, the program then only a cost (`rec = recs[i]`).
  uint8_t stops;
  VMRealLeaf leaves[kVMRealLeaves];  // registers 0 .. leafCount - 1
  VMRealOp ops[kVMRealOps];          // op k's result: register kVMRealLeaves + k
  // VMR_TEST: the comparisons `and` (or `or`) joins, in order, the first false (true) deciding once
  // every leaf read a real (comparing reals has no effect to miss).
  struct Comparison {
    uint8_t op, a, b;  // a and b: leaves
  } comparisons[kVMRealOps];
  uint8_t comparisonCount;
  uint8_t logic;     // VM_AND or VM_OR, the op that joins them
  VMRealStep* code;  // the program as RunRealExpr runs it (new[])
  // A VMR_STEP program's steps for later iterations: `code`, or (new[]) a copy skipping the first's
  // checks when no statement stores into an element (which may turn a local into an array).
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
  bool usable = false;    // false: the block did not verify, and runs on the plain form only
  int32_t count = 0;      // records before the end record
  int32_t slotCount = 0;  // local slots used: a level of a form of none leaves the caller's slots alone
  VMInsn* insns = nullptr;
  int32_t* indexOfWord = nullptr;    // size / 4 + 1 entries: the record starting at a word, or -1
  VMCallSite* sites = nullptr;       // one per VMK_CALL record
  VMNodeCache* caches = nullptr;     // one per element record of self's or a global array, and per element push
  VMOwnCache* ownCaches = nullptr;   // one per designator and id of the records marked VMF_OWN_SOURCE
  VMRealExpr** realExprs = nullptr;  // REAL_EXPR programs by record (VM_RealExprOf), before the records
};

// A VMF_OWN_SOURCE record's VMOwnCache, shared per designator and id, or null: held in the `constant`
// `-target` bytes on (its own, or two records on when its own holds a constant); -1 for none.
[[gnu::always_inline]] inline VMOwnCache* VM_OwnCacheOf(const VMInsn* r) {
  if (r->target >= -1) return nullptr;
  VMOwnCache* cache;
  std::memcpy(&cache, reinterpret_cast<const char*>(r) - r->target, sizeof cache);
  return cache;
}

// Record i's program, in the reversed table before the records: found from the base alone.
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
