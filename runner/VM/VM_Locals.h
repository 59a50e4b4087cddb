// How the interpreter reaches variables on its fast paths: a level's locals through their slots, the
// argument slots, self's and the globals' lists, in-range array elements, and the stack entries a push
// or a pop of them makes. The run loop, the fused sequences and the handlers share these: each does
// exactly what the general handler does for the common case it knows, or answers null (false) having
// changed nothing, and the general handler runs. They leave the lookup's failure marks
// (Code_State().arrayIndexError.set, instanceNotFound) alone unless said: a handler clears them before
// the lookup whose failure it reports from them, and nothing else reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Core/Core_Host.h"
#include "runner/Instance/Instance.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_State.h"
#include "runner/Variable/Variable_Main.h"

// The room kept below the stack's top for a record's fast path: a path that would push past it leaves
// the record to the loop's checks, which grow the stack.
inline constexpr int32_t kVMStackMargin = 1024;
// Messages are pumped once per this many jumps.
inline constexpr uint32_t kVMPumpInterval = 4096;
// More instructions than any record of a run form runs whole (a record spans at most 255, and a
// constant element store takes its loop's step of nine with it).
inline constexpr int64_t kVMMostRecordSteps = 512;

// The list of locals a level takes when it first stores one (see TakeLocals), the pool grown.
CVariableList* VM_PoolTake();

// Whether a debugger looks at every instruction: the plain form then runs the code.
[[gnu::always_inline]] inline bool VM_DebuggerOn(const SVMState& vm) {
  return vm.debugger.attached || vm.debugger.armed;
}

// What a record entered through the fetch may push (as its instructions one by one would) without a
// test of its own: the fetch's bound stands this far above the stack's margin. A record fetched within
// it runs its first instruction alone, as one fetched at the margin does. As much as a real expression
// takes, so that its program's entry tests no room.
inline constexpr int32_t kVMFetchRoom = kVMRealRoom;

// The loop's trap (VMFrame::fetchBound): the stack's margin and kVMFetchRoom while the fast paths may
// run, or every address while steps are counted or a debugger looks on, so that one comparison at each
// fetch decides whether the record may run straight away. Set again wherever any of the three may have
// changed: when the run starts, after a handler, a pump or the stack's growth.
[[gnu::always_inline]] inline uintptr_t VM_FetchBound(const VMFrame* f) {
  if (Code_State().codeStepBudget >= 0 || VM_DebuggerOn(VM_State())) return ~uintptr_t{0};
  return reinterpret_cast<uintptr_t>(f->stackBase + kVMStackMargin + kVMFetchRoom);
}

