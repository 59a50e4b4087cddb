// The real expressions' programs (VMRealExpr): element leaves, stores and the threaded steps, on top of
// the fused sequences' element paths. Only the run loop includes this.
#pragma once

#include <cstdint>

#include "runner/VM/VM_Fused.h"

namespace {

// The real `from` holds; false when there is none or it holds no real.
[[gnu::always_inline]] inline bool RealHeld(const SValue* from, double* out) {
  if (from == nullptr || CodeValue_Kind(from) != VALUE_REAL) return false;
  *out = from->val;
  return true;
}

// The real at `index` of an element record's array, through its node cache; false for none.
[[gnu::always_inline]] inline bool ElementRealAt(const VMInsn* element, bool two, VMFrame* f, int32_t index,
                                                 double* out) {
  if (index < 0) return false;
  SVariableNode* node = CachedElementNode(f, element->constant.i32[0], element + element->span - 1);
  if (node == nullptr) return false;
  return RealHeld(two ? ElementInRange<false>(&node->value, index) : ElementInRange<true>(&node->value, index), out);
}

// The index of a plan of a local, one plus a constant or a local, or one variable, as PlannedIndex gives
// it; v: the first term's value.
[[gnu::always_inline]] inline int32_t PlainIndex(const VMIndexPlan& plan, const VMFrame* f, double v) {
  if (plan.form > kVMPlanLocal) {
    double b = plan.terms[1].k;
    if (plan.form == kVMPlanLocalAddLocal && !LocalTermReal(plan.terms[1], f, &b)) return -1;
    v += b;
  }
  return CheckedIndex(v);
}
// The array node, row and column of a planned element step (VMRS_ELEMENT1_PLANNED ..; the row 0 for one
// index): the cache's node or a local's slot (`slot`, `id`; -1: none); null where the general path must
// decide. `first`: the first plan's first term's value. Row and column apart: packed, the read split them.
template <bool kTwo>
[[gnu::always_inline]] inline SVariableNode* PlainNode(const VMRealStep* s, VMFrame* f, double first, int32_t* row,
                                                       int32_t* column) {
  const VMNodeCache* cache = s->cache;
  *row = 0;
  *column = PlainIndex(cache->plans[0], f, first);
  if (kTwo && *column >= 0) {
    *row = *column;
    // A constant column (`a[i, 2]`) is in range, as its plan took it.
    const VMIndexPlan& plan = cache->plans[1];
    double v = plan.terms[0].k;
    if (plan.form != kVMPlanConstant && !LocalTermReal(plan.terms[0], f, &v)) return nullptr;
    *column = plan.form == kVMPlanConstant ? static_cast<int32_t>(v) : PlainIndex(plan, f, v);
  }
  if (*column < 0) return nullptr;
  // A local array's cache never matches a self.
  if (cache->self == f->self && cache->epoch == Code_State().variables.nodeEpoch) {
    // A cache matches no self while its node is null (CachedElementNode).
    if (cache->node == nullptr) __builtin_unreachable();
    return cache->node;
  }
  SVariableNode* node = s->slot >= 0 ? f->slots[s->slot] : nullptr;
  return node != nullptr && node->id == s->id ? node : nullptr;
}
// ElementAt's element of `node` (null: none) as a leaf reads it: 1 a real, in *out; 0 none there; -1
// another kind. Not through ElementAt: its element's address was tested for null at every leaf.
[[gnu::always_inline]] inline int32_t NodeRealAt(SVariableNode* node, int32_t row, int32_t column, double* out) {
  if (node == nullptr || CodeValue_Kind(&node->value) != VALUE_ARRAY || node->value.arr == nullptr) return 0;
  SValueArray* record = node->value.arr;
  if (row >= record->rowCount || column >= record->rows[row].length) return 0;
  if (record->owner == nullptr) record->owner = &node->value;
  const SValue& held = record->rows[row].items[column];
  if (CodeValue_Kind(&held) != VALUE_REAL) return -1;
  *out = held.val;
  return 1;
}
// StoreElementLeaf's planned path (VMRS_STORE_ELEMENT_PLANNED) inline; false where it would not store.
template <bool kTwo>
[[gnu::always_inline]] inline bool StorePlainElement(const VMRealStep* s, VMFrame* f, double v) {
  double first;
  int32_t row, column;
  if (!LocalTermReal(s->cache->plans[0].terms[0], f, &first)) return false;
  SVariableNode* node = PlainNode<kTwo>(s, f, first, &row, &column);
  const SValue out = RealValue(v);
  return node != nullptr && StoreIntoNode<!kTwo>(node, row * ARRAY_ROW_STRIDE + column, &out);
}

// A STORE step's real stored into its local as StoreLocal stores it; false, unchanged, where it would not.
[[gnu::always_inline]] inline bool StoreRealLocal(VMFrame* f, const VMRealStep* s, double v) {
  SVariableNode* node = f->slots[s->slot];
  // A local holding a real takes the new one in place.
  if (node != nullptr && VM_SlotKey(node) == VM_RealKey(*s)) {
    node->value.val = v;  // its kind, as tested, a real's
    return true;
  }
  const SValue out = RealValue(v);
  const VMInsn* pop = s->record;
  const int32_t designator = CodeBytecode_WordImmediate(pop->word);
  if (node != nullptr || designator != DESIGNATOR_LOCAL) {
    return StoreLocal<false>(f, designator, s->id, ARRAY_INDEX_NONE, &out, pop->target);
  }
  // Mostly the local's first store in its level: what StoreLocal does past the tests the slot answered
  // (a STORE step's record has its slot).
  if (pop->target < 0) __builtin_unreachable();
  bool added;
  node = AddSlotLocal(f, s->id, out.v64, VALUE_REAL, pop->target, &added);
  return added || StoreIntoNode<false>(node, ARRAY_INDEX_NONE, &out);
}

// StoreRealLocal for a copy the run loop makes (VMRealExpr::copy). Out of line: the loop's registers.
[[gnu::noinline]] bool StoreRealLocalApart(VMFrame* f, const VMRealStep* s, double v) {
  return StoreRealLocal(f, s, v);
}

// ElementLeafReal for a chained index. Out of line: inlined, the chain's registers cost every other leaf.
[[gnu::noinline]] bool ChainedElementLeafReal(const VMInsn* element, bool two, VMFrame* f, double* out) {
  double unused;
  const int32_t index = two ? ElementIndex<true>(element, f, &unused) : ElementIndex<false>(element, f, &unused);
  return ElementRealAt(element, two, f, index, out);
}

// The real an ELEMENT1 (ELEMENT2: `two`) leaf reads as the element push's fast path does, marking an
// unowned row's owner; false for none. Out of line: inlined, it took registers the locals' expressions lacked.
[[gnu::noinline]] bool ElementLeafReal(const VMInsn* element, bool two, VMFrame* f, double* out) {
  if ((element->pad & VMF_ARGUMENT_SOURCE) != 0) {
    return RealHeld(two ? ArgumentElement<true>(element, f) : ArgumentElement<false>(element, f), out);
  }
  if ((element->pad & VMF_SLOT_INDEXED) != 0) {
    // Through the slots with an element's index (`a[b[i]]`), which the loop's paths leave.
    const SValue* from = two ? SlotIndexedElement<true, true>(element, f) : SlotIndexedElement<false, true>(element, f);
    if (from != nullptr) return RealHeld(from, out);
  }
  if ((element->pad & (VMF_INDEX_CHAIN | VMF_INDEX2_CHAIN)) != 0) return ChainedElementLeafReal(element, two, f, out);
  double unused;
  const int32_t index = two ? ElementIndex<true, true, false>(element, f, &unused)
                            : ElementIndex<false, true, false>(element, f, &unused);
  return ElementRealAt(element, two, f, index, out);
}

// v stored into a STORE_ELEMENT1 (2: `two`) end's element as the pop's fast paths do past the path
// through the slots (its steps try that first); false, unchanged, else.
[[gnu::noinline]] bool StoreElementLeaf(const VMInsn* element, bool two, VMFrame* f, double v) {
  const SValue out = RealValue(v);
  double unused;
  const int32_t index = two ? ElementIndex<true>(element, f, &unused) : ElementIndex<false>(element, f, &unused);
  if (index < 0) return false;
  return two ? StoreElement<false>(f, element->constant.i32[0], element + element->span - 1, index, &out)
             : StoreElement<true>(f, element->constant.i32[0], element + element->span - 1, index, &out);
}

// The mod by a whole k for a dividend neither 32 nor 64 bits take. Out of line: inlined, it cost a register.
[[gnu::noinline]] bool ModOfReals(double a, double k, double* v) { return VM_RealArith(VM_MOD, a, k, false, v); }

// SlottedElement when an earlier step found the index (kIndex) a real, the array (kArray) an array or
// the index in range (kRange), unwritten since: those tests skipped. False, unchanged, where it gives null.
template <bool kIndex, bool kRange, bool kArray>
[[gnu::always_inline]] inline bool KnownSlottedElement(const VMInsn* ip, const VMFrame* f, SValue** element,
                                                       SValue** array) {
  const VMInsn* source = ip + 1;
  const VMInsn* access = ip + 4;
  const SVariableNode* x = f->slots[source->target];
  if (!kIndex && (x == nullptr || x->id != static_cast<int32_t>(source->ref & VM_VARREF_ID_MASK) ||
                  CodeValue_Kind(&x->value) != VALUE_REAL)) {
    return false;
  }
  const double v = x->value.val;
  SVariableNode* a = f->slots[access->target];
  if (!kRange && !(v > -1.0 && v < ARRAY_ROW_STRIDE)) return false;
  if (!kArray && (a == nullptr || a->id != static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK) ||
                  CodeValue_Kind(&a->value) != VALUE_ARRAY || a->value.arr == nullptr)) {
    return false;
  }
  SValueArray* record = a->value.arr;
  const auto index = static_cast<int32_t>(v);
  if (record->rowCount <= 0 || index >= record->rows[0].length) return false;
  *array = &a->value;
  *element = &record->rows[0].items[index];
  return true;
}

