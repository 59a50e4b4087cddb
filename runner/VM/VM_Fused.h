// The fused sequences: records of a block's run form standing for several instructions (see
// VM_KIND_LIST), run as one when the values allow, each doing what the instructions one by one would
// do, or answering null (false) with nothing changed, when the record's first instruction runs alone.
// Only the run loop includes this (through VM_FusedReal.h): each is taken into the loop's body.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/GameData/GameData.h"
#include "runner/GameData/GameData_State.h"
#include "runner/VM/VM_Locals.h"
#include "runner/VM/VM_State.h"

namespace {

// K of a record whose constant was pushed as push.d (VMF_REAL_CONSTANT) or as an int.
[[gnu::always_inline]] inline double PushedConstant(const VMInsn* push) {
  return (push->pad & VMF_REAL_CONSTANT) != 0 ? push->constant.real : push->constant.i32[0];
}

// K of a VMK_CONSTANT_ELEMENT_POP record, as the element pop stores it.
[[gnu::always_inline]] inline SValue StoredConstant(const VMInsn* ip) {
  return RealValue(CodeBytecode_WordType1(ip->word) == VMT_DOUBLE ? ip->constant.real
                                                                  : static_cast<double>(ip->constant.i32[0]));
}

// The record a branch record goes to on a comparison's outcome (`result` 1: true).
[[gnu::always_inline]] inline const VMInsn* BranchTo(const VMInsn* branch, int32_t result, const VMInsn* base) {
  return (result != 0) == (branch->op == VM_BT) ? base + branch->target : branch + 1;
}

// The record a real's truth goes to through the conversion `conv` the form marked and the branch after it (maybe
// past a `!`); *pumped as the branch's jump would pump messages.
[[gnu::always_inline]] inline const VMInsn* TruthBranchTo(const VMInsn* conv, double real, const VMInsn* base,
                                                          VMFrame* f, bool* pumped) {
  const VMInsn* branch = conv + conv->target;
  *pumped = CountedJump(branch, f);
  return (real > 0.5) == (conv->constant.i32[0] != 0) ? base + branch->target : branch + 1;
}

// The index a real gives when the check passes it, else -1. Every real the check passes lies in
// (-1, the stride) and truncates to its index; the processor's truncation of any other (NaN or out of
// 32 bits: the indefinite value) lies outside [0, the stride) too: one unsigned test for both bounds.
[[gnu::always_inline]] inline int32_t CheckedIndex(double v) {
#if defined(__SSE2__)
  const int32_t i = _mm_cvttsd_si32(_mm_set_sd(v));
  return static_cast<uint32_t>(i) < static_cast<uint32_t>(ARRAY_ROW_STRIDE) ? i : -1;
#else
  return v > -1.0 && v < ARRAY_ROW_STRIDE ? static_cast<int32_t>(v) : -1;
#endif
}

// The processor's truncation of a real to 32 bits, for an index tested against a row's length alone:
// NaN or a real out of range gives the indefinite value, outside every row.
[[gnu::always_inline]] inline int32_t TruncatedIndex(double v) {
#if defined(__SSE2__)
  return _mm_cvttsd_si32(_mm_set_sd(v));
#else
  return v > -1.0 && v < ARRAY_ROW_STRIDE ? static_cast<int32_t>(v) : -1;
#endif
}

// The index an index's first record (a variable's push, or VMK_LOCAL_IMM_CONV) gives its variable's real
// `v` converted, when the check passes it; -1 when the arithmetic or the check would report.
[[gnu::always_inline]] inline int32_t ConvertedIndex(const VMInsn* source, double v) {
  if (source->kind == VMK_LOCAL_IMM_CONV) {
    // What VM_ModReal and the conversion give for a whole X in 32 bits, without the real between.
    if ((source->pad & VMF_WHOLE_DIVISOR) != 0 && v > -2147483648.0 && v < 2147483648.0) {
      const auto whole = static_cast<int32_t>(v);
      if (static_cast<double>(whole) == v) {
        const int32_t index = whole % static_cast<int32_t>(source->constant.real);
        return index >= 0 && index < ARRAY_ROW_STRIDE ? index : -1;
      }
    }
    if (!VM_RealArith(source[2].op, v, source->constant.real, (source->pad & VMF_REAL_CONSTANT) != 0, &v)) return -1;
  }
  // Any real the check would not pass is left to the instructions one by one, which convert it and
  // report it or not.
  return CheckedIndex(v);
}

// The element super-instructions (VMK_ELEMENT_PUSH, VMK_ELEMENT_POP and their two-index forms): the
// index computed from its variables, checked, and the element of a local, of one of self's variables
// or of a global read or written, when every step would take its fast path; null with nothing changed
// otherwise.
template <bool kTwo, bool kNested>
[[gnu::always_inline]] inline const SValue* SlotIndexedElement(const VMInsn* ip, const VMFrame* f);

// The index an element push through the slots at `source` gives converted (see IndexSpan), as the
// push, the conversion and the check one by one give it; -1 for any other record, or when the element
// is not a real or the check would report.
[[gnu::always_inline]] inline int32_t ElementSourceIndex(const VMInsn* source, const VMFrame* f) {
  if ((source->kind != VMK_ELEMENT_PUSH && source->kind != VMK_SLOTTED_ELEMENT_PUSH) ||
      (source->pad & VMF_SLOT_INDEXED) == 0) {
    return -1;
  }
  const SValue* from = SlotIndexedElement<false, false>(source, f);
  if (from == nullptr || CodeValue_Kind(from) != VALUE_REAL) return -1;
  const double v = from->val;
  return v > -1.0 && v < ARRAY_ROW_STRIDE ? static_cast<int32_t>(v) : -1;
}

// The index an index computation starting at record `source` gives and its check passes, or -1 when
// a step would not take its fast path or the check would report.
// kNested: an element's index is taken too (see ElementSourceIndex), else the index gives -1; only
// the paths out of the run loop take them, whose other paths then keep their registers.
template <bool kNested>
[[gnu::always_inline]] inline int32_t SourceIndex(const VMInsn* source, VMFrame* f) {
  double v;
  SVariableNode* unused;
  if (!RecordReal(source, f, &v, &unused)) {
    // A constant index (an int, as the form took it) or an element's, which no variable's read takes:
    // looked at only here, after the reads of the variables' indices.
    if (source->kind != VMK_PUSH_IMM && source->kind != VMK_PUSH_4) return kNested ? ElementSourceIndex(source, f) : -1;
    const int32_t index = source->constant.i32[0];
    return index >= 0 && index < ARRAY_ROW_STRIDE ? index : -1;
  }
  return ConvertedIndex(source, v);
}

[[gnu::noinline]] bool ElementLeafReal(const VMInsn* element, bool two, VMFrame* f, double* out);

// The index a chain of arithmetic (VMF_INDEX_CHAIN) starting at record `source` gives and its check
// passes, each op done as the stack op's fast path does it on the running value, an element operand read
// as a real expression's element leaf; -1 when a variable or an element holds no real, an op would report
// or the check would. kElements: the chain may read an element (VMF_CHAIN_ELEMENTS).
template <bool kElements>
[[gnu::always_inline]] inline int32_t ChainIndex(const VMInsn* source, VMFrame* f) {
  double v;
  SVariableNode* unused;
  if (!RecordReal(source, f, &v, &unused)) return -1;
  const VMInsn* r = source + 1;
  do {
    const uint32_t type = CodeBytecode_WordType1(r->word);
    int32_t width = 1;
    double b;
    bool bReal = true;
    if (type == VMT_VARIABLE) {
      if (!RecordReal(r, f, &b, &unused)) return -1;
    } else if (type == VMT_DOUBLE) {
      b = r->constant.real;
    } else if (kElements &&
               (r->kind == VMK_ELEMENT_PUSH || r->kind == VMK_SLOTTED_ELEMENT_PUSH || r->kind == VMK_ELEMENT2_PUSH)) {
      if (!ElementLeafReal(r, r->kind == VMK_ELEMENT2_PUSH, f, &b)) return -1;
      width = r->span;
    } else {
      b = r->constant.i32[0];
      bReal = false;
    }
    const uint8_t op = r[width].op;
    // An int K other than 0 takes a whole dividend's remainder in 32 bits, as the stack op does.
    if (!(op == VM_MOD && !bReal && b != 0.0 && VM_ModWhole(v, static_cast<int32_t>(b), &v)) &&
        !VM_RealArith(op, v, b, bReal, &v)) {
      return -1;
    }
    r += width + 1;
  } while (r->op != VM_CONV);
  return CheckedIndex(v);
}
// A call of its own: inlined, the element's call cost every chain the registers it clobbers.
[[gnu::noinline]] int32_t ElementChainIndex(const VMInsn* source, VMFrame* f) { return ChainIndex<true>(source, f); }
[[gnu::always_inline]] inline int32_t ChainIndexOf(const VMInsn* element, const VMInsn* source, VMFrame* f) {
  return (element->pad & VMF_CHAIN_ELEMENTS) != 0 ? ElementChainIndex(source, f) : ChainIndex<false>(source, f);
}

constexpr bool IsTwoIndexElement(uint8_t kind) { return kind == VMK_ELEMENT2_PUSH || kind == VMK_ELEMENT2_POP; }

// The element index of an element super-instruction (see SourceIndex). kTwo: IsTwoIndexElement(ip->kind).
// kChains: the record may have a chain (VMF_INDEX_CHAIN, VMF_INDEX2_CHAIN).
template <bool kTwo, bool kNested, bool kChains>
[[gnu::always_inline]] inline int32_t ElementIndexOf(const VMInsn* ip, VMFrame* f) {
  const int32_t row =
      kChains && (ip->pad & VMF_INDEX_CHAIN) != 0 ? ChainIndexOf(ip, ip + 1, f) : SourceIndex<kNested>(ip + 1, f);
  if (!kTwo || row < 0) return row;
  // The column's computation follows the row's, its check, and the stride's push and multiplication:
  // both in range, the packed index is what the int arithmetic gives.
  const int32_t j = kChains && (ip->pad & VMF_INDEX2_CHAIN) != 0 ? ChainIndexOf(ip, ip + ip->target, f)
                                                                 : SourceIndex<kNested>(ip + ip->target, f);
  return j < 0 ? -1 : row * ARRAY_ROW_STRIDE + j;
}
// Whether a slot's node is local `id` holding a value of `kind`: the node's kind and id tested as one word
// (see VM_SlotKey), a kind with flags left to the records.
template <uint32_t kKind>
[[gnu::always_inline]] inline bool IsSlotLocal(const SVariableNode* x, uint32_t id) {
  return x != nullptr && VM_SlotKey(x) == Code_NodeKey(id, kKind);
}
// A plan's local term read through its slot alone; false when the slot holds no real of the local.
[[gnu::always_inline]] inline bool LocalTermReal(const VMIndexTerm& term, const VMFrame* f, double* out) {
  const SVariableNode* x = f->slots[term.slot];
  if (x == nullptr || VM_SlotKey(x) != VM_RealKey(term)) return false;
  *out = x->value.val;
  return true;
}
// A plan's term of a variable other than a local (an argument or a variable of self's, other's or a
// global one), read as RecordReal reads it.
[[gnu::always_inline]] inline bool RecordTermReal(const VMInsn* record, const VMFrame* f, double* out) {
  if ((record->pad & VMF_ARGUMENT_SOURCE) != 0) return ArgumentSlotReal(static_cast<int8_t>(record->target), out);
  const SVariableNode* own = OwnNode(record, f);
  if (own == nullptr || CodeValue_Kind(&own->value) != VALUE_REAL) return false;
  *out = own->value.val;
  return true;
}
// A plan's term (see VMIndexTerm): its constant, its local (see LocalTermReal) or its other variable.
[[gnu::always_inline]] inline bool TermReal(const VMIndexTerm& term, VMFrame* f, double* out) {
  if (term.slot < 0) {
    if (term.slot != kVMTermConstant) return RecordTermReal(term.record, f, out);
    *out = term.k;
    return true;
  }
  return LocalTermReal(term, f, out);
}

// PlannedIndex for a plan of no form of the loop's own (kVMPlanTerms), its terms one by one. A call of
// its own: inlined, its reads of other variables cost the loop's other paths their registers.
[[gnu::noinline]] int32_t TermsIndex(const VMIndexPlan& plan, VMFrame* f) {
  double v;
  if (!TermReal(plan.terms[0], f, &v)) return -1;
  for (const VMIndexTerm *term = plan.terms + 1, *const end = plan.terms + plan.looped; term < end; ++term) {
    double b = term->k;
    if (term->slot != kVMTermConstant && !TermReal(*term, f, &b)) return -1;
    v = term->op == VM_ADD ? v + b : term->op == VM_SUB ? v - b : v * b;
  }
  // A constant added last (`i - j + n - 1`), without the loop's tests of its term.
  if (plan.looped < plan.count) v += plan.terms[plan.looped].k;
  return CheckedIndex(v);
}

// The index a's mod by b gives when the check passes it. A call of its own: inlined, the mod's paths
// cost the loop's others their registers.
[[gnu::noinline]] int32_t ModIndex(double a, double b) { return CheckedIndex(VM_ModReal(a, b)); }

// The index a plan gives (see VMIndexPlan), the ops done in the records' order as the stack ops do
// them, when the check passes; -1 when it would not or a local is not in its slot as a real, for the
// records one by one to decide.
[[gnu::always_inline]] inline int32_t PlannedIndex(const VMIndexPlan& plan, VMFrame* f) {
  double v;
  // The local a form starts with has its slot in range: no test of it.
  const uint8_t form = plan.form;
  if (form == kVMPlanLocal) {
    if (!LocalTermReal(plan.terms[0], f, &v)) return -1;
    return CheckedIndex(v);
  }
  if (form > kVMPlanLocal) {
    if (!LocalTermReal(plan.terms[0], f, &v)) return -1;
    if (form == kVMPlanLocalAddK) {
      v += plan.terms[1].k;
    } else if (form == kVMPlanLocalMulKAddLocal) {
      double b;
      v *= plan.terms[1].k;
      if (!LocalTermReal(plan.terms[2], f, &b)) return -1;
      v += b;
    } else if (form == kVMPlanLocalMulK) {
      v *= plan.terms[1].k;
    } else if (form == kVMPlanLocalAddLocal) {
      double b;
      if (!LocalTermReal(plan.terms[1], f, &b)) return -1;
      v += b;
    } else {
      // A mod, its divisor as the chain's mod takes it: a local's is a real; a constant one was taken
      // only where the mod does not refuse it.
      double b = plan.terms[1].k;
      if (form == kVMPlanLocalModLocal && (!LocalTermReal(plan.terms[1], f, &b) || VM_RefusedDivisor(b, true))) {
        return -1;
      }
      return ModIndex(v, b);
    }
    return CheckedIndex(v);
  }
  if (form == kVMPlanArgument) {
    const SArgumentSlots& slots = Code_State().arguments;
    const int32_t slot = plan.terms[0].id;
    // Past the filled slots the shared 0.
    if (slot >= slots.filled) return 0;
    const SValue& held = slots.at[slot];
    return CodeValue_Kind(&held) == VALUE_REAL ? CheckedIndex(held.val) : -1;
  }
  if (form == kVMPlanConstant) {
    // In range, as the plan took it.
    return static_cast<int32_t>(plan.terms[0].k);
  }
  return form == kVMPlanTerms ? TermsIndex(plan, f) : -1;
}

// The row and column of an element push's or pop's element (the row 0 for one index) from the plans its
// access holds (see VMNodeCache), as ElementIndexOf gives them packed; false without plans, or when a
// plan gives -1.
template <bool kTwo>
[[gnu::always_inline]] inline bool PlannedPlace(const VMInsn* access, VMFrame* f, int32_t* row, int32_t* column) {
  const VMNodeCache* cache = access->constant.cache;
  if (cache == nullptr) return false;
  const int32_t first = PlannedIndex(cache->plans[0], f);
  if (first < 0) return false;
  *row = 0;
  *column = first;
  if (!kTwo) return true;
  *row = first;
  *column = PlannedIndex(cache->plans[1], f);
  return *column >= 0;
}

// The element index of an element super-instruction (see ElementIndexOf), from its plans when it has
// them. The last parameter is read by nothing, left for the callers that still name one.
template <bool kTwo, bool kNested = false, bool kChains = true>
[[gnu::always_inline]] inline int32_t ElementIndex(const VMInsn* ip, VMFrame* f, double* /*unused*/ = nullptr) {
  int32_t row, column;
  if (PlannedPlace<kTwo>(ip + ip->span - 1, f, &row, &column)) return row * ARRAY_ROW_STRIDE + column;
  return ElementIndexOf<kTwo, kNested, kChains>(ip, f);
}

// The node of the variable an element super-instruction reads, or null.
[[gnu::always_inline]] inline SVariableNode* ElementNode(VMFrame* f, int32_t designator, int32_t id, int32_t slot) {
  if (designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF) return SlotLocal(f, slot, id);
  if (CVariableList* list = NamedList(f, designator, id)) return list->Find(id);
  return nullptr;
}

// The node of the array variable an element record's access names (see ElementNode), a node of self's
// or a global variable taken from the record's VMNodeCache while it stands and remembered there when
// found.
// kCached: the access is known to hold its cache.
template <bool kCached = false>
[[gnu::always_inline]] inline SVariableNode* CachedElementNode(VMFrame* f, int32_t designator, const VMInsn* access) {
  VMNodeCache* cache = access->constant.cache;
  if (kCached && cache == nullptr) __builtin_unreachable();
  const uint64_t epoch = Code_State().variables.nodeEpoch;
  // Looked at before the designator: a local array's record never fills its cache's node. A null node
  // leaves its cache matching no self.
  if (cache != nullptr && cache->self == f->self && cache->epoch == epoch) {
    if (cache->node == nullptr) __builtin_unreachable();  // the null node's cache matches no self
    return cache->node;
  }
  const auto id = static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK);
  if (designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF || cache == nullptr) {
    return ElementNode(f, designator, id, access->target);
  }
  CVariableList* list = NamedList(f, designator, id);
  SVariableNode* node = list != nullptr ? list->Find(id) : nullptr;
  // Field by field: the plans it holds stay.
  cache->self = node != nullptr ? static_cast<const void*>(f->self) : cache;
  cache->node = node;
  cache->epoch = epoch;
  return node;
}

