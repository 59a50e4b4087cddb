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
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_RunForm.h"
#include "runner/VM/VM_State.h"
#include "runner/Variable/Variable_Main.h"

const int32_t kVMEntrySize[16] = {8,
                                  4,
                                  4,
                                  8,
                                  4,
                                  16,
                                  static_cast<int32_t>(sizeof(char*)),
                                  static_cast<int32_t>(sizeof(char*)),
                                  static_cast<int32_t>(sizeof(VMEnvRecord)),
                                  static_cast<int32_t>(sizeof(VMCallRecord)),
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  4};

namespace {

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

}  // namespace

bool VM_FindScriptInTable(int32_t index, CCode** code, const char** name) {
  CScript* script = ScriptInTable(index);
  if (script == nullptr) return false;
  *code = script->GetCode();
  *name = ScriptNameInTable(index);
  return true;
}

namespace {

constexpr int32_t kStackStep = 16384;
constexpr int32_t kStackMargin = 1024;
constexpr int32_t kInitialTopGap = 16;
constexpr int32_t kWithListCapacity = 32;
constexpr uint32_t kPumpInterval = 4096;

CVariableList* Pool_Take() {
  SInterpreterState& s = VM_State().interpreter;
  std::vector<CVariableList*>& pool = *s.pool;
  if (s.poolTop == static_cast<int32_t>(pool.size())) pool.push_back(new CVariableList());
  CVariableList* list = pool[static_cast<size_t>(s.poolTop++)];
  if (list->Count() > 0) list->Clear();
  return list;
}

void Pool_Release(CVariableList* list) {
  if (list->Count() > 0) list->Clear();
  --VM_State().interpreter.poolTop;
}

// The running level's locals, taken when it first stores one. Levels take lists in stack order: a
// level takes only while it runs, when every deeper level has given its own back.
inline CVariableList* TakeLocals(VMFrame* f) {
  if (f->locals == nullptr) f->locals = Pool_Take();
  return f->locals;
}

// Empties the local slots for a level entered or left: their nodes belong to the level's list.
// Stored one by one: a level has few slots in use, and as a memset call the clearing cost more than
// the stores.
[[gnu::always_inline]] inline void ClearSlots(VMFrame* f) {
  // Mostly a few: the kept slots' width in fixed stores, without the loop's count.
  if (f->slotsUsed <= kVMKeptSlots) {
    for (int32_t i = 0; i < kVMKeptSlots; ++i) f->slots[i] = nullptr;
    f->slotsUsed = 0;
    return;
  }
  SVariableNode** slot = f->slots;
  SVariableNode** const end = slot + f->slotsUsed;
  for (; slot < end; ++slot) {
    *slot = nullptr;
    asm("" : "+r"(slot));  // kept a loop of stores, not made a library call
  }
  f->slotsUsed = 0;
}

inline void FillSlot(VMFrame* f, int32_t slot, SVariableNode* node) {
  if (slot < 0) return;
  f->slots[slot] = node;
  if (slot >= f->slotsUsed) f->slotsUsed = slot + 1;
}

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


inline SValue* RecordArguments(const uint8_t* record) {
  return reinterpret_cast<SValue*>(const_cast<uint8_t*>(record) + offsetof(VMCallRecord, args));
}

// Owner marks that name an argument slot inside a call record follow the record when the stack
// moves, and so do the running level's slots.
void FollowRecordArguments(VMFrame* f, ptrdiff_t delta) {
  SArgumentSlots& running = Code_State().arguments;
  uint8_t* record = f->levelBase;
  int32_t filled = running.filled;
  for (int32_t level = f->depth; level > 0; --level) {
    const auto* rec = reinterpret_cast<const VMCallRecord*>(record);
    SValue* slots = RecordArguments(record);
    for (int32_t i = 0; i < filled; ++i) {
      SValue* at = &slots[i];
      if (CodeValue_Kind(at) == VALUE_ARRAY && at->arr != nullptr &&
          at->arr->owner == reinterpret_cast<SValue*>(reinterpret_cast<uint8_t*>(at) - delta)) {
        at->arr->owner = at;
      }
    }
    filled = rec->callerFilled;
    record = f->stackEnd() - rec->levelBaseDistance;
  }
  if (f->depth > 0) running.at = RecordArguments(f->levelBase);
}

// Makes room for `need` bytes beyond the margin below *sp; false when the limit forbids it.
bool GrowStack(VMFrame* f, uint8_t** sp, int64_t need) {
  const int64_t available = *sp - f->stackBase;
  if (available >= need + kStackMargin) return true;
  // The stack at least doubles: each growth copies it and walks every call level, so growing by a
  // fixed step made deep recursion quadratic. Doubling keeps both linear over a run.
  const int64_t limit = VM_State().interpreter.stackLimit;
  int64_t add = f->stackSize;
  while (available + add < need + kStackMargin) add += f->stackSize;
  if (f->stackSize + add > limit) add = limit - f->stackSize;
  if (add <= 0 || available + add < need + kStackMargin) return false;
  const int64_t size = f->stackSize + add;
  auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(size), __FILE__, __LINE__, false));
  std::memcpy(block + add, f->stackBase, static_cast<size_t>(f->stackSize));
  const ptrdiff_t delta = (block + add) - f->stackBase;
  MEM_FREE(f->stackBase);
  f->stackBase = block;
  f->stackSize = static_cast<int32_t>(size);
  *sp += delta;
  f->initialTop += delta;
  f->levelBase += delta;
  FollowRecordArguments(f, delta);
  // Every entry takes at least 4 bytes.
  const int32_t capacity = f->stackSize / 4 + 4;
  if (capacity > f->typeCapacity) {
    f->types = static_cast<uint8_t*>(MEM_REALLOC(f->types, static_cast<size_t>(capacity)));
    f->typeCapacity = capacity;
  }
  return true;
}

// A run-time error, as the tree interpreter's nesting bound is: a run that lost its stack has no
// sound result to go on with, and tools must see it fail.
void StackOverflow(VMFrame* f) { VM_ExecError(f, "Stack overflow... in %s", f->name != nullptr ? f->name : ""); }

// The bytes of text the running level's entries hold, from its first entry up to the top at `sp`: the
// arguments about to be passed and whatever the level keeps pending meanwhile.
int64_t LevelTextBytes(const VMFrame* f, const uint8_t* sp) {
  int64_t bytes = 0;
  for (int32_t i = f->typeCount - 1; i >= f->levelTypes; --i) {
    const uint8_t t = f->types[i];
    const char* text = nullptr;
    // A value's kind read alone: a whole value just pushed in halves would wait for both.
    if (t == VMT_STRING ||
        (t == VMT_VARIABLE && (VM_Load<uint32_t>(sp + offsetof(SValue, kind)) & VALUE_KIND_MASK) == VALUE_STRING)) {
      text = VM_Load<char*>(sp);
    }
    if (text != nullptr) bytes += static_cast<int64_t>(Code_TextLength(text)) + 1;
    sp += kVMEntrySize[t];
  }
  return bytes;
}

// What LevelTextBytes counts, for a level whose top `argc` entries must be value entries (a script
// call's arguments, as DoCall asks); -1 when one is not a value entry or the level has fewer entries.
// Inlined into the call path, and its loops only look: most levels hold no text, and a count made
// in the loops (a call inside them) had the loop's registers saved and restored around them.
[[gnu::always_inline]] inline int64_t CallLevelTextBytes(const VMFrame* f, const uint8_t* sp, int32_t argc) {
  const uint8_t* type = f->types + f->typeCount;
  const uint8_t* const first = f->types + f->levelTypes;
  if (argc > type - first) return -1;
  const uint8_t* const arguments = type - argc;
  // One walk down the level's value entries, the arguments and whatever the level keeps pending below
  // them (an outer call's arguments), their kinds joined: all reals (kind 0, nearly every call) is one
  // test for them all. Any other entry or kind is counted again by LevelTextBytes.
  const uint8_t* at = sp;
  uint32_t kinds = 0;
  while (type > first && type[-1] == VMT_VARIABLE) {
    --type;
    kinds |= VM_Load<uint32_t>(at + offsetof(SValue, kind));
    at += sizeof(SValue);
  }
  if (type > arguments) return -1;
  static_assert(VALUE_REAL == 0);
  if ((kinds & VALUE_KIND_MASK) == 0 && type == first) return 0;
  return LevelTextBytes(f, sp);
}

// A call about to suspend the running level: its texts (`bytes`, as LevelTextBytes counts them) are
// counted against the run's bound on held bytes until the call returns (ReleaseHeldBytes), and past
// that bound the run ends as the stack's own limit ends it. The count to hand back, or -1 after the error.
[[gnu::always_inline]] inline int64_t HoldLevelBytes(VMFrame* f, int64_t bytes) {
  if (f->heldBytes + bytes > int64_t{VM_State().interpreter.stackLimit} * kHeldTextPerStackByte) {
    StackOverflow(f);
    return -1;
  }
  f->heldBytes += bytes;
  return bytes;
}

inline void ReleaseHeldBytes(VMFrame* f, const VMCallRecord* rec) { f->heldBytes -= rec->heldBytes; }

bool EnsureStack(VMFrame* f, uint8_t** sp, int64_t bytes) {
  if (GrowStack(f, sp, bytes)) return true;
  StackOverflow(f);
  return false;
}

// The value a stack entry of type `t` stands for; a string entry's text moves into the value.
bool EntryToValue(uint32_t t, const uint8_t* p, SValue* out, bool allowFloat) {
  out->flags = 0;
  switch (t) {
    case VMT_DOUBLE: *out = RealValue(VM_Load<double>(p)); return true;
    case VMT_FLOAT:
      if (!allowFloat) return false;
      *out = RealValue(VM_Load<float>(p));
      return true;
    case VMT_INT: *out = RealValue(VM_Load<int32_t>(p)); return true;
    case VMT_LONG: *out = RealValue(static_cast<double>(VM_Load<int64_t>(p))); return true;
    case VMT_BOOL: *out = RealValue(VM_Load<int32_t>(p) != 0 ? 1.0 : 0.0); return true;
    case VMT_STRING:
      out->kind = VALUE_STRING;
      out->str = VM_Load<char*>(p);
      return true;
    case VMT_VARIABLE: *out = VM_Load<SValue>(p); return true;
    default: return false;
  }
}

// Releases the entries of the shadow stack down to index `downTo`.
uint8_t* ReleaseEntries(VMFrame* f, uint8_t* sp, int32_t downTo) {
  while (f->typeCount > downTo) {
    const uint8_t t = f->types[--f->typeCount];
    VM_ReleaseEntry(t, sp);
    sp += kVMEntrySize[t];
  }
  return sp;
}

// Releases the texts and arrays of the first `filled` argument slots.
void ReleaseArgumentSlots(SValue* slots, int32_t filled) {
  for (int32_t i = 0; i < filled; ++i) {
    const uint32_t kind = CodeValue_Kind(&slots[i]);
    if (kind == VALUE_STRING || kind == VALUE_ARRAY) Value_FreePayload(&slots[i]);
  }
}

// Leaves the current script level: its argument slots are emptied and the caller's come back into
// force, its locals go back to the pool, the caller's state comes back from the record, and the
// profiler's mark the call opened is closed. Returns the
// stack pointer just past the record (and its gap). Inlined into the run form's return: as a call,
// its entry and exit were a sixth of its cost.
[[gnu::always_inline]] inline uint8_t* PopCallLevelInline(VMFrame* f) {
  SCodeState& codeState = Code_State();
  uint8_t* record = f->levelBase;
  const auto* rec = reinterpret_cast<const VMCallRecord*>(record);
  SValue* slots = RecordArguments(record);
  // Only the filled slots hold values, mostly the one or two passed: unrolled or vectorised, the
  // loop's set-up cost more than the slots. The loop only looks, as the call's walk does, and joins
  // the kinds: slots of reals alone (kind 0) hold nothing to release.
  const int32_t filled = codeState.arguments.filled;
  uint32_t kinds = 0;
#pragma GCC unroll 1
  for (const SValue *slot = slots, *const last = slots + filled; slot < last; ++slot) kinds |= slot->kind;
  if ((kinds & VALUE_KIND_MASK) != 0) ReleaseArgumentSlots(slots, filled);
  if (f->locals != nullptr) Pool_Release(f->locals);
  if (g_ProfilerOn) Profiler_Pop();
  ReleaseHeldBytes(f, rec);
  f->locals = rec->locals;
  // The kept slots are written over just below.
  if (f->slotsUsed > kVMKeptSlots) ClearSlots(f);
  std::memcpy(f->slots, rec->callerSlots, sizeof rec->callerSlots);
  f->slotsUsed = rec->callerSlotsUsed < kVMKeptSlots ? rec->callerSlotsUsed : kVMKeptSlots;
  codeState.argumentCount = rec->argCount;
  f->self = rec->self;
  f->other = rec->other;
  f->codeBlock = rec->code;
  f->code = rec->code->bytes;
  f->codeSize = rec->codeSize;
  f->lineTable = rec->lineTable;
  f->text = rec->text;
  f->name = rec->name;
  f->pc = rec->pc;
  f->levelBase = f->stackEnd() - rec->levelBaseDistance;
  f->levelTypes = rec->levelTypes;
  const int32_t gap = rec->gap;
  --f->typeCount;  // the record's own entry
  --f->depth;
  codeState.arguments = {f->depth > 0 ? RecordArguments(f->levelBase) : f->outerArguments.at, rec->callerFilled};
  return record + sizeof(VMCallRecord) + gap;
}

uint8_t* PopCallLevel(VMFrame* f) { return PopCallLevelInline(f); }

// Back to the caller with `value` as the call's result.
uint8_t* ReturnToCaller(VMFrame* f, uint8_t* sp, SValue value) {
  ReleaseEntries(f, sp, f->levelTypes);
  sp = PopCallLevel(f) - sizeof(SValue);
  VM_StoreValue(sp, value, &value);
  VM_PushType(f, VMT_VARIABLE);
  return sp;
}

// Copies of n argument entries (first argument on top) in aligned storage, as built-ins take them.
class ArgumentCopy {
 public:
  // A built-in may read up to its registered count whatever the call passed: the places past the
  // passed arguments hold undefined values (`padTo`).
  ArgumentCopy(const uint8_t* sp, int32_t n, int32_t padTo = 0) : m_count(n) {
    const int32_t slots = padTo > n ? padTo : n;
    m_items = slots <= kArgumentSlots ? m_local
                                      : static_cast<SValue*>(MEM_ALLOC(sizeof(SValue) * static_cast<size_t>(slots)));
    // Moved as 16-byte entries: most calls pass one or two, where a block copy costs a library call.
    for (int32_t i = 0; i < n; ++i) {
      VM_StoreValueBits(&m_items[i], VM_LoadValueBits(sp + sizeof(SValue) * static_cast<size_t>(i)));
    }
    for (int32_t i = n; i < slots; ++i) m_items[i] = CodeValue_Undefined();
  }
  ~ArgumentCopy() {
    if (m_items != m_local) MEM_FREE(m_items);
  }
  ArgumentCopy(const ArgumentCopy&) = delete;
  ArgumentCopy& operator=(const ArgumentCopy&) = delete;
  SValue* items() { return m_items; }
  void Release() {
    for (int32_t i = 0; i < m_count; ++i) {
      const uint32_t kind = CodeValue_Kind(&m_items[i]);
      if (kind == VALUE_STRING || kind == VALUE_ARRAY) Value_FreePayload(&m_items[i]);
    }
  }

 private:
  SValue m_local[kArgumentSlots];
  SValue* m_items;
  int32_t m_count;
};

// Replaces the n arguments by the call's result.
uint8_t* PushCallResult(VMFrame* f, uint8_t* sp, int32_t argc, SValue* result) {
  f->typeCount -= argc;
  sp += static_cast<ptrdiff_t>(sizeof(SValue)) * argc - static_cast<ptrdiff_t>(sizeof(SValue));
  VM_StoreValue(sp, *result, result);
  VM_PushType(f, VMT_VARIABLE);
  return sp;
}

// ---- Variables ------------------------------------------------------------------------------------