// CountedJump for steps that branch: the offset read only when messages are due, not before every test.
[[gnu::noinline, gnu::cold]] bool PumpAtJump(const VMInsn* at, VMFrame* f) {
  f->instructionStart = at->offset;
  Core_PumpMessages();
  f->fetchBound = VM_FetchBound(f);
  return true;
}
[[gnu::always_inline]] inline bool StepCountedJump(const VMInsn* at, VMFrame* f) {
  if (__builtin_expect((++VM_State().interpreter.jumpCount & (kPumpInterval - 1)) != 0, 1)) return false;
  return PumpAtJump(at, f);
}

// Laid out as the run loop is: GCC otherwise joined the op steps' tails so all shared one indirect jump
// and its prediction; aligned to a cache line so the steps' places do not move with code before it.
#if defined(__GNUC__) && !defined(__clang__)
#define VM_REAL_STEPS_LAYOUT __attribute__((optimize("no-crossjumping", "no-tree-tail-merge"), aligned(64)))
#else
#define VM_REAL_STEPS_LAYOUT __attribute__((aligned(64)))
#endif

// A run of `e` stopped at step `s`: counted when the leaf's argument or element, or else the stored
// local, holds a text or an array (`rec = recs[i]`), not for a passing non-real or a pump. At
// kVMStopLimit the record goes back to its own kind.
[[gnu::noinline, gnu::cold]] void CountRealStop(const VMRealExpr* e, const VMRealStep* s, VMFrame* f) {
  const SValue* found = nullptr;
  const uint8_t c = s->code;
  const auto slot = static_cast<uint8_t>(s->slot);
  SValue* array;
  if (c == VMRS_ARGUMENT && slot < kArgumentSlots && slot < Code_State().arguments.filled) {
    found = &Code_State().arguments.at[slot];
  } else if (c == VMRS_ELEMENT || c == VMRS_ELEMENT_OWNED ||
             (c >= VMRS_ELEMENT_KNOWN && c <= VMRS_ELEMENT_OWNED_RANGE_BOTH_KNOWN)) {
    found = SlottedElement(s->record, f, &array);
  } else if (c >= VMRS_ELEMENT1_PLANNED && c <= VMRS_ELEMENT1_PLANNED_KNOWN) {
    int32_t row, column;
    SVariableNode* node = nullptr;
    if (double v; TermReal(s->cache->plans[0].terms[0], f, &v)) {
      node = c == VMRS_ELEMENT2_PLANNED ? PlainNode<true>(s, f, v, &row, &column)
                                        : PlainNode<false>(s, f, v, &row, &column);
    }
    if (node != nullptr) found = ElementAt(&node->value, row, column);
  }
  if (found == nullptr && e->end == VMR_STORE) {
    const int32_t at = e->endRecord->target;
    const SVariableNode* node = at >= 0 && at < kVMLocalSlots ? f->slots[at] : nullptr;
    if (node != nullptr && node->id == static_cast<int32_t>(e->endRecord->ref & VM_VARREF_ID_MASK))
      found = &node->value;
  }
  const uint32_t kind = found != nullptr ? CodeValue_Kind(found) : uint32_t{VALUE_REAL};
  if ((kind == VALUE_STRING || kind == VALUE_ARRAY) && ++const_cast<VMRealExpr*>(e)->stops == kVMStopLimit) {
    const_cast<VMInsn*>(e->record)->kind = e->kind;
  }
}

