#include "runner/VM/VM_Interpreter.h"

#include <cstdarg>
#include <cstddef>
#include <vector>

#include "platform/Host.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/Script/Script_State.h"
#include "runner/VM/VM_Calls.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_FusedReal.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_RunForm.h"
#include "runner/VM/VM_State.h"
#include "runner/Variable/Variable_Main.h"

namespace {

constexpr int32_t kInitialTopGap = 16;  // a value at least: a call's moves may read one past its arguments
static_assert(kInitialTopGap >= static_cast<int32_t>(sizeof(SValue)));
constexpr int32_t kWithListCapacity = 32;

// ---- The run loop -----------------------------------------------------------------------------------
// One body for every instruction, run in one of two forms. The fast form walks a block's run form,
// super-instructions included. The plain form decodes each instruction from the bytes as it reaches
// it into a record of a plain kind and runs the same body: it serves runs with plain decoding asked
// for, blocks the verifier refused, and runs while a debugger is attached or breakpoints are armed
// (it asks the debugger about every instruction). The fast form hands the run over to the plain one
// (false, f->pc and f->sp set) when a debugger comes on or the code it reaches has no usable form.

// An int add, sub or mul of two int entries, which wraps in 32 bits as the general handler's does.
[[gnu::always_inline]] inline bool IntArithWord(const VMInsn& r) {
  return (r.word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_INT, VMT_INT) &&
         (r.op == VM_ADD || r.op == VM_MUL || r.op == VM_SUB);
}
[[gnu::always_inline]] inline int32_t IntArithOf(uint8_t op, uint32_t a, uint32_t b) {
  return static_cast<int32_t>(op == VM_ADD ? a + b : op == VM_MUL ? a * b : a - b);
}


// A block's form, without the call when the one made before still stands (calls and returns change
// blocks at every step).
[[gnu::always_inline]] inline const VMRunForm* CurrentForm(VMBuffer* block) {
  const auto* form = static_cast<const VMRunForm*>(block->runForm);
  if (form != nullptr && form->bytes == block->bytes && form->size == (block->size & ~3)) return form;
  return VM_RunFormOf(block);
}

// The form the loop runs the frame's block on; null when the block must go to the plain form.
[[gnu::always_inline]] inline const VMRunForm* RunnableForm(VMBuffer* block, const VMFrame* f) {
  const VMRunForm* form = CurrentForm(block);
  return form != nullptr && form->usable && form->size == f->codeSize && form->bytes == f->Bytes() ? form : nullptr;
}

// The form of the frame's block, now another than `*block`, for the loop to go on in; false when the
// block must go to the plain form.
[[gnu::always_inline]] inline bool EnterForm(const VMFrame* f, VMBuffer** block, const VMRunForm** form,
                                             const VMInsn** base) {
  *block = f->codeBlock;
  *form = RunnableForm(*block, f);
  if (*form == nullptr) return false;
  *base = (*form)->insns;
  return true;
}


// GCC otherwise joins the bodies' common tails into one reached by a jump: every record that ran
// through a shared tail paid the jump, and which tails were joined changed with any body added.
// Aligned to a cache line: where the records fall within the lines then no longer moves with the size of
// the code placed before the loop, which moved the short call loops' times by up to a tenth.
// No RTL GCSE (PRE, copy propagation): GCC skips it past its memory limit on a loop this large, and a loop
// made smaller came under the limit and had it back, spilling in the records: 1.5-2.5 % more instructions.
// Blocks laid out in their written order (the simple algorithm), not by guessed traces: the fast paths,
// written first, fall through, and the programs ran a thirtieth faster by time for about as many instructions.
#if defined(__GNUC__) && !defined(__clang__)
#define VM_RUN_LOOP_TAILS_APART                                                                                   \
  __attribute__((optimize("no-crossjumping", "no-tree-tail-merge", "no-gcse", "reorder-blocks-algorithm=simple"), \
                 aligned(64)))
#else
#define VM_RUN_LOOP_TAILS_APART __attribute__((aligned(64)))
#endif

// The two forms differ only in how the next record is found: the fast form steps through the block's
// records (`ip`), the plain form keeps a byte position (`pc`) and decodes the record there.
//
// The trap: every fetch compares the stack pointer with f->fetchBound, and only a fetch under it goes
// through the checks (the end of the block, the stack's growth, the debugger, the step budget) before
// its record runs. While steps are counted or a debugger looks on, the bound passes every address: each
// record then runs its first instruction alone (its body's `A_` part), counted as one step, and a
// debugger's run goes on in the plain form, which asks it about each instruction. Nothing else in the
// loop counts steps or looks for a debugger.
//
// kCounted: the fast form for a run that began with steps counted. Every fetch goes through the trap,
// and a record may run whole while the budget holds more than any record runs: each one whole charges
// the instructions past its first (VM_CHARGE), so the budget runs out at the instruction it would run
// out at one by one. Near a pump of messages, which may change the budget, records run alone; the
// loops that run on their own are left to the uncounted form.
template <bool kPlain, bool kCounted = false>
VM_RUN_LOOP_TAILS_APART bool RunLoop(VMFrame* f) {
  SVMState& vm = VM_State();
  VMBuffer* block = f->codeBlock;
  const VMRunForm* form = nullptr;
  const VMInsn* base = nullptr;
  const VMInsn* ip = nullptr;
  VMInsn decoded;  // the plain form's record
  int32_t pc = f->pc;
  // The block and its form kept in memory (their addresses handed to an empty asm): only calls, returns
  // and handlers read them, yet held in registers across the loop they took two of the six that survive
  // calls, and the compiler gave up `sp` instead, a store and a reload of it in nearly every record.
  asm("" : : "r"(&block), "r"(&form));
  if constexpr (kPlain) {
    ip = &decoded;
  } else {
    if (vm.interpreter.plainDecode || VM_DebuggerOn(vm)) return false;
    form = RunnableForm(block, f);
    if (form == nullptr) return false;
    base = form->insns;
    const int32_t first = VM_RunFormIndex(form, f->pc);
    if (first < 0) return false;
    ip = base + first;
  }
  uint8_t* sp = f->sp;
  f->fetchBound = VM_FetchBound(f);
  f->inPlaceMask = BuiltinInPlaceMask();
  uint8_t* next = nullptr;
  SVariableNode* local;  // a push's slotted local, read once for its paths
  // A script call's entry: the script, its arguments and the level's texts. Held at the loop's scope:
  // so, the call paths took fewer instructions than with them declared in the call's block.
  SCallee callee;
  int32_t callArgc;
  int64_t callBytes;
  bool inTable;
  bool counting = false;  // kCounted: the running record was entered with steps counted
  // A real expression's result that return_value takes: its kind set here once, only the number at each return.
  SValue realResult{};

#define VM_KIND_LABEL(kind, label) &&L_##label,
  static void* const kLabels[VMK_KIND_COUNT] = {VM_KIND_LIST(VM_KIND_LABEL)};
#undef VM_KIND_LABEL
  // Each record's first instruction alone: a plain kind's own body, a fused kind's part after its try.
#define VM_KIND_ALONE(kind, label) &&A_##label,
  static void* const kAlone[VMK_KIND_COUNT] = {VM_KIND_LIST(VM_KIND_ALONE)};
#undef VM_KIND_ALONE
#define VM_DISPATCH()                                                                                          \
  do {                                                                                                         \
    if (kPlain || kCounted || __builtin_expect(reinterpret_cast<uintptr_t>(sp) < f->fetchBound, 0)) goto trap; \
    goto* kLabels[ip->kind];                                                                                   \
  } while (0)
  // The kind whose paths a record runs: a real expression that does not run as one falls back to the
  // paths of the kind it had, which must not take it for another of theirs.
#define VM_RECORD_KIND() (kPlain || ip->kind != VMK_REAL_EXPR ? ip->kind : VM_RealExprOf(base, ip)->kind)
  // The record after the running one, or `count` records further for a super-instruction.
#define VM_NEXT(count)      \
  do {                      \
    if constexpr (kPlain) { \
      pc = ip->next;        \
    } else {                \
      ip += (count);        \
    }                       \
    VM_DISPATCH();          \
  } while (0)
  // VM_NEXT from a body that only its dispatch reaches (an `L_` part, never an `A_` one, which the trap
  // enters), whose record neither lowered the stack nor called out: the bound this record's fetch
  // passed holds for the next one's.
#define VM_NEXT_PASSED(count)          \
  do {                                 \
    if constexpr (kPlain) {            \
      pc = ip->next;                   \
    } else {                           \
      ip += (count);                   \
    }                                  \
    if (kPlain || kCounted) goto trap; \
    goto* kLabels[ip->kind];           \
  } while (0)
  // VM_DISPATCH from an `L_` part that neither lowered the stack below where its fetch passed the bound
  // nor called out nor pumped messages (see VM_NEXT_PASSED).
#define VM_DISPATCH_PASSED()           \
  do {                                 \
    if (kPlain || kCounted) goto trap; \
    goto* kLabels[ip->kind];           \
  } while (0)
  // The record at a branch's target.
#define VM_JUMP(target)     \
  do {                      \
    if constexpr (kPlain) { \
      pc = (target);        \
    } else {                \
      ip = base + (target); \
    }                       \
  } while (0)
  // The byte offset of the running instruction.
#define VM_AT() (kPlain ? pc : ip->offset)
  // A record that ran `count` instructions whole: the trap charged the first.
#define VM_CHARGE(count)                                               \
  do {                                                                 \
    if constexpr (kCounted) {                                          \
      if (counting) Code_State().codeStepBudget -= int64_t{count} - 1; \
    }                                                                  \
  } while (0)

  VM_DISPATCH();

trap:
  // The end of the block comes before the checks.
  if (kPlain ? pc >= f->codeSize : ip->kind == VMK_END) goto L_END;
  if (sp < f->stackBase + kStackMargin) {
    // Grown through a copy: with its own address taken, `sp` lived in memory all through the loop.
    uint8_t* grown = sp;
    const bool room = VM_GrowStack(f, &grown, 0);
    sp = grown;
    if (!room) {
      f->pc = VM_AT();
      f->instructionStart = VM_AT();
      VM_StackOverflow(f);
      goto done;
    }
    f->fetchBound = VM_FetchBound(f);
  }
  if (!kPlain && VM_DebuggerOn(vm)) goto handover;
  if (Code_State().codeStepBudget >= 0) {
    if (Code_State().codeStepBudget == 0) {
      f->pc = VM_AT();
      f->instructionStart = VM_AT();
      VM_ExecError(f, "Step budget exhausted");
      goto done;
    }
    --Code_State().codeStepBudget;
  }
  if constexpr (kCounted) {
    // Whole while no record could run past the budget, nor reach a pump (a record makes at most two
    // jumps); with the budget lifted, whole without a charge. Either only past the bound the uncounted
    // fetch keeps, which the records take for their room.
    counting = Code_State().codeStepBudget >= 0;
    if ((!counting || (Code_State().codeStepBudget >= kVMMostRecordSteps &&
                       (vm.interpreter.jumpCount & (kPumpInterval - 1)) < kPumpInterval - 4)) &&
        sp >= f->stackBase + kStackMargin + kVMFetchRoom) {
      goto* kLabels[ip->kind];
    }
  }
  if constexpr (kPlain) {
    uint32_t word = VM_Load<uint32_t>(f->Bytes() + pc);
    if (vm.debugger.attached) VM_DebuggerOnInstruction(f, pc, &word);
    if ((word & (uint32_t{VM_OP_OPERAND} << 24)) != 0 &&
        pc + 4 + CodeBytecode_OperandSize(CodeBytecode_WordType1(word)) > f->codeSize) {
      f->pc = pc + 4 + CodeBytecode_OperandSize(CodeBytecode_WordType1(word));
      f->instructionStart = pc;
      VM_ExecError(f, "Execution Error - instruction operand outside the code");
      goto done;
    }
    VM_DecodeInsn(f->Bytes(), f->codeSize, pc, word, &decoded);
  }
  goto* kAlone[ip->kind];

  // A sequence super-instruction; its first instruction alone is a push.v.
#define VM_RUN_SEQUENCE(KIND)                                                \
  if (!kPlain) {                                                             \
    const VMInsn* after = nullptr;                                           \
    if (uint8_t* fused = RunSequence<VMK_##KIND>(ip, sp, f, base, &after)) { \
      VM_CHARGE(IsBranchSequence(VMK_##KIND) ? 4 : after - ip);              \
      sp = fused;                                                            \
      ip = after;                                                            \
      VM_DISPATCH();                                                         \
    }                                                                        \
  }
  // The store and test sequences through their slots (VMF_SLOTTED) first.
#define VM_RUN_SLOTTED_STORE(TWO)                                                              \
  if (!kPlain && (ip->pad & VMF_SLOTTED) != 0 && RunSlottedStore<TWO>(ip, sp, f) != nullptr) { \
    VM_CHARGE(4);                                                                              \
    VM_NEXT_PASSED(4);                                                                         \
  }
#define VM_RUN_SLOTTED_OP(TWO)                          \
  if (!kPlain && (ip->pad & VMF_SLOTTED) != 0) {        \
    if (uint8_t* done = RunSlottedOp<TWO>(ip, sp, f)) { \
      VM_CHARGE(3);                                     \
      sp = done;                                        \
      VM_NEXT(3);                                       \
    }                                                   \
  }
#define VM_RUN_SLOTTED_TEST(TWO)                                                \
  if (!kPlain && (ip->pad & VMF_SLOTTED) != 0) {                                \
    bool pumped;                                                                \
    if (const VMInsn* tested = RunSlottedTest(ip, sp, f, base, &pumped, TWO)) { \
      VM_CHARGE(4);                                                             \
      ip = tested;                                                              \
      if (pumped) VM_DISPATCH();                                                \
      VM_DISPATCH_PASSED();                                                     \
    }                                                                           \
  }

L_LOCAL_IMM_OP:
  VM_RUN_SLOTTED_OP(false)
  VM_RUN_SEQUENCE(LOCAL_IMM_OP)
A_LOCAL_IMM_OP:
  goto A_PUSH_VAR;
L_LOCAL_IMM_BRANCH:
  VM_RUN_SLOTTED_TEST(false)
  VM_RUN_SEQUENCE(LOCAL_IMM_BRANCH)
A_LOCAL_IMM_BRANCH:
  goto A_PUSH_VAR;
  // Only an element record's index: alone, it runs as its instructions.
L_LOCAL_IMM_CONV:
A_LOCAL_IMM_CONV:
  goto A_PUSH_VAR;
L_LOCAL_IMM_STORE:
  VM_RUN_SLOTTED_STORE(false)
  // Self's, other's or a global variable through its cache, without the sequence's tests of the other
  // sources.
  if (!kPlain && (ip->pad & VMF_OWN_SOURCE) != 0 && RunOwnImmStore(ip, sp, f)) {
    VM_CHARGE(4);
    VM_NEXT_PASSED(4);
  }
  VM_RUN_SEQUENCE(LOCAL_IMM_STORE)
A_LOCAL_IMM_STORE:
  goto A_PUSH_VAR;
L_ARG_IMM_OP:
  VM_RUN_SEQUENCE(ARG_IMM_OP)
A_ARG_IMM_OP:
  goto A_PUSH_VAR;
  // An argument compared with K or with another argument: the form gives each comparison a kind of its own.
L_ARG_IMM_BRANCH:
A_ARG_IMM_BRANCH:
  goto A_PUSH_VAR;
L_VAR_VAR_OP:
  VM_RUN_SLOTTED_OP(true)
  // Two arguments (`argument0 - argument1`): through their slots alone.
  if (!kPlain && (ip->pad & ip[1].pad & VMF_ARGUMENT_SOURCE) != 0) {
    if (uint8_t* done = RunArgumentOp(ip, sp, f)) {
      VM_CHARGE(3);
      sp = done;
      VM_NEXT(3);
    }
  }
  VM_RUN_SEQUENCE(VAR_VAR_OP)
A_VAR_VAR_OP:
  goto A_PUSH_VAR;
L_VAR_VAR_BRANCH:
  VM_RUN_SLOTTED_TEST(true)
  VM_RUN_SEQUENCE(VAR_VAR_BRANCH)
A_VAR_VAR_BRANCH:
  goto A_PUSH_VAR;
L_VAR_VAR_STORE:
  VM_RUN_SLOTTED_STORE(true)
  VM_RUN_SEQUENCE(VAR_VAR_STORE)
A_VAR_VAR_STORE:
  goto A_PUSH_VAR;
L_ARG_ARG_BRANCH:
A_ARG_ARG_BRANCH:
  goto A_PUSH_VAR;
#define VM_ARGUMENT_TEST_AS(NAME, TWO, OP)                                  \
  L_##NAME : if (!kPlain) {                                                 \
    if (const VMInsn* tested = RunArgumentTest<TWO, OP>(ip, sp, f, base)) { \
      VM_CHARGE(4);                                                         \
      ip = tested;                                                          \
      VM_DISPATCH();                                                        \
    }                                                                       \
  }                                                                         \
  A_##NAME : goto A_PUSH_VAR;
  // The op from the kind's place in its list (see VM_COMPARE_KINDS).
#define VM_ARG_IMM_TEST(NAME, LABEL) VM_ARGUMENT_TEST_AS(NAME, false, VM_SLT + (VMK_##NAME - VMK_ARG_IMM_SLT))
#define VM_ARG_ARG_TEST(NAME, LABEL) VM_ARGUMENT_TEST_AS(NAME, true, VM_SLT + (VMK_##NAME - VMK_ARG_ARG_SLT))
  VM_COMPARE_KINDS(VM_ARG_IMM_TEST, ARG_IMM)
  VM_COMPARE_KINDS(VM_ARG_ARG_TEST, ARG_ARG)
#undef VM_ARG_ARG_TEST
#undef VM_ARG_IMM_TEST
#undef VM_ARGUMENT_TEST_AS
  // A slotted local's test the same way; one the values do not allow goes on as its general kind.
#define VM_LOCAL_TEST_AS(NAME, LABEL)                                                                                \
  L_##NAME : if (!kPlain) {                                                                                          \
    if (const SVariableNode* x = SlottedReal(ip, f, 2)) {                                                            \
      const bool result = CompareDiffAs<VM_SLT + (VMK_##NAME - VMK_LOCAL_IMM_SLT)>(x->value.val - ip->constant.real, \
                                                                                   Code_State().mathEpsilon) != 0;   \
      VM_CHARGE(4);                                                                                                  \
      const bool pumped = CountedJump(ip + 3, f);                                                                    \
      ip = base + ip[3].constant.i32[result ? 0 : 1];                                                                \
      if (pumped) VM_DISPATCH();                                                                                     \
      VM_DISPATCH_PASSED();                                                                                          \
    }                                                                                                                \
  }                                                                                                                  \
  goto L_LOCAL_IMM_BRANCH;                                                                                           \
  /* Cold: more targets of the dispatch made GCC take other records' blocks for cold and size them. */               \
  A_##NAME : __attribute__((cold));                                                                                  \
  goto A_PUSH_VAR;
  VM_COMPARE_KINDS(VM_LOCAL_TEST_AS, LOCAL_IMM)
#undef VM_LOCAL_TEST_AS
#define VM_ARGUMENT_OP_AS(NAME, OP)                        \
  L_##NAME : if (!kPlain) {                                \
    if (uint8_t* done = RunArgumentImmOp<OP>(ip, sp, f)) { \
      VM_CHARGE(3);                                        \
      sp = done;                                           \
      VM_NEXT(3);                                          \
    }                                                      \
  }                                                        \
  A_##NAME : goto A_PUSH_VAR;
  VM_ARGUMENT_OP_AS(ARG_IMM_ADD, VM_ADD)
  VM_ARGUMENT_OP_AS(ARG_IMM_SUB, VM_SUB)
#undef VM_ARGUMENT_OP_AS
#undef VM_RUN_SLOTTED_STORE
#undef VM_RUN_SLOTTED_OP
#undef VM_RUN_SLOTTED_TEST
#undef VM_RUN_SEQUENCE