bool ReadVariable(VMFrame* f, int32_t designator, int32_t id, int32_t index, SValue* out) {
  switch (designator) {
    case DESIGNATOR_SELF: return Variable_GetValue(f->self, id, index, out);
    case DESIGNATOR_OTHER: return Variable_GetValue(f->other, id, index, out);
    case DESIGNATOR_NOONE: Code_State().instanceNotFound = true; return false;
    case DESIGNATOR_SELF_OR_GLOBAL:
      if (!Variable_IsGlobalDeclared(id)) return Variable_GetValue(f->self, id, index, out);
      [[fallthrough]];
    case DESIGNATOR_GLOBAL:
      if (id < VM_BUILTIN_VARIABLE_LIMIT) return Variable_GetValue(f->self, id, index, out);
      return CodeVariable_Globals()->Get(id, index, out);
    case DESIGNATOR_LOCAL:
      if (f->locals == nullptr || f->locals->Find(id) == nullptr) return false;
      return f->locals->Get(id, index, out);
    case DESIGNATOR_LOCAL_OR_SELF:
      if (f->locals != nullptr && f->locals->Find(id) != nullptr) return f->locals->Get(id, index, out);
      return Variable_GetValue(f->self, id, index, out);
    default: return Variable_GetFromTarget(designator, id, index, out);
  }
}

// 1: stored, 0: failed, -1: the designator names nothing a value can go to.
int32_t WriteVariable(VMFrame* f, int32_t designator, int32_t id, int32_t index, SValue* value) {
  switch (designator) {
    case DESIGNATOR_SELF: return Variable_SetValue(f->self, id, index, value) ? 1 : 0;
    case DESIGNATOR_OTHER: return Variable_SetValue(f->other, id, index, value) ? 1 : 0;
    case DESIGNATOR_SELF_OR_GLOBAL:
      if (!Variable_IsGlobalDeclared(id)) return Variable_SetValue(f->self, id, index, value) ? 1 : 0;
      [[fallthrough]];
    case DESIGNATOR_GLOBAL:
      if (id < VM_BUILTIN_VARIABLE_LIMIT) return Variable_SetValue(f->self, id, index, value) ? 1 : 0;
      CodeVariable_Globals()->Set(id, index, value);
      return Code_State().arrayIndexError.set ? 0 : 1;
    case DESIGNATOR_LOCAL: TakeLocals(f)->Set(id, index, value); return Code_State().arrayIndexError.set ? 0 : 1;
    case DESIGNATOR_LOCAL_OR_SELF:
      if (f->locals != nullptr && f->locals->Find(id) != nullptr) {
        f->locals->Set(id, index, value);
        return Code_State().arrayIndexError.set ? 0 : 1;
      }
      if (f->self == nullptr) return 1;
      return Variable_SetValue(f->self, id, index, value) ? 1 : 0;
    default:
      if (designator < 0) return -1;
      return Variable_SetOnTarget(designator, id, index, value) ? 1 : 0;
  }
}

const char* InterpreterObjectName(int32_t index) {
  const char* name = Object_GetName(index);
  return name != nullptr ? name : "<undefined>";
}

// The reports of a failed read or write, kept out of the handlers' hot paths.
[[gnu::cold, gnu::noinline]] void PushFailed(VMFrame* f, int32_t designator, int32_t id, int32_t index) {
  const char* name = Code_Variable_GetName(id);
  const SArrayIndexError& bad = Code_State().arrayIndexError;
  if (bad.set) {
    VM_ExecError(f, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)", bad.row,
                 bad.column, bad.rowCount, bad.rowLength, designator, name, id, index);
  } else if (Code_State().instanceNotFound || designator == DESIGNATOR_NOONE) {
    VM_ExecError(f, "Unable to find any instance for object index '%d' name '%s'", designator,
                 InterpreterObjectName(designator));
  } else {
    const int32_t shown = designator == DESIGNATOR_SELF && f->self != nullptr ? f->self->id : designator;
    VM_ExecError(f, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown, name, id, index);
  }
}

[[gnu::cold, gnu::noinline]] void PopFailed(VMFrame* f, int32_t stored, int32_t designator, int32_t id, int32_t index) {
  const char* name = Code_Variable_GetName(id);
  const SArrayIndexError& bad = Code_State().arrayIndexError;
  if (stored < 0) {
    VM_ExecError(f, "Pop :: Execution Error - Variable references invalid object (%d).%s", designator, name);
  } else if (bad.set) {
    VM_ExecError(f, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)", bad.row,
                 bad.column, bad.rowCount, bad.rowLength, designator, name, id, index);
  } else {
    VM_ExecError(f, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
  }
}

// ---- Fast paths for local variables -----------------------------------------------------------
// They do exactly what the general read and write paths do for the common cases (a plain number, a
// text, an element of an array that is in range) and give every other case to them. They leave the
// lookup's failure marks (Code_State().arrayIndexError.set, instanceNotFound) alone: a handler clears
// them before the lookup whose failure it reports from them, and nothing else reads them.

// One bit test: the four compares cost the element and variable paths more than their lookups.
[[gnu::always_inline]] inline bool IsPlainKind(uint32_t kind) {
  constexpr uint32_t kPlain = 1u << VALUE_REAL | 1u << VALUE_INT32 | 1u << VALUE_INT64 | 1u << VALUE_PTR;
  return kind < 32 && ((kPlain >> kind) & 1u) != 0;
}

// The list a user variable read or written through self, other, global or self-or-global lives in:
// the instance's own, or the globals' for global and for self-or-global while the id is declared
// global; null in every other case.
[[gnu::always_inline]] inline CVariableList* NamedList(const VMFrame* f, int32_t designator, int32_t id) {
  if (id < VM_BUILTIN_VARIABLE_LIMIT) return nullptr;
  const SVariableRegistryState& registry = Code_State().variables;
  switch (designator) {
    case DESIGNATOR_SELF: break;
    case DESIGNATOR_SELF_OR_GLOBAL:
      if (registry.IsGlobalDeclared(id)) return registry.globals;
      break;
    case DESIGNATOR_GLOBAL: return registry.globals;
    case DESIGNATOR_OTHER: return f->other != nullptr ? f->other->variables : nullptr;
    default: return nullptr;
  }
  return f->self != nullptr ? f->self->variables : nullptr;
}

// The local a designator reads or writes without an instance, when it exists.
inline SVariableNode* LocalNode(const VMFrame* f, int32_t designator, int32_t id) {
  if ((designator != DESIGNATOR_LOCAL && designator != DESIGNATOR_LOCAL_OR_SELF) || f->locals == nullptr) {
    return nullptr;
  }
  return f->locals->Find(id);
}

// Element `index` (the row times the stride plus the column, not negative) of an array record, or null
// outside its rows. A 1-D index, nearly every one, is its own column: no division.
// kColumn: the index is known to lie in [0, the stride), as a one-index element record's is.
template <bool kColumn = false>
[[gnu::always_inline]] inline SValue* RowElement(SValueArray* record, int32_t index) {
  int32_t row = 0;
  int32_t column = index;
  if (!kColumn && __builtin_expect(index >= ARRAY_ROW_STRIDE, 0)) {
    row = index / ARRAY_ROW_STRIDE;
    column = index - row * ARRAY_ROW_STRIDE;
  }
  if (row >= record->rowCount || column >= record->rows[row].length) return nullptr;
  return &record->rows[row].items[column];
}

// The in-range element `index` of an array value (marking the reader as owner of an unowned record,
// as an element read does), or null. kColumn: see RowElement.
template <bool kColumn = false>
[[gnu::always_inline]] inline SValue* ElementInRange(SValue* v, int32_t index) {
  if (CodeValue_Kind(v) != VALUE_ARRAY || v->arr == nullptr || (!kColumn && index < 0)) return nullptr;
  SValueArray* record = v->arr;
  SValue* element = RowElement<kColumn>(record, index);
  if (element == nullptr) return nullptr;
  if (record->owner == nullptr) record->owner = v;
  return element;
}

// `push.v X; push.s k; add.s.v; pop.v.v X` on a local text X (what `X += "k"` compiles to) appends
// in place: the local's block grows geometrically instead of the text being copied three times per
// append. Only taken when the four instructions would all run without a report.
bool AppendInPlace(uint32_t word, uint32_t ref, uint8_t* sp, SVariableNode* node, VMFrame* f) {
  constexpr int32_t kSpan = 20;  // push.s + operand, add, pop + operand
  const int32_t at = f->pc;
  if ((ref & (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX)) != (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX) ||
      at > f->codeSize - kSpan || node->value.str == nullptr) {
    return false;
  }
  const uint8_t* code = f->code + at;
  const uint32_t pushWord = VM_Load<uint32_t>(code);
  const uint32_t addWord = VM_Load<uint32_t>(code + 8);
  const uint32_t popWord = VM_Load<uint32_t>(code + 12);
  if (CodeBytecode_WordOp(pushWord) != VM_PUSH || CodeBytecode_WordType1(pushWord) != VMT_STRING ||
      (addWord & 0xffff0000u) != (CodeBytecode_Word2(VM_ADD, VMT_STRING, VMT_VARIABLE) & 0xffff0000u) ||
      (popWord & 0xffff0000u) != (CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) & 0xffff0000u) ||
      (popWord & 0xffffu) != (word & 0xffffu) || VM_Load<uint32_t>(code + 16) != ref) {
    return false;
  }
  const int32_t n = VM_Load<int32_t>(code + 4);
  if (n < 0 || n >= CodeBytecode_StringCount()) return false;
  // The stack would have had to grow on the way (which may fail); the step budget would run out.
  if (sp - f->stackBase - static_cast<ptrdiff_t>(sizeof(SValue) + sizeof(char*)) < kStackMargin) return false;
  if (Code_State().codeStepBudget >= 0 && Code_State().codeStepBudget < 3) return false;
  if (Code_State().codeStepBudget >= 0) Code_State().codeStepBudget -= 3;

  const char* tail = CodeBytecode_GetString(n);
  // A text the local shares with other holders is copied first, so they keep what they had.
  node->value.str = Code_TextAppend(node->value.str, tail, tail != nullptr ? std::strlen(tail) : 0);
  node->value.kind = VALUE_STRING;
  Code_State().arrayIndexError.set = false;
  Code_State().instanceNotFound = false;
  f->instructionStart = at + 12;
  f->pc = at + kSpan;
  return true;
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

uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* f) {
  uint8_t* const start = sp;
  const int32_t typesAtStart = f->typeCount;
  const uint32_t ref = VM_Load<uint32_t>(operand);
  const int32_t id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
  int32_t index, designator, entries = 0;
  sp = ReadReference(word, ref, sp, &index, &designator, &entries);
  f->typeCount -= entries;

  Code_State().arrayIndexError.set = false;
  Code_State().instanceNotFound = false;
  if (SVariableNode* node = LocalNode(f, designator, id)) {
    const SValue* from = index == ARRAY_INDEX_NONE ? &node->value : ElementInRange(&node->value, index);
    if (from != nullptr && IsPlainKind(CodeValue_Kind(from))) {
      return PushVariableEntry(sp, PlainCopy(*from), f);
    }
    if (from == &node->value && CodeValue_Kind(from) == VALUE_STRING && AppendInPlace(word, ref, start, node, f)) {
      return start;
    }
  }
  SValue value = CodeValue_Undefined();
  if (ReadVariable(f, designator, id, index, &value)) {
    sp -= sizeof(SValue);
    VM_StoreValue(sp, value, &value);
    VM_PushType(f, VMT_VARIABLE);
    return sp;
  }
  Value_Free(&value);
  f->typeCount = typesAtStart;
  PushFailed(f, designator, id, index);
  return start;
}

// ---- Handlers -------------------------------------------------------------------------------------

uint8_t* Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* f) {
  const uint32_t type = CodeBytecode_WordType1(word);
  switch (type) {
    case VMT_DOUBLE:
    case VMT_LONG:
      sp -= 8;
      std::memcpy(sp, operand, 8);
      VM_PushType(f, static_cast<uint8_t>(type));
      return sp;
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
      sp -= 4;
      std::memcpy(sp, operand, 4);
      VM_PushType(f, static_cast<uint8_t>(type));
      return sp;
    case VMT_IMMEDIATE:
      sp -= 4;
      VM_Store<int32_t>(sp, CodeBytecode_WordImmediate(word));
      VM_PushType(f, VMT_INT);
      return sp;
    case VMT_STRING:
    case VMT_DEBUG_STRING: {
      const int32_t n = VM_Load<int32_t>(operand);
      const bool debug = type == VMT_DEBUG_STRING;
      const bool inTable = debug ? n >= 0 && n < VM_DebugStringCount() : n >= 0 && n < CodeBytecode_StringCount();
      if (!inTable) {
        VM_ExecError(f, "Push :: Execution Error - String index %d out of range", n);
        return sp;
      }
      sp -= sizeof(char*);
      VM_Store<char*>(sp, debug ? Code_TextDup(VM_GetDebugString(n)) : VM_PushedString(n));
      VM_PushType(f, VMT_STRING);
      return sp;
    }
    case VMT_VARIABLE: return PushVariable(word, sp, operand, f);
    default: VM_ExecError(f, "Push :: Execution Error - Instruction malformed"); return sp;
  }
}