// Runs program `e` as its instructions' fast paths would, no stack values made: each statement's leaves
// read as reals, the ops, then its end (VMRealEnd::pushed for a push). The record to go on at and *ran;
// null, unchanged, when the first statement would not run (an element read may have marked its owner,
// as the read would); a later one is left to its records. Out of line: in the loop's body it ran through
// memory. kMayLoop: a loop's program runs on through its iterations, uncounted.
template <bool kMayLoop>
[[gnu::noinline]] VM_REAL_STEPS_LAYOUT VMRealEnd RunRealExpr(const VMRealExpr* e, VMFrame* f, int32_t* ran) {
#define VM_REAL_STEP_LABEL(name) &&S_##name,
  static void* const kSteps[VMRS_STEP_COUNT] = {VM_REAL_STEP_LIST(VM_REAL_STEP_LABEL)};
#undef VM_REAL_STEP_LABEL
  double reg[kVMRealLeaves + kVMRealOps];
  SValue* elements[kVMRealLeaves];  // by leaf: the element an element leaf read, and its array
  SValue* holders[kVMRealLeaves];
  // The op before's result, taken from where it was computed, not through the registers' memory. Only
  // the steps after an op read it: not zeroed at every entry.
  double acc;
#if defined(__SSE2__)
  asm("" : "=x"(acc));
#else
  acc = 0.0;
#endif
  const VMRealStep* s = e->code;
  // The instructions run, only counted where steps are.
#define VM_REAL_RAN(count)                 \
  do {                                     \
    if constexpr (!kMayLoop) *ran = count; \
  } while (0)
#define VM_REAL_NEXT() goto* kSteps[(++s)->code]
  // An operand as the step's mode gives it, for the steps whose code does not fix it.
#define VM_REAL_A() ((s->mode & VMRM_A_LAST) != 0 ? acc : (s->mode & VMRM_A_CONSTANT) != 0 ? s->k : reg[s->a])
#define VM_REAL_B() ((s->mode & VMRM_B_LAST) != 0 ? acc : (s->mode & VMRM_B_CONSTANT) != 0 ? s->k : reg[s->b])
  // A statement's store goes on to the next statement's first step, or ends the program.
#define VM_REAL_STORED()                    \
  do {                                      \
    if ((s->mode & VMRM_LAST_STORE) != 0) { \
      VM_REAL_RAN(e->steps);                \
      return {e->record + e->after, 0.0};   \
    }                                       \
    VM_REAL_NEXT();                         \
  } while (0)
  // A branch's result: on to the next statement the way the program goes on, unless messages were pumped
  // (the fetch looks).
#define VM_REAL_BRANCH_END(RESULT)                      \
  do {                                                  \
    const int32_t result = (RESULT);                    \
    const bool pumped = StepCountedJump(s->record, f);  \
    if (result == s->goOn && !pumped) VM_REAL_NEXT();   \
    VM_REAL_RAN(s->dst);                                \
    return {BranchTo(s->record, result, e->base), 0.0}; \
  } while (0)
  goto* kSteps[s->code];

  // The statement of step s would not run: the program stops before it.
stop:
  if (s->at == 0) {
    CountRealStop(e, s, f);
    return {nullptr, 0.0};
  }
  VM_REAL_RAN(s->ran);
  return {e->record + s->at, 0.0};

S_LOCAL_HELD:
  reg[s->dst] = f->slots[s->slot]->value.val;
  VM_REAL_NEXT();
S_STORE_HELD:
  f->slots[s->slot]->value.val = (s->mode & VMRM_A_CONSTANT) != 0 ? s->k : reg[s->a];  // STORE's operand
  VM_REAL_STORED();
S_STORE_HELD_A:
  // In a loop's program, whose step ends it: the store goes on.
  f->slots[s->slot]->value.val = acc;
  VM_REAL_NEXT();
  // Each comparison of `diff` as VM_CompareDiff makes it, the general one (its op OP) first: X(ORDER,
  // RESULT, ...), ORDER the op's name past the general one's.
#define VM_REAL_ORDERS(X, OP, ...)                    \
  X(, VM_CompareDiff(OP, diff, epsilon), __VA_ARGS__) \
  X(_SLT, diff < -epsilon ? 1 : 0, __VA_ARGS__)       \
  X(_SLE, diff <= epsilon ? 1 : 0, __VA_ARGS__)       \
  X(_SGE, diff >= -epsilon ? 1 : 0, __VA_ARGS__)      \
  X(_SGT, diff > epsilon ? 1 : 0, __VA_ARGS__)
#define VM_REAL_HELD_STEP(ORDER, RESULT, NAME, BOUND)                  \
  S_STEP_IMM_HELD##NAME##ORDER : {                                     \
    uint32_t& jumps = VM_State().interpreter.jumpCount;                \
    if ((jumps & (kPumpInterval - 1)) >= kPumpInterval - 2) goto stop; \
    SVariableNode* x = f->slots[s->slot];                              \
    const double v = x->value.val + s->k;                              \
    x->value.val = v;                                                  \
    jumps += 2;                                                        \
    const double diff = v - (BOUND);                                   \
    const double epsilon = Code_State().mathEpsilon;                   \
    const int32_t result = (RESULT);                                   \
    if (result == s->b) {                                              \
      s = e->loop;                                                     \
      goto* kSteps[s->code];                                           \
    }                                                                  \
    VM_REAL_RAN(e->steps);                                             \
    return {BranchTo(s->record + 3, result, e->base), 0.0};            \
  }
  VM_REAL_ORDERS(VM_REAL_HELD_STEP, s->a, , s[1].k)
  VM_REAL_ORDERS(VM_REAL_HELD_STEP, s->a, _LOCAL, f->slots[s[1].slot]->value.val)