// StoreLocal for an element record's element `index` (see CachedElementNode): an existing variable
// of self's or a global one found through the record's cache.
// kPlain: the caller knows `value` to hold a plain number (IsStoredPlainKind).
template <bool kColumn, bool kPlain = false>
[[gnu::always_inline]] inline bool StoreElement(VMFrame* f, int32_t designator, const VMInsn* access, int32_t index,
                                                const SValue* value) {
  if (access->constant.cache != nullptr && (kPlain || IsStoredKind(CodeValue_Kind(value)))) {
    if (SVariableNode* node = CachedElementNode(f, designator, access))
      return StoreIntoNode<kColumn>(node, index, value);
  }
  return StoreLocal<kColumn>(f, designator, static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK), index, value,
                             access->target);
}

// What StoreLocal does to element (row, column) of the array `array` holds, when the record is its own or
// no other value's and reaches the element (in range, or one past a row's end within its room); false with
// nothing changed otherwise.
[[gnu::always_inline]] inline bool StoreIntoRecord(SValue* array, int32_t row, int32_t column, const SValue* value) {
  SValueArray* record = array->arr;
  if (record->owner != array && record->refcount != 1) return false;
  SValue* element = CodeValue_WritableItem(record, row, column);
  if (element == nullptr) return false;
  if (record->owner == nullptr) record->owner = array;
  ReplaceHeld(element, *value);
  return true;
}

// The element an element record marked VMF_SLOTTED names, through the slots alone: the index local
// holds a real the check passes and the array local an array whose first row reaches it. Null with
// nothing changed otherwise. *array: the array local's value.
[[gnu::always_inline]] inline SValue* SlottedElement(const VMInsn* ip, const VMFrame* f, SValue** array) {
  const VMInsn* source = ip + 1;
  const VMInsn* access = ip + 4;
  const SVariableNode* x = f->slots[source->target];
  if (!IsSlotLocal<VALUE_REAL>(x, source->ref & VM_VARREF_ID_MASK)) return nullptr;
  const int32_t index = CheckedIndex(x->value.val);
  SVariableNode* a = f->slots[access->target];
  if (index < 0 || !IsSlotLocal<VALUE_ARRAY>(a, access->ref & VM_VARREF_ID_MASK) || a->value.arr == nullptr)
    return nullptr;
  SValueArray* record = a->value.arr;
  if (record->rowCount <= 0 || index >= record->rows[0].length) return nullptr;
  *array = &a->value;
  return &record->rows[0].items[index];
}

// What StoreLocal does to an element of a local array for a plain, text or array `value`, the element found
// through the slots (see SlottedElement); false with nothing changed when it would not.
// kPlain: as for StoreElement. `value` is read only once the element is found.
template <bool kPlain = false>
[[gnu::always_inline]] inline bool StoreSlottedElement(const VMInsn* ip, const VMFrame* f, const SValue* value) {
  if (!kPlain && !IsStoredKind(CodeValue_Kind(value))) return false;
  SValue* array;
  SValue* element = SlottedElement(ip, f, &array);
  if (element == nullptr) return false;
  SValueArray* record = array->arr;
  if (record->owner != array && record->refcount != 1) return false;
  if (record->owner == nullptr) record->owner = array;
  ReplaceHeld(element, *value);
  return true;
}

// The index an index computation of a record marked VMF_SLOT_INDEXED gives, its local read through
// its slot alone, as SourceIndex gives it; -1 when the slot holds no real for it or SourceIndex would
// give -1.
template <bool kNested>
[[gnu::always_inline]] inline int32_t SlotSourceIndex(const VMInsn* source, const VMFrame* f) {
  // An element push's target is its last index's place, a slot in range, and its ref 0, no local's id:
  // an element's index is looked at only once the slot's read failed.
  const SVariableNode* x = f->slots[source->target];
  if (!IsSlotLocal<VALUE_REAL>(x, source->ref & VM_VARREF_ID_MASK)) {
    // A constant index (an int, as the form took it), whose push's slot names no local.
    if (source->kind == VMK_PUSH_IMM || source->kind == VMK_PUSH_4) {
      const int32_t index = source->constant.i32[0];
      return index >= 0 && index < ARRAY_ROW_STRIDE ? index : -1;
    }
    return kNested ? ElementSourceIndex(source, f) : -1;
  }
  return ConvertedIndex(source, x->value.val);
}

// The array record a record marked VMF_SLOT_INDEXED indexes, through the array local's slot, and the
// row and column of the element (the row 0 for one index); null with nothing changed when a local is
// not in its slot as it must be or an index would not pass its check. *array: the local's value.
template <bool kTwo, bool kNested>
[[gnu::always_inline]] inline SValueArray* SlotIndexedArray(const VMInsn* ip, const VMFrame* f, SValue** array,
                                                            int32_t* row, int32_t* column) {
  const int32_t first = SlotSourceIndex<kNested>(ip + 1, f);
  if (first < 0) return nullptr;
  *row = 0;
  *column = first;
  if constexpr (kTwo) {
    *row = first;
    *column = SlotSourceIndex<kNested>(ip + ip->target, f);
    if (*column < 0) return nullptr;
  }
  const VMInsn* access = ip + ip->span - 1;
  SVariableNode* a = f->slots[access->target];
  if (!IsSlotLocal<VALUE_ARRAY>(a, access->ref & VM_VARREF_ID_MASK) || a->value.arr == nullptr) return nullptr;
  *array = &a->value;
  return a->value.arr;
}