namespace {

constexpr int32_t kStackMargin = kVMStackMargin;
constexpr uint32_t kPumpInterval = kVMPumpInterval;

// Whether `bytes` more may be pushed below `sp` and stay clear of the stack's margin, as a fast path
// must: one that would not is left to the loop's checks.
[[gnu::always_inline]] inline bool StackRoom(const uint8_t* sp, const VMFrame* f, ptrdiff_t bytes) {
  return sp - f->stackBase - bytes >= kStackMargin;
}

// StackRoom for a record whose fetch passed the trap (an `L_` part, or a record run whole by the
// counted form's trap, which keeps to the same bound), `kBytes` below the `sp` it was fetched at: the
// bound stands for the test.
template <ptrdiff_t kBytes>
[[gnu::always_inline]] inline bool FetchedRoom(const uint8_t* sp, const VMFrame* f) {
  static_assert(kBytes <= kVMFetchRoom, "past what the fetch's bound leaves");
  return true;
}

// The running level's locals, taken when it first stores one. Levels take lists in stack order: a
// level takes only while it runs, when every deeper level has given its own back, emptied (ReleaseLocals).
// The pool's own lists are taken in place: as calls, the taking and the giving back cost a call of
// a few locals a fifth of what its locals did.
[[gnu::always_inline]] inline CVariableList* TakeLocals(VMFrame* f) {
  if (f->locals != nullptr) return f->locals;
  SInterpreterState& s = VM_State().interpreter;
  CVariableList* const list = s.released;
  if (list == nullptr) return f->locals = VM_PoolTake();
  s.released = list->poolNext;
  return f->locals = list;
}

// Gives a level's list back when it ends, its nodes kept unset for the next to take (see TakeLocals).
[[gnu::always_inline]] inline void ReleaseLocals(CVariableList* list) {
  list->Unset<CodeValue_ReleaseShare>(Code_State().userVariables.freeNodes);
  VM_State().interpreter.released = list;
}

// How many of the pool's lists levels hold.
inline int32_t VM_PoolTop() {
  const SInterpreterState& s = VM_State().interpreter;
  return s.released != nullptr ? s.released->poolIndex : static_cast<int32_t>(s.pool->size());
}

// Empties the local slots for a level entered or left: their nodes belong to the level's list.
// In whole groups of the kept width, each a fixed store of its own (slots past slotsUsed are null
// already): a level has few slots in use, and as a memset call or a loop of single stores the
// clearing cost more than the stores. From `first` (a multiple of the kept width) when the caller writes those below.
[[gnu::always_inline]] inline void ClearSlots(VMFrame* f, int32_t first = 0) {
  static_assert(kVMLocalSlots % kVMKeptSlots == 0);
  SVariableNode** slot = f->slots + first;
  SVariableNode** const end = f->slots + f->slotsUsed;
  do {
    for (int32_t i = 0; i < kVMKeptSlots; ++i) slot[i] = nullptr;
    asm("" : "+r"(slot));  // kept a loop of fixed stores, not made a library call
    slot += kVMKeptSlots;
  } while (slot < end);
  f->slotsUsed = 0;
}

// slotsUsed raised to the end of the slot's group of the kept width: the saves and clearings go by whole
// groups, and a level's next first stores in the group raise nothing.
[[gnu::always_inline]] inline void FillSlotInline(VMFrame* f, int32_t slot, SVariableNode* node) {
  if (slot < 0) return;
  f->slots[slot] = node;
  static_assert((kVMKeptSlots & (kVMKeptSlots - 1)) == 0);
  if (slot >= f->slotsUsed) f->slotsUsed = (slot | (kVMKeptSlots - 1)) + 1;
}
inline void FillSlot(VMFrame* f, int32_t slot, SVariableNode* node) { FillSlotInline(f, slot, node); }

// The running level's local `id` through its slot (-1: none), or null when the level has none of
// that id. The node's id is checked: a form made again for the block may number ids otherwise.
[[gnu::always_inline]] inline SVariableNode* SlotLocal(VMFrame* f, int32_t slot, int32_t id) {
  if (slot >= 0) {
    SVariableNode* node = f->slots[slot];
    if (node != nullptr && node->id == id) return node;
  }
  if (f->locals == nullptr) return nullptr;
  SVariableNode* node = f->locals->Find(id);
  if (node != nullptr) FillSlot(f, slot, node);
  return node;
}

// A node's value's kind and its id as one word: one test tells a slot's local and that it holds a real
// (see VMInsn::constant's key).
static_assert(offsetof(SVariableNode, id) == offsetof(SVariableNode, value) + offsetof(SValue, kind) + 4);
[[gnu::always_inline]] inline uint64_t VM_SlotKey(const SVariableNode* node) {
  return VM_Load<uint64_t>(reinterpret_cast<const uint8_t*>(&node->value.kind));
}
// The VM_SlotKey of the node of the local a plan's term or a real step names, holding a real.
template <class T>
[[gnu::always_inline]] inline uint64_t VM_RealKey(const T& named) {
  static_assert(offsetof(T, id) == offsetof(T, kind) + 4);
  return VM_Load<uint64_t>(reinterpret_cast<const uint8_t*>(&named.kind));
}

inline SValue RealValue(double d) {
  SValue v;
  v.val = d;
  v.flags = 0;
  v.kind = VALUE_REAL;
  return v;
}

inline bool IsRawType(uint8_t t) { return t <= VMT_BOOL; }

// A plain (number-like) value as the stack holds it: payload and kind, no ownership flags.
[[gnu::always_inline]] inline SValue PlainCopy(const SValue& from) {
  SValue value;
  value.v64 = from.v64;
  value.flags = 0;
  value.kind = from.kind;
  return value;
}

// Pushes a variable's value entry.
[[gnu::always_inline]] inline uint8_t* PushVariableEntry(uint8_t* sp, const SValue& value, VMFrame* f) {
  sp -= sizeof(SValue);
  VM_Store(sp, value);
  VM_PushType(f, VMT_VARIABLE);
  return sp;
}

// The plain (number-like) kinds by bit. One bit test: the four compares cost the element and variable
// paths more than their lookups.
constexpr uint32_t kPlainKinds = 1u << VALUE_REAL | 1u << VALUE_INT32 | 1u << VALUE_INT64 | 1u << VALUE_PTR;
[[gnu::always_inline]] inline bool IsPlainKind(uint32_t kind) { return kind < 32 && ((kPlainKinds >> kind) & 1u) != 0; }

// IsPlainKind for the stores, a real (nearly every value and element they meet) tested first in two
// instructions.
[[gnu::always_inline]] inline bool IsStoredPlainKind(uint32_t kind) { return kind == VALUE_REAL || IsPlainKind(kind); }

// A kind the fast stores take, a text or an array besides the numbers: past the real, one bit test.
[[gnu::always_inline]] inline bool IsStoredKind(uint32_t kind) {
  return kind == VALUE_REAL || (kind < 32 && (((kPlainKinds | 1u << VALUE_STRING | 1u << VALUE_ARRAY) >> kind) & 1u));
}

// The entry a push makes of a value that holds a text or an array, as the handler's read makes it: the
// entry owns a share. `variable`: the variable whose own value `from` is (null for an element), whose
// unowned record the read marks as the variable's. False with nothing changed for any other kind.
[[gnu::always_inline]] inline bool SharedEntry(const SValue* from, SValue* variable, SValue* out) {
  const uint32_t kind = CodeValue_Kind(from);
  if (kind == VALUE_STRING) {
    out->str = Code_TextShare(from->str);
  } else if (kind == VALUE_ARRAY) {
    SValueArray* record = from->arr;
    if (record != nullptr) {
      if (variable != nullptr && record->owner == nullptr) record->owner = variable;
      ++record->refcount;
    }
    out->arr = record;
  } else {
    return false;
  }
  out->flags = 0;
  out->kind = from->kind;
  return true;
}

// The list a user variable read or written through self, other, global or self-or-global lives in:
// the instance's own, or the globals' for global and for self-or-global while the id is declared
// global; null in every other case.
[[gnu::always_inline]] inline CVariableList* NamedList(const VMFrame* f, int32_t designator, int32_t id) {
  if (id < VM_BUILTIN_VARIABLE_LIMIT) return nullptr;
  const SVariableRegistryState& registry = Code_State().variables;
  // Tests in the order of their frequency (a plain name, then global.): the switch's table jump cost
  // each instance variable's read more than these.
  if (designator == DESIGNATOR_SELF_OR_GLOBAL) {
    if (registry.IsGlobalDeclared(id)) return registry.globals;
  } else if (designator == DESIGNATOR_GLOBAL) {
    return registry.globals;
  } else if (designator == DESIGNATOR_OTHER) {
    return f->other != nullptr ? f->other->variables : nullptr;
  } else if (designator != DESIGNATOR_SELF) {
    return nullptr;
  }
  return f->self != nullptr ? f->self->variables : nullptr;
}

// OwnNode past its cache: the variable of designator `designator` and id `id` looked up, and
// remembered in `cache` (when there is one) when found; a variable not found is not, so that one
// added later is found. A call of its own, given the record's fields rather than the record: inlined at
// every read, or given the address of a record after the running one, it cost the loop's other paths
// their registers.
[[gnu::noinline, gnu::cold]] SVariableNode* OwnNodeLookup(int32_t designator, int32_t id, VMOwnCache* cache,
                                                          const VMFrame* f) {
  CVariableList* list = NamedList(f, designator, id);
  SVariableNode* node = list != nullptr ? list->Find(id) : nullptr;
  if (cache != nullptr && node != nullptr) {
    cache->instance = f->*cache->owner;
    cache->node = node;
    cache->epoch = Code_State().variables.nodeEpoch;
  }
  return node;
}

// The node of the variable a record marked VMF_OWN_SOURCE reads or writes, or null: through the cache
// the record shares with its form's other records of the variable (see VM_OwnCacheOf) while that
// stands for this self (other, for other's) and node epoch.
[[gnu::always_inline]] inline SVariableNode* OwnNode(const VMInsn* r, const VMFrame* f) {
  const VMOwnCache* cache = VM_OwnCacheOf(r);
  if (cache != nullptr && cache->instance == f->*cache->owner && cache->epoch == Code_State().variables.nodeEpoch) {
    return cache->node;
  }
  return OwnNodeLookup(CodeBytecode_WordImmediate(r->word), static_cast<int32_t>(r->ref & VM_VARREF_ID_MASK),
                       VM_OwnCacheOf(r), f);
}

// The local a designator reads or writes without an instance, when it exists.
inline SVariableNode* LocalNode(const VMFrame* f, int32_t designator, int32_t id) {
  if ((designator != DESIGNATOR_LOCAL && designator != DESIGNATOR_LOCAL_OR_SELF) || f->locals == nullptr) {
    return nullptr;
  }
  return f->locals->Find(id);
}

// A packed index's row (the index not negative) by a multiply: the division the loop's cold paths made
// cost every element past the first row tens of cycles.
[[gnu::always_inline]] inline int32_t PackedRow(int32_t index) {
  constexpr uint64_t kInverse = ((uint64_t{1} << 43) + ARRAY_ROW_STRIDE - 1) / ARRAY_ROW_STRIDE;
  static_assert(((kInverse * ARRAY_ROW_STRIDE - (uint64_t{1} << 43)) << 31) < (uint64_t{1} << 43));
  return static_cast<int32_t>(static_cast<uint32_t>(index) * kInverse >> 43);
}

// Element `index` (the row times the stride plus the column, not negative) of an array record, or null
// outside its rows. A 1-D index, nearly every one, is its own column: no division.
// kColumn: the index is known to lie in [0, the stride), as a one-index element record's is.
template <bool kColumn>
[[gnu::always_inline]] inline SValue* RowElement(SValueArray* record, int32_t index) {
  int32_t row = 0;
  int32_t column = index;
  if (!kColumn && __builtin_expect(index >= ARRAY_ROW_STRIDE, 0)) {
    row = PackedRow(index);
    column = index - row * ARRAY_ROW_STRIDE;
  }
  if (row >= record->rowCount || column >= record->rows[row].length) return nullptr;
  SValue* element = &record->rows[row].items[column];
  // A row's items are never at null: the callers' tests of the element fold into the range's.
  if (element == nullptr) __builtin_unreachable();
  return element;
}

// As RowElement, for a write by the record's holder: one past a row's end within its room lengthens it.
template <bool kColumn>
[[gnu::always_inline]] inline SValue* WritableElement(SValueArray* record, int32_t index) {
  if (kColumn || __builtin_expect(index < ARRAY_ROW_STRIDE, 1)) return CodeValue_WritableItem(record, 0, index);
  return CodeValue_WritableItem(record, PackedRow(index), index - PackedRow(index) * ARRAY_ROW_STRIDE);
}

// The in-range element `index` of an array value (marking the reader as owner of an unowned record,
// as an element read does), or null. kColumn: see RowElement.
// kArray: `v` is known to hold an array with a record.
template <bool kColumn, bool kArray = false>
[[gnu::always_inline]] inline SValue* ElementInRange(SValue* v, int32_t index) {
  if (!kArray && (CodeValue_Kind(v) != VALUE_ARRAY || v->arr == nullptr)) return nullptr;
  if (!kColumn && index < 0) return nullptr;
  SValueArray* record = v->arr;
  SValue* element = RowElement<kColumn>(record, index);
  if (element == nullptr) return nullptr;
  if (record->owner == nullptr) record->owner = v;
  return element;
}

// ElementInRange for an element by its row and column, both not negative.
[[gnu::always_inline]] inline SValue* ElementAt(SValue* v, int32_t row, int32_t column) {
  if (CodeValue_Kind(v) != VALUE_ARRAY || v->arr == nullptr) return nullptr;
  SValueArray* record = v->arr;
  if (row >= record->rowCount || column >= record->rows[row].length) return nullptr;
  if (record->owner == nullptr) record->owner = v;
  return &record->rows[row].items[column];
}

// The array index and the instance designator a variable reference takes from the stack (or from the
// instruction's immediate); returns the stack pointer past what it read and counts the entries.
inline uint8_t* ReadReference(uint32_t word, uint32_t ref, uint8_t* p, int32_t* index, int32_t* designator,
                              int32_t* entries) {
  *index = ARRAY_INDEX_NONE;
  if ((ref & VM_VARREF_NO_INDEX) == 0) {
    *index = VM_Load<int32_t>(p);
    p += 4;
    ++*entries;
  }
  if ((ref & VM_VARREF_IMMEDIATE) != 0) {
    *designator = CodeBytecode_WordImmediate(word);
  } else {
    *designator = VM_Load<int32_t>(p);
    p += 4;
    ++*entries;
  }
  if ((ref & VM_VARREF_INSTANCE_ID) != 0) *designator += VM_INSTANCE_ID_BASE;
  return p;
}

// `value` moved into a place that held a value of its own: a text or a share of an array it held let go of.
[[gnu::always_inline]] inline void ReplaceHeld(SValue* place, const SValue& value) {
  if (CodeValue_Kind(place) != VALUE_REAL) CodeValue_ReleaseShare(place);
  place->v64 = value.v64;
  place->kind = value.kind;
}

// StoreLocal's store once the variable's node is found (the value's kind checked as it checks it).
template <bool kColumn>
[[gnu::always_inline]] inline bool StoreIntoNode(SVariableNode* node, int32_t index, const SValue* value) {
  SValue* dst = &node->value;
  if (index == ARRAY_INDEX_NONE) {
    if (CodeValue_Kind(dst) == VALUE_ARRAY) return false;
    if (CodeValue_Kind(dst) == VALUE_STRING) Code_TextRelease(dst->str);
  } else {
    // A write into a record another value shares copies it first: the general path does that.
    if (!kColumn && index < 0) return false;
    SValue* element = nullptr;
    if (CodeValue_Kind(dst) == VALUE_ARRAY && dst->arr != nullptr) {
      SValueArray* record = dst->arr;
      if (record->owner != dst && record->refcount != 1) return false;
      if (record->owner == nullptr) record->owner = dst;
      element = WritableElement<kColumn>(record, index);
    }
    if (element == nullptr) {
      // A new array, or one that must grow to take the element. The value is taken first: it may be
      // the variable's own, which the new array replaces (`x[0] = x`).
      const SValue held = *value;
      element = Value_ElementForWrite(dst, index);
      ReplaceHeld(element, held);
      return true;
    }
    dst = element;
    if (CodeValue_Kind(dst) != VALUE_REAL) CodeValue_ReleaseShare(dst);
  }
  dst->v64 = value->v64;
  dst->kind = value->kind;
  return true;
}

// The level's node of local `id` for a store its slot (-1: none) did not find, the slot filled: mostly
// its first, a new node set up holding `bits` of `kind` (*added).
[[gnu::always_inline]] inline SVariableNode* AddSlotLocal(VMFrame* f, int32_t id, int64_t bits, uint32_t kind,
                                                          int32_t slot, bool* added) {
  SVariableNode* node = TakeLocals(f)->FindOrAddLocal(id, Code_State().userVariables.freeNodes, bits, kind, added);
  FillSlotInline(f, slot, node);
  return node;
}

// `a = argumentN`: the pop record's (VMF_LOCAL_SOURCE: a local with a slot) store of what PlainArgument read, a
// kind StoreLocal takes. Nearly always the local's first store in the level: without StoreLocal's tests of the
// kind and of the slot, which cost the commonest first line of a script a sixth of its instructions.
[[gnu::always_inline]] inline bool StoreArgumentLocal(VMFrame* f, const VMInsn* pop, const SValue& value) {
  const auto id = static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK);
  const int32_t slot = pop->target;
  SVariableNode* node = f->slots[slot];
  if (node == nullptr || node->id != id) {
    bool added;
    if (slot < 0) __builtin_unreachable();  // the pop's mark gives it a slot
    node = AddSlotLocal(f, id, value.v64, value.kind, slot, &added);
    if (added) return true;
  }
  return StoreIntoNode<false>(node, ARRAY_INDEX_NONE, &value);
}