uint8_t* PopExchange(uint32_t word, uint8_t* sp, VMFrame* f) {
  const int32_t n = static_cast<int8_t>(word & 0xff) * 4;
  const int32_t move = static_cast<int8_t>((word >> 8) & 0xff) * 4;
  const int32_t s = CodeBytecode_StackSize(CodeBytecode_WordType2(word));
  // The moved bytes must be whole entries, none of them a record; the stack pointer may not move
  // (nothing could tell what the bytes it would cover or uncover hold).
  bool ok = n >= 0 && s > 0 && move == 0 && VM_TopType(f) != 0xff && kVMEntrySize[VM_TopType(f)] == s &&
            sp + s + n <= f->levelBase;
  int32_t k = 0;
  for (int32_t sum = 0; ok && sum < n; ++k) {
    const uint8_t t = VM_TopType(f, 1 + k);
    if (t == 0xff || t == VMS_ENV || t == VMS_CALL)
      ok = false;
    else
      sum += kVMEntrySize[t];
    if (ok && sum > n) ok = false;
  }
  if (!ok) {
    VM_ExecError(f, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  uint8_t saved[16];
  std::memcpy(saved, sp, static_cast<size_t>(s));
  std::memmove(sp, sp + s, static_cast<size_t>(n));
  std::memcpy(sp + n, saved, static_cast<size_t>(s));
  uint8_t* types = f->types + f->typeCount;
  const uint8_t top = types[-1];
  std::memmove(types - k, types - 1 - k, static_cast<size_t>(k));
  types[-1 - k] = top;
  return sp;
}

// A plain number or a text popped into a local or one of self's or a global variable, or an in-range element of
// such an array. The stack
// entry's text moves into the destination (the general path copies it and frees the entry). False
// leaves everything to the general path.
// `slot`: the local slot of the pop's record, or -1. kColumn: see RowElement.
template <bool kColumn = false>
[[gnu::always_inline]] inline bool StoreLocal(VMFrame* f, int32_t designator, int32_t id, int32_t index,
                                              const SValue* value, int32_t slot) {
  const uint32_t kind = CodeValue_Kind(value);
  if (!IsPlainKind(kind) && kind != VALUE_STRING) return false;
  SVariableNode* node;
  if (designator == DESIGNATOR_LOCAL) {
    node = SlotLocal(f, slot, id);
    if (node == nullptr) {
      node = TakeLocals(f)->FindOrAdd(id);
      FillSlot(f, slot, node);
    }
  } else if (designator == DESIGNATOR_LOCAL_OR_SELF) {
    node = SlotLocal(f, slot, id);
    if (node == nullptr) return false;
  } else if (CVariableList* list = NamedList(f, designator, id)) {
    node = list->FindOrAdd(id);
  } else {
    return false;
  }
  SValue* dst = &node->value;
  if (index == ARRAY_INDEX_NONE) {
    if (CodeValue_Kind(dst) == VALUE_ARRAY) return false;
    if (CodeValue_Kind(dst) == VALUE_STRING) Code_TextRelease(dst->str);
  } else {
    // An element write copies a shared record first, and grows the array: the general path does both.
    if (CodeValue_Kind(dst) != VALUE_ARRAY || dst->arr == nullptr ||
        (dst->arr->owner != dst && dst->arr->refcount != 1)) {
      return false;
    }
    SValueArray* record = dst->arr;
    if (!kColumn && index < 0) return false;
    SValue* element = RowElement<kColumn>(record, index);
    if (element == nullptr) return false;
    if (record->owner == nullptr) record->owner = dst;
    dst = element;
    if (!IsPlainKind(CodeValue_Kind(dst))) Value_FreePayload(dst);
  }
  dst->v64 = value->v64;
  dst->kind = value->kind;
  return true;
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

// Argument slot `slot` as a read sees it, filling nothing (a slot past the filled ones reads as 0).
[[gnu::always_inline]] inline const SValue& ArgumentAt(int32_t slot) {
  const SArgumentSlots& slots = Code_State().arguments;
  return slot < slots.filled ? slots.at[slot] : SArgumentSlots::Zero();
}

// push.v of argumentN holding a plain number, or of argument_count, unindexed: what the built-in
// getters give, without the lookups. For self, other, global and self-or-global alike (a built-in id
// is never a declared global, and these getters ignore the instance).
// The push of argument slot `slot` (kArgumentCountSlot: argument_count) when it holds a plain number.
[[gnu::always_inline]] inline uint8_t* PushArgumentSlot(int8_t slot, uint8_t* sp, VMFrame* f) {
  SValue value;
  if (slot == kArgumentCountSlot) {
    value = RealValue(Code_State().argumentCount);
  } else if (slot >= 0 && IsPlainKind(CodeValue_Kind(&ArgumentAt(slot)))) {
    value = PlainCopy(ArgumentAt(slot));
  } else {
    return nullptr;
  }
  Code_State().arrayIndexError.set = false;
  Code_State().instanceNotFound = false;
  return PushVariableEntry(sp, value, f);
}

inline uint8_t* FastPushArgument(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* f) {
  const uint32_t ref = VM_Load<uint32_t>(operand);
  constexpr uint32_t kFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
  if ((ref & kFlags) != (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX)) return nullptr;
  const auto id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
  const int32_t designator = CodeBytecode_WordImmediate(word);
  if (id >= VM_BUILTIN_VARIABLE_LIMIT || (designator != DESIGNATOR_SELF_OR_GLOBAL && designator != DESIGNATOR_SELF &&
                                          designator != DESIGNATOR_GLOBAL && designator != DESIGNATOR_OTHER)) {
    return nullptr;
  }
  return PushArgumentSlot(ArgumentSlot(f, id), sp, f);
}

// What PushArgumentSlot pushes for argument slot `slot` (argument0 .. 15), the slot read once, when
// it holds a plain number, with the read's error marks cleared as the push clears them; a slot past
// the filled ones reads as a real 0.
[[gnu::always_inline]] inline bool PlainArgument(int32_t slot, SValue* out) {
  SCodeState& code = Code_State();
  const SArgumentSlots& arguments = code.arguments;
  if (slot >= arguments.filled) {
    *out = RealValue(0.0);
  } else {
    const VMValueBits held = VM_LoadValueBits(&arguments.at[slot]);
    const auto kind = static_cast<uint32_t>(held.high >> 32);
    if (!IsPlainKind(kind & VALUE_KIND_MASK)) return false;
    out->v64 = static_cast<int64_t>(held.low);
    out->flags = 0;
    out->kind = kind;
  }
  code.arrayIndexError.set = false;
  code.instanceNotFound = false;
  return true;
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
[[gnu::always_inline]] inline bool ArgumentReal(VMFrame* f, int32_t id, double* out) {
  return ArgumentSlotReal(ArgumentSlot(f, id), out);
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
    SVariableNode* local = SlotLocal(f, slot, id);
    if (local == nullptr || CodeValue_Kind(&local->value) != VALUE_REAL) return false;
    *out = local->value.val;
    *node = local;
    return true;
  }
  if (CVariableList* list = NamedList(f, designator, id)) {
    SVariableNode* own = list->Find(id);
    if (own == nullptr || CodeValue_Kind(&own->value) != VALUE_REAL) return false;
    *out = own->value.val;
    *node = own;
    return true;
  }
  if (id >= VM_BUILTIN_VARIABLE_LIMIT || (designator != DESIGNATOR_SELF_OR_GLOBAL && designator != DESIGNATOR_SELF &&
                                          designator != DESIGNATOR_GLOBAL && designator != DESIGNATOR_OTHER)) {
    return false;
  }
  return ArgumentReal(f, id, out);
}

// RealSource for a run-form record: a local or an argument marked at decode is read without the
// checks the reference's bits decided there.
[[gnu::always_inline]] inline bool RecordReal(const VMInsn* r, VMFrame* f, double* out, SVariableNode** node) {
  *node = nullptr;
  if ((r->pad & VMF_LOCAL_SOURCE) == 0) {
    if ((r->pad & VMF_ARGUMENT_SOURCE) != 0) return ArgumentSlotReal(static_cast<int8_t>(r->target), out);
    return RealSource(r->word, r->ref, r->target, f, out, node);
  }
  SVariableNode* local = SlotLocal(f, r->target, static_cast<int32_t>(r->ref & VM_VARREF_ID_MASK));
  if (local == nullptr || CodeValue_Kind(&local->value) != VALUE_REAL) return false;
  *out = local->value.val;
  *node = local;
  return true;
}

// push.v of a plain number held by a local or one of self's or a global variable, or by an in-range element of
// such an array.
// Whether a text constant is pushed right after the push.v whose operand is at `operand`: maybe
// `X += "k"`, which the handler appends in place (see AppendInPlace) instead of copying X.
inline bool TextPushFollows(const uint8_t* operand, const VMFrame* f) {
  const uint8_t* next = operand + 4;
  if (next + 4 > f->code + f->codeSize) return false;
  const uint32_t word = VM_Load<uint32_t>(next);
  return CodeBytecode_WordOp(word) == VM_PUSH && CodeBytecode_WordType1(word) == VMT_STRING;
}

[[gnu::always_inline]] inline uint8_t* FastPushLocal(uint32_t word, int32_t slot, uint8_t* sp, const uint8_t* operand,
                                                     VMFrame* f) {
  const uint32_t ref = VM_Load<uint32_t>(operand);
  if ((ref & VM_VARREF_INSTANCE_ID) != 0) return nullptr;
  int32_t index, designator, entries = 0;
  uint8_t* p = ReadReference(word, ref, sp, &index, &designator, &entries);
  const auto id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
  SVariableNode* node;
  if (designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF) {
    node = SlotLocal(f, slot, id);
  } else if (CVariableList* list = NamedList(f, designator, id)) {
    node = list->Find(id);
  } else {
    return nullptr;
  }
  if (node == nullptr) return nullptr;
  const SValue* from = index == ARRAY_INDEX_NONE ? &node->value : ElementInRange(&node->value, index);
  if (from == nullptr) return nullptr;
  // A number is pushed from registers: a copy made in memory, as the text's copy is, was read back
  // half-written and stalled every push.
  const bool plain = IsPlainKind(CodeValue_Kind(from));
  if (!plain && !(CodeValue_Kind(from) == VALUE_STRING && !(from == &node->value && TextPushFollows(operand, f)))) {
    return nullptr;
  }
  f->typeCount -= entries;
  if (plain) return PushVariableEntry(p, PlainCopy(*from), f);
  SValue value;
  Value_CopyShared(&value, from);  // the entry owns its text, as the handler's read gives it
  return PushVariableEntry(p, value, f);
}

// The value a pop of an entry of type `t` at `p` stores, as the handler makes it: a value entry as it
// is, a number as a real. Its size goes to *size; false for the types left to the handler.
[[gnu::always_inline]] inline bool PoppedValue(uint32_t t, const uint8_t* p, SValue* out, int32_t* size) {
  switch (t) {
    case VMT_VARIABLE:
      *out = VM_Load<SValue>(p);
      *size = sizeof(SValue);
      return true;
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
    default: return false;
  }
}

// pop.v of a value or number entry into a local or one of self's or a global variable (see StoreLocal).
[[gnu::always_inline]] inline uint8_t* FastPopLocal(uint32_t word, int32_t slot, uint8_t* sp, const uint8_t* operand,
                                                    VMFrame* f) {
  const uint32_t form = CodeBytecode_WordType1(word);
  const uint32_t type = CodeBytecode_WordType2(word);
  if ((type != VMT_VARIABLE && type != VMT_INT && type != VMT_DOUBLE && type != VMT_BOOL) ||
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
  if (!StoreLocal(f, designator, id, index, &value, slot)) return nullptr;
  f->typeCount -= entries;
  return p;
}

uint8_t* Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* f) {
  const uint32_t form = CodeBytecode_WordType1(word);
  if (form == VM_POP_FORM_EXCHANGE) return PopExchange(word, sp, f);
  if (form != VM_POP_FORM_VALUE_LAST && form != VM_POP_FORM_VALUE_FIRST) {
    VM_ExecError(f, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  uint8_t* const start = sp;
  const int32_t typesAtStart = f->typeCount;
  const uint32_t valueType = CodeBytecode_WordType2(word);
  const int32_t valueSize = CodeBytecode_StackSize(valueType);
  const uint32_t ref = VM_Load<uint32_t>(operand);
  const int32_t id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);

  const uint8_t* valueAt = nullptr;
  if (form == VM_POP_FORM_VALUE_FIRST) {
    valueAt = sp;
    sp += valueSize;
    --f->typeCount;
  }
  int32_t index, designator, entries = 0;
  sp = ReadReference(word, ref, sp, &index, &designator, &entries);
  f->typeCount -= entries;
  if (form == VM_POP_FORM_VALUE_LAST) {
    valueAt = sp;
    sp += valueSize;
    --f->typeCount;
  }

  SValue value;
  if (valueType > VMT_STRING || !EntryToValue(valueType, valueAt, &value, false)) {
    f->typeCount = typesAtStart;
    VM_ExecError(f, "Pop :: Execution Engine");
    return start;
  }
  Code_State().arrayIndexError.set = false;
  const int32_t stored = WriteVariable(f, designator, id, index, &value);
  if (stored == 1) {
    Value_FreePayload(&value);
    return sp;
  }
  // The value stays on the stack, released with everything else when the run unwinds.
  VM_Unown(&value, &value);
  f->typeCount = typesAtStart;
  PopFailed(f, stored, designator, id, index);
  return start;
}

// Whether the top `count` entries of the level are raw entries of `width` bytes.
bool TopRawEntries(const VMFrame* f, int32_t count, int32_t width) {
  if (count > f->typeCount - f->levelTypes) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t t = f->types[f->typeCount - 1 - i];
    if (!IsRawType(t) || kVMEntrySize[t] != width) return false;
  }
  return true;
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  const int32_t n = CodeBytecode_WordImmediate(word);
  const uint32_t type = CodeBytecode_WordType1(word);
  if (n < 0) {
    VM_ExecError(f, "DoDup :: Execution Error - Instruction malformed");
    return sp;
  }
  const int32_t count = n + 1;
  switch (type) {
    case VMT_DOUBLE:
    case VMT_LONG:
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL: {
      const int32_t width = CodeBytecode_StackSize(type);
      if (!TopRawEntries(f, count, width)) {
        VM_ExecError(f, "DoDup :: Execution Error - Instruction malformed");
        return sp;
      }
      const int64_t bytes = int64_t{count} * width;
      if (!EnsureStack(f, &sp, bytes)) return sp;
      sp -= bytes;
      std::memcpy(sp, sp + bytes, static_cast<size_t>(bytes));
      std::memcpy(f->types + f->typeCount, f->types + f->typeCount - count, static_cast<size_t>(count));
      f->typeCount += count;
      return sp;
    }
    case VMT_VARIABLE:
    case VMT_STRING: {
      const uint8_t shadow = type == VMT_VARIABLE ? VMT_VARIABLE : VMT_STRING;
      if (VM_TopType(f) != shadow) {
        VM_ExecError(f, "DoDup :: Execution Error - Instruction malformed");
        return sp;
      }
      const int32_t width = kVMEntrySize[shadow];
      if (!EnsureStack(f, &sp, int64_t{count} * width)) return sp;
      if (shadow == VMT_VARIABLE) {
        const SValue top = VM_Load<SValue>(sp);
        for (int32_t i = 0; i < count; ++i) {
          SValue copy;
          copy.flags = 0;
          copy.kind = top.kind;
          Value_CopyShared(&copy, &top);
          sp -= sizeof(SValue);
          VM_Store(sp, copy);
          VM_PushType(f, VMT_VARIABLE);
        }
      } else {
        char* top = VM_Load<char*>(sp);
        for (int32_t i = 0; i < count; ++i) {
          sp -= sizeof(char*);
          VM_Store<char*>(sp, Code_TextShare(top));
          VM_PushType(f, VMT_STRING);
        }
      }
      return sp;
    }
    default: return sp;
  }
}

uint8_t* DoPopDiscard(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  if (CodeBytecode_WordOp(word) == VM_BREAK) {
    const int32_t immediate = static_cast<int32_t>(word & 0xffff);
    if (immediate == VM_BREAK_INDEX_CHECK) {
      const uint8_t t = VM_TopType(f);
      if (t != VMT_INT && t != VMT_BOOL) {
        VM_ExecError(f, "DoBreak :: Execution Error - Instruction malformed");
        return sp;
      }
      const int32_t index = VM_Load<int32_t>(sp);
      if (index < 0)
        VM_ExecError(f, "Array index must be +'ve");
      else if (index >= ARRAY_ROW_STRIDE)
        VM_ExecError(f, "Array index must be < %d", ARRAY_ROW_STRIDE);
    }
    if (immediate == 0) VM_DebuggerOnBreak(f);
    return sp;
  }
  const uint32_t type = CodeBytecode_WordType1(word);
  if (type > VMT_STRING && type != VMT_DEBUG_STRING) return sp;
  const uint8_t shadow = static_cast<uint8_t>(type == VMT_DEBUG_STRING ? uint32_t{VMT_STRING} : type);
  if (VM_TopType(f) == 0xff || kVMEntrySize[VM_TopType(f)] != kVMEntrySize[shadow] ||
      (VM_TopType(f) != shadow && !(IsRawType(VM_TopType(f)) && IsRawType(shadow)))) {
    VM_ExecError(f, "DoPopDiscard :: Execution Error - Instruction malformed");
    return sp;
  }
  VM_ReleaseEntry(shadow, sp);
  --f->typeCount;
  return sp + kVMEntrySize[shadow];
}

inline void CountJump() {
  if ((++VM_State().interpreter.jumpCount & (kPumpInterval - 1)) == 0) Core_PumpMessages();
}

inline void Branch(uint32_t word, VMFrame* f) {
  const int64_t target = int64_t{f->instructionStart} + int64_t{CodeBytecode_WordBranchOffset(word)} * 4;
  if (target < 0 || target > f->codeSize) {
    VM_ExecError(f, "Branch :: Execution Error - target outside the code");
    return;
  }
  f->pc = static_cast<int32_t>(target);
}

uint8_t* DoJump(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  CountJump();
  Branch(word, f);
  return sp;
}

uint8_t* DoJumpTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  CountJump();
  --f->typeCount;
  if (VM_Load<int32_t>(sp) != 0) Branch(word, f);
  return sp + 4;
}

uint8_t* DoJumpFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  CountJump();
  --f->typeCount;
  if (VM_Load<int32_t>(sp) == 0) Branch(word, f);
  return sp + 4;
}

uint8_t* CallBuiltin(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f) {
  const SBuiltinFunction& entry = CodeFunction_GetEntry(id);
  ArgumentCopy args(sp, argc, entry.argCount);
  SValue result = RealValue(0.0);
  Code_State().currentBuiltin = id;
  if (Core_State().launch.traceCalls) DebugConsole.Output("func call = %s\n", entry.name);
  {
    ProfilerMark mark(PROFILE_BUILTIN, id);
    entry.function(&result, f->self, f->other, argc, args.items());
  }
  args.Release();
  return PushCallResult(f, sp, argc, &result);
}

uint8_t* CallNative(int32_t index, int32_t argc, uint8_t* sp, VMFrame* f) {
  ArgumentCopy args(sp, argc);
  SValue result = RealValue(0.0);
  const int32_t count = Code_State().argumentCount;
  Code_State().argumentCount = argc;
  VM_State().interpreter.hooks.perform(index, f->self, f->other, argc, &result, args.items());
  Code_State().argumentCount = count;
  args.Release();
  return PushCallResult(f, sp, argc, &result);
}

// The script code a call enters: its block, that block's size to four bytes, and what goes with it.
struct SCallee {
  CCode* code;
  VMBuffer* block;
  int32_t codeSize;
  VMBuffer* lineTable;
  const char* text;
  const char* name;
};

// Enters `callee` (an SCallee, or a VMCallSite whose block's form is `codeSize` long) with the `argc`
// arguments on top, the script found by FindCallee or kept by a call record's site; inlined into the
// run form's call, as PopCallLevelInline into its return. A site's members are read where they are
// stored: copied out first, they were kept on the machine stack, each stored and loaded again.
// levelBytes: what LevelTextBytes counts on the level, when the caller has counted it already (-1: not).
// resumeAt, resumeForm: the record to go on at in the caller's run form (null: none).
// The callee's record, or null after the error when the level's texts pass the bound.
template <typename TCallee>
[[gnu::always_inline]] inline uint8_t* EnterScriptInline(const TCallee& callee, int32_t codeSize, int32_t argc,
                                                         uint8_t* sp, VMFrame* f, int64_t levelBytes,
                                                         const VMInsn* resumeAt, const VMRunForm* resumeForm) {
  SCodeState& codeState = Code_State();
  const int64_t held = HoldLevelBytes(f, levelBytes >= 0 ? levelBytes : LevelTextBytes(f, sp));
  if (held < 0) return nullptr;
  // The record ends where the arguments ended, aligned down; the arguments move into its slots (each
  // slot lies at or below its argument, so moving upwards from the first reads each before it is
  // overwritten). Stack values are never array owners: no owner mark moves with them. The moves are
  // kept as a loop of 16-byte moves: as a block copy (rep movs) a call took a third longer.
  uint8_t* const end = sp + static_cast<ptrdiff_t>(sizeof(SValue)) * argc;
  auto* const record = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(end) - sizeof(VMCallRecord)) &
                                                  ~uintptr_t{alignof(VMCallRecord) - 1});
  auto* const rec = reinterpret_cast<VMCallRecord*>(record);
  SValue* const slots = rec->args;
  const uint8_t* from = sp;
  for (SValue *to = slots, *const last = slots + argc; to < last; ++to, from += sizeof(SValue)) {
    VM_StoreValueBits(to, VM_LoadValueBits(from));
  }
  rec->pc = f->pc;
  rec->argCount = codeState.argumentCount;
  rec->levelBaseDistance = static_cast<int32_t>(f->stackEnd() - f->levelBase);
  rec->levelTypes = f->levelTypes;
  rec->codeSize = f->codeSize;
  rec->gap = static_cast<int16_t>(end - (record + sizeof(VMCallRecord)));
  rec->callerFilled = static_cast<int16_t>(codeState.arguments.filled);
  rec->resumeAt = resumeAt;
  rec->resumeForm = resumeForm;
  rec->heldBytes = held;
  rec->self = f->self;
  rec->other = f->other;
  rec->code = f->codeBlock;
  rec->lineTable = f->lineTable;
  rec->text = f->text;
  rec->name = f->name;
  rec->locals = f->locals;
  rec->callerSlotsUsed = f->slotsUsed;
  std::memcpy(rec->callerSlots, f->slots, sizeof rec->callerSlots);
  codeState.arguments = {slots, argc};
  f->typeCount -= argc;
  VM_PushType(f, VMS_CALL);
  f->levelBase = record;
  f->levelTypes = f->typeCount;
  f->codeBlock = callee.block;
  f->code = callee.block->bytes;
  f->codeSize = codeSize;
  f->lineTable = callee.lineTable;
  f->text = callee.text;
  f->name = callee.name;
  f->pc = 0;
  codeState.argumentCount = argc;
  f->locals = nullptr;
  ClearSlots(f);
  ++f->depth;
  if (g_ProfilerOn) Profiler_Push(PROFILE_CODE, callee.code->index);  // closed by the return
  return record;
}