// The in-range element a record marked VMF_SLOT_INDEXED reads, the reader marked as owner of an unowned
// record as ElementInRange marks it; null with nothing changed otherwise.
template <bool kTwo, bool kNested>
[[gnu::always_inline]] inline const SValue* SlotIndexedElement(const VMInsn* ip, const VMFrame* f) {
  SValue* array;
  int32_t row, column;
  SValueArray* record = SlotIndexedArray<kTwo, kNested>(ip, f, &array, &row, &column);
  if (record == nullptr || row >= record->rowCount || column >= record->rows[row].length) return nullptr;
  if (record->owner == nullptr) record->owner = array;
  return &record->rows[row].items[column];
}

// IsStoredKind for the two-index stores, whose values are records as often as numbers: all but the
// pointer lie below the undefined value, one compare for a real, a text or an array alike (the bit test
// cost a text or an array four more; the one-index paths keep it, laid out best for them).
template <bool kTwo>
[[gnu::always_inline]] inline bool StoredKindOf(const SValue* value) {
  static_assert(VALUE_REAL == 0 && VALUE_STRING == 1 && VALUE_ARRAY == 2 && VALUE_INT64 == 3 && VALUE_INT32 == 4 &&
                VALUE_UNDEFINED == 5);
  const uint32_t kind = CodeValue_Kind(value);
  return kTwo ? kind < VALUE_UNDEFINED || kind == VALUE_PTR : IsStoredKind(kind);
}

// What StoreLocal does to the element a record marked VMF_SLOT_INDEXED names for a plain, text or array
// `value`, when the element lies in range or one past a row's end within its room; false with nothing
// changed when it would not.
// kPlain: as for StoreElement. `value` is read only once the element is found.
template <bool kTwo, bool kPlain = false>
[[gnu::always_inline]] inline bool StoreSlotIndexed(const VMInsn* ip, const VMFrame* f, const SValue* value) {
  if (!kPlain && !StoredKindOf<kTwo>(value)) return false;
  SValue* array;
  int32_t row, column;
  return SlotIndexedArray<kTwo, false>(ip, f, &array, &row, &column) != nullptr &&
         StoreIntoRecord(array, row, column, value);
}

template <bool kTwo>
[[gnu::noinline]] int32_t OutOfLineIndex(const VMInsn* ip, VMFrame* f) {
  return ElementIndex<kTwo>(ip, f);
}

// The in-range element an element push of an argument's array (VMF_ARGUMENT_SOURCE) reads, the array
// its filled slot as the handler's read reaches it, the reader marked as owner of an unowned record;
// null otherwise. A call of its own: inline, it cost the variables' element paths their registers; a
// constant index (`argument0[2]`, a record's field) is read without a call of its own, which cost every
// read the registers it saved.
template <bool kTwo>
[[gnu::noinline]] const SValue* ArgumentElement(const VMInsn* ip, VMFrame* f) {
  const VMInsn* access = ip + ip->span - 1;
  const VMNodeCache* cache = access->constant.cache;
  const int32_t index = !kTwo && cache != nullptr && cache->plans[0].form == kVMPlanConstant
                            ? static_cast<int32_t>(cache->plans[0].terms[0].k)
                            : OutOfLineIndex<kTwo>(ip, f);
  const SArgumentSlots& slots = Code_State().arguments;
  return index >= 0 && access->target < slots.filled ? ElementInRange<!kTwo>(&slots.at[access->target], index)
                                                     : nullptr;
}

// The element a one-index push marked VMF_CONSTANT_INDEX reads (a record's field: `rec[2]`,
// `argument0[1]`), as the paths below read it; null when the local is not in its slot or the element
// lies out of range. kArgument: an argument's array (VMF_ARGUMENT_SOURCE), its access unchecked.
template <bool kArgument>
[[gnu::always_inline]] inline const SValue* ConstantElement(const VMInsn* ip, VMFrame* f) {
  if constexpr (kArgument) {
    const SArgumentSlots& slots = Code_State().arguments;
    if (ip[2].target >= slots.filled) return nullptr;
    return ElementInRange<true>(&slots.at[ip[2].target], ip[1].constant.i32[0]);
  } else {
    // The access after the constant and its check, its reference no more than the id (see MarkElement).
    SVariableNode* a = f->slots[ip[3].target];
    if (!IsSlotLocal<VALUE_ARRAY>(a, ip[3].ref) || a->value.arr == nullptr) return nullptr;
    return ElementInRange<true, true>(&a->value, ip[1].constant.i32[0]);
  }
}

// The element an element push (kKind: its kind, VMK_ELEMENT_PUSH for a move's) reads on its fast paths,
// in range, the reader marked as owner of an unowned record; null when they would not read it.
template <uint8_t kKind>
[[gnu::always_inline]] inline const SValue* PushedElement(const VMInsn* ip, VMFrame* f) {
  constexpr bool kTwo = IsTwoIndexElement(kKind);
  // An argument's array is never a local's: one test for both, and for a constant index of either.
  if ((ip->pad & (VMF_SLOT_INDEXED | VMF_ARGUMENT_SOURCE)) != 0) {
    // A slotted push's index is a local's, never a constant; a 2-D one's is left unmarked.
    if (kKind == VMK_ELEMENT_PUSH && (ip->pad & VMF_CONSTANT_INDEX) != 0) {
      // An argument's array has no other path.
      const SValue* from =
          (ip->pad & VMF_ARGUMENT_SOURCE) != 0 ? ConstantElement<true>(ip, f) : ConstantElement<false>(ip, f);
      if (from != nullptr || (ip->pad & VMF_ARGUMENT_SOURCE) != 0) return from;
    } else if ((ip->pad & VMF_ARGUMENT_SOURCE) != 0) {
      return ArgumentElement<kTwo>(ip, f);
    } else if (const SValue* from = SlotIndexedElement<kTwo, false>(ip, f)) {
      // Whatever its kind: the paths below would find the same element.
      return from;
    }
  }
  // A 2-D element's row and column as its plans give them: packed, the index was taken apart again.
  int32_t row = 0, column;
  SVariableNode* node;
  if (kTwo && PlannedPlace<true>(ip + ip->span - 1, f, &row, &column)) {
    // Its plans are its cache's: there, no test of it.
    node = CachedElementNode<true>(f, ip->constant.i32[0], ip + ip->span - 1);
  } else {
    if ((column = ElementIndex<kTwo>(ip, f)) < 0) return nullptr;
    row = kTwo ? PackedRow(column) : 0;
    column -= row * ARRAY_ROW_STRIDE;
    node = CachedElementNode(f, ip->constant.i32[0], ip + ip->span - 1);
  }
  if (node == nullptr) return nullptr;
  return kTwo ? ElementAt(&node->value, row, column) : ElementInRange<true>(&node->value, column);
}

// The reals of an element pair's two pushes (VMK_ELEMENT_PAIR_BRANCH, _OP), or false with nothing changed.
[[gnu::always_inline]] inline bool PairedReals(const VMInsn* ip, VMFrame* f, double* x, double* y) {
  const SValue* first = PushedElement<VMK_ELEMENT_PUSH>(ip, f);
  if (first == nullptr || CodeValue_Kind(first) != VALUE_REAL) return false;
  const SValue* second = PushedElement<VMK_ELEMENT_PUSH>(ip + ip->span, f);
  if (second == nullptr || CodeValue_Kind(second) != VALUE_REAL) return false;
  *x = first->val;
  *y = second->val;
  return true;
}

// A pushed element's entry, as the push makes it: a number as it is, a text or an array as a share the
// entry owns (as the handler's read gives it); null with nothing changed for any other value.
[[gnu::always_inline]] inline uint8_t* PushElementEntry(const SValue* from, uint8_t* sp, VMFrame* f) {
  if (const uint32_t kind = CodeValue_Kind(from); kind != VALUE_REAL) {
    // Shared first and in place: past the reals nearly every element is a record (a call cost a text more).
    SValue value;
    if (SharedEntry(from, nullptr, &value)) return PushVariableEntry(sp, value, f);
    if (!IsPlainKind(kind)) return nullptr;
  }
  return PushVariableEntry(sp, PlainCopy(*from), f);
}

// The element an element pop record names (ELEMENT_POP, ELEMENT2_POP; kTwo: the latter) given `value`
// as its pop would store it on its fast paths; false with nothing changed when none would store it.
// kPlain: as for StoreElement. `value` may be a variable's own (see StoreIntoNode), read once the
// element is found: carried past the index's computation it cost the loop's registers.
template <bool kTwo, bool kPlain = false>
[[gnu::always_inline]] inline bool StoreElementRecord(const VMInsn* ip, VMFrame* f, const SValue* value) {
  if (!kTwo && (ip->pad & VMF_SLOTTED) != 0 && StoreSlottedElement<kPlain>(ip, f, value)) return true;
  if ((ip->pad & VMF_SLOT_INDEXED) != 0 && StoreSlotIndexed<kTwo, kPlain>(ip, f, value)) return true;
  int32_t index;
  if constexpr (kTwo) {
    // By the row and column its plans give: packed, the store took the index apart again.
    int32_t row, column;
    if (const VMInsn* access = ip + ip->span - 1; PlannedPlace<true>(access, f, &row, &column)) {
      if (kPlain || StoredKindOf<true>(value)) {
        // An array of the node's own that reaches the element, else the packed index's path decides.
        SVariableNode* node = CachedElementNode(f, ip->constant.i32[0], access);
        if (node != nullptr && CodeValue_Kind(&node->value) == VALUE_ARRAY && node->value.arr != nullptr &&
            StoreIntoRecord(&node->value, row, column, value)) {
          return true;
        }
      }
      index = row * ARRAY_ROW_STRIDE + column;
    } else if ((index = ElementIndexOf<true, false, true>(ip, f)) < 0) {
      return false;
    }
  } else if ((index = ElementIndex<false>(ip, f)) < 0) {
    return false;
  }
  return StoreElement<!kTwo, kPlain>(f, ip->constant.i32[0], ip + ip->span - 1, index, value);
}

// kKind: the record's kind.
template <uint8_t kKind>
[[gnu::always_inline]] inline uint8_t* RunElement(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  constexpr bool kTwo = IsTwoIndexElement(kKind);
  if (!StackRoom(sp, f, 2 * sizeof(SValue))) return nullptr;
  if constexpr (kKind == VMK_ELEMENT_POP || kKind == VMK_ELEMENT2_POP) {
    SValue value;
    int32_t size;
    PoppedValue(CodeBytecode_WordType2(ip[ip->span - 1].word), sp, &value, &size);  // a type the form took
    if (!StoreElementRecord<kTwo>(ip, f, &value)) return nullptr;
    --f->typeCount;
    return sp + size;
  }
  const SValue* from = PushedElement<kKind>(ip, f);
  return from != nullptr ? PushElementEntry(from, sp, f) : nullptr;
}