// A plain number, a text or an array popped into a local or one of self's or a global variable, or
// into an element of such an array that is in range or one past a row's end within its room. The stack
// entry's text or share of an array moves into the destination (the general path copies it and frees
// the entry). False leaves everything to the general path.
// `slot`: the local slot of the pop's record, or -1. kColumn: see RowElement.
template <bool kColumn>
[[gnu::always_inline]] inline bool StoreLocal(VMFrame* f, int32_t designator, int32_t id, int32_t index,
                                              const SValue* value, int32_t slot) {
  if (!IsStoredKind(CodeValue_Kind(value))) return false;
  SVariableNode* node;
  if (designator == DESIGNATOR_LOCAL) {
    node = slot >= 0 ? f->slots[slot] : nullptr;
    if (node == nullptr || node->id != id) {
      // Mostly a local's first store, once a call for most of a script's locals: its slot filled in
      // place. A whole value goes into a new node as it is set up (none of the tests below: it held
      // nothing); an element's store finds a real 0 there, as in any unset variable.
      const bool whole = index == ARRAY_INDEX_NONE;
      bool added;
      node = AddSlotLocal(f, id, whole ? value->v64 : 0, whole ? value->kind : uint32_t{VALUE_REAL}, slot, &added);
      if (added && whole) return true;
    }
  } else if (designator == DESIGNATOR_LOCAL_OR_SELF) {
    node = SlotLocal(f, slot, id);
    if (node == nullptr) return false;
  } else if (CVariableList* list = NamedList(f, designator, id)) {
    node = list->FindOrAdd(id);
  } else {
    return false;
  }
  return StoreIntoNode<kColumn>(node, index, value);
}