// Looks the script of call id `id` up for a call of `argc` arguments: null with *callee filled for a
// script to enter, else the stack pointer after a native script ran or the error was reported.
// *inTable: whether the script table's own lookup found it (what a call site may keep).
// The table's lookup keeps what it finds in registers: written through a pointer, the script's code
// went to memory and came back at the head of a chain of loads every call waited on.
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
    return CallNative(index, argc, sp, f);
  }
  if (argc > kArgumentSlots) {
    VM_ExecError(f, "DoCall :: Execution Error - too many arguments (%d) for script %s", argc,
                 scriptName != nullptr ? scriptName : "");
    return sp;
  }
  if (Core_State().launch.traceCalls) {
    DebugConsole.Output("script call = %s\n", scriptName != nullptr ? scriptName : "");
  }
  *callee = {code,
             code->vmCode,
             code->vmCode->size & ~3,
             code->lineTable,
             code->textCopy,
             scriptName != nullptr ? scriptName : code->name};
  return nullptr;
}

uint8_t* CallScript(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f) {
  SCallee callee{};
  bool inTable;
  if (uint8_t* after = FindCallee(id, argc, sp, f, &callee, &inTable)) return after;
  uint8_t* const record = EnterScriptInline(callee, callee.codeSize, argc, sp, f, -1, nullptr, nullptr);
  return record != nullptr ? record : sp;
}

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* f) {
  if (CodeBytecode_WordType1(word) != VMT_INT) {
    VM_ExecError(f, "DoCall :: Execution Engine type error");
    return sp;
  }
  const int32_t id = VM_Load<int32_t>(operand);
  const int32_t argc = CodeBytecode_WordImmediate(word);
  bool ok = argc >= 0 && argc <= f->typeCount - f->levelTypes;
  for (int32_t i = 0; ok && i < argc; ++i) ok = f->types[f->typeCount - 1 - i] == VMT_VARIABLE;
  if (!ok) {
    VM_ExecError(f, "DoCall :: Execution Error - %d arguments expected on the stack", argc);
    return sp;
  }
  if (id >= 0 && id < VM_SCRIPT_ID_BASE) {
    if (id >= CodeFunction_Count()) {
      VM_ExecError(f, "DoCall :: Execution Error - no built-in function %d", id);
      return sp;
    }
    return CallBuiltin(id, argc, sp, f);
  }
  if (id >= VM_SCRIPT_ID_BASE && id < VM_EXTENSION_ID_BASE) return CallScript(id, argc, sp, f);
  if (id >= VM_EXTENSION_ID_BASE) {
    ArgumentCopy args(sp, argc);
    SValue result = RealValue(0.0);
    Extension_Call(id - VM_EXTENSION_ID_BASE, argc, args.items(), &result);
    args.Release();
    return PushCallResult(f, sp, argc, &result);
  }
  VM_ExecError(f, "DoCall :: Execution Error - no function %d", id);
  return sp;
}

uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  const uint32_t type = CodeBytecode_WordType1(word);
  const uint8_t shadow = static_cast<uint8_t>(type == VMT_DEBUG_STRING ? uint32_t{VMT_STRING} : type);
  SValue value;
  const uint8_t top = VM_TopType(f);
  const bool matches = top == shadow || (top != 0xff && IsRawType(top) && IsRawType(shadow) &&
                                         kVMEntrySize[top] == kVMEntrySize[shadow]);
  if (type > VMT_DEBUG_STRING || !matches || !EntryToValue(shadow, sp, &value, true)) {
    VM_ExecError(f, "DoRet :: Execution Error - Instruction malformed");
    return sp;
  }
  --f->typeCount;
  sp += kVMEntrySize[shadow];
  if (f->depth == 0) {
    // The returned value stays on top as the code's result, always as a value.
    sp -= sizeof(SValue);
    VM_StoreValue(sp, value, &value);
    VM_PushType(f, VMT_VARIABLE);
    f->pc = f->codeSize;
    return sp;
  }
  return ReturnToCaller(f, sp, value);
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* f) {
  if (f->depth == 0) {
    f->exited = true;
    f->pc = f->codeSize;
    return sp;
  }
  return ReturnToCaller(f, sp, RealValue(0.0));
}

constexpr VMHandler kHandlers[32] = {
    Push,  Pop,    DoDup,      DoConv,      DoMul,  DoDiv,     DoRem,    DoMod, DoAdd,  DoSub,        DoAnd,
    DoOr,  DoXor,  DoNeg,      DoNot,       DoShl,  DoShr,     DoSet,    DoSet, DoSet,  DoSet,        DoSet,
    DoSet, DoJump, DoJumpTrue, DoJumpFalse, DoCall, DoPushEnv, DoPopEnv, DoRet, DoExit, DoPopDiscard,
};

// ---- The run loop -----------------------------------------------------------------------------------
// One body for every instruction, run in one of two forms. The fast form walks a block's run form,
// super-instructions included. The plain form decodes each instruction from the bytes as it reaches
// it into a record of a plain kind and runs the same body: it serves runs with plain decoding asked
// for, blocks the verifier refused, and runs while a debugger is attached or breakpoints are armed
// (it asks the debugger about every instruction). The fast form hands the run over to the plain one
// (false, f->pc and f->sp set) when a debugger comes on or the code it reaches has no usable form.

inline bool DebuggerOn(const SVMState& vm) { return vm.debugger.attached || vm.debugger.armed; }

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
  return form != nullptr && form->usable && form->size == f->codeSize && form->bytes == f->code ? form : nullptr;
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


// The element super-instructions (VMK_ELEMENT_PUSH, VMK_ELEMENT_POP and their two-index forms): the
// index computed from its variables, checked, and the element of a local, of one of self's variables
// or of a global read or written, when every step would take its fast path; null with nothing changed
// otherwise.
// The index an index computation starting at record `source` gives and its check passes, or -1 when
// a step would not take its fast path or the check would report.
// *read: the index variable's value before the arithmetic.
[[gnu::always_inline]] inline int32_t SourceIndex(const VMInsn* source, VMFrame* f, double* read) {
  double v;
  SVariableNode* unused;
  if (!RecordReal(source, f, &v, &unused)) return -1;
  *read = v;
  // What VM_ModReal and the conversion give for a whole X in 32 bits, without the real between.
  if ((source->pad & VMF_INT_DIVISOR) != 0 && v > -2147483648.0 && v < 2147483648.0) {
    const auto whole = static_cast<int32_t>(v);
    if (static_cast<double>(whole) == v) {
      const int32_t index = whole % static_cast<int32_t>(source->constant.real);
      return index >= 0 && index < ARRAY_ROW_STRIDE ? index : -1;
    }
  }
  if (source->kind == VMK_LOCAL_IMM_CONV &&
      !VM_RealArith(source[2].op, v, source->constant.real, (source->pad & VMF_REAL_CONSTANT) != 0, &v)) {
    return -1;
  }
  // Every real the check passes lies in (-1, the stride) and truncates to its index; any other is left
  // to the instructions one by one, which convert it and report it or not.
  return v > -1.0 && v < ARRAY_ROW_STRIDE ? static_cast<int32_t>(v) : -1;
}

constexpr bool IsTwoIndexElement(uint8_t kind) { return kind == VMK_ELEMENT2_PUSH || kind == VMK_ELEMENT2_POP; }

// The element index of an element super-instruction (see SourceIndex); *read: the first index
// variable's value before the arithmetic. kTwo: IsTwoIndexElement(ip->kind).
template <bool kTwo>
[[gnu::always_inline]] inline int32_t ElementIndex(const VMInsn* ip, VMFrame* f, double* read) {
  const int32_t row = SourceIndex(ip + 1, f, read);
  if (!kTwo || row < 0) return row;
  // The column's computation follows the row's, its check, and the stride's push and multiplication:
  // both in range, the packed index is what the int arithmetic gives.
  const VMInsn* column = ip + 1 + (ip[1].kind == VMK_LOCAL_IMM_CONV ? 4 : 2) + 3;
  double unused;
  const int32_t j = SourceIndex(column, f, &unused);
  return j < 0 ? -1 : row * ARRAY_ROW_STRIDE + j;
}

// The node of the variable an element super-instruction reads, or null.
[[gnu::always_inline]] inline SVariableNode* ElementNode(VMFrame* f, int32_t designator, int32_t id, int32_t slot) {
  if (designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF) return SlotLocal(f, slot, id);
  if (CVariableList* list = NamedList(f, designator, id)) return list->Find(id);
  return nullptr;
}

// VMK_ELEMENT_UPDATE: A[I] = A[I] op X for a real element and a real X, when the element may be
// written in place (what the element pop's fast path asks); false with nothing changed otherwise.
// Only clear of the stack's margin, as the instructions one by one would be.
[[gnu::always_inline]] inline bool RunElementUpdate(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (sp - f->stackBase - static_cast<ptrdiff_t>(3 * sizeof(SValue)) < kStackMargin) return false;
  double indexRead;
  const int32_t index = ElementIndex<false>(ip, f, &indexRead);  // the update has one index
  if (index < 0) return false;
  const int32_t half = (ip->span - 2) / 2;
  const VMInsn* access = ip + half - 1;
  const VMInsn* source = ip + half;
  const uint8_t op = ip[half + 1].op;
  SVariableNode* node =
      ElementNode(f, ip->constant.i32[0], static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK), access->target);
  if (node == nullptr) return false;
  SValue* array = &node->value;
  if (CodeValue_Kind(array) != VALUE_ARRAY || array->arr == nullptr) return false;
  SValueArray* record = array->arr;
  if (record->owner != nullptr && record->owner != array && record->refcount != 1) return false;
  SValue* element = RowElement<true>(record, index);
  if (element == nullptr) return false;
  double x = indexRead, v;
  SVariableNode* unused;
  // `a[i mod n] += i`: X is the index's variable, read just above with nothing written since.
  const bool sameSource = source->word == ip[1].word && source->ref == ip[1].ref;
  if (CodeValue_Kind(element) != VALUE_REAL || !(sameSource || RecordReal(source, f, &x, &unused)) ||
      !VM_RealArith(op, element->val, x, true, &v)) {
    return false;
  }
  if (record->owner == nullptr) record->owner = array;
  element->val = v;
  return true;
}

// The element an element record marked VMF_SLOTTED names, through the slots alone: the index local
// holds a real the check passes and the array local an array whose first row reaches it. Null with
// nothing changed otherwise. *array: the array local's value.
[[gnu::always_inline]] inline SValue* SlottedElement(const VMInsn* ip, const VMFrame* f, SValue** array) {
  const VMInsn* source = ip + 1;
  const VMInsn* access = ip + 4;
  const SVariableNode* x = f->slots[source->target];
  if (x == nullptr || x->id != static_cast<int32_t>(source->ref & VM_VARREF_ID_MASK) ||
      CodeValue_Kind(&x->value) != VALUE_REAL) {
    return nullptr;
  }
  const double v = x->value.val;
  SVariableNode* a = f->slots[access->target];
  if (!(v > -1.0 && v < ARRAY_ROW_STRIDE) || a == nullptr ||
      a->id != static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK) || CodeValue_Kind(&a->value) != VALUE_ARRAY ||
      a->value.arr == nullptr) {
    return nullptr;
  }
  SValueArray* record = a->value.arr;
  const auto index = static_cast<int32_t>(v);
  if (record->rowCount <= 0 || index >= record->rows[0].length) return nullptr;
  *array = &a->value;
  return &record->rows[0].items[index];
}