#undef VM_REAL_HELD_STEP
S_LOCAL : {
  const SVariableNode* node = f->slots[s->slot];
  if (node == nullptr || VM_SlotKey(node) != VM_RealKey(*s)) goto stop;
  reg[s->dst] = node->value.val;
  VM_REAL_NEXT();
}
S_OWN : {
  const SVariableNode* node = OwnNode(s->record, f);
  if (node == nullptr || CodeValue_Kind(&node->value) != VALUE_REAL) goto stop;
  reg[s->dst] = node->value.val;
  VM_REAL_NEXT();
}
S_OWN_CACHED : {
  // OwnNode, the cache found when the program was made.
  VMOwnCache* cache = s->own;
  const SVariableNode* node = cache->instance == f->*cache->owner && cache->epoch == Code_State().variables.nodeEpoch
                                  ? cache->node
                                  : OwnNodeLookup(CodeBytecode_WordImmediate(s->record->word),
                                                  static_cast<int32_t>(s->record->ref & VM_VARREF_ID_MASK), cache, f);
  if (node == nullptr || CodeValue_Kind(&node->value) != VALUE_REAL) goto stop;
  reg[s->dst] = node->value.val;
  VM_REAL_NEXT();
}
S_ARGUMENT:
  if (!ArgumentSlotReal(static_cast<int8_t>(s->slot), &reg[s->dst])) goto stop;
  VM_REAL_NEXT();