// StoreLocal for a pop record marked VMF_OWN_SOURCE, the variable found through its cache (see
// OwnNode): false with nothing changed when the variable is not there yet (the general path adds it)
// or StoreLocal would not store.
[[gnu::always_inline]] inline bool StoreOwn(const VMInsn* pop, VMFrame* f, const SValue* value) {
  if (!IsStoredKind(CodeValue_Kind(value))) return false;
  SVariableNode* node = OwnNode(pop, f);
  return node != nullptr && StoreIntoNode<false>(node, ARRAY_INDEX_NONE, value);
}

// The argument slot a built-in variable id names (see VM_ArgumentSlotOf), found once per id and run:
// the registrations do not change while code runs.
[[gnu::always_inline]] inline int8_t ArgumentSlot(VMFrame* f, int32_t id) {
  const int32_t at = id & 3;
  if (f->argumentIds[at] != id) {
    f->argumentSlots[at] = VM_ArgumentSlotOf(id);
    f->argumentIds[at] = id;
  }
  return f->argumentSlots[at];
}
// ArgumentSlot of a reference to `id` through `designator`: self, other, global and self-or-global
// alike (a built-in id is never a declared global, and the getters ignore the instance); else -1.
[[gnu::always_inline]] inline int8_t ReferencedArgumentSlot(VMFrame* f, int32_t designator, int32_t id) {
  const bool own = designator == DESIGNATOR_SELF_OR_GLOBAL || designator == DESIGNATOR_SELF ||
                   designator == DESIGNATOR_GLOBAL || designator == DESIGNATOR_OTHER;
  return own && id < VM_BUILTIN_VARIABLE_LIMIT ? ArgumentSlot(f, id) : -1;
}