// What StoreLocal does to an element of a local array for a plain or text `value`, the element found
// through the slots (see SlottedElement); false with nothing changed when it would not.
[[gnu::always_inline]] inline bool StoreSlottedElement(const VMInsn* ip, const VMFrame* f, const SValue& value) {
  const uint32_t kind = CodeValue_Kind(&value);
  if (!IsPlainKind(kind) && kind != VALUE_STRING) return false;
  SValue* array;
  SValue* element = SlottedElement(ip, f, &array);
  if (element == nullptr) return false;
  SValueArray* record = array->arr;
  if (record->owner != array && record->refcount != 1) return false;
  if (record->owner == nullptr) record->owner = array;
  if (!IsPlainKind(CodeValue_Kind(element))) Value_FreePayload(element);
  element->v64 = value.v64;
  element->kind = value.kind;
  return true;
}

// kKind: the record's kind.
template <uint8_t kKind>
[[gnu::always_inline]] inline uint8_t* RunElement(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  constexpr bool kTwo = IsTwoIndexElement(kKind);
  if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) < kStackMargin) return nullptr;
  if (kKind == VMK_ELEMENT_POP && (ip->pad & VMF_SLOTTED) != 0) {
    SValue value;
    int32_t size;
    PoppedValue(CodeBytecode_WordType2(ip[4].word), sp, &value, &size);  // a type the form took
    if (StoreSlottedElement(ip, f, value)) {
      --f->typeCount;
      return sp + size;
    }
  }
  double unusedRead;
  const int32_t index = ElementIndex<kTwo>(ip, f, &unusedRead);
  if (index < 0) return nullptr;
  const VMInsn* access = ip + ip->span - 1;
  const int32_t designator = ip->constant.i32[0];
  const auto id = static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK);
  if constexpr (kKind == VMK_ELEMENT_POP || kKind == VMK_ELEMENT2_POP) {
    SValue value;
    int32_t size;
    PoppedValue(CodeBytecode_WordType2(access->word), sp, &value, &size);  // a type the form took
    if (!StoreLocal<!kTwo>(f, designator, id, index, &value, access->target)) return nullptr;
    --f->typeCount;
    return sp + size;
  } else {
    SVariableNode* node = ElementNode(f, designator, id, access->target);
    if (node == nullptr) return nullptr;
    const SValue* from = ElementInRange<!kTwo>(&node->value, index);
    if (from == nullptr || !IsPlainKind(CodeValue_Kind(from))) return nullptr;
    return PushVariableEntry(sp, PlainCopy(*from), f);
  }
}

// VMK_CONSTANT_ELEMENT_POP: K stored as the element pop after it stores the number it pops, the number
// never pushed; false with nothing changed when the element pop would not take its fast path.
// kTwo: IsTwoIndexElement of the element pop's kind.
template <bool kTwo>
[[gnu::always_inline]] inline bool RunConstantElement(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (sp - f->stackBase - static_cast<ptrdiff_t>(3 * sizeof(SValue)) < kStackMargin) return false;
  const VMInsn* element = ip + 1;
  const SValue value = RealValue(
      CodeBytecode_WordType1(ip->word) == VMT_DOUBLE ? ip->constant.real : static_cast<double>(ip->constant.i32[0]));
  if (!kTwo && (element->pad & VMF_SLOTTED) != 0 && StoreSlottedElement(element, f, value)) return true;
  double unusedRead;
  const int32_t index = ElementIndex<kTwo>(element, f, &unusedRead);
  if (index < 0) return false;
  const VMInsn* access = element + element->span - 1;
  if (!StoreLocal<!kTwo>(f, element->constant.i32[0], static_cast<int32_t>(access->ref & VM_VARREF_ID_MASK), index,
                         &value, access->target)) {
    return false;
  }
  return true;
}

constexpr bool IsBranchSequence(uint8_t kind) {
  return kind == VMK_ARG_IMM_BRANCH || kind == VMK_LOCAL_IMM_BRANCH || kind == VMK_VAR_VAR_BRANCH;
}

// The local-and-immediate super-instructions, when the values allow; null with nothing changed otherwise. *next becomes the record after those taken.
// *steps: the instructions it stood for.
// kKind: the record's kind, one body each. VMK_ARG_IMM_* read an argument variable through the slot
// the form resolved, without the local and self paths, which cannot take it.
template <uint8_t kKind>
[[gnu::always_inline]] inline uint8_t* RunSequence(const VMInsn* ip, uint8_t* sp, VMFrame* f, const VMInsn* base,
                                                   const VMInsn** next, int32_t* steps) {
  constexpr bool kArgument = kKind == VMK_ARG_IMM_OP || kKind == VMK_ARG_IMM_BRANCH;
  constexpr bool kBranch = IsBranchSequence(kKind);
  constexpr bool kTwo = kKind == VMK_VAR_VAR_OP || kKind == VMK_VAR_VAR_BRANCH || kKind == VMK_VAR_VAR_STORE;
  if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) < kStackMargin) return nullptr;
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
  double v;
  switch (op) {
    case VM_MOD:
      if ((ip->pad & VMF_WHOLE_DIVISOR) != 0 && VM_ModWhole(a, static_cast<int32_t>(b), &v)) break;
      [[fallthrough]];
    case VM_ADD:
    case VM_SUB:
    case VM_MUL:
    case VM_DIV:
    case VM_REM:
      if (!VM_RealArith(op, a, b, bReal, &v)) return nullptr;
      break;
    default: {
      const int32_t result = VM_CompareDiff(op, a - b, Code_State().mathEpsilon);
      if (kBranch) {
        const VMInsn* branch = ip + 3;
        if ((++VM_State().interpreter.jumpCount & (kPumpInterval - 1)) == 0) {
          f->instructionStart = branch->offset;
          Core_PumpMessages();
        }
        *next = (result != 0) == (branch->op == VM_BT) ? base + branch->target : branch + 1;
        *steps = 4;
        return sp;
      }
      sp -= 4;
      VM_Store(sp, result);
      VM_PushType(f, VMT_BOOL);
      *next = ip + 3;
      *steps = 3;
      return sp;
    }
  }
  if (kKind == VMK_VAR_VAR_STORE) {
    // Stored as the pop's fast path stores, or nothing done when it would not.
    SValue out;
    out.val = v;
    out.flags = 0;
    out.kind = VALUE_REAL;
    const VMInsn* pop = ip + 3;
    if (!StoreLocal(f, CodeBytecode_WordImmediate(pop->word), static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK),
                    ARRAY_INDEX_NONE, &out, pop->target)) {
      return nullptr;
    }
    *next = ip + 4;
    *steps = 4;
    return sp;
  }
  if (kKind == VMK_LOCAL_IMM_CONV) {
    const int32_t i = v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : Base_TruncToInt32(v);
    sp -= 4;
    VM_Store(sp, i);
    VM_PushType(f, VMT_INT);
    *next = ip + 4;
    *steps = 4;
    return sp;
  }
  if (kKind == VMK_LOCAL_IMM_STORE && node != nullptr) {
    node->value.val = v;
    node->value.kind = VALUE_REAL;
    *next = ip + 4;
    *steps = 4;
    return sp;
  }
  SValue out;
  out.val = v;
  out.flags = 0;
  out.kind = VALUE_REAL;
  sp -= sizeof(SValue);
  VM_Store(sp, out);
  VM_PushType(f, VMT_VARIABLE);
  *next = ip + 3;
  *steps = 3;
  return sp;
}

// A jump counted for message pumping; true when messages were pumped (`at`: the jump's record).
[[gnu::always_inline]] inline bool CountedJump(const VMInsn* at, VMFrame* f) {
  if ((++VM_State().interpreter.jumpCount & (kPumpInterval - 1)) != 0) return false;
  f->instructionStart = at->offset;
  Core_PumpMessages();
  return true;
}

// VMK_IMM_STEP and VMK_VAR_STEP: the store (kStore's sequence), the `b` after it and the comparison
// and branch at its target, as far as the values allow: what the store's sequence alone gives when it
// stops short, null with nothing changed when it does not run; after the jump, the test is left to the
// loop when it would not run or messages were pumped. *next and *steps as for RunSequence.
template <uint8_t kStore>
[[gnu::always_inline]] inline uint8_t* RunStep(const VMInsn* ip, uint8_t* sp, VMFrame* f, const VMInsn* base,
                                               const VMInsn** next, int32_t* steps) {
  uint8_t* stored = RunSequence<kStore>(ip, sp, f, base, next, steps);
  if (stored == nullptr || *next != ip + 4) return stored;
  const VMInsn* jump = ip + 4;
  const VMInsn* test = base + jump->target;
  *next = test;
  *steps = 5;
  if (CountedJump(jump, f)) return stored;
  int32_t testSteps = 0;
  const VMInsn* after = nullptr;
  const bool tested = test->kind == VMK_LOCAL_IMM_BRANCH
                          ? RunSequence<VMK_LOCAL_IMM_BRANCH>(test, stored, f, base, &after, &testSteps) != nullptr
                          : RunSequence<VMK_VAR_VAR_BRANCH>(test, stored, f, base, &after, &testSteps) != nullptr;
  if (tested) {
    *next = after;
    *steps += testSteps;
  }
  return stored;
}

// The real a local read by a record with a slot (VMF_LOCAL_SOURCE) holds, through the slot alone; null
// when the slot has no node for it yet or the local holds no real.
[[gnu::always_inline]] inline SVariableNode* SlottedReal(const VMInsn* r, const VMFrame* f) {
  SVariableNode* node = f->slots[r->target];
  if (node == nullptr || node->id != static_cast<int32_t>(r->ref & VM_VARREF_ID_MASK) ||
      CodeValue_Kind(&node->value) != VALUE_REAL) {
    return nullptr;
  }
  return node;
}

// The store sequences marked VMF_SLOTTED (VMK_LOCAL_IMM_STORE, VMK_VAR_VAR_STORE and the steps made of
// them) through the slots: the node stored to, or null with nothing changed when a local is not in its
// slot as a real (the one stored to as a number), or the op would report. Only clear of the stack's
// margin, as the instructions one by one would be.
// kTwo: a store of two variables (VMK_VAR_VAR_STORE, VMK_VAR_STEP), else of a variable and a constant.
template <bool kTwo>
[[gnu::always_inline]] inline SVariableNode* RunSlottedStore(const VMInsn* ip, const uint8_t* sp, VMFrame* f) {
  if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) < kStackMargin) return nullptr;
  SVariableNode* x = SlottedReal(ip, f);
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
  z->value.kind = VALUE_REAL;
  return z;
}

// The test sequences marked VMF_SLOTTED (VMK_LOCAL_IMM_BRANCH, VMK_VAR_VAR_BRANCH) through the slots:
// the record after the branch, or null with nothing changed when a local is not in its slot as a real;
// *pumped: whether the branch pumped messages. Only clear of the stack's margin, as the instructions one
// by one would be.
[[gnu::always_inline]] inline const VMInsn* RunSlottedTest(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                           const VMInsn* base, bool* pumped) {
  if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) < kStackMargin) return nullptr;
  const SVariableNode* a = SlottedReal(ip, f);
  if (a == nullptr) return nullptr;
  double b = ip->constant.real;
  if (ip->kind == VMK_VAR_VAR_BRANCH) {
    const SVariableNode* y = SlottedReal(ip + 1, f);
    if (y == nullptr) return nullptr;
    b = y->value.val;
  }
  const int32_t result = VM_CompareDiff(ip[2].op, a->value.val - b, Code_State().mathEpsilon);
  const VMInsn* branch = ip + 3;
  *pumped = CountedJump(branch, f);
  return (result != 0) == (branch->op == VM_BT) ? base + branch->target : branch + 1;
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
  const SVariableNode* y = nullptr;
  if (kTestTwo && (y = SlottedReal(test + 1, f)) == nullptr) return nullptr;
  const SVariableNode* z = RunSlottedStore<kTwo>(ip, sp, f);
  if (z == nullptr) return nullptr;
  jumps += 2;
  const double b = kTestTwo ? y->value.val : test->constant.real;
  const int32_t result = VM_CompareDiff(test[2].op, z->value.val - b, Code_State().mathEpsilon);
  const VMInsn* branch = test + 3;
  return (result != 0) == (branch->op == VM_BT) ? base + branch->target : branch + 1;
}

// RunSelfTestStep for a step marked VMF_SELF_TEST, of whichever kinds.
[[gnu::always_inline]] inline const VMInsn* RunSelfTestStepOf(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                              const VMInsn* base) {
  const VMInsn* test = base + ip[4].target;
  const bool testTwo = test->kind == VMK_VAR_VAR_BRANCH;
  return ip->kind == VMK_VAR_STEP ? (testTwo ? RunSelfTestStep<true, true>(ip, sp, f, base, test)
                                             : RunSelfTestStep<true, false>(ip, sp, f, base, test))
                                  : (testTwo ? RunSelfTestStep<false, true>(ip, sp, f, base, test)
                                             : RunSelfTestStep<false, false>(ip, sp, f, base, test));
}

// VMK_STACK_IMM_BRANCH and VMK_CASE_BRANCH: a real value entry on top compared with K (as the stack
// op's fast path compares it) and the branch taken or not; the record after the branch, or null with
// nothing changed when the entry is not a real. The caller pops the number of VMK_STACK_IMM_BRANCH.
// *pumped as for RunSlottedTest. Only clear of the stack's margin, as the instructions one by one would be.
[[gnu::always_inline]] inline const VMInsn* RunStackBranch(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                           const VMInsn* base, bool* pumped) {
  if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) < kStackMargin || VM_TopType(f) != VMT_VARIABLE ||
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) != VALUE_REAL) {
    return nullptr;
  }
  const VMInsn* push = ip->kind == VMK_CASE_BRANCH ? ip + 1 : ip;
  const double k = (push->pad & VMF_REAL_CONSTANT) != 0 ? push->constant.real : push->constant.i32[0];
  const int32_t result = VM_CompareDiff(push[1].op, VM_Load<double>(sp) - k, Code_State().mathEpsilon);
  const VMInsn* branch = push + 2;
  *pumped = CountedJump(branch, f);
  return (result != 0) == (branch->op == VM_BT) ? base + branch->target : branch + 1;
}