// An element leaf through the slots (FIND sets `from` and `array`), OWNED marking its row as VMRS_OWNER does.
#define VM_REAL_ELEMENT_STEP(NAME, FIND, OWNED)                           \
  S_ELEMENT##NAME : {                                                     \
    SValue* array;                                                        \
    SValue* from;                                                         \
    if (!(FIND) || CodeValue_Kind(from) != VALUE_REAL) goto stop;         \
    reg[s->dst] = from->val;                                              \
    elements[s->dst] = from;                                              \
    holders[s->dst] = array;                                              \
    if (OWNED && array->arr->owner == nullptr) array->arr->owner = array; \
    VM_REAL_NEXT();                                                       \
  }
#define VM_REAL_SLOTTED_ELEMENT ((from = SlottedElement(s->record, f, &array)) != nullptr)
#define VM_REAL_KNOWN_ELEMENT(INDEX, RANGE, ARRAY) \
  (KnownSlottedElement<INDEX, RANGE, ARRAY>(s->record, f, &from, &array))
  // Each read, then the same marking its row's owner (_OWNED).
#define VM_REAL_ELEMENT_STEPS(NAME, FIND) \
  VM_REAL_ELEMENT_STEP(NAME, FIND, false) \
  VM_REAL_ELEMENT_STEP(_OWNED##NAME, FIND, true)
  VM_REAL_ELEMENT_STEPS(, VM_REAL_SLOTTED_ELEMENT)
  VM_REAL_ELEMENT_STEPS(_KNOWN, VM_REAL_KNOWN_ELEMENT(true, false, false))
  VM_REAL_ELEMENT_STEPS(_ARRAY_KNOWN, VM_REAL_KNOWN_ELEMENT(false, false, true))
  VM_REAL_ELEMENT_STEPS(_BOTH_KNOWN, VM_REAL_KNOWN_ELEMENT(true, false, true))
  VM_REAL_ELEMENT_STEPS(_RANGE_KNOWN, VM_REAL_KNOWN_ELEMENT(true, true, false))
  VM_REAL_ELEMENT_STEPS(_RANGE_BOTH_KNOWN, VM_REAL_KNOWN_ELEMENT(true, true, true))
#undef VM_REAL_ELEMENT_STEPS
#undef VM_REAL_KNOWN_ELEMENT
#undef VM_REAL_SLOTTED_ELEMENT
#undef VM_REAL_ELEMENT_STEP
// Planned by one variable other than a local or a constant (`a[argument0]`), `cache` set: read as the
// planned steps read. Out of line, as the element push's fast paths read it: the loops of locals alone
// keep their registers.
#define VM_REAL_LEAF_ELEMENT_STEP(NAME, TWO)                            \
  S_ELEMENT##NAME : {                                                   \
    double v;                                                           \
    int32_t row, column;                                                \
    if (s->cache != nullptr) {                                          \
      if (!TermReal(s->cache->plans[0].terms[0], f, &v)) goto stop;     \
      SVariableNode* node = PlainNode<TWO>(s, f, v, &row, &column);     \
      const int32_t read = NodeRealAt(node, row, column, &reg[s->dst]); \
      if (read < 0) goto stop;                                          \
      if (read > 0) VM_REAL_NEXT();                                     \
    }                                                                   \
    if (!ElementLeafReal(s->record, TWO, f, &reg[s->dst])) goto stop;   \
    VM_REAL_NEXT();                                                     \
  }
  VM_REAL_LEAF_ELEMENT_STEP(1, false)
  VM_REAL_LEAF_ELEMENT_STEP(2, true)