// VMK_INDEX_PUSH and VMK_INDEX_POP (kTwo: VMK_INDEX2_*): the real on top converted and checked as an
// index (kTwo: added to the row times the stride under it, as add.i.i adds, wrapping), and the element
// of the variable the designator under them names read or written, as the instructions leave it; null
// with nothing changed when the index is no real the check passes or the access would not take its
// fast path. The stack only shrinks: no room is asked.
template <bool kTwo, bool kPop>
[[gnu::always_inline]] inline uint8_t* RunIndexElement(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  if ((VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) != VALUE_REAL) return nullptr;
  const double d = VM_Load<double>(sp);
  // Every real the check passes lies in (-1, the stride) and truncates to its index.
  if (!(d > -1.0 && d < ARRAY_ROW_STRIDE)) return nullptr;
  auto index = static_cast<int32_t>(d);
  uint8_t* p = sp + sizeof(SValue);
  if constexpr (kTwo) {
    index = static_cast<int32_t>(static_cast<uint32_t>(VM_Load<int32_t>(p)) + static_cast<uint32_t>(index));
    if (index < 0) return nullptr;  // the reference's read reports it
    p += 4;
  }
  const int32_t designator = VM_Load<int32_t>(p);
  p += 4;
  const VMInsn* access = ip + (kTwo ? 3 : 2);
  const auto id = static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK);
  constexpr int32_t kEntries = kTwo ? 3 : 2;  // the reference's
  if constexpr (kPop) {
    SValue value;
    int32_t size;
    PoppedValue(CodeBytecode_WordType2(access->word), p, &value, &size);  // a type the form took
    if (!StoreLocal<!kTwo>(f, designator, id, index, &value, access->target)) return nullptr;
    f->typeCount -= kEntries + 1;
    return p + size;
  } else {
    SVariableNode* node = ElementNode(f, designator, id, access->target);
    if (node == nullptr) return nullptr;
    const SValue* from = ElementInRange<!kTwo>(&node->value, index);
    if (from == nullptr) return nullptr;
    if (!IsStoredKind(CodeValue_Kind(from))) return nullptr;
    f->typeCount -= kEntries;
    return PushElementEntry(from, p, f);
  }
}

// VMK_CONSTANT_ELEMENT_POP: K stored as the element pop after it stores the number it pops, the number
// never pushed; false with nothing changed when the element pop would not take its fast path.
// kTwo: IsTwoIndexElement of the element pop's kind.
template <bool kTwo>
[[gnu::always_inline]] inline bool RunConstantElement(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (!StackRoom(sp, f, 3 * sizeof(SValue))) return false;
  const SValue value = StoredConstant(ip);
  return StoreElementRecord<kTwo, true>(ip + 1, f, &value);
}

// VMK_LOCAL_ELEMENT_POP: the plain number a local holds stored as the element pop after it stores the
// value its push pushes, the value never pushed; false with nothing changed when the push or the pop
// would not take its fast path.
[[gnu::always_inline]] inline bool RunLocalElementPop(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (!StackRoom(sp, f, 3 * sizeof(SValue))) return false;
  const SVariableNode* x = f->slots[ip->target];
  if (x == nullptr || x->id != static_cast<int32_t>(ip->ref & VM_VARREF_ID_MASK)) return false;
  if (const uint32_t kind = CodeValue_Kind(&x->value); !IsStoredPlainKind(kind)) {
    // A local holding an array or a text here holds one each time (`heap[i] = rec`): a push from now on.
    if (kind == VALUE_ARRAY || kind == VALUE_STRING) const_cast<VMInsn*>(ip)->kind = VMK_PUSH_VAR;
    return false;
  }
  const VMInsn* element = ip + 1;
  return element->kind == VMK_ELEMENT_POP ? StoreElementRecord<false, true>(element, f, &x->value)
                                          : StoreElementRecord<true, true>(element, f, &x->value);
}

// A move's store into a slotted local's value pop (see StoreMoved).
template <bool kPlain>
[[gnu::always_inline]] inline bool StoreMovedLocal(const VMInsn* pop, VMFrame* f, const SValue* value) {
  const auto id = static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK);
  const int32_t slot = pop->target;
  if (slot < 0) __builtin_unreachable();  // as the move was marked: the first store's fill tests none
  SVariableNode* node = f->slots[slot];
  if (node == nullptr || node->id != id) {
    // Mostly the local's first store, as StoreLocal makes it: `value` is of a kind it takes.
    bool added;
    node = AddSlotLocal(f, id, value->v64, value->kind, slot, &added);
    return added || StoreIntoNode<false>(node, ARRAY_INDEX_NONE, value);
  }
  // As the pop over its slot: whatever the local held let go of (a record a loop reads each turn), `value`
  // a copy or a share of its own; ReplaceHeld's store with the kind's written with the id (see Code_StoreNodeKey).
  if (CodeValue_Kind(&node->value) != VALUE_REAL) CodeValue_ReleaseShare(&node->value);
  node->value.v64 = value->v64;
  Code_StoreNodeKey(node, Code_NodeKey(id, value->kind));
  return true;
}

// What the pop of VMK_ELEMENT_MOVE (an element pop, or a local's value pop) stores of `value` on its fast
// paths; false with nothing changed when it would not. kPlain: as for StoreElement.
template <bool kPlain>
[[gnu::always_inline]] inline bool StoreMoved(const VMInsn* pop, VMFrame* f, const SValue* value) {
  // A local's, the commonest, told first.
  if (pop->kind != VMK_POP) {
    return pop->kind == VMK_ELEMENT_POP ? StoreElementRecord<false, kPlain>(pop, f, value)
                                        : StoreElementRecord<true, kPlain>(pop, f, value);
  }
  return StoreMovedLocal<kPlain>(pop, f, value);
}

// VMK_ELEMENT_MOVE (kPush: the push's kind, VMK_ELEMENT2_PUSH for VMK_ELEMENT2_MOVE): the plain number,
// the text or the array the element push reads stored as the pop after it stores the value pushed, the
// value never pushed (a share moves into the element or the local); false with nothing changed but the
// reader's mark when the push or the pop would not take its fast path.
template <uint8_t kPush = VMK_ELEMENT_PUSH>
[[gnu::always_inline]] inline bool RunElementMove(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (!FetchedRoom<3 * sizeof(SValue)>(sp, f)) return false;
  const VMInsn* pop = ip + ip->span;
  const SValue* from = PushedElement<kPush>(ip, f);
  if (from == nullptr) return false;
  SValue value = PlainCopy(*from);
  if constexpr (IsTwoIndexElement(kPush)) {
    // Records or texts, mostly (a grid's numbers go into real expressions): the share tested first, and one
    // store for every kind it takes, a share's of a stored kind too.
    const bool shared = SharedEntry(from, nullptr, &value);
    if (!shared && !IsStoredPlainKind(CodeValue_Kind(&value))) return false;
    if (StoreMoved<true>(pop, f, &value)) return true;
    if (shared) Value_FreePayload(&value);  // the element read still holds it
    return false;
  }
  if (IsStoredPlainKind(CodeValue_Kind(&value))) return StoreMoved<true>(pop, f, &value);
  SValue shared;
  if (!SharedEntry(from, nullptr, &shared)) return false;
  if (StoreMoved<false>(pop, f, &shared)) return true;
  Value_FreePayload(&shared);  // the element read still holds it
  return false;
}

// The plain number VMK_CACHED_MOVE and VMK_CACHED_PUSH read: the index from its plan and the array's node from its
// cache, with neither one's test; null for anything else.
[[gnu::always_inline]] inline const SValue* CachedPlainElement(const VMInsn* ip, VMFrame* f) {
  const VMInsn* access = ip + ip->span - 1;
  const int32_t index = PlannedIndex(access->constant.cache->plans[0], f);
  if (index < 0) return nullptr;
  SVariableNode* node = CachedElementNode<true>(f, ip->constant.i32[0], access);
  const SValue* from = node != nullptr ? ElementInRange<true>(&node->value, index) : nullptr;
  return from != nullptr && IsStoredPlainKind(CodeValue_Kind(from)) ? from : nullptr;
}

// VMK_CACHED_MOVE: RunElementMove's plain number moved into a local; false with nothing changed but the reader's
// mark otherwise.
[[gnu::always_inline]] inline bool RunCachedMove(const VMInsn* ip, VMFrame* f) {
  const SValue* from = CachedPlainElement(ip, f);
  if (from == nullptr) return false;
  const SValue value = PlainCopy(*from);
  return StoreMovedLocal<true>(ip + ip->span, f, &value);
}

// VMK_CACHED_PUSH: the same number pushed; null with nothing changed but the reader's mark otherwise.
[[gnu::always_inline]] inline uint8_t* RunCachedPush(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  const SValue* from = CachedPlainElement(ip, f);
  return from != nullptr ? PushVariableEntry(sp, PlainCopy(*from), f) : nullptr;
}

// The moves of a swap (VMK_ELEMENT_SWAP, VMK_ELEMENT2_SWAP) once its places are found: elements x and y of the
// record `array` holds, which no other value owns, and T's value tv, with the six records' shares and owners
// as they leave them, the element read once each and the values moved, T the one share taken. False with
// nothing changed when an element holds a kind no store takes or T holds the record.
[[gnu::always_inline]] inline bool SwapHeld(SValue* array, SValue* x, SValue* y, SValue* tv) {
  SValueArray* record = array->arr;
  if (!StoredKindOf<true>(x) || !StoredKindOf<true>(y) || (CodeValue_Kind(tv) == VALUE_ARRAY && tv->arr == record))
    return false;
  record->owner = array;
  // T's share of a[i], taken before T lets go of what it held, as the pop after the push does.
  SValue moved = PlainCopy(*x);
  SharedEntry(x, nullptr, &moved);
  ReplaceHeld(tv, moved);
  // a[i] lets go of its record (its mark as owner with it), which T's push then marks as T's when
  // unowned; a[j] lets go of its own.
  if (CodeValue_Kind(x) == VALUE_ARRAY && x->arr != nullptr) {
    if (x->arr->owner == x || x->arr->owner == nullptr) x->arr->owner = tv;
  }
  if (CodeValue_Kind(y) == VALUE_ARRAY && y->arr != nullptr && y->arr->owner == y) y->arr->owner = nullptr;
  x->v64 = y->v64;
  x->kind = y->kind;
  y->v64 = moved.v64;
  y->kind = moved.kind;
  return true;
}

// VMK_ELEMENT_SWAP: T and the two elements left as the six records one by one leave them, the array's record
// read once; false with nothing changed when a record would leave its fast path (an index or a local not in
// its slot as it must be, an element out of range, an array another variable owns). Only clear of the
// stack's margin, as the records one by one would be.
[[gnu::always_inline]] inline bool RunElementSwap(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (!StackRoom(sp, f, 3 * sizeof(SValue))) return false;
  const int32_t firstSpan = ip->target & 0xff;
  const VMInsn* held = ip + firstSpan;
  const VMInsn* second = held + 1;
  const VMInsn* access = held - 1;
  const int32_t i = SlotSourceIndex<false>(ip + 1, f);
  const int32_t j = SlotSourceIndex<false>(second + 1, f);
  if ((i | j) < 0) return false;
  SVariableNode* a = f->slots[access->target];
  SVariableNode* t = f->slots[held->target];
  if (a == nullptr || a->id != static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK) ||
      CodeValue_Kind(&a->value) != VALUE_ARRAY || a->value.arr == nullptr || t == nullptr ||
      t->id != static_cast<int32_t>(held->ref & VM_VARREF_ID_MASK)) {
    return false;
  }
  SValue* array = &a->value;
  SValueArray* record = array->arr;
  if (record->rowCount <= 0 || i >= record->rows[0].length || j >= record->rows[0].length) return false;
  SValue* x = &record->rows[0].items[i];
  SValue* y = &record->rows[0].items[j];
  // All three reals, nearly always: one test. Else texts and records as the two-index swap moves them.
  if (((x->kind | y->kind | t->value.kind) & VALUE_KIND_MASK) != VALUE_REAL) {
    return (record->owner == nullptr || record->owner == array) && SwapHeld(array, x, y, &t->value);
  }
  // The reads mark an unowned record as the array's before the stores look.
  if (record->owner != nullptr && record->owner != array && record->refcount != 1) return false;
  if (record->owner == nullptr) record->owner = array;
  const int64_t bits = x->v64;
  const uint32_t kind = x->kind;
  t->value.v64 = bits;
  t->value.kind = kind;
  x->v64 = y->v64;
  x->kind = y->kind;
  y->v64 = bits;
  y->kind = kind;
  return true;
}

// The row and column of a two-index element record's element, from its plans or else its records; false
// when the record's own path would not find it.
[[gnu::always_inline]] inline bool ElementPlace2(const VMInsn* e, VMFrame* f, int32_t* row, int32_t* column) {
  if (PlannedPlace<true>(e + e->span - 1, f, row, column)) return true;
  const int32_t index = ElementIndexOf<true, false, true>(e, f);
  // A refused index (negative) is not taken apart: its row times the stride would overflow.
  if (index < 0) return false;
  *row = PackedRow(index);
  *column = index - *row * ARRAY_ROW_STRIDE;
  return true;
}