// A one-index element push marked VMF_SLOTTED followed by the number's comparison with K and a branch
// (VMK_STACK_IMM_BRANCH, `if (a[i] == k)`): the push and RunStackBranch as they run one after the other,
// the element never pushed. The record after the branch, or null with nothing changed when either would
// not take its fast path; *pumped as for RunSlottedTest.
[[gnu::always_inline]] inline const VMInsn* RunSlottedElementBranch(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                                    const VMInsn* base, bool* pumped) {
  // The branch's margin is taken below the element the push would leave.
  if (sp - f->stackBase - static_cast<ptrdiff_t>(3 * sizeof(SValue)) < kStackMargin) return nullptr;
  SValue* array;
  const SValue* from = SlottedElement(ip, f, &array);
  if (from == nullptr || CodeValue_Kind(from) != VALUE_REAL) return nullptr;
  if (array->arr->owner == nullptr) array->arr->owner = array;
  const VMInsn* push = ip + 5;
  const double k = (push->pad & VMF_REAL_CONSTANT) != 0 ? push->constant.real : push->constant.i32[0];
  const int32_t result = VM_CompareDiff(push[1].op, from->val - k, Code_State().mathEpsilon);
  const VMInsn* branch = push + 2;
  *pumped = CountedJump(branch, f);
  return (result != 0) == (branch->op == VM_BT) ? base + branch->target : branch + 1;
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
  s->x = SlottedReal(step, f);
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

// A `for` loop whose body is one constant stored into a slotted local array's element
// (VMK_CONSTANT_ELEMENT_POP, `for (...) a[j] = 0;`) and whose step is marked VMF_SELF_TEST, at `ip`
// after an iteration took the fast paths: the further iterations store, step and test as those paths
// would, the array, its row and the nodes found once. The record to go on at: where the test leaves
// the loop, or `ip` with its iteration not begun when it would leave the fast paths (an index not in
// the row, an element holding more than a number, a step that would pump messages, the budget short).
[[gnu::always_inline]] inline const VMInsn* RunConstantStoreLoop(const VMInsn* ip, const uint8_t* sp, VMFrame* f,
                                                                 const VMInsn* base, bool counting) {
  const VMInsn* element = ip + 1;
  VMLoopStep step;
  SValue* array;
  if (element->kind != VMK_ELEMENT_POP || (element->pad & VMF_SLOTTED) == 0 ||
      sp - f->stackBase - static_cast<ptrdiff_t>(3 * sizeof(SValue)) < kStackMargin ||
      !HoldLoopStep(ip + ip->span, ip, f, base, &step) || SlottedElement(element, f, &array) == nullptr ||
      array->arr->owner != array) {
    return ip;
  }
  const SVariableNode* index = f->slots[element[1].target];
  const SValue value = RealValue(
      CodeBytecode_WordType1(ip->word) == VMT_DOUBLE ? ip->constant.real : static_cast<double>(ip->constant.i32[0]));
  SValue* items = array->arr->rows[0].items;
  const int32_t length = array->arr->rows[0].length;
  const double epsilon = Code_State().mathEpsilon;
  // Counted as the store and the step count at the loop's dispatch.
  const int64_t cost = ip->span + 9;
  const int64_t limit = counting ? Code_State().codeStepBudget / cost : INT64_MAX;
  uint32_t jumps = VM_State().interpreter.jumpCount;
  int64_t done = 0;
  const VMInsn* next = ip;
  while (done < limit && (jumps & (kPumpInterval - 1)) < kPumpInterval - 2) {
    const double v = index->value.val;
    if (!(v > -1.0 && v < ARRAY_ROW_STRIDE)) break;
    const auto at = static_cast<int32_t>(v);
    if (at >= length || !IsPlainKind(CodeValue_Kind(&items[at]))) break;
    items[at].v64 = value.v64;
    items[at].kind = value.kind;
    jumps += 2;
    ++done;
    if ((next = RunHeldStep(step, epsilon)) != ip) break;
  }
  VM_State().interpreter.jumpCount = jumps;
  if (counting) Code_State().codeStepBudget -= done * cost;
  return next;
}

// A loop whose body begins with a slotted local array's element compared with K, its branch going to
// the loop's step marked VMF_SELF_TEST (`for (...) if (a[i] == k) { ... }`, `ip` the element push), at
// `step` after the comparison went there on its fast path: the further steps, tests and comparisons run
// as their fast paths would, the array and the nodes found once. The record to go on at: where the test
// or the comparison leaves the loop, or the step or `ip` with nothing of it begun when it would leave
// the fast paths (an index not in the row, an element that is not a real, a jump that would pump
// messages, the budget short).
[[gnu::always_inline]] inline const VMInsn* RunElementTestLoop(const VMInsn* ip, const VMInsn* step, const uint8_t* sp,
                                                               VMFrame* f, const VMInsn* base, bool counting) {
  VMLoopStep held;
  SValue* array;
  if ((step->kind != VMK_IMM_STEP && step->kind != VMK_VAR_STEP) || (step->pad & VMF_SELF_TEST) == 0 ||
      sp - f->stackBase - static_cast<ptrdiff_t>(3 * sizeof(SValue)) < kStackMargin ||
      !HoldLoopStep(step, ip, f, base, &held) || SlottedElement(ip, f, &array) == nullptr ||
      array->arr->owner == nullptr) {
    return step;
  }
  const SVariableNode* index = f->slots[ip[1].target];
  const SValue* items = array->arr->rows[0].items;
  const int32_t length = array->arr->rows[0].length;
  const VMInsn* push = ip + 5;
  const double k = (push->pad & VMF_REAL_CONSTANT) != 0 ? push->constant.real : push->constant.i32[0];
  const uint8_t op = push[1].op;
  const VMInsn* branch = push + 2;
  const bool onTrue = branch->op == VM_BT;
  const VMInsn* taken = base + branch->target;
  const double epsilon = Code_State().mathEpsilon;
  // What the dispatch, the step and the comparison count.
  int64_t budget = counting ? Code_State().codeStepBudget : INT64_MAX;
  uint32_t jumps = VM_State().interpreter.jumpCount;
  const VMInsn* next = step;
  while (budget >= 9 && (jumps & (kPumpInterval - 1)) < kPumpInterval - 2) {
    budget -= 9;
    jumps += 2;
    if ((next = RunHeldStep(held, epsilon)) != ip) break;
    const double v = index->value.val;
    if (budget < 8 || !(v > -1.0 && v < ARRAY_ROW_STRIDE)) break;
    const auto at = static_cast<int32_t>(v);
    // Never a pump: the step left the count at least three short of one.
    if (at >= length || CodeValue_Kind(&items[at]) != VALUE_REAL) break;
    budget -= 8;
    ++jumps;
    next = (VM_CompareDiff(op, items[at].val - k, epsilon) != 0) == onTrue ? taken : branch + 1;
    if (next != step) break;
  }
  VM_State().interpreter.jumpCount = jumps;
  if (counting) Code_State().codeStepBudget = budget;
  return next;
}

// A one-index element push marked VMF_SLOTTED followed by VMK_ARITH_STORE (`x += a[i]`, X pushed
// before the element): the push and the store as they run one after the other, the element never
// pushed. The stack pointer past X, or null with nothing changed when either would not take its fast
// path.
[[gnu::always_inline]] inline uint8_t* RunSlottedElementStore(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) < kStackMargin ||
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) != VALUE_REAL) {
    return nullptr;
  }
  SValue* array;
  const SValue* from = SlottedElement(ip, f, &array);
  if (from == nullptr || CodeValue_Kind(from) != VALUE_REAL) return nullptr;
  SValue v = RealValue(0.0);
  const VMInsn* pop = ip + 6;
  if (!VM_RealArith(ip[5].op, VM_Load<double>(sp), from->val, true, &v.val) ||
      !StoreLocal(f, CodeBytecode_WordImmediate(pop->word), static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK),
                  ARRAY_INDEX_NONE, &v, pop->target)) {
    return nullptr;
  }
  if (array->arr->owner == nullptr) array->arr->owner = array;
  --f->typeCount;
  return sp + sizeof(SValue);
}

// A one-index element push marked VMF_SLOTTED followed by an arithmetic VMK_STACK_VAR_OP or
// VMK_STACK_IMM_OP (`a[i] + x`, `a[i] mod 7`): the push and RunStackOp as they run one after the other,
// the element never pushed, the op's result pushed in its place. The stack pointer after it, or null
// with nothing changed when either would not take its fast path (a comparison is left to them).
[[gnu::always_inline]] inline uint8_t* RunSlottedElementOp(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  const VMInsn* push = ip + 5;
  const uint8_t op = push[1].op;
  if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) < kStackMargin || (op >= VM_SLT && op <= VM_SGT) ||
      (push->kind == VMK_STACK_VAR_OP && CodeBytecode_WordType2(push[1].word) != VMT_VARIABLE)) {
    return nullptr;
  }
  SValue* array;
  const SValue* from = SlottedElement(ip, f, &array);
  if (from == nullptr || CodeValue_Kind(from) != VALUE_REAL) return nullptr;
  const double a = from->val;
  double b, v;
  bool bReal = true;
  bool whole = false;
  if (push->kind == VMK_STACK_VAR_OP) {
    SVariableNode* unused;
    if (!RecordReal(push, f, &b, &unused)) return nullptr;
  } else {
    bReal = (push->pad & VMF_REAL_CONSTANT) != 0;
    b = bReal ? push->constant.real : push->constant.i32[0];
    whole = (push->pad & VMF_WHOLE_DIVISOR) != 0 && op == VM_MOD && VM_ModWhole(a, push->constant.i32[0], &v);
  }
  if (!whole && !VM_RealArith(op, a, b, bReal, &v)) return nullptr;
  if (array->arr->owner == nullptr) array->arr->owner = array;
  return PushVariableEntry(sp, RealValue(v), f);
}

// VMK_STACK_VAR_OP and VMK_STACK_IMM_OP: a number on top, then X or K and the op, as the push and the
// op's fast path leave it (a real value entry, or a comparison's bool), the pushed entry never made.
// Under X the number is a real value entry, an int or a double, as the op's word says; under K a real
// value entry. Null with nothing changed when the values do not allow it.
template <uint8_t kKind>
[[gnu::always_inline]] inline uint8_t* RunStackOp(const VMInsn* ip, uint8_t* sp, VMFrame* f) {
  const uint32_t below = kKind == VMK_STACK_VAR_OP ? CodeBytecode_WordType2(ip[1].word) : uint32_t{VMT_VARIABLE};
  double a;
  int32_t size;
  bool unusedReal;
  if (sp - f->stackBase - static_cast<ptrdiff_t>(sizeof(SValue)) < kStackMargin || VM_TopType(f) != below ||
      !VM_FastNumber(below, sp, &a, &size, &unusedReal)) {
    return nullptr;
  }
  double b;
  bool bReal = true;
  if (kKind == VMK_STACK_VAR_OP) {
    SVariableNode* unused;
    if (!RecordReal(ip, f, &b, &unused)) return nullptr;
  } else {
    bReal = (ip->pad & VMF_REAL_CONSTANT) != 0;
    b = bReal ? ip->constant.real : ip->constant.i32[0];
  }
  const uint8_t op = ip[1].op;
  if (op >= VM_SLT && op <= VM_SGT) {
    sp += size - 4;
    VM_Store(sp, VM_CompareDiff(op, a - b, Code_State().mathEpsilon));
    f->types[f->typeCount - 1] = VMT_BOOL;
    return sp;
  }
  double v;
  const bool whole = kKind == VMK_STACK_IMM_OP && (ip->pad & VMF_WHOLE_DIVISOR) != 0 && op == VM_MOD &&
                     VM_ModWhole(a, ip->constant.i32[0], &v);
  if (!whole && !VM_RealArith(op, a, b, bReal, &v)) return nullptr;
  sp += size - static_cast<int32_t>(sizeof(SValue));
  VM_Store(sp, RealValue(v));
  f->types[f->typeCount - 1] = VMT_VARIABLE;
  return sp;
}

// The stack address under which the loop leaves its fast path for the checks: the stack's margin, or
// every address while steps are counted (one comparison then decides both).
[[gnu::always_inline]] inline uintptr_t FastPathBound(const VMFrame* f, bool counting) {
  return counting ? ~uintptr_t{0} : reinterpret_cast<uintptr_t>(f->stackBase + kStackMargin);
}

// GCC otherwise joins the bodies' common tails into one reached by a jump: every record that ran
// through a shared tail paid the jump, and which tails were joined changed with any body added.
#if defined(__GNUC__) && !defined(__clang__)
#define VM_RUN_LOOP_TAILS_APART __attribute__((optimize("no-crossjumping", "no-tree-tail-merge")))
#else
#define VM_RUN_LOOP_TAILS_APART
#endif

// The two forms differ only in how the next record is found: the fast form steps through the block's
// records (`ip`), the plain form keeps a byte position (`pc`) and decodes the record there.
template <bool kPlain>
VM_RUN_LOOP_TAILS_APART bool RunLoop(VMFrame* f) {
  SVMState& vm = VM_State();
  VMBuffer* block = f->codeBlock;
  const VMRunForm* form = nullptr;
  const VMInsn* base = nullptr;
  const VMInsn* ip = nullptr;
  VMInsn decoded;  // the plain form's record
  int32_t pc = f->pc;
  if constexpr (kPlain) {
    ip = &decoded;
  } else {
    if (vm.interpreter.plainDecode || DebuggerOn(vm)) return false;
    form = RunnableForm(block, f);
    if (form == nullptr) return false;
    base = form->insns;
    const int32_t first = VM_RunFormIndex(form, f->pc);
    if (first < 0) return false;
    ip = base + first;
  }
  uint8_t* sp = f->sp;
  bool counting = Code_State().codeStepBudget >= 0;
  uintptr_t low = FastPathBound(f, counting);
  uint8_t* next = nullptr;
  VMValueBits returned{};  // the value return_value hands back

#if defined(__GNUC__)
#define VM_KIND_LABEL(kind, label) &&L_##label,
  static void* const kLabels[VMK_KIND_COUNT] = {VM_KIND_LIST(VM_KIND_LABEL)};
#undef VM_KIND_LABEL
#define VM_GOTO_KIND() goto* kLabels[ip->kind]
#else
#define VM_GOTO_KIND() goto dispatch_switch
#endif
  // The fast form checks the stack and the step budget only when either needs it; the plain form
  // takes every instruction through the checks and the decoding.
#define VM_DISPATCH()                                                                    \
  do {                                                                                   \
    if (kPlain || __builtin_expect(reinterpret_cast<uintptr_t>(sp) < low, 0)) goto slow; \
    VM_GOTO_KIND();                                                                      \
  } while (0)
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

  VM_DISPATCH();

#if !defined(__GNUC__)
dispatch_switch:
#define VM_KIND_CASE(kind, label) \
  case VMK_##kind: goto L_##label;
  switch (ip->kind) {
    VM_KIND_LIST(VM_KIND_CASE)
    default: goto L_GENERIC;
  }
#undef VM_KIND_CASE
#endif

slow:
  // The end of the block comes before the checks.
  if (kPlain ? pc >= f->codeSize : ip->kind == VMK_END) goto L_END;
  if (sp < f->stackBase + kStackMargin) {
    // Grown through a copy: with its own address taken, `sp` lived in memory all through the loop.
    uint8_t* grown = sp;
    const bool room = GrowStack(f, &grown, 0);
    sp = grown;
    if (!room) {
      f->pc = VM_AT();
      f->instructionStart = VM_AT();
      StackOverflow(f);
      goto done;
    }
    low = FastPathBound(f, counting);
  }
  if (counting) {
    if (Code_State().codeStepBudget == 0) {
      f->pc = VM_AT();
      f->instructionStart = VM_AT();
      VM_ExecError(f, "Step budget exhausted");
      goto done;
    }
    --Code_State().codeStepBudget;
  }
  if constexpr (kPlain) {
    uint32_t word = VM_Load<uint32_t>(f->code + pc);
    if (vm.debugger.attached) VM_DebuggerOnInstruction(f, pc, &word);
    if ((word & (uint32_t{VM_OP_OPERAND} << 24)) != 0 &&
        pc + 4 + CodeBytecode_OperandSize(CodeBytecode_WordType1(word)) > f->codeSize) {
      f->pc = pc + 4 + CodeBytecode_OperandSize(CodeBytecode_WordType1(word));
      f->instructionStart = pc;
      VM_ExecError(f, "Execution Error - instruction operand outside the code");
      goto done;
    }
    VM_DecodeInsn(f->code, f->codeSize, pc, word, &decoded);
  }
  VM_GOTO_KIND();

// A sequence super-instruction. Counted steps: the sequence's first one is counted already, and it
// runs only when the budget covers the rest (the instructions one by one would end at the same one).
// A branch may have pumped messages, so a debugger attached meanwhile takes over.
#define VM_RUN_SEQUENCE(KIND)                                                  \
  if (!kPlain && (!counting || Code_State().codeStepBudget >= ip->span - 1)) { \
    const VMInsn* after = nullptr;                                             \
    int32_t steps = 0;                                                         \
    if (uint8_t* fused = RunSequence<KIND>(ip, sp, f, base, &after, &steps)) { \
      if (counting) Code_State().codeStepBudget -= steps - 1;                  \
      sp = fused;                                                              \
      ip = after;                                                              \
      if (IsBranchSequence(KIND) && DebuggerOn(vm)) goto handover;             \
      VM_DISPATCH();                                                           \
    }                                                                          \
  }                                                                            \
  goto L_PUSH_VAR;

// The store and test sequences through their slots (VMF_SLOTTED), counted as the sequences count.
#define VM_RUN_SLOTTED_STORE(TWO)                                                                   \
  if (!kPlain && (ip->pad & VMF_SLOTTED) != 0 && (!counting || Code_State().codeStepBudget >= 3) && \
      RunSlottedStore<TWO>(ip, sp, f) != nullptr) {                                                 \
    if (counting) Code_State().codeStepBudget -= 3;                                                 \
    VM_NEXT(4);                                                                                     \
  }
#define VM_RUN_SLOTTED_TEST()                                                                       \
  if (!kPlain && (ip->pad & VMF_SLOTTED) != 0 && (!counting || Code_State().codeStepBudget >= 3)) { \
    bool pumped = false;                                                                            \
    if (const VMInsn* tested = RunSlottedTest(ip, sp, f, base, &pumped)) {                          \
      if (counting) Code_State().codeStepBudget -= 3;                                               \
      ip = tested;                                                                                  \
      if (pumped && DebuggerOn(vm)) goto handover;                                                  \
      VM_DISPATCH();                                                                                \
    }                                                                                               \
  }

L_LOCAL_IMM_OP:
  VM_RUN_SEQUENCE(VMK_LOCAL_IMM_OP)
L_LOCAL_IMM_BRANCH:
  VM_RUN_SLOTTED_TEST()
  VM_RUN_SEQUENCE(VMK_LOCAL_IMM_BRANCH)
L_LOCAL_IMM_CONV:
  VM_RUN_SEQUENCE(VMK_LOCAL_IMM_CONV)
L_LOCAL_IMM_STORE:
  VM_RUN_SLOTTED_STORE(false)
  VM_RUN_SEQUENCE(VMK_LOCAL_IMM_STORE)
L_ARG_IMM_OP:
  VM_RUN_SEQUENCE(VMK_ARG_IMM_OP)
L_ARG_IMM_BRANCH:
  VM_RUN_SEQUENCE(VMK_ARG_IMM_BRANCH)
L_VAR_VAR_OP:
  VM_RUN_SEQUENCE(VMK_VAR_VAR_OP)
L_VAR_VAR_BRANCH:
  VM_RUN_SLOTTED_TEST()
  VM_RUN_SEQUENCE(VMK_VAR_VAR_BRANCH)
L_VAR_VAR_STORE:
  VM_RUN_SLOTTED_STORE(true)
  VM_RUN_SEQUENCE(VMK_VAR_VAR_STORE)
#undef VM_RUN_SLOTTED_STORE
#undef VM_RUN_SLOTTED_TEST

#undef VM_RUN_SEQUENCE

L_STEP:
  // Counted as the sequences count: the budget covers the store, the jump and the test.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= 8)) {
    // No messages pumped: nothing ran that could attach a debugger.
    if ((ip->pad & VMF_SELF_TEST) != 0) {
      if (const VMInsn* tested = RunSelfTestStepOf(ip, sp, f, base)) {
        if (counting) Code_State().codeStepBudget -= 8;
        ip = tested;
        VM_DISPATCH();
      }
    }
    const VMInsn* after = nullptr;
    int32_t steps = 0;
    if ((ip->pad & VMF_SLOTTED) != 0 &&
        (ip->kind == VMK_VAR_STEP ? RunSlottedStore<true>(ip, sp, f) : RunSlottedStore<false>(ip, sp, f)) != nullptr) {
      // The store, then the jump; the test too when it can run through its slots.
      const VMInsn* test = base + ip[4].target;
      steps = 5;
      after = test;
      if (!CountedJump(ip + 4, f) && (test->pad & VMF_SLOTTED) != 0) {
        bool unused = false;  // a debugger attached meanwhile is looked for below whatever ran
        if (const VMInsn* tested = RunSlottedTest(test, sp, f, base, &unused)) {
          steps = 9;
          after = tested;
        }
      }
      if (counting) Code_State().codeStepBudget -= steps - 1;
      ip = after;
      if (DebuggerOn(vm)) goto handover;
      VM_DISPATCH();
    }
    uint8_t* stepped = ip->kind == VMK_IMM_STEP ? RunStep<VMK_LOCAL_IMM_STORE>(ip, sp, f, base, &after, &steps)
                                                : RunStep<VMK_VAR_VAR_STORE>(ip, sp, f, base, &after, &steps);
    if (stepped != nullptr) {
      if (counting) Code_State().codeStepBudget -= steps - 1;
      sp = stepped;
      ip = after;
      if (DebuggerOn(vm)) goto handover;
      VM_DISPATCH();
    }
  }
  if (ip->kind == VMK_IMM_STEP) goto L_LOCAL_IMM_STORE;
  goto L_VAR_VAR_STORE;