#undef VM_REAL_LEAF_ELEMENT_STEP
S_ELEMENT2_SLOTS : {
  // ElementLeafReal's path through the slots inline, an element's index too (`a[b[i], j]`).
  if (const SValue* from = SlotIndexedElement<true, true>(s->record, f)) {
    if (CodeValue_Kind(from) != VALUE_REAL) goto stop;
    reg[s->dst] = from->val;
    VM_REAL_NEXT();
  }
  if (!ElementLeafReal(s->record, true, f, &reg[s->dst])) goto stop;
  VM_REAL_NEXT();
}
#define VM_REAL_PLANNED_ELEMENT_STEP(NAME, TWO, KNOWN)                       \
  S_ELEMENT##NAME : {                                                        \
    const VMIndexTerm& first = s->cache->plans[0].terms[0];                  \
    const SVariableNode* x = f->slots[first.slot];                           \
    if (!KNOWN && (x == nullptr || VM_SlotKey(x) != VM_RealKey(first))) {    \
      goto stop;                                                             \
    }                                                                        \
    /* The element found is the one ElementLeafReal would read. */           \
    int32_t row, column;                                                     \
    SVariableNode* node = PlainNode<TWO>(s, f, x->value.val, &row, &column); \
    const int32_t read = NodeRealAt(node, row, column, &reg[s->dst]);        \
    if (read < 0) goto stop;                                                 \
    if (read > 0) VM_REAL_NEXT();                                            \
    if (!ElementLeafReal(s->record, TWO, f, &reg[s->dst])) goto stop;        \
    VM_REAL_NEXT();                                                          \
  }
  VM_REAL_PLANNED_ELEMENT_STEP(1_PLANNED, false, false)
  VM_REAL_PLANNED_ELEMENT_STEP(2_PLANNED, true, false)
  VM_REAL_PLANNED_ELEMENT_STEP(1_PLANNED_KNOWN, false, true)
#undef VM_REAL_PLANNED_ELEMENT_STEP

// The ops whose operands the code fixes: A the op before's result, R a register, K the constant.
#define VM_REAL_OPERAND_A_OF(r) acc
#define VM_REAL_OPERAND_R_OF(r) reg[s->r]
#define VM_REAL_OPERAND_K_OF(r) s->k
#define VM_REAL_OPERAND_L_OF(r) VM_REAL_SLOT_##r
#define VM_REAL_SLOT_a f->slots[s->slot]->value.val
#define VM_REAL_SLOT_b f->slots[s->id]->value.val
#define VM_REAL_OPERANDS(MA, MB)                 \
  const double a = VM_REAL_OPERAND_##MA##_OF(a); \
  const double b = VM_REAL_OPERAND_##MB##_OF(b)
// An op's result kept in a register and `acc`, in `acc` alone (ACC), or put into a local (PUT).
#define VM_REAL_OP_BODY(MA, MB, CHECK, RESULT) \
  {                                            \
    VM_REAL_OPERANDS(MA, MB);                  \
    VM_REAL_CHECK_##MB(CHECK);                 \
    RESULT;                                    \
    VM_REAL_NEXT();                            \
  }
#define VM_REAL_OP_STEP(MA, MB, NAME, EXPR, CHECK)                                                              \
  S_##NAME##_##MA##MB : VM_REAL_OP_BODY(MA, MB, CHECK, acc = (EXPR); reg[s->dst] = acc) S_ACC_##NAME##_##MA##MB \
      : VM_REAL_OP_BODY(MA, MB, CHECK, acc = (EXPR)) S_PUT_##NAME##_##MA##MB                                    \
      : VM_REAL_OP_BODY(MA, MB, CHECK, f->slots[s->into]->value.val = (EXPR))
// A constant divisor was checked when the program was made.
#define VM_REAL_CHECK_A(check) check
#define VM_REAL_CHECK_R(check) check
#define VM_REAL_CHECK_L(check) check
#define VM_REAL_CHECK_K(check) (void)0
// The operand pairs of the steps whose code fixes them, in their codes' order.
#define VM_REAL_PAIRS(X, ...) \
  X(A, R, __VA_ARGS__)        \
  X(A, K, __VA_ARGS__)        \
  X(R, A, __VA_ARGS__)        \
  X(R, R, __VA_ARGS__)        \
  X(R, K, __VA_ARGS__)        \
  X(K, A, __VA_ARGS__)        \
  X(K, R, __VA_ARGS__)        \
  X(A, L, __VA_ARGS__)        \
  X(L, A, __VA_ARGS__)        \
  X(L, L, __VA_ARGS__)        \
  X(L, K, __VA_ARGS__)        \
  X(K, L, __VA_ARGS__)        \
  X(L, R, __VA_ARGS__)        \
  X(R, L, __VA_ARGS__)
#define VM_REAL_OP_STEPS(NAME, EXPR, CHECK) VM_REAL_PAIRS(VM_REAL_OP_STEP, NAME, EXPR, CHECK)
  VM_REAL_OP_STEPS(ADD, a + b, (void)0)
  VM_REAL_OP_STEPS(SUB, a - b, (void)0)
  // VMRS_BRANCH_AR .. as their operands are.
#define VM_REAL_BRANCH_STEP(MA, MB, ...)                                        \
  S_BRANCH_##MA##MB : {                                                         \
    VM_REAL_OPERANDS(MA, MB);                                                   \
    VM_REAL_BRANCH_END(VM_CompareDiff(s->op, a - b, Code_State().mathEpsilon)); \
  }
  VM_REAL_PAIRS(VM_REAL_BRANCH_STEP)