// What a push.v of argument slot `slot` (argument0 .. 15) pushes, the slot read once, when it holds a
// plain number, or with kShares a text or an array as a share as the getter reaches it. The read's error
// marks are left as they are: every reader clears them first, as the local slots' reads leave them. A
// slot past the filled ones reads as a real 0.
template <bool kShares = false>
[[gnu::always_inline]] inline bool PlainArgument(int32_t slot, SValue* out) {
  SArgumentSlots& arguments = Code_State().arguments;
  // Past the filled ones, the shared real 0 (a real: never written through).
  SValue* at = slot < arguments.filled ? &arguments.at[slot] : const_cast<SValue*>(&SArgumentSlots::Zero());
  const uint32_t kind = at->kind;
  // A real (nearly every argument) in one test; a text, the next most, from the same read.
  if (const uint32_t type = kind & VALUE_KIND_MASK; __builtin_expect(type != VALUE_REAL, 0)) {
    if (kShares && type == VALUE_STRING) {
      Code_TextShare(at->str);
    } else if (kShares && type == VALUE_ARRAY) {
      arguments.onlyReals = false;  // as the slot's writers mark it: the share may mark it the owner
      SharedEntry(at, at, out);
    } else if (!IsPlainKind(type)) {
      return false;
    }
  }
  out->v64 = at->v64;
  out->flags = 0;
  out->kind = kind;
  return true;
}