L_ELEMENT:
  // Counted as the sequences count.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= ip->span - 1)) {
    if (ip->kind == VMK_ELEMENT_UPDATE) {
      if (RunElementUpdate(ip, sp, f)) {
        if (counting) Code_State().codeStepBudget -= ip->span - 1;
        VM_NEXT(ip->span);
      }
    } else if (uint8_t* done = ip->kind == VMK_ELEMENT_PUSH    ? RunElement<VMK_ELEMENT_PUSH>(ip, sp, f)
                               : ip->kind == VMK_ELEMENT_POP   ? RunElement<VMK_ELEMENT_POP>(ip, sp, f)
                               : ip->kind == VMK_ELEMENT2_PUSH ? RunElement<VMK_ELEMENT2_PUSH>(ip, sp, f)
                                                               : RunElement<VMK_ELEMENT2_POP>(ip, sp, f)) {
      if (counting) Code_State().codeStepBudget -= ip->span - 1;
      sp = done;
      VM_NEXT(ip->span);
    }
  }
  goto L_PUSH_IMM;

L_SLOTTED_ELEMENT_PUSH:
  // Counted as the sequences count; joined to the record after it, counted as the two count, when both
  // run so. Else as VMK_ELEMENT_PUSH.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= 4)) {
    if (ip[5].kind == VMK_STACK_IMM_BRANCH) {
      bool pumped = false;
      const VMInsn* after = nullptr;
      if ((!counting || Code_State().codeStepBudget >= 7) &&
          (after = RunSlottedElementBranch(ip, sp, f, base, &pumped)) != nullptr) {
        if (counting) Code_State().codeStepBudget -= 7;
        if (pumped && DebuggerOn(vm)) {
          ip = after;
          goto handover;
        }
        // To the loop's step: the loop runs on here while its iterations take the fast paths.
        ip = (after->pad & VMF_SELF_TEST) != 0 ? RunElementTestLoop(ip, after, sp, f, base, counting) : after;
        VM_DISPATCH();
      }
    } else if (ip[5].kind == VMK_ARITH_STORE && (!counting || Code_State().codeStepBudget >= 6)) {
      if (uint8_t* stored = RunSlottedElementStore(ip, sp, f)) {
        if (counting) Code_State().codeStepBudget -= 6;
        sp = stored;
        VM_NEXT(7);
      }
    } else if ((ip[5].kind == VMK_STACK_VAR_OP || ip[5].kind == VMK_STACK_IMM_OP) &&
               (!counting || Code_State().codeStepBudget >= 6)) {
      if (uint8_t* done = RunSlottedElementOp(ip, sp, f)) {
        if (counting) Code_State().codeStepBudget -= 6;
        sp = done;
        VM_NEXT(7);
      }
    }
    SValue* array;
    const SValue* from = nullptr;
    if (sp - f->stackBase - static_cast<ptrdiff_t>(2 * sizeof(SValue)) >= kStackMargin &&
        (from = SlottedElement(ip, f, &array)) != nullptr && IsPlainKind(CodeValue_Kind(from))) {
      if (array->arr->owner == nullptr) array->arr->owner = array;
      if (counting) Code_State().codeStepBudget -= 4;
      sp = PushVariableEntry(sp, PlainCopy(*from), f);
      VM_NEXT(5);
    }
    if (uint8_t* done = RunElement<VMK_ELEMENT_PUSH>(ip, sp, f)) {
      if (counting) Code_State().codeStepBudget -= 4;
      sp = done;
      VM_NEXT(5);
    }
  }
  goto L_PUSH_IMM;

L_CONSTANT_ELEMENT:
  // Counted as the sequences count.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= ip->span - 1) &&
      (IsTwoIndexElement(ip[1].kind) ? RunConstantElement<true>(ip, sp, f) : RunConstantElement<false>(ip, sp, f))) {
    if (counting) Code_State().codeStepBudget -= ip->span - 1;
    // A loop's step right after it (`for (...) a[j] = 0;`) runs here, counted as its dispatch would
    // count its first instruction too; left to the dispatch when it would not run.
    if (const VMInsn* step = ip + ip->span;
        (step->pad & VMF_SELF_TEST) != 0 && (!counting || Code_State().codeStepBudget >= 9)) {
      if (const VMInsn* tested = RunSelfTestStepOf(step, sp, f, base)) {
        if (counting) Code_State().codeStepBudget -= 9;
        // Back to the store: the loop runs on here while its iterations take the fast paths.
        ip = tested == ip ? RunConstantStoreLoop(ip, sp, f, base, counting) : tested;
        VM_DISPATCH();
      }
    }
    VM_NEXT(ip->span);
  }
  if (CodeBytecode_WordType1(ip->word) == VMT_DOUBLE) goto L_PUSH_8;
  if (CodeBytecode_WordType1(ip->word) == VMT_IMMEDIATE) goto L_PUSH_IMM;
  goto L_PUSH_4;

L_PUSH_IMM:
  sp -= 4;
  VM_Store<int32_t>(sp, ip->constant.i32[0]);
  VM_PushType(f, VMT_INT);
  VM_NEXT(1);

L_PUSH_8:
  sp -= 8;
  std::memcpy(sp, &ip->constant, 8);
  VM_PushType(f, static_cast<uint8_t>(CodeBytecode_WordType1(ip->word)));
  VM_NEXT(1);

L_PUSH_4:
  sp -= 4;
  std::memcpy(sp, &ip->constant, 4);
  VM_PushType(f, static_cast<uint8_t>(CodeBytecode_WordType1(ip->word)));
  VM_NEXT(1);

L_PUSH_VAR : {
  // A local with a slot holding a plain number: what FastPushLocal pushes, through the slot alone.
  if ((ip->pad & VMF_LOCAL_SOURCE) != 0 && ip->target >= 0) {
    const SVariableNode* node = f->slots[ip->target];
    if (node != nullptr && node->id == static_cast<int32_t>(ip->ref & VM_VARREF_ID_MASK) &&
        IsPlainKind(CodeValue_Kind(&node->value))) {
      sp = PushVariableEntry(sp, PlainCopy(node->value), f);
      VM_NEXT(1);
    }
  }
  const uint8_t* operand = f->code + ip->offset + 4;
  if ((ip->pad & VMF_ARGUMENT_SOURCE) != 0) {
    next = PushArgumentSlot(static_cast<int8_t>(ip->target), sp, f);
  } else {
    next = FastPushLocal(ip->word, ip->target, sp, operand, f);
    if (next == nullptr) next = FastPushArgument(ip->word, sp, operand, f);
  }
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);
}

L_PUSH_ARG : {
  SValue value;
  if (!PlainArgument(ip->target, &value)) goto L_PUSH_VAR;
  sp = PushVariableEntry(sp, value, f);
  VM_NEXT(1);
}

L_PUSH_ARG_RET : {
  // `return argumentN;`: with nothing else on the level the value goes back without its push, counted
  // as the sequences count.
  SValue value;
  if (!PlainArgument(ip->target, &value)) goto L_PUSH_VAR;
  if (!kPlain && f->typeCount == f->levelTypes && f->depth > 0 && (!counting || Code_State().codeStepBudget >= 1)) {
    if (counting) --Code_State().codeStepBudget;
    returned = {static_cast<uint64_t>(value.v64), uint64_t{value.kind} << 32};
    goto return_value;
  }
  sp = PushVariableEntry(sp, value, f);
  VM_NEXT(1);
}

L_POP:
  next = FastPopLocal(ip->word, ip->target, sp, f->code + ip->offset + 4, f);
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

L_CONV:
  next = VM_FastConv(ip->word, sp, f);
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

L_ARITH_STORE:
  // Two real value entries, their result stored as the pop's fast path stores it; counted as the
  // sequences count.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= 1) &&
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL &&
      (VM_Load<uint32_t>(sp + 28) & VALUE_KIND_MASK) == VALUE_REAL) {
    SValue v = RealValue(0.0);
    const VMInsn* pop = ip + 1;
    if (VM_RealArith(ip->op, VM_Load<double>(sp + 16), VM_Load<double>(sp), true, &v.val) &&
        StoreLocal(f, CodeBytecode_WordImmediate(pop->word), static_cast<int32_t>(pop->ref & VM_VARREF_ID_MASK),
                   ARRAY_INDEX_NONE, &v, pop->target)) {
      if (counting) --Code_State().codeStepBudget;
      sp += 2 * sizeof(SValue);
      f->typeCount -= 2;
      VM_NEXT(2);
    }
  }
  goto L_ARITH;

L_ARITH:
  // Two real value entries (an expression's parts): in place, without the general pairs' call.
  if ((ip->word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_VARIABLE, VMT_VARIABLE) &&
      (VM_Load<uint32_t>(sp + 12) & VALUE_KIND_MASK) == VALUE_REAL &&
      (VM_Load<uint32_t>(sp + 28) & VALUE_KIND_MASK) == VALUE_REAL) {
    double v;
    if (VM_RealArith(ip->op, VM_Load<double>(sp + 16), VM_Load<double>(sp), true, &v)) {
      sp += sizeof(SValue);
      VM_Store(sp, RealValue(v));
      --f->typeCount;
      VM_NEXT(1);
    }
  }
  next = VM_FastArith(ip->word, sp, f);
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

L_COMPARE:
  next = VM_FastCompare(ip->word, sp, f);
  if (next == nullptr) goto L_GENERIC;
  sp = next;
  VM_NEXT(1);

L_BRANCH : {
  bool taken = true;
  const bool pump = (++vm.interpreter.jumpCount & (kPumpInterval - 1)) == 0;
  if (pump) {
    f->instructionStart = ip->offset;
    Core_PumpMessages();
  }
  if (ip->kind != VMK_B) {
    --f->typeCount;
    taken = (VM_Load<int32_t>(sp) != 0) == (ip->kind == VMK_BT);
    sp += 4;
  }
  if (!taken) VM_NEXT(1);
  VM_JUMP(ip->target);
  if (!kPlain && pump && DebuggerOn(vm)) goto handover;
  VM_DISPATCH();
}

L_RET:
  // A script's value entry, alone on its level, back to the caller (what DoRet does then). A form's
  // record is of this kind only for ret.v.
  if ((!kPlain || CodeBytecode_WordType1(ip->word) == VMT_VARIABLE) && f->depth > 0 &&
      f->typeCount - 1 == f->levelTypes && f->types[f->typeCount - 1] == VMT_VARIABLE) {
    returned = VM_LoadValueBits(sp);
    --f->typeCount;
    goto return_value;
  }
  goto L_GENERIC;

return_value : {
  // `returned` back to the caller, the level holding no entries.
  const auto* const rec = reinterpret_cast<const VMCallRecord*>(f->levelBase);
  const VMInsn* const resumeAt = rec->resumeAt;
  const VMRunForm* const resumeForm = rec->resumeForm;
  sp = PopCallLevelInline(f) - sizeof(SValue);
  VM_StoreValueBits(sp, returned);
  VM_PushType(f, VMT_VARIABLE);
  // Straight on in the caller's form, dispatched from here: the place a return goes on to follows
  // the calls, which the shared dispatch after a handler could not predict. Nothing ran since the
  // last check of the debugger. The form a run form's call was made from is taken back as it was:
  // a block's form is made again only for changed bytes, and the record's place in it stands on them.
  if constexpr (!kPlain) {
    if (resumeAt != nullptr) {
      // Back into the running block (recursion) the form stays in hand: the place to go on at is
      // then ready without waiting on the loads from the record.
      if (f->codeBlock != block) {
        block = f->codeBlock;
        form = resumeForm;
        base = resumeForm->insns;
      }
      ip = resumeAt;
      VM_DISPATCH();
    }
    if (f->codeBlock != block && !EnterForm(f, &block, &form, &base)) goto handover_at_pc;
    const int32_t at = VM_RunFormIndex(form, f->pc);
    if (at < 0) goto handover_at_pc;
    ip = base + at;
    VM_DISPATCH();
  }
  goto resync;
}

L_POPZ_VAR:
  if (f->typeCount > f->levelTypes && f->types[f->typeCount - 1] == VMT_VARIABLE) {
    VM_ReleaseEntry(VMT_VARIABLE, sp);
    --f->typeCount;
    sp += sizeof(SValue);
    VM_NEXT(1);
  }
  goto L_GENERIC;