#undef VM_REAL_BRANCH_STEP
  VM_REAL_OP_STEPS(MUL, a * b, (void)0)
  // A divisor in a register is a real: refused as VM_RefusedDivisor refuses a real.
  VM_REAL_OP_STEPS(DIV, a / b, if (std::fabs(b) < kVMDivideEpsilon) goto stop)
  // A comparison of a chain: a false one (WHEN `==`) decides an `and` chain, a true one an `or` chain.
#define VM_REAL_CMP_STEP(NAME, MA, MB, RESULT, WHEN, DECIDED)                        \
  S_CMP_##NAME##_##MA##MB : {                                                        \
    const double diff = VM_REAL_OPERAND_##MA##_OF(a) - VM_REAL_OPERAND_##MB##_OF(b); \
    const double epsilon = Code_State().mathEpsilon;                                 \
    if ((RESULT)WHEN 0) {                                                            \
      s += s->dst;                                                                   \
      goto DECIDED;                                                                  \
    }                                                                                \
    VM_REAL_NEXT();                                                                  \
  }
#define VM_REAL_CMP_STEPS(ORDER, RESULT, KIND, ...)        \
  VM_REAL_CMP_STEP(KIND##ORDER, R, R, RESULT, __VA_ARGS__) \
  VM_REAL_CMP_STEP(KIND##ORDER, R, K, RESULT, __VA_ARGS__) \
  VM_REAL_CMP_STEP(KIND##ORDER, K, R, RESULT, __VA_ARGS__)
  VM_REAL_ORDERS(VM_REAL_CMP_STEPS, s->op, AND, ==, tested_false)
  VM_REAL_CMP_STEPS(, VM_CompareDiff(s->op, diff, epsilon), OR, !=, tested_true)
#undef VM_REAL_CMP_STEPS
#undef VM_REAL_CMP_STEP
  // The chain's end, as a branch step's: all true or (tested_false) one false; for `or` the converse.
S_TEST:
  VM_REAL_BRANCH_END(1);
tested_false:
  VM_REAL_BRANCH_END(0);
S_TEST_OR:
  VM_REAL_BRANCH_END(0);
tested_true:
  VM_REAL_BRANCH_END(1);
#undef VM_REAL_OP_STEPS
#undef VM_REAL_PAIRS
#undef VM_REAL_CHECK_K
#undef VM_REAL_CHECK_L
#undef VM_REAL_CHECK_R
#undef VM_REAL_CHECK_A
#undef VM_REAL_OP_STEP
#undef VM_REAL_OP_BODY
#undef VM_REAL_OPERANDS
#undef VM_REAL_SLOT_b
#undef VM_REAL_SLOT_a
#undef VM_REAL_OPERAND_L_OF
#undef VM_REAL_OPERAND_K_OF
#undef VM_REAL_OPERAND_R_OF
#undef VM_REAL_OPERAND_A_OF

S_MOD_WHOLE : {
  const double a = (s->mode & VMRM_A_LAST) != 0 ? acc : reg[s->a];
  if (__builtin_expect(!VM_ModWhole(a, static_cast<int32_t>(s->k), &acc), 0)) {
    double v;
    if (!VM_ModWholeWide(a, static_cast<int32_t>(s->k), &v) && !ModOfReals(a, s->k, &v)) goto stop;
    acc = v;
  }
  reg[s->dst] = acc;
  VM_REAL_NEXT();
}
S_DIV_WHOLE_R:
  if (!VM_RemReals((s->mode & VMRM_A_LAST) != 0 ? acc : reg[s->a], reg[s->b], &acc)) goto stop;
  reg[s->dst] = acc;
  VM_REAL_NEXT();
S_DIV_WHOLE_K : {
  const double a = (s->mode & VMRM_A_LAST) != 0 ? acc : reg[s->a];
  if (!(std::fabs(a) < 2147483648.0)) goto stop;
  const auto x = static_cast<int32_t>(a);
  acc = s->id == -1 ? -static_cast<double>(x) : static_cast<double>(x / s->id);
  reg[s->dst] = acc;
  VM_REAL_NEXT();
}
S_ARITH:
  if (!VM_RealArith(s->op, VM_REAL_A(), VM_REAL_B(), s->bReal, &acc)) goto stop;
  reg[s->dst] = acc;
  VM_REAL_NEXT();
S_OWNER:
  if (holders[s->dst]->arr->owner == nullptr) holders[s->dst]->arr->owner = holders[s->dst];
  VM_REAL_NEXT();

  // The stores, their value as the mode gives it or (_A) the op before's result.
#define VM_REAL_STORE_STEPS(NAME, VALUE)                                                               \
  S_STORE##NAME : {                                                                                    \
    if (!StoreRealLocal(f, s, (VALUE))) goto stop;                                                     \
    VM_REAL_STORED();                                                                                  \
  }                                                                                                    \
  S_STORE_ELEMENT##NAME : {                                                                            \
    const double v = (VALUE);                                                                          \
    if (s->b != 0xff) {                                                                                \
      /* The element read above, a real: written in place where StoreSlottedElement would write it. */ \
      const SValue* array = holders[s->b];                                                             \
      if (array->arr->owner != array && array->arr->refcount != 1) goto stop;                          \
      elements[s->b]->val = v;                                                                         \
      VM_REAL_STORED();                                                                                \
    }                                                                                                  \
    if (const SValue out = RealValue(v); !StoreSlottedElement(s->record, f, &out)) goto stop;          \
    VM_REAL_STORED();                                                                                  \
  }                                                                                                    \
  S_STORE##NAME##_KNOWN : {                                                                            \
    /* As STORE's first path stores it. */                                                             \
    SVariableNode* node = f->slots[s->slot];                                                           \
    node->value.val = (VALUE);                                                                         \
    Code_StoreNodeKey(node, VM_RealKey(*s));                                                           \
    VM_REAL_STORED();                                                                                  \
  }
  // Past the _A codes, their operand is no op's result.
  VM_REAL_STORE_STEPS(, (s->mode & VMRM_A_CONSTANT) != 0 ? s->k : reg[s->a])
  VM_REAL_STORE_STEPS(_A, acc)