// VMK_ELEMENT2_SWAP: the swap of two-index elements (`t = a[d, i]; a[d, i] = a[d, j]; a[d, j] = t`, a any array the
// element records reach), as SwapHeld moves them. The places and the array come from the two stores,
// which keep their caches. False with nothing changed when a record would leave its fast path.
[[gnu::always_inline]] inline bool RunElementSwap2(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (!StackRoom(sp, f, 3 * sizeof(SValue))) return false;
  const int32_t firstSpan = ip->target & 0xff;
  const VMInsn* held = ip + firstSpan;
  const VMInsn* storeFirst = held + 1 + (ip->target >> 8 & 0xff);
  const VMInsn* storeSecond = storeFirst + firstSpan + 1;
  int32_t row, column, row2, column2;
  if (!ElementPlace2(storeFirst, f, &row, &column)) return false;
  if (const VMNodeCache* cache = storeSecond[storeSecond->span - 1].constant.cache;
      (ip->target & kVMSwapOneRow) != 0 && cache != nullptr) {
    // The same row's records give the same row: only the column is read.
    row2 = row;
    if ((column2 = PlannedIndex(cache->plans[1], f)) < 0) return false;
  } else if (!ElementPlace2(storeSecond, f, &row2, &column2)) {
    return false;
  }
  SVariableNode* a = CachedElementNode(f, storeFirst->constant.i32[0], storeFirst + firstSpan - 1);
  SVariableNode* t = f->slots[held->target];
  if (a == nullptr || CodeValue_Kind(&a->value) != VALUE_ARRAY || a->value.arr == nullptr || t == nullptr ||
      t->id != static_cast<int32_t>(held->ref & VM_VARREF_ID_MASK)) {
    return false;
  }
  SValue* array = &a->value;
  SValueArray* record = array->arr;
  // Written in place by its holder alone: a record only shared (refcount 1, another owner) takes the
  // records' way, where T's release could change the count the stores look at.
  if (row >= record->rowCount || column >= record->rows[row].length || row2 >= record->rowCount ||
      column2 >= record->rows[row2].length || (record->owner != nullptr && record->owner != array)) {
    return false;
  }
  return SwapHeld(array, &record->rows[row].items[column], &record->rows[row2].items[column2], &t->value);
}

// VM_RealArith with the three ops that never refuse taken first, and a mod by a divisor the record
// marks whole on its own path.
[[gnu::always_inline]] inline bool QuickRealArith(uint8_t op, double a, double b, bool bReal, bool wholeDivisor,
                                                  double* v) {
  if (op == VM_ADD) {
    *v = a + b;
  } else if (op == VM_SUB) {
    *v = a - b;
  } else if (op == VM_MUL) {
    *v = a * b;
  } else if (!(op == VM_MOD && wholeDivisor && VM_ModWhole(a, static_cast<int32_t>(b), v)) &&
             !VM_RealArith(op, a, b, bReal, v)) {
    return false;
  }
  return true;
}

constexpr bool IsBranchSequence(uint8_t kind) { return kind == VMK_LOCAL_IMM_BRANCH || kind == VMK_VAR_VAR_BRANCH; }

// The local-and-immediate super-instructions, when the values allow; null with nothing changed
// otherwise. *next becomes the record after those taken.
// kKind: the record's kind, one body each. VMK_ARG_IMM_* read an argument variable through the slot
// the form resolved, without the local and self paths, which cannot take it.
template <uint8_t kKind>
[[gnu::always_inline]] inline uint8_t* RunSequence(const VMInsn* ip, uint8_t* sp, VMFrame* f, const VMInsn* base,
                                                   const VMInsn** next) {
  constexpr bool kArgument = kKind == VMK_ARG_IMM_OP;
  constexpr bool kBranch = IsBranchSequence(kKind);
  constexpr bool kTwo = kKind == VMK_VAR_VAR_OP || kKind == VMK_VAR_VAR_BRANCH || kKind == VMK_VAR_VAR_STORE;
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  double a;
  SVariableNode* node = nullptr;
  if (kArgument ? !ArgumentSlotReal(static_cast<int8_t>(ip->target), &a) : !RecordReal(ip, f, &a, &node)) {
    return nullptr;
  }
  double b = ip->constant.real;
  if (kTwo) {
    SVariableNode* second;
    if (!RecordReal(ip + 1, f, &b, &second)) return nullptr;
  }
  // A double constant or a variable: division tests it against epsilon.
  const bool bReal = kTwo || (ip->pad & VMF_REAL_CONSTANT) != 0;
  const uint8_t op = ip[2].op;
  // The form gave a test a comparison and a store arithmetic; a plain op has either (a
  // comparison's codes lie past the arithmetic's). The kind decides without a look at the op where it can.
  constexpr bool kArithmetic = kKind == VMK_LOCAL_IMM_STORE || kKind == VMK_VAR_VAR_STORE;
  static_assert(VM_SLT > VM_SUB && VM_SUB > VM_MUL && VM_ADD > VM_MOD);
  if (kBranch || (!kArithmetic && op > VM_SUB)) {
    const int32_t result = VM_CompareDiff(op, a - b, Code_State().mathEpsilon);
    if (kBranch) {
      const VMInsn* branch = ip + 3;
      CountedJump(branch, f);
      *next = BranchTo(branch, result, base);
      return sp;
    }
    sp -= 4;
    VM_Store(sp, result);
    VM_PushType(f, VMT_BOOL);
    *next = ip + 3;
    return sp;
  }
  double v;
  if (!QuickRealArith(op, a, b, bReal, (ip->pad & VMF_WHOLE_DIVISOR) != 0, &v)) return nullptr;
  if (kKind == VMK_VAR_VAR_STORE) {
    const VMInsn* pop = ip + 3;
    // `X = X op Y` (X += Y): into X's node as read, a real, where the pop would find it.
    if (node != nullptr && pop->ref == ip->ref &&
        CodeBytecode_WordImmediate(pop->word) == CodeBytecode_WordImmediate(ip->word)) {
      node->value.val = v;
      node->value.kind = VALUE_REAL;
      *next = ip + 4;
      return sp;
    }
    // Stored as the pop's fast path stores, or nothing done when it would not.
    SValue out = RealValue(v);
    if (!((pop->pad & VMF_OWN_SOURCE) != 0 && StoreOwn(pop, f, &out)) &&
        !StoreLocal<false>(f, CodeBytecode_WordImmediate(pop->word), static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK),
                           ARRAY_INDEX_NONE, &out, pop->target)) {
      return nullptr;
    }
    *next = ip + 4;
    return sp;
  }
  if (kKind == VMK_LOCAL_IMM_STORE && node != nullptr) {
    node->value.val = v;
    node->value.kind = VALUE_REAL;
    *next = ip + 4;
    return sp;
  }
  sp = PushVariableEntry(sp, RealValue(v), f);
  *next = ip + 3;
  return sp;
}

// The text an unindexed local, one of self's or a global variable read by record `r` holds, not
// shared; *found false when it holds none or no such variable exists (the push then runs alone).
[[gnu::always_inline]] inline const char* RecordText(const VMInsn* r, VMFrame* f, bool* found) {
  const auto id = static_cast<int32_t>(r->ref & VM_VARREF_ID_MASK);
  const SVariableNode* node = nullptr;
  if ((r->pad & VMF_LOCAL_SOURCE) != 0) {
    node = SlotLocal(f, r->target, id);
  } else if (CVariableList* list = NamedList(f, CodeBytecode_WordImmediate(r->word), id)) {
    node = list->Find(id);
  }
  *found = node != nullptr && CodeValue_Kind(&node->value) == VALUE_STRING;
  return *found ? node->value.str : nullptr;
}

// VMK_TEXT_COMPARE: the comparison's bool, pushed as the three instructions leave it, X's text and
// the table's compared without a share of either taken; null with nothing changed when X holds no text
// or K is outside the table. Only clear of the stack's margin, as the instructions one by one would be.
[[gnu::always_inline]] inline uint8_t* RunTextCompare(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  const char* k;
  bool found;
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f) || !VM_TableText(ip[1].constant.i32[0], &k)) return nullptr;
  const char* x = RecordText(ip, f, &found);
  if (!found) return nullptr;
  const bool equal = VM_TextsEqual(x, k);
  sp -= 4;
  VM_Store(sp, static_cast<int32_t>(equal == (ip[2].op == VM_SEQ)));
  VM_PushType(f, VMT_BOOL);
  return sp;
}

// VMK_ARITH_STORE of `add` with a text on top of a value entry holding a text (`X += expr`, `X += "k"`),
// stored back into the variable the text was read from: the tail is appended to the variable's own
// block (which grows geometrically) when no other holder shares it, instead of both being copied into
// a new text. What the add and the pop one by one leave; false with nothing changed
// otherwise. *size: the bytes of the two entries.
[[gnu::always_inline]] inline bool RunTextAppendStore(const VMInsn* ip, const uint8_t* sp, VMFrame* f, int32_t* size) {
  char* tail;
  int32_t tailSize;
  if (ip->op != VM_ADD || CodeBytecode_WordType2(ip->word) != VMT_VARIABLE ||
      !VM_TextOperand(CodeBytecode_WordType1(ip->word), sp, &tail, &tailSize) ||
      (VM_Load<uint32_t>(sp + tailSize + 12) & VALUE_KIND_MASK) != VALUE_STRING) {
    return false;
  }
  char* text = VM_Load<char*>(sp + tailSize);
  const VMInsn* pop = ip + 1;
  const auto id = static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK);
  SVariableNode* node = ElementNode(f, CodeBytecode_WordImmediate(pop->word), id, pop->target);
  if (text == nullptr || node == nullptr || CodeValue_Kind(&node->value) != VALUE_STRING || node->value.str != text) {
    return false;
  }
  Code_TextRelease(text);  // the entry's share
  if (Code_TextLength(text) == 0 && tail != nullptr) {
    // Nothing to append to: the variable takes the tail's share.
    Code_TextRelease(text);
    node->value.str = tail;
  } else {
    // A text others hold too is copied (with room to grow), and they keep what they had.
    node->value.str = Code_TextAppend(text, tail, Code_TextLength(tail));
    Code_TextRelease(tail);
  }
  f->typeCount -= 2;
  *size = tailSize + static_cast<int32_t>(sizeof(SValue));
  return true;
}

// The node of the local a record with a slot (VMF_LOCAL_SOURCE) reads when it holds a real, else null:
// told in one test by the key (see VMInsn::constant) in r[keyAt], where a sequence of a variable and a
// constant keeps it in its op's (2).
[[gnu::always_inline]] inline SVariableNode* SlottedReal(const VMInsn* r, const VMFrame* f, int32_t keyAt = 0) {
  SVariableNode* node = f->slots[r->target];
  return node != nullptr && VM_SlotKey(node) == r[keyAt].constant.key ? node : nullptr;
}
// SlottedReal of a sequence's first record (two: of two variables).
[[gnu::always_inline]] inline SVariableNode* FirstReal(const VMInsn* r, const VMFrame* f, bool two) {
  return SlottedReal(r, f, two ? 0 : 2);
}