  // A loop's step, one body for each kind (TWO: VMK_VAR_STEP): a record that falls back from a real
  // expression comes here by its kind too, so the kind is known without a test.
#define VM_RUN_STEP(TWO)                                                                                              \
  if (!kPlain) {                                                                                                      \
    /* The joined steps pump no messages (they leave the jumps that would to the records one by one). */              \
    if ((ip->pad & VMF_SELF_TEST) != 0) {                                                                             \
      if (const VMInsn* tested = RunSelfTestStepAs<TWO>(ip, sp, f, base)) {                                           \
        VM_CHARGE(9);                                                                                                 \
        ip = tested;                                                                                                  \
        VM_DISPATCH_PASSED();                                                                                         \
      }                                                                                                               \
    }                                                                                                                 \
    const VMInsn* test = base + ip[4].target;                                                                         \
    if ((test->pad & VMF_SLOTTED) != 0) {                                                                             \
      if (const VMInsn* tested = test->kind == VMK_VAR_VAR_BRANCH ? RunStepTest<TWO, true>(ip, sp, f, base, test)     \
                                                                  : RunStepTest<TWO, false>(ip, sp, f, base, test)) { \
        VM_CHARGE(9);                                                                                                 \
        ip = tested;                                                                                                  \
        VM_DISPATCH_PASSED();                                                                                         \
      }                                                                                                               \
    }                                                                                                                 \
    if (RunSlottedStore<TWO>(ip, sp, f) != nullptr) {                                                                 \
      /* The store, then the jump; the test too when it can run through its slots. */                                 \
      bool pumped = CountedJump(ip + 4, f);                                                                           \
      int32_t steps = 5;                                                                                              \
      ip = test;                                                                                                      \
      if (!pumped && (test->pad & VMF_SLOTTED) != 0) {                                                                \
        if (const VMInsn* tested = RunSlottedTest(test, sp, f, base, &pumped, test->kind == VMK_VAR_VAR_BRANCH)) {    \
          steps = 9;                                                                                                  \
          ip = tested;                                                                                                \
        }                                                                                                             \
      }                                                                                                               \
      VM_CHARGE(steps);                                                                                               \
      if (pumped) VM_DISPATCH();                                                                                      \
      VM_DISPATCH_PASSED();                                                                                           \
    }                                                                                                                 \
  }
L_IMM_STEP:
  VM_RUN_STEP(false)
A_IMM_STEP:
  goto A_PUSH_VAR;
L_VAR_STEP:
  VM_RUN_STEP(true)
A_VAR_STEP:
  goto A_PUSH_VAR;
#undef VM_RUN_STEP

// The element records, one body each: the kind is known without a test.
// A comparison of the element joined to the branch after it, as the comparison's and the branch's
// records would take it: STEPS the instructions run, BRANCH the branch's record.
#define VM_ELEMENT_BRANCH(OP, DIFF, STEPS, BRANCH)                             \
  do {                                                                         \
    const int32_t result = VM_CompareDiff(OP, DIFF, Code_State().mathEpsilon); \
    VM_CHARGE(STEPS);                                                          \
    const bool pumped = CountedJump(BRANCH, f);                                \
    ip = BranchTo(BRANCH, result, base);                                       \
    if (pumped) VM_DISPATCH();                                                 \
    VM_DISPATCH_PASSED();                                                      \
  } while (0)
// An element push, then the op on the element right after it (`a[i] == 0`, `a[i, j] + x`) as its
// record would run it next, a real element taken straight into the op.
#define VM_RUN_ELEMENT_PUSH(KIND)                                                                                      \
  if (!kPlain && FetchedRoom<2 * sizeof(SValue)>(sp, f)) {                                                             \
    if (const SValue* from = PushedElement<VMK_##KIND>(ip, f)) {                                                       \
      /* A real joins the record after it of the kind its form marked. */                                              \
      if (CodeValue_Kind(from) == VALUE_REAL) {                                                                        \
        const int32_t joined = ip->constant.i32[1];                                                                    \
        /* The record after it found in each join: found before, it cost every push joined to nothing. */              \
        if (joined == VMK_STACK_IMM_OP || joined == VMK_STACK_VAR_OP) {                                                \
          const VMInsn* after = ip + ip->span;                                                                         \
          if (const VMInsn* logic = after + 2; logic->kind == VMK_LOGIC) {                                             \
            /* `x && a[i] == 0`: the comparison goes into the bool below without its entry; with x false (true */      \
            /* for `||`) and a constant K, a real's comparison cannot change it, and is not made. */                   \
            const bool below = VM_Load<int32_t>(sp) != 0;                                                              \
            const int32_t compared = joined == VMK_STACK_IMM_OP                                                        \
                                         ? (logic->op != VM_XOR && below == (logic->op == VM_OR) &&                    \
                                                    after[1].op >= VM_SLT && after[1].op <= VM_SGT                     \
                                                ? below                                                                \
                                                : StackCompareOnto<VMK_STACK_IMM_OP>(after, f, from->val))             \
                                         : StackCompareOnto<VMK_STACK_VAR_OP>(after, f, from->val);                    \
            if (compared >= 0) {                                                                                       \
              const bool truth =                                                                                       \
                  logic->op == VM_AND ? below && compared != 0 : VM_LogicOp(logic->op, below, compared != 0) != 0;     \
              if (logic[1].kind == VMK_BT || logic[1].kind == VMK_BF) {                                                \
                /* And the branch on it, as the logic's own record takes it. */                                        \
                VM_CHARGE(ip->span + 4);                                                                               \
                --f->typeCount;                                                                                        \
                ip = logic + 1;                                                                                        \
                CountedJump(ip, f);                                                                                    \
                sp += 4;                                                                                               \
                if (truth == (ip->kind == VMK_BT))                                                                     \
                  VM_JUMP(ip->target);                                                                                 \
                else                                                                                                   \
                  ++ip;                                                                                                \
                VM_DISPATCH();                                                                                         \
              }                                                                                                        \
              VM_Store<int32_t>(sp, truth ? 1 : 0);                                                                    \
              f->types[f->typeCount - 1] = VMT_INT;                                                                    \
              VM_CHARGE(ip->span + 3);                                                                                 \
              VM_NEXT(ip->span + 3);                                                                                   \
            }                                                                                                          \
          }                                                                                                            \
          if (uint8_t* opDone = joined == VMK_STACK_IMM_OP ? StackOpOnto<VMK_STACK_IMM_OP>(after, sp, f, from->val)    \
                                                           : StackOpOnto<VMK_STACK_VAR_OP>(after, sp, f, from->val)) { \
            VM_CHARGE(ip->span + 2);                                                                                   \
            sp = opDone;                                                                                               \
            VM_NEXT(ip->span + 2);                                                                                     \
          }                                                                                                            \
        } else if (joined != 0) {                                                                                      \
          const VMInsn* after = ip + ip->span;                                                                         \
          if (joined == VMK_STACK_IMM_BRANCH && StackRoom(sp, f, 3 * sizeof(SValue))) {                                \
            /* `if (a[i] == k)`: compared and branched on as the branch's record would, never pushed. */               \
            VM_ELEMENT_BRANCH(after[1].op, from->val - PushedConstant(after), ip->span + 3, after + 2);                \
          } else if (!kCounted && joined == VMK_CONV) {                                                                \
            /* `if (a[i])`: the real's truth branched on as the conversion's record would, never pushed. */            \
            bool pumped;                                                                                               \
            ip = TruthBranchTo(after, from->val, base, f, &pumped);                                                    \
            if (pumped) VM_DISPATCH();                                                                                 \
            VM_DISPATCH_PASSED();                                                                                      \
          } else if ((joined == VMK_COMPARE || joined == VMK_ARITH) &&                                                 \
                     (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL) {                                   \
            /* `if (a[i] != b[j])`, `x - a[i]`: the op on the real under it as its record would take both, the */      \
            /* element never pushed; a comparison, marked only before a branch, goes to it without its bool. */        \
            if (joined == VMK_COMPARE) {                                                                               \
              const double diff = VM_Load<double>(sp) - from->val;                                                     \
              --f->typeCount;                                                                                          \
              sp += sizeof(SValue);                                                                                    \
              VM_ELEMENT_BRANCH(after->op, diff, ip->span + 2, after + 1);                                             \
            }                                                                                                          \
            if (double v; VM_RealArith(after->op, VM_Load<double>(sp), from->val, true, &v)) {                         \
              VM_Store(sp, RealValue(v));                                                                              \
              VM_CHARGE(ip->span + 1);                                                                                 \
              VM_NEXT(ip->span + 1);                                                                                   \
            }                                                                                                          \
          }                                                                                                            \
        }                                                                                                              \
      }                                                                                                                \
      if (uint8_t* done = PushElementEntry(from, sp, f)) {                                                             \
        VM_CHARGE(ip->span);                                                                                           \
        sp = done;                                                                                                     \
        VM_NEXT(ip->span);                                                                                             \
      }                                                                                                                \
    }                                                                                                                  \
  }
// An element record's own fast path: the pops', and the push of a move whose pop cannot join it.
#define VM_RUN_ELEMENT(KIND)                                 \
  if (!kPlain) {                                             \
    if (uint8_t* done = RunElement<VMK_##KIND>(ip, sp, f)) { \
      VM_CHARGE(ip->span);                                   \
      sp = done;                                             \
      VM_NEXT(ip->span);                                     \
    }                                                        \
  }
L_ELEMENT_PUSH:
  VM_RUN_ELEMENT_PUSH(ELEMENT_PUSH)
A_ELEMENT_PUSH:
  goto L_PUSH_IMM;
L_ELEMENT2_PUSH:
  VM_RUN_ELEMENT_PUSH(ELEMENT2_PUSH)
A_ELEMENT2_PUSH:
  goto L_PUSH_IMM;

// `a[1] != b[1]` branched on, `b[1] - a[1]`: both reals taken into the op, neither pushed; else the first
// instruction alone, as the records one by one.
L_ELEMENT_PAIR:
  if (double x, y; !kPlain && PairedReals(ip, f, &x, &y)) {
    const VMInsn* op = ip + ip->span + ip[ip->span].span;
    if (ip->kind == VMK_ELEMENT_PAIR_BRANCH) VM_ELEMENT_BRANCH(op->op, x - y, op - ip + 2, op + 1);
    if (double v; VM_RealArith(op->op, x, y, true, &v)) {
      sp = PushVariableEntry(sp, RealValue(v), f);
      VM_CHARGE(op - ip + 1);
      VM_NEXT(op - ip + 1);
    }
  }
A_ELEMENT_PAIR:
  goto L_PUSH_IMM;
L_ELEMENT_POP:
  VM_RUN_ELEMENT(ELEMENT_POP)
A_ELEMENT_POP:
  goto L_PUSH_IMM;
L_ELEMENT2_POP:
  VM_RUN_ELEMENT(ELEMENT2_POP)
A_ELEMENT2_POP:
  goto L_PUSH_IMM;

L_ELEMENT_SWAP:
  if (!kPlain && RunElementSwap(ip, sp, f)) {
    VM_CHARGE(ip->span);
    VM_NEXT(ip->span);
  }
A_ELEMENT_SWAP:
  goto L_PUSH_IMM;
L_ELEMENT2_SWAP:
  if (!kPlain && RunElementSwap2(ip, sp, f)) {
    VM_CHARGE(ip->span);
    VM_NEXT(ip->span);
  }
A_ELEMENT2_SWAP:
  goto L_PUSH_IMM;

L_LOCAL_ELEMENT_POP:
  if (!kPlain && RunLocalElementPop(ip, sp, f)) {
    // The push's span, then the element pop's.
    VM_CHARGE(1 + ip[1].span);
    VM_NEXT(1 + ip[1].span);
  }
A_LOCAL_ELEMENT_POP:
  goto A_PUSH_VAR;

#define VM_RUN_ELEMENT_MOVE(PUSH)                                        \
  if (!kPlain && RunElementMove<VMK_##PUSH>(ip, sp, f)) {                \
    /* The push's span, then the element pop's; the stack as it was. */  \
    VM_CHARGE(ip->span + ip[ip->span].span);                             \
    ip += ip->span;                                                      \
    VM_NEXT_PASSED(ip->span);                                            \
  }                                                                      \
  /* The push alone on its own fast path, the pop left to its record. */ \
  VM_RUN_ELEMENT(PUSH)
L_ELEMENT_MOVE:
  VM_RUN_ELEMENT_MOVE(ELEMENT_PUSH)
A_ELEMENT_MOVE:
  goto L_PUSH_IMM;
L_ELEMENT2_MOVE:
  VM_RUN_ELEMENT_MOVE(ELEMENT2_PUSH)
A_ELEMENT2_MOVE:
  goto L_PUSH_IMM;
#undef VM_RUN_ELEMENT_MOVE
L_CACHED_MOVE:
  if (!kPlain && RunCachedMove(ip, f)) {
    // The push's span, then the local's pop: one instruction, its span not read again.
    VM_CHARGE(ip->span + 1);
    ip += ip->span;
    VM_NEXT_PASSED(1);
  }
  goto L_ELEMENT_MOVE;
A_CACHED_MOVE:
  goto L_PUSH_IMM;
L_CACHED_PUSH:
  if (uint8_t* done = kPlain ? nullptr : RunCachedPush(ip, sp, f)) {
    VM_CHARGE(ip->span);
    sp = done;
    VM_NEXT(ip->span);
  }
  // A value of another kind, or an index or an array neither gives: the element push from now on, entered as the
  // dispatch enters it (a jump of its own moved that body's registers).
  const_cast<VMInsn*>(ip)->kind = VMK_ELEMENT_PUSH;
  goto* kLabels[VMK_ELEMENT_PUSH];
A_CACHED_PUSH:
  goto L_PUSH_IMM;
#undef VM_RUN_ELEMENT

L_INDEX_ELEMENT:
  if (!kPlain) {
    if (VM_RECORD_KIND() == VMK_INDEX_PUSH) {
      if (uint8_t* done = RunIndexElement<false, false>(ip, sp, f)) {
        sp = done;
        // The op on the element right after it (`a[i + 1] == 0`), as its record would run it next.
        if (const VMInsn* op = ip + 3; op->kind == VMK_STACK_IMM_OP || op->kind == VMK_STACK_VAR_OP) {
          if (uint8_t* opDone = op->kind == VMK_STACK_IMM_OP ? RunStackOp<VMK_STACK_IMM_OP>(op, sp, f)
                                                             : RunStackOp<VMK_STACK_VAR_OP>(op, sp, f)) {
            VM_CHARGE(5);
            sp = opDone;
            VM_NEXT(5);
          }
        }
        VM_CHARGE(3);
        VM_NEXT(3);
      }
    } else if (uint8_t* done = RunIndexElement<false, true>(ip, sp, f)) {
      VM_CHARGE(3);
      sp = done;
      VM_NEXT(3);
    }
  }
  goto conv_index;
A_INDEX_ELEMENT:
  // Alone: the conversion by itself, not joined to the check after it.
  goto A_CONV;

L_INDEX2_ELEMENT:
  if (!kPlain) {
    if (uint8_t* done = VM_RECORD_KIND() == VMK_INDEX2_PUSH ? RunIndexElement<true, false>(ip, sp, f)
                                                            : RunIndexElement<true, true>(ip, sp, f)) {
      VM_CHARGE(4);
      sp = done;
      VM_NEXT(4);
    }
  }
  goto conv_index;
A_INDEX2_ELEMENT:
  // Alone: the conversion by itself, not joined to the check after it.
  goto A_CONV;

L_SLOTTED_ELEMENT_PUSH:
  // Joined to a branch or an op after it when both run so; else as VMK_ELEMENT_PUSH.
  if (!kPlain) {
    const int32_t joined = ip->constant.i32[1];
    if (joined == 0) {
      // Pushed alone: nothing after it to join.
      SValue* array;
      if (const SValue* from = FetchedRoom<2 * sizeof(SValue)>(sp, f) ? SlottedElement(ip, f, &array) : nullptr) {
        if (array->arr->owner == nullptr) array->arr->owner = array;
        if (uint8_t* done = PushElementEntry(from, sp, f)) {
          VM_CHARGE(5);
          sp = done;
          VM_NEXT(5);
        }
      }
    } else if (joined == VMK_STACK_IMM_BRANCH) {
      if (const VMInsn* after = RunSlottedElementBranch(ip, sp, f, base)) {
        VM_CHARGE(8);
        // To the loop's step: the loop runs on here while its iterations take the fast paths.
        ip = !kCounted && (after->pad & VMF_SELF_TEST) != 0 ? RunElementTestLoop(ip, after, sp, f, base) : after;
        VM_DISPATCH();
      }
    } else if (joined == VMK_STACK_VAR_OP || joined == VMK_STACK_IMM_OP) {
      // `a[i] + x`, `a[i] mod 7`: the element never pushed, the op's result in its place.
      SValue* array;
      const SValue* from = StackRoom(sp, f, 2 * sizeof(SValue)) ? SlottedElement(ip, f, &array) : nullptr;
      if (from != nullptr && CodeValue_Kind(from) == VALUE_REAL) {
        if (uint8_t* done = joined == VMK_STACK_IMM_OP ? StackOpOnto<VMK_STACK_IMM_OP>(ip + 5, sp, f, from->val)
                                                       : StackOpOnto<VMK_STACK_VAR_OP>(ip + 5, sp, f, from->val)) {
          if (array->arr->owner == nullptr) array->arr->owner = array;
          VM_CHARGE(7);
          sp = done;
          VM_NEXT(7);
        }
      }
    }
  }
  // The element push's paths find the element through the slots too.
  VM_RUN_ELEMENT_PUSH(SLOTTED_ELEMENT_PUSH)
#undef VM_RUN_ELEMENT_PUSH
#undef VM_ELEMENT_BRANCH
A_SLOTTED_ELEMENT_PUSH:
  goto L_PUSH_IMM;

L_CONSTANT_ELEMENT:
  if (!kPlain &&
      (IsTwoIndexElement(ip[1].kind) ? RunConstantElement<true>(ip, sp, f) : RunConstantElement<false>(ip, sp, f))) {
    // A loop's step right after it (`for (...) a[j] = 0;`) runs here; left to the dispatch when it
    // would not run.
    // An element push's VMF_CONSTANT_INDEX is the same bit.
    if (const VMInsn* step = ip + ip->span;
        (step->pad & VMF_SELF_TEST) != 0 && (step->kind == VMK_IMM_STEP || step->kind == VMK_VAR_STEP)) {
      if (const VMInsn* tested = RunSelfTestStepOf(step, sp, f, base)) {
        VM_CHARGE(ip->span + 9);
        // Back to the store: the loop runs on here while its iterations take the fast paths.
        ip = !kCounted && tested == ip ? RunConstantStoreLoop(ip, sp, f, base) : tested;
        VM_DISPATCH();
      }
    }
    VM_CHARGE(ip->span);
    VM_NEXT(ip->span);
  }
A_CONSTANT_ELEMENT:
  if (CodeBytecode_WordType1(ip->word) == VMT_DOUBLE) goto L_PUSH_8;
  if (CodeBytecode_WordType1(ip->word) == VMT_IMMEDIATE) goto L_PUSH_IMM;
  goto L_PUSH_4;

L_REAL_EXPR:
  if (!kPlain) {
    const VMRealExpr* expr = VM_RealExprOf(base, ip);
    // The instructions run (fewer than the record's steps when it stopped at a statement after the
    // first), only when counted.
    int32_t ran = 0;
    // The push's return apart, so the other programs' return is not tested for it.
    if (expr->loopRuns != kVMRealCall) {
      if (expr->end == VMR_PUSH) {
        const VMRealEnd end = RunRealExpr<!kCounted>(expr, f, kCounted ? &ran : nullptr);
        if (const VMInsn* after = end.next) {
          if (after == ip + expr->after) {
            // `return expr;`: with nothing else on the level the value goes back without its push.
            if (after->kind == VMK_RET && f->typeCount == f->levelTypes && f->levelTypes > 0) {
              VM_CHARGE(ran + 1);
              realResult.val = end.pushed;
              sp = reinterpret_cast<uint8_t*>(&realResult);
              goto return_value;
            }
            sp = PushVariableEntry(sp, RealValue(end.pushed), f);
          }
          VM_CHARGE(ran);
          ip = after;
          VM_DISPATCH();
        }
        goto* kLabels[expr->kind];
      } else {
        // A leaf copied into a local holding a real (`x = argument0`): here, without the program's entry
        // and exit; anything else on to the program, nothing changed.
        const VMRealStep* s = expr->code;
        const SValue* from = nullptr;
        if (s->code == VMRS_LOCAL) {
          const SVariableNode* node = f->slots[s->slot];
          if (node != nullptr && node->id == s->id) from = &node->value;
        } else if (const int32_t slot = static_cast<int8_t>(s->slot), filled = Code_State().arguments.filled;
                   static_cast<uint8_t>(slot) < kArgumentSlots && slot < filled) {
          from = &Code_State().arguments.at[slot];
        }
        if (from != nullptr && CodeValue_Kind(from) == VALUE_REAL) {
          SVariableNode* into = f->slots[s[1].slot];
          bool stored = true;
          if (into != nullptr && into->id == s[1].id && CodeValue_Kind(&into->value) == VALUE_REAL) {
            into->value.val = from->val;
            Code_StoreNodeKey(into, VM_RealKey(s[1]));
          } else {
            // Mostly the local's first store in its level.
            stored = StoreRealLocalApart(f, s + 1, from->val);
          }
          if (stored) {
            VM_CHARGE(expr->steps);
            ip += expr->after;
            VM_DISPATCH_PASSED();
          }
        }
      }
    }
    if (const VMInsn* after = RunRealExpr<!kCounted>(expr, f, kCounted ? &ran : nullptr).next) {
      VM_CHARGE(ran);
      ip = after;
      VM_DISPATCH();
    }
    // Not all reals: the record's own kind runs it (for good once it keeps stopping, see CountRealStop).
    goto* kLabels[expr->kind];
  }
A_REAL_EXPR:
  goto* kAlone[VM_RealExprOf(base, ip)->kind];

L_PUSH_IMM:
A_PUSH_IMM:
  sp -= 4;
  VM_Store<int32_t>(sp, ip->constant.i32[0]);
  VM_PushType(f, VMT_INT);
  VM_NEXT(1);

L_PUSH_8:
A_PUSH_8:
  sp -= 8;
  std::memcpy(sp, &ip->constant, 8);
  VM_PushType(f, static_cast<uint8_t>(CodeBytecode_WordType1(ip->word)));
  VM_NEXT(1);

L_PUSH_4:
A_PUSH_4:
  sp -= 4;
  std::memcpy(sp, &ip->constant, 4);
  VM_PushType(f, static_cast<uint8_t>(CodeBytecode_WordType1(ip->word)));
  VM_NEXT(1);

L_PUSH_TEXT:
A_PUSH_TEXT:
  // What the handler pushes for a text of the table; it reports an index outside it.
  if (char* pushed; VM_TablePushed(ip->constant.i32[0], &pushed)) {
    sp -= sizeof(char*);
    VM_Store<char*>(sp, pushed);
    VM_PushType(f, VMT_STRING);
    VM_NEXT(1);
  }
  goto L_GENERIC;

L_PUSH_VAR:
  // Only a push.v record's own kind comes here: a local's the form did not make PUSH_LOCAL (one given back
  // its kind by a real expression or a local element pop) goes on as one. The other kinds' go to A_PUSH_VAR.
  if ((ip->pad & VMF_LOCAL_SOURCE) == 0) goto A_PUSH_VAR;
L_PUSH_LOCAL:
  // Its local's key in the record: a real, nearly every value a local holds, in one test with the local's id, and
  // a text, as a share, in one more (never a record `X += "k"` begins: the form keeps that PUSH_VAR); any other
  // value on to its id's test below, the slot read once.
  local = f->slots[ip->target];
  if (local != nullptr) {
    static_assert(VALUE_STRING == VALUE_REAL + 1);
    const uint64_t key = VM_SlotKey(local);
    if (key == ip->constant.key) {
      sp = PushVariableEntry(sp, VM_ValueOf(local->value.v64, VALUE_REAL), f);  // the kind a constant
      VM_NEXT(1);
    }
    if (key == ip->constant.key + 1) {
      sp = PushVariableEntry(sp, VM_ValueOf(Code_TextShare(local->value.str), VALUE_STRING), f);
      VM_NEXT(1);
    }
  }
  goto push_local;
A_PUSH_LOCAL:
A_PUSH_VAR : {
  // A local with a slot holding a plain number or a text: as the handler pushes it, through the slot.
  if ((ip->pad & VMF_LOCAL_SOURCE) != 0) {
    local = f->slots[ip->target];
  push_local:
    if (SVariableNode* node = local; node != nullptr && node->id == static_cast<int32_t>(ip->ref & VM_VARREF_ID_MASK)) {
      // The kind word tested whole: a plain number's has nothing in its top byte, and one that had would
      // go on to the paths below.
      const uint32_t kind = node->value.kind;
      // A text, as a share, before the other numbers' table. Not where `X += "k"` begins without its
      // store record: the handler appends that in place.
      if (!kPlain && (kind & VALUE_KIND_MASK) == VALUE_STRING &&
          !(ip[1].kind == VMK_PUSH_TEXT && ip[2].kind == VMK_ARITH && ip[3].op == VM_POP && ip[3].ref == ip->ref)) {
        SValue value = PlainCopy(node->value);
        Code_TextShare(value.str);
        sp = PushVariableEntry(sp, value, f);
        VM_NEXT(1);
      }
      if (SValue value = PlainCopy(node->value);
          IsPlainKind(kind) ||
          ((kind & VALUE_KIND_MASK) == VALUE_ARRAY && SharedEntry(&node->value, &node->value, &value))) {
        sp = PushVariableEntry(sp, value, f);
        VM_NEXT(1);
      }
    }
  }
  next = nullptr;
  if ((ip->pad & VMF_ARGUMENT_SOURCE) != 0) {
    next = PushArgumentSlot(static_cast<int8_t>(ip->target), sp, f);
  } else if ((ip->pad & VMF_OWN_SOURCE) != 0) {
    // One of self's, other's or a global variable holding a plain number: through its list alone. An array
    // too, as a share; not a text, which `X += "k"` appends to in place.
    if (SVariableNode* node = OwnNode(ip, f); node != nullptr) {
      SValue value = PlainCopy(node->value);
      if (IsPlainKind(CodeValue_Kind(&node->value)) ||
          (CodeValue_Kind(&node->value) == VALUE_ARRAY && SharedEntry(&node->value, &node->value, &value))) {
        sp = PushVariableEntry(sp, value, f);
        VM_NEXT(1);
      }
    }
  }
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);
}

L_PUSH_ARG_POP:
  // `a = argument0`, mostly a script's first lines: the argument (a share of a text or an array) goes into the local
  // as the pop's record would store it, without its entry; else it is pushed, and the pop's record finds it there. The
  // plain form goes on below to the push.
  if (const VMInsn* pop = ip + 1; !kPlain) {
    SValue value;
    if (!PlainArgument<true>(ip->target, &value)) goto A_PUSH_VAR;
    if ((pop->pad & VMF_LOCAL_SOURCE) != 0 && StoreArgumentLocal(f, pop, value)) {
      VM_CHARGE(2);
      VM_NEXT_PASSED(2);
    }
    sp = PushVariableEntry(sp, value, f);
    VM_NEXT(1);
  }
L_PUSH_ARG_RET:
  // `return argumentN;`: with nothing else on the level the value goes back without its push.
  if (!kPlain && f->typeCount == f->levelTypes && f->levelTypes > 0) {
    // A plain value (PlainArgument's) taken from its slot, which the return leaves as it is.
    const SArgumentSlots& arguments = Code_State().arguments;
    const SValue* at = ip->target < arguments.filled ? &arguments.at[ip->target] : &SArgumentSlots::Zero();
    if (const uint32_t kind = CodeValue_Kind(at); kind == VALUE_REAL || IsPlainKind(kind)) {
      sp = reinterpret_cast<uint8_t*>(const_cast<SValue*>(at));
      VM_CHARGE(2);
      goto return_value;
    }
  }
A_PUSH_ARG_POP:
A_PUSH_ARG_RET:
L_PUSH_ARG:
A_PUSH_ARG : {
  SValue value;
  // A text or an array as a share, without the variable push's tests.
  if (!PlainArgument<true>(ip->target, &value)) goto A_PUSH_VAR;
  sp = PushVariableEntry(sp, value, f);
  VM_NEXT(1);
}

// A number, a text or an array into a local with a slot: what FastPopLocal stores, through the slot
// alone; the entry's share of a text or an array moves into the local, the local's own let go.
// Only raises the stack: fetched past the trap, the next record's fetch needs none (NEXT:
// VM_NEXT_PASSED).
#define VM_RUN_POP_LOCAL(NEXT)                                                                    \
  if ((ip->pad & VMF_LOCAL_SOURCE) != 0) {                                                        \
    SVariableNode* node = f->slots[ip->target];                                                   \
    /* A real over a real, nearly every store: the local and its real told by its key (which */   \
    /* a text's pop never matches). */                                                            \
    if (node != nullptr && VM_SlotKey(node) == ip->constant.key &&                                \
        (VM_Load<uint32_t>(sp + offsetof(SValue, kind)) & VALUE_KIND_MASK) == VALUE_REAL) {       \
      node->value.v64 = VM_Load<int64_t>(sp);                                                     \
      static_assert(VALUE_REAL == 0); /* the key's low word */                                    \
      Code_StoreNodeKey(node, ip->constant.key | VM_Load<uint32_t>(sp + offsetof(SValue, kind))); \
      sp += sizeof(SValue);                                                                       \
      --f->typeCount;                                                                             \
      NEXT(1);                                                                                    \
    }                                                                                             \
    if (node != nullptr && node->id == static_cast<int32_t>(ip->ref & VM_VARREF_ID_MASK)) {       \
      if (CodeBytecode_WordType2(ip->word) == VMT_STRING) {                                       \
        CodeValue_ReleaseShare(&node->value);                                                     \
        node->value.str = VM_Load<char*>(sp);                                                     \
        /* The kind written with the id: the next push reads them as one word. */                 \
        Code_StoreNodeKey(node, Code_NodeKey(node->id, VALUE_STRING));                            \
        sp += sizeof(char*);                                                                      \
        --f->typeCount;                                                                           \
        NEXT(1);                                                                                  \
      }                                                                                           \
      const uint32_t kind = VM_Load<uint32_t>(sp + offsetof(SValue, kind));                       \
      if (IsStoredKind(kind & VALUE_KIND_MASK)) {                                                 \
        CodeValue_ReleaseShare(&node->value);                                                     \
        node->value.v64 = VM_Load<int64_t>(sp);                                                   \
        Code_StoreNodeKey(node, Code_NodeKey(node->id, kind));                                    \
        sp += sizeof(SValue);                                                                     \
        --f->typeCount;                                                                           \
        NEXT(1);                                                                                  \
      }                                                                                           \
    } else if (node == nullptr && ip->word == kLocalValuePop) {                                   \
      /* The local's first store at this level (`var` locals, at each call). */                   \
      const SValue value = VM_Load<SValue>(sp);                                                   \
      const auto id = static_cast<int32_t>(ip->ref & VM_VARREF_ID_MASK);                          \
      if (ip->target < 0) __builtin_unreachable(); /* a slotted local's: its fill tests none */   \
      if (StoreLocal<false>(f, DESIGNATOR_LOCAL, id, ARRAY_INDEX_NONE, &value, ip->target)) {     \
        sp += sizeof(SValue);                                                                     \
        --f->typeCount;                                                                           \
        NEXT(1);                                                                                  \
      }                                                                                           \
    }                                                                                             \
  }
L_POP:
  VM_RUN_POP_LOCAL(VM_NEXT_PASSED)
  goto pop_rest;
A_POP:
  VM_RUN_POP_LOCAL(VM_NEXT)
pop_rest:
#undef VM_RUN_POP_LOCAL
  // A number entry into a local (`i = 0`), stored as a real as FastPopLocal stores it: through a slot
  // already filled at this level, or as the local's first store; a local holding an array goes on below.
  if ((ip->pad & VMF_NUMBER_POP) != 0 && ip->target >= 0) {
    SVariableNode* node = f->slots[ip->target];
    const auto id = static_cast<int32_t>(ip->ref & VM_VARREF_ID_MASK);
    SValue value;
    int32_t size;
    if (node != nullptr &&
        (VM_SlotKey(node) == ip->constant.key || (node->id == id && CodeValue_Kind(&node->value) != VALUE_ARRAY))) {
      if (PoppedValue(CodeBytecode_WordType2(ip->word), sp, &value, &size)) {
        if (CodeValue_Kind(&node->value) == VALUE_STRING) Code_TextRelease(node->value.str);
        node->value.v64 = value.v64;
        node->value.kind = value.kind;
        sp += size;
        --f->typeCount;
        VM_NEXT(1);
      }
    } else if (node == nullptr && PoppedValue(CodeBytecode_WordType2(ip->word), sp, &value, &size) &&
               StoreLocal<false>(f, CodeBytecode_WordImmediate(ip->word), id, ARRAY_INDEX_NONE, &value, ip->target)) {
      sp += size;
      --f->typeCount;
      VM_NEXT(1);
    }
  }
  // A value entry into one of self's or a global variable already there, through its cache.
  if ((ip->pad & VMF_OWN_SOURCE) != 0) {
    const SValue value = VM_Load<SValue>(sp);
    if (StoreOwn(ip, f, &value)) {
      sp += sizeof(SValue);
      --f->typeCount;
      VM_NEXT(1);
    }
  }
  next = FastPopLocal(ip->word, ip->target, sp, f->Bytes() + ip->offset + 4, f);
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

L_CONV:
  // A real's truth and the branch on it, maybe through a `!` (`if (f(x))`, `until (!a[i])`), as the form
  // found them: the bool goes to the branch without its entry, which a jump that pumps messages sees as the
  // branch alone does.
  if constexpr (!kPlain && !kCounted) {
    if (ip->target > 0 && (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL) {
      bool pumped;
      const double real = VM_Load<double>(sp);
      --f->typeCount;
      sp += sizeof(SValue);
      ip = TruthBranchTo(ip, real, base, f, &pumped);
      if (pumped) VM_DISPATCH();
      goto* kLabels[ip->kind];
    }
  }
conv_index:
A_CONV:
  next = VM_FastConv(ip->word, sp, f);
  if (next == nullptr) {
    // An int's truth (`while (true)`), here alone: once a loop's turn, a call cost more than the test.
    if ((ip->word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_INT, VMT_BOOL)) {
      VM_Store(sp, VM_Load<int32_t>(sp) > 0 ? 1 : 0);
      f->types[f->typeCount - 1] = VMT_BOOL;
      VM_NEXT(1);
    }
    next = VM_FastConvRest(ip->word, sp, f);
  }
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

L_ARITH_STORE:
  // Two real value entries, their result stored as the pop's fast path stores it.
  if (!kPlain && (ip->word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_VARIABLE, VMT_VARIABLE) &&
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL &&
      (VM_Load<uint32_t>(sp + 28) & VALUE_KIND_MASK) == VALUE_REAL) {
    SValue v = RealValue(0.0);
    const VMInsn* pop = ip + 1;
    if (VM_RealArith(ip->op, VM_Load<double>(sp + 16), VM_Load<double>(sp), true, &v.val) &&
        (((pop->pad & VMF_OWN_SOURCE) != 0 && StoreOwn(pop, f, &v)) ||
         StoreLocal<false>(f, CodeBytecode_WordImmediate(pop->word), static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK),
                           ARRAY_INDEX_NONE, &v, pop->target))) {
      VM_CHARGE(2);
      sp += 2 * sizeof(SValue);
      f->typeCount -= 2;
      VM_NEXT(2);
    }
  }
  if (int32_t size; !kPlain && RunTextAppendStore(ip, sp, f, &size)) {
    VM_CHARGE(2);
    sp += size;
    VM_NEXT(2);
  }
A_ARITH_STORE:
  goto A_ARITH;