// push.v of argumentN, or of argument_count, unindexed: what the built-in getters give, without the
// lookups (see PlainArgument); a text or an array as a share. The push of argument slot `slot`
// (kArgumentCountSlot: argument_count), or null when it holds any other value.
[[gnu::always_inline]] inline uint8_t* PushArgumentSlot(int8_t slot, uint8_t* sp, VMFrame* f) {
  SValue value;
  if (slot == kArgumentCountSlot) {
    value = RealValue(Code_State().argumentCount);
  } else if (slot < 0 || !PlainArgument<true>(slot, &value)) {
    return nullptr;
  }
  return PushVariableEntry(sp, value, f);
}

// The real an argument variable (argumentN, argument_count) holds, when it holds one.
[[gnu::always_inline]] inline bool ArgumentSlotReal(int8_t slot, double* out) {
  // argumentN first, in one test: argument_count and the others are rare.
  if (static_cast<uint8_t>(slot) < kArgumentSlots) {
    const SArgumentSlots& slots = Code_State().arguments;
    if (slot >= slots.filled) {
      *out = 0.0;  // what the shared 0 of a slot past the filled ones holds
      return true;
    }
    const SValue& held = slots.at[slot];
    if (CodeValue_Kind(&held) != VALUE_REAL) return false;
    *out = held.val;
    return true;
  }
  if (slot == kArgumentCountSlot) {
    *out = Code_State().argumentCount;
    return true;
  }
  return false;
}