#undef VM_REAL_STORE_STEPS
S_STORE_OWN : {
  // As the pop's fast paths store it (L_ARITH_STORE's).
  const SValue out = RealValue(VM_REAL_A());
  const VMInsn* pop = s->record;
  if (!((pop->pad & VMF_OWN_SOURCE) != 0 && StoreOwn(pop, f, &out)) &&
      !StoreLocal<false>(f, CodeBytecode_WordImmediate(pop->word), static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK),
                         ARRAY_INDEX_NONE, &out, pop->target)) {
    goto stop;
  }
  VM_REAL_STORED();
}
// StoreElementLeaf's path through the slots inline, the rest left to it.
#define VM_REAL_STORE_ELEMENT_STEP(NAME, TWO)                                                           \
  S_STORE_ELEMENT##NAME : {                                                                             \
    const double v = VM_REAL_A();                                                                       \
    const SValue real = RealValue(v);                                                                   \
    if ((s->record->pad & VMF_SLOT_INDEXED) != 0 && StoreSlotIndexed<TWO, true>(s->record, f, &real)) { \
      VM_REAL_STORED();                                                                                 \
    }                                                                                                   \
    if (!StoreElementLeaf(s->record, TWO, f, v)) goto stop;                                             \
    VM_REAL_STORED();                                                                                   \
  }
  VM_REAL_STORE_ELEMENT_STEP(1, false)
  VM_REAL_STORE_ELEMENT_STEP(2, true)
#undef VM_REAL_STORE_ELEMENT_STEP
S_STORE_ELEMENT_PLANNED : {
  const double v = VM_REAL_A();
  const bool two = s->cache->plans[1].form != kVMPlanNone;
  if (!(two ? StorePlainElement<true>(s, f, v) : StorePlainElement<false>(s, f, v)) &&
      !StoreElementLeaf(s->record, two, f, v)) {
    goto stop;
  }
  VM_REAL_STORED();
}
S_PUSH:
  VM_REAL_RAN(e->steps);
  return {e->record + e->after, VM_REAL_A()};
S_STEP_IMM : {
  // As RunSelfTestStep runs the step and its test: nothing changed until every check passed.
  uint32_t& jumps = VM_State().interpreter.jumpCount;
  if ((jumps & (kPumpInterval - 1)) >= kPumpInterval - 2) goto stop;
  const VMRealStep& held = s[1];
  const SVariableNode* y = nullptr;
  if ((s->mode & VMRM_B_LAST) != 0) {
    y = f->slots[held.slot];
    if (y == nullptr || VM_SlotKey(y) != VM_RealKey(held)) goto stop;
  }
  SVariableNode* x = f->slots[s->slot];
  if (x == nullptr || VM_SlotKey(x) != VM_RealKey(*s)) goto stop;
  const double v = s->op == VM_ADD ? x->value.val + s->k : x->value.val - s->k;
  x->value.val = v;
  x->value.kind = VALUE_REAL;
  jumps += 2;
  // The bound read after the store, which may have been to it.
  const double bound = y != nullptr ? y->value.val : held.k;
  const VMInsn* next = BranchTo(s->record + 3, VM_CompareDiff(s->a, v - bound, Code_State().mathEpsilon), e->base);
  if (kMayLoop && next == e->record) {
    s = e->loop;
    goto* kSteps[s->code];
  }
  VM_REAL_RAN(e->steps);
  return {next, 0.0};
}
#undef VM_REAL_ORDERS
#undef VM_REAL_BRANCH_END
#undef VM_REAL_STORED
#undef VM_REAL_RAN
#undef VM_REAL_B
#undef VM_REAL_A
#undef VM_REAL_NEXT
}

}  // namespace