// The store sequences marked VMF_SLOTTED (VMK_LOCAL_IMM_STORE, VMK_VAR_VAR_STORE and the steps made of
// them) through the slots: the node stored to, or null with nothing changed when a local is not in its
// slot as a real (the one stored to as a number), or the op would report. Only clear of the stack's
// margin, as the instructions one by one would be.
// kTwo: a store of two variables (VMK_VAR_VAR_STORE, VMK_VAR_STEP), else of a variable and a constant.
// *stored, when given: the real stored, for a test after the store to compare without reading it back.
template <bool kTwo>
[[gnu::always_inline]] inline SVariableNode* RunSlottedStore(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                             double* stored = nullptr) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  SVariableNode* x = FirstReal(ip, f, kTwo);
  if (x == nullptr) return nullptr;
  SVariableNode* z = x;
  double b = ip->constant.real;
  if constexpr (kTwo) {
    const SVariableNode* y = SlottedReal(ip + 1, f);
    z = f->slots[ip[3].target];
    if (y == nullptr || z == nullptr || z->id != static_cast<int32_t>(ip[3].ref & VM_VARREF_ID_MASK) ||
        !IsPlainKind(CodeValue_Kind(&z->value))) {
      return nullptr;
    }
    b = y->value.val;
  }
  double v;
  if (!VM_RealArith(ip[2].op, x->value.val, b, kTwo || (ip->pad & VMF_REAL_CONSTANT) != 0, &v)) return nullptr;
  z->value.val = v;
  // x's kind a real's, as its key told; another's made one with its id (see Code_StoreNodeKey).
  if constexpr (kTwo) Code_StoreNodeKey(z, Code_NodeKey(ip[3].ref & VM_VARREF_ID_MASK, VALUE_REAL));
  if (stored != nullptr) *stored = v;
  return z;
}

// VMK_LOCAL_IMM_STORE of a variable of self's, other's or a global one (VMF_OWN_SOURCE: `global.n += 1`)
// through its cache, as RunSequence stores it: true when stored, false with nothing changed when the
// variable is not there as a real or the op would report. Only clear of the stack's margin, as the
// instructions one by one would be.
[[gnu::always_inline]] inline bool RunOwnImmStore(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return false;
  SVariableNode* node = OwnNode(ip, f);
  if (node == nullptr || CodeValue_Kind(&node->value) != VALUE_REAL) return false;
  const double a = node->value.val;
  const double b = ip->constant.real;
  const uint8_t op = ip[2].op;
  double v;
  if (!QuickRealArith(op, a, b, (ip->pad & VMF_REAL_CONSTANT) != 0, (ip->pad & VMF_WHOLE_DIVISOR) != 0, &v)) {
    return false;
  }
  node->value.val = v;
  node->value.kind = VALUE_REAL;
  return true;
}

// The arithmetic sequences marked VMF_SLOTTED (VMK_LOCAL_IMM_OP, VMK_VAR_VAR_OP; kTwo: the latter)
// through the slots: the stack pointer after the result's push, as RunSequence pushes it, or null with
// nothing changed when a local is not in its slot as a real or the op would report. Only clear of the
// stack's margin, as the instructions one by one would be.
template <bool kTwo>
[[gnu::always_inline]] inline uint8_t* RunSlottedOp(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  const SVariableNode* x = FirstReal(ip, f, kTwo);
  if (x == nullptr) return nullptr;
  double b = ip->constant.real;
  if constexpr (kTwo) {
    const SVariableNode* y = SlottedReal(ip + 1, f);
    if (y == nullptr) return nullptr;
    b = y->value.val;
  }
  const uint8_t op = ip[2].op;
  double v;
  if (!(!kTwo && op == VM_MOD && (ip->pad & VMF_WHOLE_DIVISOR) != 0 &&
        VM_ModWhole(x->value.val, static_cast<int32_t>(b), &v)) &&
      !VM_RealArith(op, x->value.val, b, kTwo || (ip->pad & VMF_REAL_CONSTANT) != 0, &v)) {
    return nullptr;
  }
  return PushVariableEntry(sp, RealValue(v), f);
}

// The test sequences marked VMF_SLOTTED (VMK_LOCAL_IMM_BRANCH, VMK_VAR_VAR_BRANCH) through the slots:
// the record after the branch, or null with nothing changed when a local is not in its slot as a real;
// Only clear of the stack's margin, as the instructions one by one would be. *pumped: whether the jump
// pumped messages. kTwo: a VMK_VAR_VAR_BRANCH.
[[gnu::always_inline]] inline const VMInsn* RunSlottedTest(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                           const VMInsn* base, bool* pumped, bool kTwo) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  const SVariableNode* a = FirstReal(ip, f, kTwo);
  if (a == nullptr) return nullptr;
  double b = ip->constant.real;
  if (kTwo) {
    const SVariableNode* y = SlottedReal(ip + 1, f);
    if (y == nullptr) return nullptr;
    b = y->value.val;
  }
  const int32_t result = VM_CompareDiff(ip[2].op, a->value.val - b, Code_State().mathEpsilon);
  const VMInsn* branch = ip + 3;
  *pumped = CountedJump(branch, f);
  return BranchTo(branch, result, base);
}

// ArgumentSlotReal with its common case, a filled argumentN holding a real, laid out first.
[[gnu::always_inline]] inline bool FilledArgumentReal(const SArgumentSlots& slots, int8_t slot, double* out) {
  if (static_cast<uint8_t>(slot) < kArgumentSlots && slot < slots.filled) [[likely]] {
    const SValue& held = slots.at[slot];
    if (CodeValue_Kind(&held) != VALUE_REAL) [[unlikely]]
      return false;
    *out = held.val;
    return true;
  }
  return ArgumentSlotReal(slot, out);
}

// VM_CompareDiff of an op known when compiled.
template <uint8_t kOp>
[[gnu::always_inline]] inline int32_t CompareDiffAs(double diff, double e) {
  static_assert(kOp >= VM_SLT && kOp <= VM_SGT);
  if constexpr (kOp == VM_SLT) return diff < -e ? 1 : 0;
  if constexpr (kOp == VM_SLE) return diff <= e ? 1 : 0;
  if constexpr (kOp == VM_SEQ) return std::fabs(diff) <= e ? 1 : 0;
  if constexpr (kOp == VM_SNE) return std::fabs(diff) > e ? 1 : 0;
  if constexpr (kOp == VM_SGE) return diff >= -e ? 1 : 0;
  if constexpr (kOp == VM_SGT) return diff > e ? 1 : 0;
}

// VMK_ARG_IMM_SLT .. (kTwo false: Y is the constant) and VMK_ARG_ARG_SLT ..: the record after the
// branch, or null with nothing changed when an argument holds other than a real. Only clear of the
// stack's margin, as the instructions one by one would be: its fetch's bound stands for the test.
// kOp: the comparison.
template <bool kTwo, uint8_t kOp>
[[gnu::always_inline]] inline const VMInsn* RunArgumentTest(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                            const VMInsn* base) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  double a;
  double b = ip->constant.real;
  const SArgumentSlots& slots = Code_State().arguments;
  if (!FilledArgumentReal(slots, static_cast<int8_t>(ip->target), &a) ||
      (kTwo && !FilledArgumentReal(slots, static_cast<int8_t>(ip[1].target), &b))) {
    return nullptr;
  }
  const int32_t result = CompareDiffAs<kOp>(a - b, Code_State().mathEpsilon);
  const VMInsn* branch = ip + 3;
  CountedJump(branch, f);
  return BranchTo(branch, result, base);
}

// VMK_ARG_IMM_ADD and VMK_ARG_IMM_SUB (kOp: the op): what RunSequence gives their VMK_ARG_IMM_OP,
// without the op's tests.
template <uint8_t kOp>
[[gnu::always_inline]] inline uint8_t* RunArgumentImmOp(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  static_assert(kOp == VM_ADD || kOp == VM_SUB);
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  double a;
  if (!ArgumentSlotReal(static_cast<int8_t>(ip->target), &a)) return nullptr;
  return PushVariableEntry(sp, RealValue(kOp == VM_ADD ? a + ip->constant.real : a - ip->constant.real), f);
}

// VMK_VAR_VAR_OP of two argument variables and an arithmetic op (`argument0 - argument1`): the
// result pushed as RunSequence pushes it, both read through their slots without the tests of the
// other sources; null with nothing changed when either holds other than a real, the op is a
// comparison (left to RunSequence) or the op would report. Only clear of the stack's margin, as the
// instructions one by one would be.
[[gnu::always_inline]] inline uint8_t* RunArgumentOp(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f)) return nullptr;
  const uint8_t op = ip[2].op;
  static_assert(VM_SLT > VM_SUB && VM_SUB > VM_MUL && VM_ADD > VM_MOD);
  if (op > VM_SUB) return nullptr;
  double a;
  double b;
  const SArgumentSlots& slots = Code_State().arguments;
  if (!FilledArgumentReal(slots, static_cast<int8_t>(ip->target), &a) ||
      !FilledArgumentReal(slots, static_cast<int8_t>(ip[1].target), &b)) {
    return nullptr;
  }
  double v;
  if (!QuickRealArith(op, a, b, true, false, &v)) return nullptr;
  return PushVariableEntry(sp, RealValue(v), f);
}

// The steps marked VMF_SELF_TEST: the store, the jump and the test as RunSlottedStore and
// RunSlottedTest run them one after the other, the stored value compared without looking its local up
// again. The record after the test, or null with nothing changed when a local is not in its slot as a
// real, the op would report, or either jump would pump messages (the general step takes those).
// kTwo: a VMK_VAR_STEP (else VMK_IMM_STEP); kTestTwo: its test is a VMK_VAR_VAR_BRANCH (else a
// VMK_LOCAL_IMM_BRANCH), at `test`. One body each: the kinds were tested at every step inside.
template <bool kTwo, bool kTestTwo>
[[gnu::always_inline]] inline const VMInsn* RunSelfTestStep(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                            const VMInsn* base, const VMInsn* test) {
  uint32_t& jumps = VM_State().interpreter.jumpCount;
  if ((jumps & (kPumpInterval - 1)) >= kPumpInterval - 2) return nullptr;
  // The test's other local first, so that a failure changes nothing; its value is read after the store,
  // which may have been to it.
  if (kTestTwo && SlottedReal(test + 1, f) == nullptr) return nullptr;
  double stored;
  if (RunSlottedStore<kTwo>(ip, sp, f, &stored) == nullptr) return nullptr;
  jumps += 2;
  // Found again through its slot, as in RunStepTest.
  const double b = kTestTwo ? f->slots[test[1].target]->value.val : test->constant.real;
  const int32_t result = VM_CompareDiff(test[2].op, stored - b, Code_State().mathEpsilon);
  const VMInsn* branch = test + 3;
  return BranchTo(branch, result, base);
}

// A VMF_SLOTTED step whose test is VMF_SLOTTED too but reads another local first (`while (n != 1) { ...
// len += 1; }`): the store, the jump and the test as RunSlottedStore and RunSlottedTest run them one
// after the other, the jumps counted together. The record after the test, or null with nothing changed
// when a local is not in its slot as a real, the op would report, or either jump would pump messages.
// The test's locals are checked before the store, which leaves a real a real, and read after it.
template <bool kTwo, bool kTestTwo>
[[gnu::always_inline]] inline const VMInsn* RunStepTest(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                        const VMInsn* base, const VMInsn* test) {
  uint32_t& jumps = VM_State().interpreter.jumpCount;
  if ((jumps & (kPumpInterval - 1)) >= kPumpInterval - 2) return nullptr;
  if (FirstReal(test, f, kTestTwo) == nullptr) return nullptr;
  const SVariableNode* y = nullptr;
  if (kTestTwo && (y = SlottedReal(test + 1, f)) == nullptr) return nullptr;
  if (RunSlottedStore<kTwo>(ip, sp, f) == nullptr) return nullptr;
  jumps += 2;
  // Found again through its slot rather than kept across the store: held, it was kept in memory.
  const double a = f->slots[test->target]->value.val;
  const double b = kTestTwo ? y->value.val : test->constant.real;
  const int32_t result = VM_CompareDiff(test[2].op, a - b, Code_State().mathEpsilon);
  return BranchTo(test + 3, result, base);
}