// The real `found` holds, when it holds one, and *node = found.
[[gnu::always_inline]] inline bool NodeReal(SVariableNode* found, double* out, SVariableNode** node) {
  if (found == nullptr || CodeValue_Kind(&found->value) != VALUE_REAL) return false;
  *out = found->value.val;
  *node = found;
  return true;
}

// The real `push.v` would push from an unindexed local or argument variable, when it holds one (else
// false, nothing changed); *node is the local's node, null for an argument.
[[gnu::always_inline]] inline bool RealSource(uint32_t word, uint32_t ref, int32_t slot, VMFrame* f, double* out,
                                              SVariableNode** node) {
  constexpr uint32_t kFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
  if ((ref & kFlags) != (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX)) return false;
  const auto id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
  const int32_t designator = CodeBytecode_WordImmediate(word);
  *node = nullptr;
  if (designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF) {
    return NodeReal(SlotLocal(f, slot, id), out, node);
  }
  if (CVariableList* list = NamedList(f, designator, id)) return NodeReal(list->Find(id), out, node);
  return ArgumentSlotReal(ReferencedArgumentSlot(f, designator, id), out);
}

// RealSource for a run-form record: a local or an argument marked at decode is read without the
// checks the reference's bits decided there.
[[gnu::always_inline]] inline bool RecordReal(const VMInsn* r, VMFrame* f, double* out, SVariableNode** node) {
  *node = nullptr;
  if ((r->pad & VMF_LOCAL_SOURCE) == 0) {
    if ((r->pad & VMF_ARGUMENT_SOURCE) != 0) return ArgumentSlotReal(static_cast<int8_t>(r->target), out);
    if ((r->pad & VMF_OWN_SOURCE) != 0) return NodeReal(OwnNode(r, f), out, node);
    return RealSource(r->word, r->ref, r->target, f, out, node);
  }
  return NodeReal(SlotLocal(f, r->target, static_cast<int32_t>(r->ref & VM_VARREF_ID_MASK)), out, node);
}