  // Two real value entries (an expression's parts): in place, without the general pairs' call. Two ints
  // (a 2-D index's row times the stride plus its column): here alone. Both only raise the stack:
  // fetched past the trap, the next record's fetch needs none (NEXT: VM_NEXT_PASSED).
#define VM_RUN_NUMBERS_ARITH(NEXT)                                                       \
  if ((ip->word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_VARIABLE, VMT_VARIABLE) &&   \
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL &&                    \
      (VM_Load<uint32_t>(sp + 28) & VALUE_KIND_MASK) == VALUE_REAL) {                    \
    double v;                                                                            \
    if (VM_RealArith(ip->op, VM_Load<double>(sp + 16), VM_Load<double>(sp), true, &v)) { \
      sp += sizeof(SValue);                                                              \
      VM_Store(sp, RealValue(v));                                                        \
      --f->typeCount;                                                                    \
      NEXT(1);                                                                           \
    }                                                                                    \
  } else if (IntArithWord(*ip)) {                                                        \
    sp += 4;                                                                             \
    VM_Store(sp, IntArithOf(ip->op, static_cast<uint32_t>(VM_Load<int32_t>(sp)),         \
                            static_cast<uint32_t>(VM_Load<int32_t>(sp - 4))));           \
    f->types[f->typeCount - 2] = VMT_INT;                                                \
    --f->typeCount;                                                                      \
    NEXT(1);                                                                             \
  }
L_ARITH:
  VM_RUN_NUMBERS_ARITH(VM_NEXT_PASSED)
  goto arith_rest;
A_ARITH:
  VM_RUN_NUMBERS_ARITH(VM_NEXT)
arith_rest:
#undef VM_RUN_NUMBERS_ARITH
  // A text on top goes to the texts' add first: the numbers' test is a call.
  if (const uint32_t top = CodeBytecode_WordType1(ip->word);
      top == VMT_STRING || (top == VMT_VARIABLE && (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_STRING)) {
    next = VM_FastTextAdd(ip->word, sp, f);
  } else {
    next = nullptr;
  }
  if (next == nullptr) next = VM_FastArith(ip->word, sp, f);
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

  // Two real value entries (`take > best[i, c]`): as VM_FastCompare, without its call; NEXT as for
  // VM_RUN_NUMBERS_ARITH.
#define VM_RUN_REALS_COMPARE(NEXT)                                                                        \
  if ((ip->word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_VARIABLE, VMT_VARIABLE) &&                    \
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL &&                                     \
      (VM_Load<uint32_t>(sp + 28) & VALUE_KIND_MASK) == VALUE_REAL) {                                     \
    const int32_t result =                                                                                \
        VM_CompareDiff(ip->op, VM_Load<double>(sp + 16) - VM_Load<double>(sp), Code_State().mathEpsilon); \
    sp += 2 * sizeof(SValue) - 4;                                                                         \
    VM_Store(sp, result);                                                                                 \
    f->types[f->typeCount - 2] = VMT_BOOL;                                                                \
    --f->typeCount;                                                                                       \
    NEXT(1);                                                                                              \
  }
L_COMPARE:
  VM_RUN_REALS_COMPARE(VM_NEXT_PASSED)
  goto compare_rest;
A_COMPARE:
  VM_RUN_REALS_COMPARE(VM_NEXT)
compare_rest:
#undef VM_RUN_REALS_COMPARE
  // A text on top goes to the texts' comparison alone: the numbers' test, a call, refuses it.
  if (const uint32_t top = CodeBytecode_WordType1(ip->word);
      top == VMT_STRING || (top == VMT_VARIABLE && (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_STRING)) {
    next = VM_FastTextEqual(ip->word, sp, f);
  } else {
    next = VM_FastCompare(ip->word, sp, f);
  }
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

L_TEXT_COMPARE:
  if (!kPlain) {
    if (uint8_t* compared = RunTextCompare(ip, sp, f)) {
      VM_CHARGE(3);
      sp = compared;
      VM_NEXT(3);
    }
  }
A_TEXT_COMPARE:
  goto A_PUSH_VAR;

L_LOGIC:
  // The last `&&`, `||` or `^^` of a condition and the branch on it: the bool goes to the branch without
  // its entry. The stack is as the branch alone finds it when the jump may pump messages.
  if (!kPlain && (ip[1].kind == VMK_BT || ip[1].kind == VMK_BF)) {
    const bool b = VM_Load<int32_t>(sp) != 0;
    const bool a = VM_Load<int32_t>(sp + 4) != 0;
    const bool truth = VM_LogicOp(ip->op, a, b) != 0;
    VM_CHARGE(2);
    --f->typeCount;
    ++ip;
    CountedJump(ip, f);
    --f->typeCount;
    sp += 8;
    if (truth == (ip->kind == VMK_BT))
      VM_JUMP(ip->target);
    else
      ++ip;
    VM_DISPATCH();
  }
  if (!kPlain) {
    const bool b = VM_Load<int32_t>(sp) != 0;
    const bool a = VM_Load<int32_t>(sp + 4) != 0;
    sp += 4;
    VM_Store<int32_t>(sp, VM_LogicOp(ip->op, a, b));
    f->types[f->typeCount - 2] = VMT_INT;
    --f->typeCount;
    VM_NEXT_PASSED(1);
  }
A_LOGIC : {
  // What the general handler gives two bools: an int 0 or 1.
  const bool b = VM_Load<int32_t>(sp) != 0;
  const bool a = VM_Load<int32_t>(sp + 4) != 0;
  sp += 4;
  VM_Store<int32_t>(sp, VM_LogicOp(ip->op, a, b));
  f->types[f->typeCount - 2] = VMT_INT;
  --f->typeCount;
  VM_NEXT(1);
}

L_NOT_BOOL:
A_NOT_BOOL:
  // What the general handler gives a bool, in place.
  VM_Store<int32_t>(sp, VM_Load<int32_t>(sp) == 0 ? 1 : 0);
  VM_NEXT(1);

  // A jump and a branch fetched past the trap, unless messages were pumped, leave the bound as their
  // fetch passed it: the stack only rose. Entered by the trap, alone, they go back through it.
L_JUMP:
  if constexpr (!kPlain && !kCounted) {
    const bool pumped = CountedJump(ip, f);
    VM_JUMP(ip->target);
    if (pumped) VM_DISPATCH();
    goto* kLabels[ip->kind];
  }
A_JUMP:
  CountedJump(ip, f);
  VM_JUMP(ip->target);
  VM_DISPATCH();

L_BRANCH:
  if constexpr (!kPlain && !kCounted) {
    const bool pumped = CountedJump(ip, f);
    --f->typeCount;
    const bool taken = (VM_Load<int32_t>(sp) != 0) == (ip->kind == VMK_BT);
    sp += 4;
    if (taken) {
      VM_JUMP(ip->target);
    } else {
      ++ip;
    }
    if (pumped) VM_DISPATCH();
    goto* kLabels[ip->kind];
  }
A_BRANCH : {
  CountedJump(ip, f);
  --f->typeCount;
  const bool taken = (VM_Load<int32_t>(sp) != 0) == (ip->kind == VMK_BT);
  sp += 4;
  if (!taken) VM_NEXT(1);
  VM_JUMP(ip->target);
  VM_DISPATCH();
}

L_RET:
A_RET:
  // A script's value entry, alone on its level, back to the caller (what DoRet does then). A form's
  // record is of this kind only for ret.v. A level starts at entry 0 at depth 0 alone: no depth to load.
  // The verified code says when the value is alone (the record's target).
  if (!kPlain && ip->target == sizeof(SValue) && f->levelTypes > 0) {
    f->typeCount = f->levelTypes;
    goto return_value;
  }
  // The plain form has no targets: the entries say it.
  if (kPlain && CodeBytecode_WordType1(ip->word) == VMT_VARIABLE && f->levelTypes > 0 &&
      f->typeCount - 1 == f->levelTypes && f->types[f->typeCount - 1] == VMT_VARIABLE) {
    --f->typeCount;
    goto return_value;
  }
  // Tested only after that: with entries under it (a `switch`'s value), let go as DoRet lets them go.
  if ((!kPlain || CodeBytecode_WordType1(ip->word) == VMT_VARIABLE) && f->levelTypes > 0 &&
      f->typeCount - 1 > f->levelTypes && f->types[f->typeCount - 1] == VMT_VARIABLE) {
    --f->typeCount;
    // One real under it (a `switch`'s, nearly always) holds nothing: no call.
    if (const int32_t under = f->levelTypes; f->typeCount - 1 == under && f->types[under] == VMT_VARIABLE &&
                                             (VM_Load<uint32_t>(sp + 28) & VALUE_KIND_MASK) == VALUE_REAL) {
      f->typeCount = under;
    } else {
      VM_ReleaseUnderReturn(f, sp + sizeof(SValue));
    }
    goto return_value;
  }
  goto L_GENERIC;

return_value : {
  // The value at `sp` back to the caller, the level holding no other entries. Moved only once the level is
  // left (which writes nothing below its record): taken into registers before, it was held across.
  const auto* const rec = reinterpret_cast<const VMCallRecord*>(f->levelBase);
  uint8_t* const result = PopCallLevelInline<true>(f) - sizeof(SValue);
  MoveValueHalves(result, sp);
  sp = result;
  // Straight on in the caller's form, dispatched from here: the place a return goes on to follows
  // the calls, which the shared dispatch after a handler could not predict. The form a run form's
  // call was made from is taken back as it was: a block's form is made again only for changed bytes,
  // and the record's place in it stands on them. Read from the record, which the result lies above,
  // only now: held across the return, they were kept on the machine stack.
  // Back into the running code (recursion) the view and the form stay as they are: the place to go on at is
  // then ready without waiting on the loads from the record.
  const VMInsn* const resumeAt = kPlain ? nullptr : rec->resumeAt;
  if (rec->callerCode.codeSize != 0) {
    VMBuffer* const callerBlock = MoveCodeView(f, &rec->callerCode);
    if (!kPlain && resumeAt != nullptr) {
      block = callerBlock;
      form = rec->resumeForm;
      base = form->insns;
      ip = resumeAt;
      VM_DISPATCH();
    }
  } else if (!kPlain && resumeAt != nullptr) {
    ip = resumeAt;
    VM_DISPATCH();
  }
  f->pc = rec->pc();
  goto resync;
}

L_POPZ_VAR:
A_POPZ_VAR:
  if (f->typeCount > f->levelTypes && f->types[f->typeCount - 1] == VMT_VARIABLE) {
    // Only a text or an array holds anything to release: a call's result dropped is mostly a number.
    if (const uint32_t kind = VM_Load<uint32_t>(sp + offsetof(SValue, kind)) & VALUE_KIND_MASK;
        kind == VALUE_STRING || kind == VALUE_ARRAY) {
      VM_ReleaseEntry(VMT_VARIABLE, sp);
    }
    --f->typeCount;
    sp += sizeof(SValue);
    VM_NEXT(1);
  }
  goto L_GENERIC;

L_INDEX_CHECK:
A_INDEX_CHECK : {
  // An index in range passes; the handler reports the others.
  const uint8_t t = VM_TopType(f);
  if (t == VMT_INT || t == VMT_BOOL) {
    const int32_t index = VM_Load<int32_t>(sp);
    if (index >= 0 && index < ARRAY_ROW_STRIDE) VM_NEXT(1);
  }
  goto L_GENERIC;
}

// Each kind its own body: a real expression's record that falls back comes here by its kind too.
L_STACK_VAR_OP:
  if (!kPlain) {
    if (uint8_t* done = RunStackOp<VMK_STACK_VAR_OP, true>(ip, sp, f)) {
      VM_CHARGE(2);
      sp = done;
      VM_NEXT_PASSED(2);
    }
  }
A_STACK_VAR_OP:
  goto A_PUSH_VAR;

L_STACK_IMM_OP:
  if (!kPlain) {
    if (uint8_t* done = RunStackOp<VMK_STACK_IMM_OP, true>(ip, sp, f)) {
      VM_CHARGE(2);
      sp = done;
      VM_NEXT_PASSED(2);
    }
  }
A_STACK_IMM_OP:
  if ((ip->pad & VMF_REAL_CONSTANT) != 0) goto L_PUSH_8;
  goto L_PUSH_IMM;

L_STACK_BRANCH:
  if (!kPlain) {
    bool pumped;
    if (const VMInsn* after = RunStackBranch(ip, sp, f, base, &pumped)) {
      VM_CHARGE(3);
      sp += sizeof(SValue);
      --f->typeCount;
      ip = after;
      if (pumped) VM_DISPATCH();
      VM_DISPATCH_PASSED();
    }
  }
  goto L_STACK_IMM_OP;
A_STACK_BRANCH:
  goto A_STACK_IMM_OP;

  // A `switch`'s cases run on here while they fall through, one by one while steps are counted. A body of its own:
  // sharing the branch's, the kind's test went one way or the other from record to record.
L_CASE_BRANCH:
  if (!kPlain) {
    if (const VMInsn* after = RunCaseBranches<kCounted>(ip, sp, f, base)) {
      VM_CHARGE(4);
      ip = after;
      VM_DISPATCH();
    }
  }
A_CASE_BRANCH:
  goto L_GENERIC;

L_INT_VALUE:
  // Only clear of the stack's margin, as the two one by one would be.
  if (!kPlain && FetchedRoom<sizeof(SValue)>(sp, f)) {
    VM_CHARGE(2);
    sp = PushVariableEntry(sp, RealValue(ip->constant.i32[0]), f);
    VM_NEXT(2);
  }
A_INT_VALUE:
  if (CodeBytecode_WordType1(ip->word) == VMT_IMMEDIATE) goto L_PUSH_IMM;
  goto L_PUSH_4;

L_CALL:
A_CALL:
  // A script call enters the script's form at its first record without looking the position up.
  // The level's walk for held texts checks the arguments as DoCall would pass them on to CallScript
  // (the form made a VMK_CALL record only for an int operand naming a script, and 0 <= argc <= 16); a
  // level the verified code holds value entries alone in has only their kinds read.
  // The callee was entered and nothing ran: the stack, the budget and the debugger are as they were.
  callArgc = CodeBytecode_WordImmediate(ip->word);
  // Its own value from here: known as the word's half, it kept the word on the machine stack through the entry.
  asm("" : "+r"(callArgc));
  // Past the form's shape only the walk can find the arguments are not all value entries.
  if (kPlain || ip->target < 0) {
    callBytes = CallLevelTextBytes(f, sp, callArgc);
    if (callBytes < 0) goto L_GENERIC;
  } else {
    callBytes = LevelValueBytes(sp, ip->target);
  }
  if constexpr (!kPlain) {
    VMCallSite* const site = ip->constant.site;
    // What the site found last, while nothing that could change it has happened since: none of the loads from
    // the table to the form, each waiting on the one before.
    // One branch for the three tests: the generations compared by their difference, the trace and the profiler
    // joined to it as the in-place mask's bits above the alignment, set while either watches (the barrier keeps the
    // branch one; after the joins, it cost the test the last join's flags).
    uint64_t stale = site->generation ^ Code_State().scriptGeneration;
    asm("" : "+r"(stale));
    stale |= f->inPlaceMask & ~uintptr_t{alignof(SValue) - 1};
    if (stale == 0) {
      VMBuffer* const calleeBlock = site->view.codeBlock;
      // A call into the running block (recursion) takes the form in hand, as a return into it does:
      // an entry of its own, which tests the block once.
      if (calleeBlock == block) {
        next =
            EnterScriptInline<true, true>(*site, callArgc, sp, f, callBytes, site->slotCount, ip + 1, form, ip->target);
        if (next == nullptr) goto after_handler;  // the level's texts passed their bound
        sp = next;
        VM_JUMP(0);
        VM_DISPATCH();
      }
      // The site's form stands while the generation holds: a block's bytes never change, and a script's code
      // changes only under a new generation (its block, and the form with it, freed or made anew).
      next =
          EnterScriptInline<false, true>(*site, callArgc, sp, f, callBytes, site->slotCount, ip + 1, form, ip->target);
      if (next == nullptr) goto after_handler;  // the level's texts passed their bound
      sp = next;
      // The block read again where it lies, the form from the site in hand: held across the entry, both went to
      // the machine stack and came back.
      block = f->codeBlock;
      form = site->form;
      base = form->insns;
      VM_JUMP(0);
      VM_DISPATCH();
    }
  }
  f->pc = ip->next;
  f->instructionStart = ip->offset;
  if (uint8_t* after = FindCallee(static_cast<int32_t>(ip->ref), callArgc, sp, f, &callee, &inTable)) {
    sp = after;
    goto after_handler;  // a native script ran, or the call failed
  }
  next = EnterScriptInline(callee, callArgc, sp, f, callBytes, kVMLocalSlots, kPlain ? nullptr : ip + 1, form);
  if (next == nullptr) goto after_handler;  // the level's texts passed their bound
  sp = next;
  if constexpr (kPlain) goto resync;
  if (f->codeBlock != block && !EnterForm(f, &block, &form, &base)) goto handover_at_pc;
  if (inTable) {
    *ip->constant.site = {Code_State().scriptGeneration, form, callee.view, callee.code, form->slotCount};
  }
  VM_JUMP(0);
  VM_DISPATCH();

  // A call whose arguments may be passed where they lie (any other is the handler's), to the built-in's
  // quick form when it has one: it writes its result over the first argument pushed (the value entry the
  // result keeps), and what it did leaves nothing to report or check again (nor reads the index of the
  // built-in running, which is left as it was). ARGC a constant in the bodies of the commonest counts, where
  // the result's place and the type entries fold; builtin_common else. PASSED: the record fetched past the
  // trap, where a quick form of one argument or more only raises the stack and the next fetch tests nothing.
  // KNOWN: the arguments are value entries as the run form found them (see VM_RunFormOf), not tested again.
#define VM_Above(at, f) (reinterpret_cast<uintptr_t>(at) >= (f)->fetchBound)
#define VM_BUILTIN_CALL(ARGC, PASSED, KNOWN)                                                               \
  do {                                                                                                     \
    SCodeState& code = Code_State();                                                                       \
    if ((!(KNOWN) && !TopValueEntries(f, (ARGC))) || !BuiltinInPlace(f, sp)) goto L_GENERIC;               \
    if (const TQuickRoutine quick = code.builtinQuick[ip->ref]; quick != nullptr) {                        \
      uint8_t* const out = sp + static_cast<ptrdiff_t>(sizeof(SValue)) * ((ARGC)-1);                       \
      if (quick(reinterpret_cast<const SValue*>(sp), (ARGC), reinterpret_cast<SValue*>(out))) [[likely]] { \
        if constexpr (!kPlain && !kCounted) {                                                              \
          /* A statement's number result dropped as the popz after it would drop it, when that record \
             would run next as it stands (the stack above the bound). A quick form's text has no marks. */    \
          if (ip[1].kind == VMK_POPZ_VAR && ((PASSED) || VM_Above(out, f)) &&                              \
              VM_Load<uint32_t>(out + offsetof(SValue, kind)) != VALUE_STRING) {                           \
            f->typeCount -= (ARGC);                                                                        \
            sp = out + sizeof(SValue);                                                                     \
            VM_NEXT_PASSED(2);                                                                             \
          }                                                                                                \
        }                                                                                                  \
        sp = out;                                                                                          \
        /* The first argument's value entry is the result's; none passed, it has one of its own. */        \
        f->typeCount -= (ARGC)-1;                                                                          \
        if ((ARGC) == 0) [[unlikely]]                                                                      \
          f->types[f->typeCount - 1] = VMT_VARIABLE;                                                       \
        if constexpr (PASSED) VM_NEXT_PASSED(1);                                                           \
        VM_NEXT(1);                                                                                        \
      }                                                                                                    \
    }                                                                                                      \
    callArgc = (ARGC);                                                                                     \
    goto builtin_common;                                                                                   \
  } while (0)

L_BUILTIN_CALL:
A_BUILTIN_CALL : {
  // What DoCall runs for a built-in, without its dispatch and checks over again (the form made the
  // record only for 0 <= argc <= 16 and an id the registry holds); DoCall reports other arguments.
  const int32_t argc = CodeBytecode_WordImmediate(ip->word);
  VM_BUILTIN_CALL(argc, false, false);
}
L_BUILTIN_CALL1:
  VM_BUILTIN_CALL(1, true, !kPlain);
A_BUILTIN_CALL1:
  VM_BUILTIN_CALL(1, false, !kPlain);
L_BUILTIN_TESTED1:
  VM_BUILTIN_CALL(1, true, false);
A_BUILTIN_TESTED1:
  VM_BUILTIN_CALL(1, false, false);
L_BUILTIN_CALL2:
  VM_BUILTIN_CALL(2, true, !kPlain);
A_BUILTIN_CALL2:
  VM_BUILTIN_CALL(2, false, !kPlain);
L_BUILTIN_CALL3:
  VM_BUILTIN_CALL(3, true, !kPlain);
A_BUILTIN_CALL3:
  VM_BUILTIN_CALL(3, false, !kPlain);
#undef VM_BUILTIN_CALL
#undef VM_Above

builtin_common : {
  f->pc = ip->next;
  f->instructionStart = ip->offset;
  // A quiet built-in that reported nothing left the fetch's bound, the position and the block as
  // they were: the checks after the call are skipped for it. The handler pads a call of too few.
  uint8_t* const after = RunCommonBuiltin<true>(static_cast<int32_t>(ip->ref), callArgc, sp, f);
  if (after == nullptr) [[unlikely]]
    goto L_GENERIC;
  sp = after;
  if constexpr (!kPlain && !kCounted) {
    // After_handler's checks, and a statement's result dropped as the popz after it would drop it
    // when that record would run next as it stands and the result holds nothing to release. The
    // error count started at 1 for a row not marked quiet (see RunCommonBuiltin).
    const bool unchanged = Code_State().errorReports == 0;
    if (!unchanged) f->fetchBound = VM_FetchBound(f);
    if (unchanged || (f->pc == ip->next && f->codeBlock == block)) {
      if (ip[1].kind == VMK_POPZ_VAR && reinterpret_cast<uintptr_t>(sp) >= f->fetchBound) {
        if (const uint32_t kind = VM_Load<uint32_t>(sp + offsetof(SValue, kind)) & VALUE_KIND_MASK;
            kind != VALUE_STRING && kind != VALUE_ARRAY) {
          --f->typeCount;
          sp += sizeof(SValue);
          VM_NEXT_PASSED(2);
        }
      }
      VM_NEXT(1);
    }
    goto resync;
  }
  goto after_handler;
}

L_SCRIPT_EXECUTE:
A_SCRIPT_EXECUTE:
  // script_execute enters the script it names as a script call does, on this stack and in this loop; whatever it
  // cannot enter is the built-in's. Out of line: in the loop's body, its own copy of the entry, or a way into the
  // call's (a site kept for each script), made the loop's other paths slower, the ordinary call's among them. The run
  // form's entry writes the caller's position into the record alone, as a site's does.
  // The form made the record only for a built-in the registry holds, which only grows while forms stand.
  {
    if constexpr (kPlain) {
      f->pc = ip->next;
      f->instructionStart = ip->offset;
    }
    const VMEnteredScript entered = VM_EnterExecutedScript<kPlain>(ip, sp, f, form);
    // Entered, on the callee's standing form (nearly every call): one test.
    if (!kPlain && entered.form != nullptr) {
      sp = entered.sp;
      block = f->codeBlock;
      form = entered.form;
      base = entered.form->insns;
      VM_JUMP(0);
      VM_DISPATCH();
    }
    if (entered.sp == nullptr) goto after_handler;  // the level's texts passed their bound
    if (entered.sp != sp) {
      sp = entered.sp;
      if constexpr (kPlain) goto resync;
      f->pc = 0;  // the callee's first instruction, where its form is looked for
      if (f->codeBlock != block && !EnterForm(f, &block, &form, &base)) goto handover_at_pc;
      VM_JUMP(0);
      VM_DISPATCH();
    }
  }
  goto A_BUILTIN_CALL;

L_GENERIC:
A_GENERIC:
  f->pc = ip->next;
  f->instructionStart = ip->offset;
  sp = kVMHandlers[(ip->word >> 24) & 31](ip->word, sp, f->Bytes() + ip->offset + 4, f);
after_handler:
  // A handler may have run code that set a budget, attached a debugger, started a trace or grown the stack.
  f->fetchBound = VM_FetchBound(f);
  f->inPlaceMask = BuiltinInPlaceMask();
  if (!kPlain && f->pc == ip->next && f->codeBlock == block) VM_NEXT(1);
  goto resync;

L_END:
A_END:
  f->pc = VM_AT();
  if (f->stop || f->AtFirstLevel()) goto done;
  // A script that ends without `return` (most that update something), its level holding no entries,
  // goes back as a return does.
  if (f->typeCount == f->levelTypes) {
    static const SValue kZero{};  // a real 0, only read
    sp = reinterpret_cast<uint8_t*>(const_cast<SValue*>(&kZero));
    goto return_value;
  }
  sp = VM_ReturnToCaller(f, sp, RealValue(0.0));
  goto resync;

resync:
  // The handler (or the call or the return) left the position in f->pc, maybe in another block.
  if constexpr (kPlain) {
    pc = f->pc;
  } else {
    if (f->codeBlock != block && !EnterForm(f, &block, &form, &base)) goto handover_at_pc;
    const int32_t at = VM_RunFormIndex(form, f->pc);
    if (at < 0) goto handover_at_pc;
    ip = base + at;
  }
  VM_DISPATCH();

handover:
  f->pc = ip->offset;
handover_at_pc:
  __attribute__((unused));  // the plain form never hands over
  f->sp = sp;
  return false;

done:
  f->sp = sp;
  return true;
#undef VM_DISPATCH
#undef VM_RECORD_KIND
#undef VM_CHARGE
#undef VM_NEXT
#undef VM_NEXT_PASSED
#undef VM_DISPATCH_PASSED
#undef VM_JUMP
#undef VM_AT
}

// The end of a run: the result from a value on top, then everything left released. After an error
// every call level unwinds and the result is left as it was; a run whose stack could not grow takes the
// value on top first.
void InterpreterFinish(VMFrame* f, SValue* result) {
  uint8_t* sp = f->sp;
  // The value on top of the level, taken as the result.
  const auto take = [&](int32_t floor) {
    if (result == nullptr || f->typeCount <= floor || f->types[f->typeCount - 1] != VMT_VARIABLE) return;
    const SValue value = VM_Load<SValue>(sp);
    Value_Free(result);
    *result = value;
    --f->typeCount;
    sp += sizeof(SValue);
  };
  if (!f->stop) {
    take(0);
    VM_ReleaseEntries(f, sp, 0);
    return;
  }
  if (f->overflowed) take(f->levelTypes);
  for (;;) {
    VM_ReleaseEntries(f, sp, f->levelTypes);
    if (f->AtFirstLevel()) break;
    sp = VM_PopCallLevel(f);
  }
}

// Restores what a run changed in the interpreter's globals, also when a handler leaves by an exception.
class RunScope {
 public:
  explicit RunScope(VMFrame* f)
      : m_frame(f),
        m_previous(Code_SetCurrentFrame(f)),
        m_argCount(Code_State().argumentCount),
        m_poolTop(VM_PoolTop()) {
    // Filled whole, so that what the run stores in them needs no count carried back.
    Code_State().arguments.FillTo(kArgumentSlots);
    f->outerArguments = Code_State().arguments;
  }
  ~RunScope() {
    Code_State().argumentCount = m_argCount;
    Code_State().arguments = m_frame->outerArguments;
    const SInterpreterState& s = VM_State().interpreter;
    while (VM_PoolTop() > m_poolTop) ReleaseLocals((*s.pool)[static_cast<size_t>(VM_PoolTop() - 1)]);
    Code_SetCurrentFrame(m_previous);
    MEM_FREE(m_frame->stackBase);
    MEM_FREE(m_frame->types - kVMTypeGuards);
    MEM_FREE(m_frame->spareSlots);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  VMFrame* m_frame;
  IVMFrameView* m_previous;
  int32_t m_argCount;
  int32_t m_poolTop;
};

}  // namespace

void VM_Exec(const char* name, CInstance* self, CInstance* other, VMBuffer* code, SValue* result, VMBuffer* lineTable,
             const char* text) {
  if (Core_State().launch.traceCalls) DebugConsole.Output("script = %s\n", name != nullptr ? name : "");
  if (code == nullptr || code->bytes == nullptr || code->size < 4) return;
  VMFrame frame;
  VMFrame* f = &frame;
  f->stackSize = kVMStackStep;
  f->stackBase = static_cast<uint8_t*>(MemoryManager_Alloc(kVMStackStep, __FILE__, __LINE__, false));
  f->typeCapacity = kVMStackStep / 4 + 4;
  f->types = static_cast<uint8_t*>(
                 MemoryManager_Alloc(static_cast<size_t>(f->typeCapacity) + kVMTypeGuards, __FILE__, __LINE__, false)) +
             kVMTypeGuards;
  std::memset(f->types - kVMTypeGuards, kVMTypeGuard, kVMTypeGuards);
  f->initialTop = f->stackBase + kVMStackStep - kInitialTopGap;
  f->levelBase = f->initialTop;
  f->sp = f->initialTop;
  f->self = self;
  f->other = other;
  f->codeBlock = code;
  f->codeSize = code->size & ~3;
  f->name = name != nullptr ? name : "";
  f->lineTable = lineTable;
  f->text = text;
  f->heldRoom = int64_t{VM_State().interpreter.stackLimit} * kHeldTextPerStackByte;
  RunScope scope(f);
  // A run that begins with steps counted keeps to its own form of the loop (see RunLoop).
  const bool ran = Code_State().codeStepBudget >= 0 ? RunLoop<false, true>(f) : RunLoop<false>(f);
  if (!ran) RunLoop<true>(f);
  InterpreterFinish(f, result);
  if (f->locals != nullptr) ReleaseLocals(f->locals);
  f->locals = nullptr;
}

void VM_Init() {
  VM_ClearBreakpoints();
  SInterpreterState& s = VM_State().interpreter;
  s.jumpCount = 0;
  if (s.withList.items == nullptr) {
    s.withList.items = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * kWithListCapacity));
    s.withList.capacity = kWithListCapacity;
  }
  s.withList.count = 0;
}

void VM_FreeEnvList() {
  SInterpreterState& s = VM_State().interpreter;
  VMInstanceList_Free(&s.withList);
  std::vector<CVariableList*>& pool = *s.pool;
  const auto top = static_cast<size_t>(VM_PoolTop());
  for (size_t i = top; i < pool.size(); ++i) delete pool[i];
  pool.resize(top);
  if (!pool.empty()) pool.back()->poolNext = nullptr;
  s.released = nullptr;
}

SInstanceList* VM_WithCollection() {
  SInterpreterState& s = VM_State().interpreter;
  if (s.withList.items == nullptr) VM_Init();
  return &s.withList;
}

bool VM_SetPlainDecode(bool plain) {
  bool& current = VM_State().interpreter.plainDecode;
  const bool previous = current;
  current = plain;
  return previous;
}
uint32_t VM_JumpCount() { return VM_State().interpreter.jumpCount; }