// RunSelfTestStep for a step marked VMF_SELF_TEST whose kind its caller knows (kTwo: a VMK_VAR_STEP).
template <bool kTwo>
[[gnu::always_inline]] inline const VMInsn* RunSelfTestStepAs(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                              const VMInsn* base) {
  const VMInsn* test = base + ip[4].target;
  return test->kind == VMK_VAR_VAR_BRANCH ? RunSelfTestStep<kTwo, true>(ip, sp, f, base, test)
                                          : RunSelfTestStep<kTwo, false>(ip, sp, f, base, test);
}
// The same of whichever kinds.
[[gnu::always_inline]] inline const VMInsn* RunSelfTestStepOf(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                              const VMInsn* base) {
  return ip->kind == VMK_VAR_STEP ? RunSelfTestStepAs<true>(ip, sp, f, base)
                                  : RunSelfTestStepAs<false>(ip, sp, f, base);
}

// VMK_STACK_IMM_BRANCH: a real value entry on top compared with K (as the stack op's fast path compares
// it) and the branch taken or not; the record after the branch, or null with nothing changed when the
// entry is not a real. The caller pops the number. Only clear of the stack's margin, as the instructions
// one by one would be. *pumped: whether the jump pumped messages.
// The block passed the verifier: the entry on top is a value entry, as the comparison's word names it.
[[gnu::always_inline]] inline const VMInsn* RunStackBranch(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                           const VMInsn* base, bool* pumped) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f) || (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) != VALUE_REAL) {
    return nullptr;
  }
  const int32_t result = VM_CompareDiff(ip[1].op, VM_Load<double>(sp) - PushedConstant(ip), Code_State().mathEpsilon);
  const VMInsn* branch = ip + 2;
  *pumped = CountedJump(branch, f);
  return BranchTo(branch, result, base);
}

// The target of the branch of case j of a run at `ip`, read where a jump on j went, not at an address
// computed from j: the records after it read their fields through that address, and all waited for the
// number the case was found from. Past the first 16, computed.
[[gnu::always_inline]] inline int32_t CaseTarget(const VMInsn* ip, int32_t j) {
  int32_t target;
  switch (j) {
#define VM_CASE_TARGET(K)            \
  case K:                            \
    target = ip[4 * (K) + 3].target; \
    asm volatile("" : "+r"(target)); \
    return target
#define VM_CASE_TARGETS(K) \
  VM_CASE_TARGET(K);       \
  VM_CASE_TARGET(K + 1);   \
  VM_CASE_TARGET(K + 2);   \
  VM_CASE_TARGET(K + 3)
    VM_CASE_TARGETS(0);
    VM_CASE_TARGETS(4);
    VM_CASE_TARGETS(8);
    VM_CASE_TARGETS(12);
#undef VM_CASE_TARGETS
#undef VM_CASE_TARGET
    default: return ip[4 * j + 3].target;
  }
}

// VMK_CASE_BRANCH records one after another (a `switch`'s cases), the number on top kept: the cases
// compared in turn with it, read once, until one branches away, the records after it are not cases, a
// jump pumped messages (the loop's fetch must then look), or after the first with kOne (steps counted,
// the budget charging each case). The record to go on at, or null with nothing changed when the number
// is not a real. Only clear of the stack's margin, as the instructions one by one would be.
template <bool kOne>
[[gnu::always_inline]] inline const VMInsn* RunCaseBranches(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                            const VMInsn* base) {
  if (!FetchedRoom<2 * sizeof(SValue)>(sp, f) || (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) != VALUE_REAL) {
    return nullptr;
  }
  const double v = VM_Load<double>(sp);
  const double epsilon = Code_State().mathEpsilon;
  for (;;) {
    // A run of whole cases (see MarkStackBranch) at once, its jumps counted as one by one, when none of them
    // would pump: within an epsilon under a half only the nearest whole number's case can take v.
    if (const int32_t run = ip->constant.i32[0]; !kOne && run > 1 && epsilon < 0.25) {
      // Case j's constant is the first's plus j (see MarkStackBranch).
      const int32_t first = ip->constant.i32[1];
      const double d = v - first;
      int32_t j = d > -0.5 && d < run - 0.5 ? static_cast<int32_t>(d + 0.5) : run;
      if (j < run && VM_CompareDiff(VM_SEQ, v - (first + j), epsilon) == 0) j = run;
      const uint32_t counted = j < run ? j + 1 : run;
      if (uint32_t& jumps = VM_State().interpreter.jumpCount; (jumps & (kPumpInterval - 1)) + counted < kPumpInterval) {
        jumps += counted;
        if (j < run) return base + CaseTarget(ip, j);
        ip += 4 * run;
        if (ip->kind != VMK_CASE_BRANCH) return ip;
        continue;
      }
    }
    const VMInsn* push = ip + 1;
    const VMInsn* branch = push + 2;
    const int32_t result = VM_CompareDiff(push[1].op, v - PushedConstant(push), epsilon);
    const bool pumped = CountedJump(branch, f);
    const VMInsn* next = BranchTo(branch, result, base);
    if (kOne || pumped || next != branch + 1 || next->kind != VMK_CASE_BRANCH) return next;
    ip = next;
  }
}

// A one-index element push marked VMF_SLOTTED followed by the number's comparison with K and a branch
// (VMK_STACK_IMM_BRANCH, `if (a[i] == k)`): the push and RunStackBranch as they run one after the other,
// the element never pushed. The record after the branch, or null with nothing changed when either would
// not take its fast path.
[[gnu::always_inline]] inline const VMInsn* RunSlottedElementBranch(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                                    const VMInsn* base) {
  // The branch's margin is taken below the element the push would leave.
  if (!StackRoom(sp, f, 3 * sizeof(SValue))) return nullptr;
  SValue* array;
  const SValue* from = SlottedElement(ip, f, &array);
  if (from == nullptr || CodeValue_Kind(from) != VALUE_REAL) return nullptr;
  if (array->arr->owner == nullptr) array->arr->owner = array;
  const VMInsn* push = ip + 5;
  const double k = PushedConstant(push);
  const int32_t result = VM_CompareDiff(push[1].op, from->val - k, Code_State().mathEpsilon);
  const VMInsn* branch = push + 2;
  CountedJump(branch, f);
  return BranchTo(branch, result, base);
}

// A fused loop's hold on a step marked VMF_SELF_TEST and its test: the locals' nodes, found once, and
// what the step and the test do with them each time round. Found only when every local already holds
// a real and the op is an addition or a subtraction (which cannot report): while the loop runs, the step
// stores a real and nothing else writes a local, so they stay as found.
struct VMLoopStep {
  SVariableNode* x;            // read by the step
  const SVariableNode* y;      // the step's other variable, or null for a constant
  SVariableNode* z;            // stored and tested
  const SVariableNode* bound;  // the test's other variable, or null for a constant
  double k, testK;
  uint8_t stepOp, testOp;
  const VMInsn* taken;  // the test's branch taken
  const VMInsn* fall;   // and not
  bool onTrue;
};

// The hold on the step at `step` whose test, when the loop goes on, comes to `body`; false when it cannot
// be had (see VMLoopStep).
[[gnu::always_inline]] inline bool HoldLoopStep(const VMInsn* step, const VMInsn* body, const VMFrame* f,
                                                const VMInsn* base, VMLoopStep* s) {
  const VMInsn* test = base + step[4].target;
  const VMInsn* branch = test + 3;
  s->onTrue = branch->op == VM_BT;
  s->taken = base + branch->target;
  s->fall = branch + 1;
  s->stepOp = step[2].op;
  s->testOp = test[2].op;
  s->k = step->constant.real;
  s->testK = test->constant.real;
  if ((s->taken != body && s->fall != body) || (s->stepOp != VM_ADD && s->stepOp != VM_SUB)) return false;
  s->x = FirstReal(step, f, step->kind == VMK_VAR_STEP);
  s->y = nullptr;
  s->z = s->x;
  s->bound = nullptr;
  if (s->x == nullptr) return false;
  if (step->kind == VMK_VAR_STEP &&
      ((s->y = SlottedReal(step + 1, f)) == nullptr || (s->z = SlottedReal(step + 3, f)) == nullptr)) {
    return false;
  }
  return test->kind != VMK_VAR_VAR_BRANCH || (s->bound = SlottedReal(test + 1, f)) != nullptr;
}

// The step and its test as RunSelfTestStep runs them (the jumps counted by the caller): the record the
// test goes to.
[[gnu::always_inline]] inline const VMInsn* RunHeldStep(const VMLoopStep& s, double epsilon) {
  const double b = s.y != nullptr ? s.y->value.val : s.k;
  s.z->value.val = s.stepOp == VM_ADD ? s.x->value.val + b : s.x->value.val - b;
  s.z->value.kind = VALUE_REAL;
  const double bound = s.bound != nullptr ? s.bound->value.val : s.testK;
  return (VM_CompareDiff(s.testOp, s.z->value.val - bound, epsilon) != 0) == s.onTrue ? s.taken : s.fall;
}

// What the iterations of a constant store's loop (see RunConstantStoreLoop) store where, found once.
struct VMConstantStores {
  const SVariableNode* index;
  SValue value;
  SValue* items;
  int32_t length;
};

// The iterations of RunConstantStoreLoop, as its loop runs them, for a step of kStepOp and a test of
// kTestOp: the tests of the ops and of the step's and the test's sources cost the loop a third of each
// iteration. The loop goes on while the test's outcome comes back to `ip`; the jumps are counted in
// `*jumps`.
template <uint8_t kStepOp, uint8_t kTestOp>
const VMInsn* ConstantStoreIterations(const VMInsn* ip, const VMLoopStep& s, const VMConstantStores& stores,
                                      uint32_t* jumps) {
  // All in locals: the stores could be to any of them, as far as the compiler knows.
  const double epsilon = Code_State().mathEpsilon;
  // Read each time round: the step may be by, or the test against, the variable it stores.
  const double* by = s.y != nullptr ? &s.y->value.val : &s.k;
  const double* bound = s.bound != nullptr ? &s.bound->value.val : &s.testK;
  const bool goOn = (s.taken == ip) == s.onTrue;
  const SVariableNode* index = stores.index;
  const SVariableNode* read = s.x;
  SVariableNode* stored = s.z;
  const int64_t bits = stores.value.v64;
  const uint32_t kind = stores.value.kind;
  SValue* items = stores.items;
  // No longer than the index check passes: the truncation below against the length is both tests.
  const auto length = static_cast<uint32_t>(std::min<int32_t>(stores.length, ARRAY_ROW_STRIDE));
  uint32_t n = *jumps;
  const VMInsn* next = ip;
  while ((n & (kPumpInterval - 1)) < kPumpInterval - 2) {
    const auto at = static_cast<uint32_t>(TruncatedIndex(index->value.val));
    if (at >= length || !IsStoredPlainKind(CodeValue_Kind(&items[at]))) break;
    items[at].v64 = bits;
    items[at].kind = kind;
    n += 2;
    const double x = read->value.val;
    const double z = kStepOp == VM_ADD ? x + *by : x - *by;
    stored->value.val = z;
    stored->value.kind = VALUE_REAL;
    const bool outcome = CompareDiffAs<kTestOp>(z - *bound, epsilon) != 0;
    if (outcome != goOn) {
      next = outcome == s.onTrue ? s.taken : s.fall;
      break;
    }
  }
  *jumps = n;
  return next;
}

// ConstantStoreIterations for the loop's ops, the jump count kept where the loop keeps it. A call of
// its own: the loop's registers are its own while it runs, and the run loop keeps its.
[[gnu::noinline]] const VMInsn* RunConstantStores(const VMInsn* ip, const VMLoopStep& s,
                                                  const VMConstantStores& stores) {
  uint32_t& jumps = VM_State().interpreter.jumpCount;
  uint32_t n = jumps;
  const VMInsn* next = ip;
#define VM_STORE_LOOP(TEST)                                                               \
  case TEST:                                                                              \
    next = s.stepOp == VM_ADD ? ConstantStoreIterations<VM_ADD, TEST>(ip, s, stores, &n)  \
                              : ConstantStoreIterations<VM_SUB, TEST>(ip, s, stores, &n); \
    break;
  switch (s.testOp) {
    VM_STORE_LOOP(VM_SLT)
    VM_STORE_LOOP(VM_SLE)
    VM_STORE_LOOP(VM_SEQ)
    VM_STORE_LOOP(VM_SNE)
    VM_STORE_LOOP(VM_SGE)
    VM_STORE_LOOP(VM_SGT)
    default: break;
  }
#undef VM_STORE_LOOP
  jumps = n;
  return next;
}