// The value a pop of an entry of type `t` at `p` stores, as the handler makes it: a value entry as it
// is, a number as a real. Its size goes to *size; false for the types left to the handler.
[[gnu::always_inline]] inline bool PoppedValue(uint32_t t, const uint8_t* p, SValue* out, int32_t* size) {
  // A value entry, nearly every pop's, before the table jump of the others.
  *size = sizeof(SValue);
  if (t == VMT_VARIABLE) {
    *out = VM_Load<SValue>(p);
    return true;
  }
  switch (t) {
    case VMT_INT:
      *out = RealValue(VM_Load<int32_t>(p));
      *size = 4;
      return true;
    case VMT_DOUBLE:
      *out = RealValue(VM_Load<double>(p));
      *size = 8;
      return true;
    case VMT_BOOL:
      *out = RealValue(VM_Load<int32_t>(p) != 0 ? 1.0 : 0.0);
      *size = 4;
      return true;
    case VMT_STRING:
      out->str = VM_Load<char*>(p);
      out->flags = 0;
      out->kind = VALUE_STRING;
      *size = sizeof(char*);
      return true;
    default: return false;
  }
}

// pop.v of a value or number entry into a local or one of self's or a global variable (see StoreLocal).
[[gnu::always_inline]] inline uint8_t* FastPopLocal(uint32_t word, int32_t slot, uint8_t* sp, const uint8_t* operand,
                                                    VMFrame* f) {
  const uint32_t form = CodeBytecode_WordType1(word);
  const uint32_t type = CodeBytecode_WordType2(word);
  if ((type != VMT_VARIABLE && type != VMT_INT && type != VMT_DOUBLE && type != VMT_BOOL && type != VMT_STRING) ||
      (form != VM_POP_FORM_VALUE_LAST && form != VM_POP_FORM_VALUE_FIRST)) {
    return nullptr;
  }
  const uint32_t ref = VM_Load<uint32_t>(operand);
  if ((ref & VM_VARREF_INSTANCE_ID) != 0) return nullptr;
  uint8_t* p = sp;
  SValue value;
  int32_t size = 0;
  if (form == VM_POP_FORM_VALUE_FIRST) {
    PoppedValue(type, p, &value, &size);
    p += size;
  }
  int32_t index, designator, entries = 1;  // the value
  p = ReadReference(word, ref, p, &index, &designator, &entries);
  if (form == VM_POP_FORM_VALUE_LAST) {
    PoppedValue(type, p, &value, &size);
    p += size;
  }
  const auto id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
  if (!StoreLocal<false>(f, designator, id, index, &value, slot)) return nullptr;
  f->typeCount -= entries;
  return p;
}

// Whether the level's top `count` entries are all value entries, as DoCall asks of a call's arguments.
[[gnu::always_inline]] inline bool TopValueEntries(const VMFrame* f, int32_t count) {
  // Up to four (most calls) in one word without a loop, which cost a third of the call's entry, nor the
  // level's count: the entry below a level's first is never a value's (a call record's or a guard).
  const uint8_t* const top = f->types + f->typeCount;
  if (count <= 4) {
    const uint32_t shift = 32 - 8 * count;  // 32 for none: all 64 bits wide
    return uint64_t{VM_Load<uint32_t>(top - 4)} >> shift == uint64_t{VMT_VARIABLE * 0x01010101u} >> shift;
  }
  if (count > f->typeCount - f->levelTypes) return false;
  for (const uint8_t* t = top - count; t < top; ++t) {
    if (*t != VMT_VARIABLE) return false;
  }
  return true;
}

// Whether the top `count` entries of the level are raw entries of `width` bytes.
inline bool TopRawEntries(const VMFrame* f, int32_t count, int32_t width) {
  if (count > f->typeCount - f->levelTypes) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t t = f->types[f->typeCount - 1 - i];
    if (!IsRawType(t) || kVMEntrySize[t] != width) return false;
  }
  return true;
}

// A jump counted for message pumping (`at`: the jump's byte offset); true when messages were pumped.
// A pump may attach a debugger or set a step budget: the next fetch is trapped to look (see
// VM_FetchBound).
[[gnu::always_inline]] inline bool CountedJump(int32_t at, VMFrame* f) {
  if ((++VM_State().interpreter.jumpCount & (kPumpInterval - 1)) != 0) return false;
  f->instructionStart = at;
  Core_PumpMessages();
  f->fetchBound = VM_FetchBound(f);
  return true;
}
[[gnu::always_inline]] inline bool CountedJump(const VMInsn* at, VMFrame* f) { return CountedJump(at->offset, f); }

}  // namespace