L_INDEX_CHECK : {
  // An index in range passes; the handler reports the others.
  const uint8_t t = VM_TopType(f);
  if (t == VMT_INT || t == VMT_BOOL) {
    const int32_t index = VM_Load<int32_t>(sp);
    if (index >= 0 && index < ARRAY_ROW_STRIDE) VM_NEXT(1);
  }
  goto L_GENERIC;
}

L_STACK_OP:
  // Counted as the sequences count.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= 1)) {
    uint8_t* done = ip->kind == VMK_STACK_VAR_OP ? RunStackOp<VMK_STACK_VAR_OP>(ip, sp, f)
                                                 : RunStackOp<VMK_STACK_IMM_OP>(ip, sp, f);
    if (done != nullptr) {
      if (counting) --Code_State().codeStepBudget;
      sp = done;
      VM_NEXT(2);
    }
  }
  if (ip->kind == VMK_STACK_VAR_OP) goto L_PUSH_VAR;
  if ((ip->pad & VMF_REAL_CONSTANT) != 0) goto L_PUSH_8;
  goto L_PUSH_IMM;

L_STACK_BRANCH:
  // Counted as the sequences count.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= ip->span - 1)) {
    bool pumped = false;
    if (const VMInsn* after = RunStackBranch(ip, sp, f, base, &pumped)) {
      if (counting) Code_State().codeStepBudget -= ip->span - 1;
      if (ip->kind == VMK_STACK_IMM_BRANCH) {
        sp += sizeof(SValue);
        --f->typeCount;
      }
      ip = after;
      // Only pumped messages could have attached a debugger.
      if (pumped && DebuggerOn(vm)) goto handover;
      VM_DISPATCH();
    }
  }
  if (ip->kind == VMK_CASE_BRANCH) goto L_DUP_VAR;
  goto L_STACK_OP;

L_DUP_VAR:
  // A plain number duplicated as DoDup copies it, when the stack has room without growing.
  if (VM_TopType(f) == VMT_VARIABLE && sp - f->stackBase >= static_cast<ptrdiff_t>(sizeof(SValue)) + kStackMargin) {
    const SValue top = VM_Load<SValue>(sp);
    if (IsPlainKind(CodeValue_Kind(&top))) {
      sp = PushVariableEntry(sp, PlainCopy(top), f);
      VM_NEXT(1);
    }
  }
  goto L_GENERIC;

L_INT_VALUE:
  // Counted as the sequences count; only clear of the stack's margin, as the two one by one would be.
  if (!kPlain && (!counting || Code_State().codeStepBudget >= 1) &&
      sp - f->stackBase - static_cast<ptrdiff_t>(sizeof(SValue)) >= kStackMargin) {
    if (counting) --Code_State().codeStepBudget;
    sp = PushVariableEntry(sp, RealValue(ip->constant.i32[0]), f);
    VM_NEXT(2);
  }
  if (CodeBytecode_WordType1(ip->word) == VMT_IMMEDIATE) goto L_PUSH_IMM;
  goto L_PUSH_4;

L_DUP_RAW : {
  // What DoDup does for raw entries when they are there and the stack has room without growing.
  const int32_t count = CodeBytecode_WordImmediate(ip->word) + 1;
  const int32_t width = CodeBytecode_StackSize(CodeBytecode_WordType1(ip->word));
  const int64_t bytes = int64_t{count} * width;
  if (TopRawEntries(f, count, width) && sp - f->stackBase >= bytes + kStackMargin) {
    sp -= bytes;
    std::memcpy(sp, sp + bytes, static_cast<size_t>(bytes));
    std::memcpy(f->types + f->typeCount, f->types + f->typeCount - count, static_cast<size_t>(count));
    f->typeCount += count;
    VM_NEXT(1);
  }
  goto L_GENERIC;
}

L_CALL:
  // A script call enters the script's form at its first record without looking the position up.
  // The level's walk for held texts checks the arguments as DoCall would pass them on to CallScript
  // (the form made a VMK_CALL record only for an int operand naming a script, and 0 <= argc <= 16).
  if (const int64_t levelBytes = CallLevelTextBytes(f, sp, CodeBytecode_WordImmediate(ip->word)); levelBytes >= 0) {
    f->pc = ip->next;
    f->instructionStart = ip->offset;
    if constexpr (kPlain) {
      SCallee callee;
      bool inTable = false;
      if (uint8_t* after = FindCallee(static_cast<int32_t>(ip->ref), CodeBytecode_WordImmediate(ip->word), sp, f,
                                      &callee, &inTable)) {
        sp = after;
        goto after_handler;  // a native script ran, or the call failed
      }
      // The callee was entered and nothing ran: the stack, the budget and the debugger are as they were.
      next = EnterScriptInline(callee, callee.codeSize, CodeBytecode_WordImmediate(ip->word), sp, f, levelBytes,
                               nullptr, nullptr);
      if (next == nullptr) goto after_handler;  // the level's texts passed their bound
      sp = next;
      goto resync;
    } else {
      VMCallSite* const site = ip->constant.site;
      // What the site found last, while nothing that could change it has happened since and the form
      // it entered is still its block's: none of the loads from the table to the form, each waiting on
      // the one before.
      // A call into the running block (recursion) takes the form in hand, as a return into it does.
      VMBuffer* const calleeBlock = site->block;
      const VMRunForm* const calleeForm = calleeBlock == block ? form : site->form;
      if (site->generation == Code_State().scriptGeneration && !Core_State().launch.traceCalls &&
          (calleeBlock == block || (calleeBlock->runForm == calleeForm && calleeForm->bytes == calleeBlock->bytes &&
                                    calleeForm->size == (calleeBlock->size & ~3)))) {
        next = EnterScriptInline(*site, calleeForm->size, CodeBytecode_WordImmediate(ip->word), sp, f, levelBytes,
                                 ip + 1, form);
        if (next == nullptr) goto after_handler;  // the level's texts passed their bound
        sp = next;
        // The callee was entered and nothing ran: the stack, the budget and the debugger are as they were.
        if (calleeBlock != block) {
          block = calleeBlock;
          form = calleeForm;
          base = calleeForm->insns;
        }
        VM_JUMP(0);
        VM_DISPATCH();
      }
      SCallee callee;
      bool inTable = false;
      if (uint8_t* after = FindCallee(static_cast<int32_t>(ip->ref), CodeBytecode_WordImmediate(ip->word), sp, f,
                                      &callee, &inTable)) {
        sp = after;
        goto after_handler;  // a native script ran, or the call failed
      }
      next = EnterScriptInline(callee, callee.codeSize, CodeBytecode_WordImmediate(ip->word), sp, f, levelBytes, ip + 1,
                               form);
      if (next == nullptr) goto after_handler;
      sp = next;
      if (f->codeBlock != block && !EnterForm(f, &block, &form, &base)) goto handover_at_pc;
      if (inTable) {
        *site = {
            Code_State().scriptGeneration, form, callee.block, callee.lineTable, callee.text, callee.name, callee.code};
      }
      VM_JUMP(0);
      VM_DISPATCH();
    }
  }
  goto L_GENERIC;
L_GENERIC:
  f->pc = ip->next;
  f->instructionStart = ip->offset;
  sp = kHandlers[(ip->word >> 24) & 31](ip->word, sp, f->code + ip->offset + 4, f);
after_handler:
  counting = Code_State().codeStepBudget >= 0;
  low = FastPathBound(f, counting);
  if (!kPlain && f->pc == ip->next && f->codeBlock == block && !DebuggerOn(vm)) VM_NEXT(1);
  goto resync;

L_END:
  f->pc = VM_AT();
  if (f->stop || f->depth == 0) goto done;
  sp = ReturnToCaller(f, sp, RealValue(0.0));
  goto resync;

resync:
  // The handler (or the call or the return) left the position in f->pc, maybe in another block.
  if constexpr (kPlain) {
    pc = f->pc;
  } else {
    if (f->codeBlock != block && !EnterForm(f, &block, &form, &base)) goto handover_at_pc;
    if (DebuggerOn(vm)) goto handover_at_pc;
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
#undef VM_GOTO_KIND
#undef VM_NEXT
#undef VM_JUMP
#undef VM_AT
}

// The end of a run: the result from a value on top, then everything left released. After an error
// every call level unwinds and the result is left as it was.
void InterpreterFinish(VMFrame* f, SValue* result) {
  uint8_t* sp = f->sp;
  if (f->stop) {
    for (;;) {
      ReleaseEntries(f, sp, f->levelTypes);
      if (f->depth == 0) break;
      sp = PopCallLevel(f);
    }
    return;
  }
  if (!f->exited && f->typeCount > 0 && f->types[f->typeCount - 1] == VMT_VARIABLE && result != nullptr) {
    SValue value = VM_Load<SValue>(sp);
    Value_Free(result);
    *result = value;
    --f->typeCount;
    sp += sizeof(SValue);
  }
  ReleaseEntries(f, sp, 0);
}

// Restores what a run changed in the interpreter's globals, also when a handler leaves by an exception.
class RunScope {
 public:
  explicit RunScope(VMFrame* f)
      : m_frame(f),
        m_previous(Code_SetCurrentFrame(f)),
        m_argCount(Code_State().argumentCount),
        m_poolTop(VM_State().interpreter.poolTop) {
    // Filled whole, so that what the run stores in them needs no count carried back.
    Code_State().arguments.FillTo(kArgumentSlots);
    f->outerArguments = Code_State().arguments;
  }
  ~RunScope() {
    Code_State().argumentCount = m_argCount;
    Code_State().arguments = m_frame->outerArguments;
    SInterpreterState& s = VM_State().interpreter;
    while (s.poolTop > m_poolTop) Pool_Release((*s.pool)[static_cast<size_t>(s.poolTop - 1)]);
    Code_SetCurrentFrame(m_previous);
    MEM_FREE(m_frame->stackBase);
    MEM_FREE(m_frame->types);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  VMFrame* m_frame;
  IVMFrameView* m_previous;
  int32_t m_argCount;
  int32_t m_poolTop;
};

// Line of a code offset: the line table's last entry at or before it, counted in the source text from
// the nearest "#line " marker.
void FindLine(VMFrameLevel* level, VMBuffer* lineTable, const char* text, int32_t offset) {
  level->hasLineTable = lineTable != nullptr && lineTable->size >= 8 && lineTable->bytes != nullptr;
  if (!level->hasLineTable || text == nullptr) return;
  int32_t position = -1;
  for (int32_t at = 0; at + 8 <= lineTable->size; at += 8) {
    if (VM_Load<int32_t>(lineTable->bytes + at) > offset) break;
    position = VM_Load<int32_t>(lineTable->bytes + at + 4);
  }
  if (position < 0) return;
  int32_t line = 1;
  const char* lineStart = text;
  const char* p = text;
  for (; *p != '\0' && p - text < position; ++p) {
    if (*p != '\n') continue;
    lineStart = p + 1;
    if (std::strncmp(lineStart, "#line ", 6) == 0) {
      const char* end = std::strchr(lineStart, '\n');
      level->sourceName.assign(lineStart + 6,
                               end != nullptr ? static_cast<size_t>(end - lineStart - 6) : std::strlen(lineStart + 6));
      line = 0;
    } else {
      ++line;
    }
  }
  level->line = line;
  const char* end = std::strchr(lineStart, '\n');
  level->lineText.assign(lineStart, end != nullptr ? static_cast<size_t>(end - lineStart) : std::strlen(lineStart));
}

}  // namespace

SValue* VMFrame::CallerArguments(const uint8_t* record) const {
  const auto* rec = reinterpret_cast<const VMCallRecord*>(record);
  const uint8_t* below = stackEnd() - rec->levelBaseDistance;
  return below == initialTop ? outerArguments.at : RecordArguments(below);
}

VMFrameLevel VMFrame::Level(int32_t level) const {
  VMFrameLevel out;
  if (level == 0) {
    out.codeName = name != nullptr ? name : "";
    FindLine(&out, lineTable, text, instructionStart);
    return out;
  }
  const uint8_t* record = levelBase;
  for (int32_t i = 1; i <= depth; ++i) {
    const VMCallRecord rec = VM_Load<VMCallRecord>(record);
    if (i == level) {
      out.codeName = rec.name != nullptr ? rec.name : "";
      FindLine(&out, rec.lineTable, rec.text, rec.pc - 8);
      return out;
    }
    record = stackEnd() - rec.levelBaseDistance;
  }
  return out;
}

void VM_ReleaseEntry(uint8_t type, uint8_t* at) {
  switch (type) {
    case VMT_STRING:
    case VMT_DEBUG_STRING: {
      Code_TextRelease(VM_Load<char*>(at));
      break;
    }
    case VMT_VARIABLE: {
      SValue value = VM_Load<SValue>(at);
      Value_FreePayload(&value);
      break;
    }
    case VMS_ENV: {
      const VMEnvRecord record = VM_Load<VMEnvRecord>(at);
      if (record.list != nullptr) MEM_FREE(record.list);
      break;
    }
    default: break;
  }
}

void VM_ExecError(VMFrame* frame, const char* format, ...) {
  if (frame != nullptr) {
    frame->stop = true;
    frame->pc = frame->codeSize;
  }
  va_list args;
  va_start(args, format);
  Code_RuntimeErrorV(format, args);
  va_end(args);
}

void VM_Exec(const char* name, CInstance* self, CInstance* other, VMBuffer* code, SValue* result, VMBuffer* lineTable,
             const char* text) {
  if (Core_State().launch.traceCalls) DebugConsole.Output("script = %s\n", name != nullptr ? name : "");
  if (code == nullptr || code->bytes == nullptr || code->size < 4) return;
  VMFrame frame;
  VMFrame* f = &frame;
  f->stackSize = kStackStep;
  f->stackBase = static_cast<uint8_t*>(MemoryManager_Alloc(kStackStep, __FILE__, __LINE__, false));
  f->typeCapacity = kStackStep / 4 + 4;
  f->types =
      static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(f->typeCapacity), __FILE__, __LINE__, false));
  f->initialTop = f->stackBase + kStackStep - kInitialTopGap;
  f->levelBase = f->initialTop;
  f->sp = f->initialTop;
  f->self = self;
  f->other = other;
  f->codeBlock = code;
  f->code = code->bytes;
  f->codeSize = code->size & ~3;
  f->name = name != nullptr ? name : "";
  f->lineTable = lineTable;
  f->text = text;
  RunScope scope(f);
  if (!RunLoop<false>(f)) RunLoop<true>(f);
  InterpreterFinish(f, result);
  if (f->locals != nullptr) Pool_Release(f->locals);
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
  for (size_t i = static_cast<size_t>(s.poolTop); i < pool.size(); ++i) delete pool[i];
  pool.resize(static_cast<size_t>(s.poolTop));
}

SInstanceList* VM_WithCollection() {
  SInterpreterState& s = VM_State().interpreter;
  if (s.withList.items == nullptr) VM_Init();
  return &s.withList;
}

bool VM_FindScript(int32_t index, CCode** code, const char** name) {
  return VM_State().interpreter.hooks.find(index, code, name);
}

SVMScriptHooks VM_SetScriptHooks(const SVMScriptHooks& hooks) {
  SVMScriptHooks& current = VM_State().interpreter.hooks;
  const SVMScriptHooks previous = current;
  current.find = hooks.find != nullptr ? hooks.find : VM_FindScriptInTable;
  current.perform = hooks.perform != nullptr ? hooks.perform : Script_Perform;
  ++Code_State().scriptGeneration;
  return previous;
}

int32_t VM_SetStackLimit(int32_t bytes) {
  int32_t& limit = VM_State().interpreter.stackLimit;
  const int32_t previous = limit;
  limit = bytes < kStackStep ? kStackStep : bytes;
  return previous;
}

bool VM_SetPlainDecode(bool plain) {
  bool& current = VM_State().interpreter.plainDecode;
  const bool previous = current;
  current = plain;
  return previous;
}
uint32_t VM_JumpCount() { return VM_State().interpreter.jumpCount; }