// The iterations of RunConstantStoreLoop for an element pop marked VMF_SLOT_INDEXED (kTwo: of two
// indices): each store as the pop's fast path makes it, its indices and its array looked up again (a
// store may grow the row), the step as RunHeldStep runs it. A store stops the loop with its iteration not
// begun where that path would not take it.
template <bool kTwo>
[[gnu::noinline]] const VMInsn* RunSlotIndexedStores(const VMInsn* ip, const VMFrame* f, const VMLoopStep& s,
                                                     const SValue& value) {
  const VMInsn* element = ip + 1;
  const double epsilon = Code_State().mathEpsilon;
  uint32_t& jumps = VM_State().interpreter.jumpCount;
  uint32_t n = jumps;
  const VMInsn* next = ip;
  while ((n & (kPumpInterval - 1)) < kPumpInterval - 2) {
    if (!StoreSlotIndexed<kTwo, true>(element, f, &value)) break;
    n += 2;
    if ((next = RunHeldStep(s, epsilon)) != ip) break;
  }
  jumps = n;
  return next;
}

// A `for` loop whose body is one constant stored into a slotted local array's element
// (VMK_CONSTANT_ELEMENT_POP, `for (...) a[j] = 0;`) and whose step is marked VMF_SELF_TEST, at `ip`
// after an iteration took the fast paths: the further iterations store, step and test as those paths
// would, the array, its row and the nodes found once; or, for an element through the slots of its
// indices (`a[i, j] = 0`), as RunSlotIndexedStores runs them. The record to go on at: where the test leaves
// the loop, or `ip` with its iteration not begun when it would leave the fast paths (an index not in
// the row, an element holding more than a number, a step that would pump messages).
[[gnu::always_inline]] inline const VMInsn* RunConstantStoreLoop(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                                 const VMInsn* base) {
  const VMInsn* element = ip + 1;
  VMLoopStep step;
  SValue* array;
  if (!StackRoom(sp, f, 3 * sizeof(SValue)) || !HoldLoopStep(ip + ip->span, ip, f, base, &step)) return ip;
  if (element->kind == VMK_ELEMENT_POP && (element->pad & VMF_SLOTTED) != 0 &&
      SlottedElement(element, f, &array) != nullptr && array->arr->owner == array) {
    VMConstantStores stores;
    stores.index = f->slots[element[1].target];
    stores.value = StoredConstant(ip);
    stores.items = array->arr->rows[0].items;
    stores.length = array->arr->rows[0].length;
    return RunConstantStores(ip, step, stores);
  }
  if ((element->pad & VMF_SLOT_INDEXED) == 0) return ip;
  const SValue value = StoredConstant(ip);
  return element->kind == VMK_ELEMENT_POP ? RunSlotIndexedStores<false>(ip, f, step, value)
                                          : RunSlotIndexedStores<true>(ip, f, step, value);
}

// A loop whose body begins with a slotted local array's element compared with K, its branch going to
// the loop's step marked VMF_SELF_TEST (`for (...) if (a[i] == k) { ... }`, `ip` the element push), at
// `step` after the comparison went there on its fast path: the further steps, tests and comparisons run
// as their fast paths would, the array and the nodes found once. The record to go on at: where the test
// or the comparison leaves the loop, or the step or `ip` with nothing of it begun when it would leave
// the fast paths (an index not in the row, an element that is not a real, a jump that would pump
// messages).
[[gnu::always_inline]] inline const VMInsn* RunElementTestLoop(const VMInsn* ip, const VMInsn* step, const uint8_t* sp,
                                                               VMFrame* f, const VMInsn* base) {
  VMLoopStep held;
  SValue* array;
  if ((step->kind != VMK_IMM_STEP && step->kind != VMK_VAR_STEP) || (step->pad & VMF_SELF_TEST) == 0 ||
      !StackRoom(sp, f, 3 * sizeof(SValue)) || !HoldLoopStep(step, ip, f, base, &held) ||
      SlottedElement(ip, f, &array) == nullptr || array->arr->owner == nullptr) {
    return step;
  }
  const SVariableNode* index = f->slots[ip[1].target];
  const SValue* items = array->arr->rows[0].items;
  const int32_t length = array->arr->rows[0].length;
  const VMInsn* push = ip + 5;
  const double k = PushedConstant(push);
  const uint8_t op = push[1].op;
  const VMInsn* branch = push + 2;
  // The branch's two ways, found once: the loop's stores could be to the records, as far as the
  // compiler knows.
  const bool onTrue = branch->op == VM_BT;
  const VMInsn* taken = base + branch->target;
  const double epsilon = Code_State().mathEpsilon;
  uint32_t jumps = VM_State().interpreter.jumpCount;
  const VMInsn* next = step;
  while ((jumps & (kPumpInterval - 1)) < kPumpInterval - 2) {
    jumps += 2;
    if ((next = RunHeldStep(held, epsilon)) != ip) break;
    const double v = index->value.val;
    if (!(v > -1.0 && v < ARRAY_ROW_STRIDE)) break;
    const auto at = static_cast<int32_t>(v);
    // Never a pump: the step left the count at least three short of one.
    if (at >= length || CodeValue_Kind(&items[at]) != VALUE_REAL) break;
    ++jumps;
    next = (VM_CompareDiff(op, items[at].val - k, epsilon) != 0) == onTrue ? taken : branch + 1;
    if (next != step) break;
  }
  VM_State().interpreter.jumpCount = jumps;
  return next;
}

// A stack op's second operand: the variable's real (VMK_STACK_VAR_OP) or the constant, *real whether
// it is one; false when the variable holds no real.
template <uint8_t kKind>
[[gnu::always_inline]] inline bool StackOpOperand(const VMInsn* ip, VMFrame* f, double* b, bool* real) {
  *real = true;
  if (kKind == VMK_STACK_VAR_OP) {
    if (const SVariableNode* local = (ip->pad & VMF_LOCAL_SOURCE) != 0 ? SlottedReal(ip, f) : nullptr) {
      *b = local->value.val;
      return true;
    }
    SVariableNode* unused;
    return RecordReal(ip, f, b, &unused);
  }
  *real = (ip->pad & VMF_REAL_CONSTANT) != 0;
  *b = *real ? ip->constant.real : ip->constant.i32[0];
  return true;
}

// RunStackOp past the entry below: `a` read from it, `size` its bytes (`value`: a value entry, whose
// type stays).
template <uint8_t kKind>
[[gnu::always_inline]] inline uint8_t* StackOpWith(const VMInsn* ip, uint8_t* sp, VMFrame* f, double a, int32_t size,
                                                   bool value) {
  double b;
  bool bReal;
  if (!StackOpOperand<kKind>(ip, f, &b, &bReal)) return nullptr;
  const uint8_t op = ip[1].op;
  if (op >= VM_SLT && op <= VM_SGT) {
    sp += size - 4;
    VM_Store(sp, VM_CompareDiff(op, a - b, Code_State().mathEpsilon));
    f->types[f->typeCount - 1] = VMT_BOOL;
    if (sp == nullptr) __builtin_unreachable();
    return sp;
  }
  double v;
  const bool whole = kKind == VMK_STACK_IMM_OP && (ip->pad & VMF_WHOLE_DIVISOR) != 0 && op == VM_MOD &&
                     VM_ModWhole(a, ip->constant.i32[0], &v);
  if (!whole && !VM_RealArith(op, a, b, bReal, &v)) return nullptr;
  sp += size - static_cast<int32_t>(sizeof(SValue));
  VM_Store(sp, RealValue(v));
  if (!value) f->types[f->typeCount - 1] = VMT_VARIABLE;
  // Else the caller's test for the null of a refusal tested the stack pointer too.
  if (sp == nullptr) __builtin_unreachable();
  return sp;
}

// The 0 or 1 StackOpOnto would push for a comparison of `a`; -1 when the op is no comparison or would
// not run so.
template <uint8_t kKind>
[[gnu::always_inline]] inline int32_t StackCompareOnto(const VMInsn* ip, VMFrame* f, double a) {
  if (kKind == VMK_STACK_VAR_OP && CodeBytecode_WordType2(ip[1].word) != VMT_VARIABLE) return -1;
  const uint8_t op = ip[1].op;
  if (op < VM_SLT || op > VM_SGT) return -1;
  double b;
  bool bReal;
  if (!StackOpOperand<kKind>(ip, f, &b, &bReal)) return -1;
  return VM_CompareDiff(op, a - b, Code_State().mathEpsilon);
}

// RunStackOp on a real `a` the push before it would have pushed as a value entry, the entry never
// made: the op's result pushed from `sp`, where the push would have pushed, as the push and the op
// leave it. Null with nothing changed when the op would not run so (the push then runs alone).
// Only for records clear of the stack's margin by two entries, as the push and the op ask.
template <uint8_t kKind>
[[gnu::always_inline]] inline uint8_t* StackOpOnto(const VMInsn* ip, uint8_t* sp, VMFrame* f, double a) {
  if (kKind == VMK_STACK_VAR_OP && CodeBytecode_WordType2(ip[1].word) != VMT_VARIABLE) return nullptr;
  double b;
  bool bReal;
  if (!StackOpOperand<kKind>(ip, f, &b, &bReal)) return nullptr;
  const uint8_t op = ip[1].op;
  if (op >= VM_SLT && op <= VM_SGT) {
    sp -= 4;
    VM_Store(sp, VM_CompareDiff(op, a - b, Code_State().mathEpsilon));
    VM_PushType(f, VMT_BOOL);
    return sp;
  }
  double v;
  const bool whole = kKind == VMK_STACK_IMM_OP && (ip->pad & VMF_WHOLE_DIVISOR) != 0 && op == VM_MOD &&
                     VM_ModWhole(a, ip->constant.i32[0], &v);
  if (!whole && !VM_RealArith(op, a, b, bReal, &v)) return nullptr;
  return PushVariableEntry(sp, RealValue(v), f);
}

// VMK_STACK_VAR_OP and VMK_STACK_IMM_OP: a number on top, then X or K and the op, as the push and the
// op's fast path leave it (a real value entry, or a comparison's bool), the pushed entry never made.
// Under X the number is a real value entry, an int or a double, as the op's word says; under K a real
// value entry. Null with nothing changed when the values do not allow it.
// The block passed the verifier: a value entry is below where the op's word names one, as the handlers
// take it, and its type needs no test; an int or a double is tested, its class holding others too.
// kFetched: run for its own record, at the `sp` the fetch passed (see FetchedRoom).
template <uint8_t kKind, bool kFetched = false>
[[gnu::always_inline]] inline uint8_t* RunStackOp(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  const uint32_t below = kKind == VMK_STACK_VAR_OP ? CodeBytecode_WordType2(ip[1].word) : uint32_t{VMT_VARIABLE};
  if (!(kFetched ? FetchedRoom<sizeof(SValue)>(sp, f) : StackRoom(sp, f, sizeof(SValue)))) return nullptr;
  if (__builtin_expect(below == VMT_VARIABLE, 1)) {
    if ((VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) != VALUE_REAL) return nullptr;
    return StackOpWith<kKind>(ip, sp, f, VM_Load<double>(sp), sizeof(SValue), true);
  }
  double a;
  int32_t size;
  bool unusedReal;
  if (VM_TopType(f) != below || !VM_FastNumber(below, sp, &a, &size, &unusedReal)) return nullptr;
  return StackOpWith<kKind>(ip, sp, f, a, size, false);
}

}  // namespace
