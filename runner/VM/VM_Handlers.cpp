#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Text.h"
#include "runner/Object/Object_Main.h"
#include "runner/VM/VM_Calls.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Locals.h"

// By shadow type, the records after the encoding's types; the immediate (pushed as an int) last.
const int32_t kVMEntrySize[16] = {
    8, 4, 4, 8, 4, 16, sizeof(char*), sizeof(char*), sizeof(VMEnvRecord), sizeof(VMCallRecord), 0, 0, 0, 0, 0, 4};

bool VM_EntryToValue(uint32_t t, const uint8_t* p, SValue* out, bool allowFloat) {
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

uint8_t* VM_ReleaseEntries(VMFrame* f, uint8_t* sp, int32_t downTo) {
  while (f->typeCount > downTo) {
    const uint8_t t = f->types[--f->typeCount];
    // A number left under a return (a `switch`'s value, nearly always) holds nothing: no call.
    if (t != VMT_VARIABLE || !IsPlainKind(VM_Load<uint32_t>(sp + offsetof(SValue, kind)) & VALUE_KIND_MASK)) {
      VM_ReleaseEntry(t, sp);
    }
    sp += kVMEntrySize[t];
  }
  return sp;
}

void VM_Branch(uint32_t word, VMFrame* f) {
  const int64_t target = int64_t{f->instructionStart} + int64_t{CodeBytecode_WordBranchOffset(word)} * 4;
  if (target < 0 || target > f->codeSize) {
    VM_ExecError(f, "Branch :: Execution Error - target outside the code");
    return;
  }
  f->pc = static_cast<int32_t>(target);
}

namespace {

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
    case DESIGNATOR_LOCAL_OR_SELF:
      if (f->locals != nullptr && f->locals->Find(id) != nullptr) return f->locals->Get(id, index, out);
      return designator == DESIGNATOR_LOCAL_OR_SELF && Variable_GetValue(f->self, id, index, out);
    default: return Variable_GetFromTarget(designator, id, index, out);
  }
}

// Whether an instance's variable took a store: a user variable's element out of range (a negative
// index too) is a failed store, as it is for locals and globals.
int32_t Stored(bool set, int32_t id) {
  return set && (id < VM_BUILTIN_VARIABLE_LIMIT || !Code_State().arrayIndexError.set) ? 1 : 0;
}

// 1: stored, 0: failed, -1: the designator names nothing a value can go to. The caller has cleared the
// index error.
int32_t WriteVariable(VMFrame* f, int32_t designator, int32_t id, int32_t index, SValue* value) {
  switch (designator) {
    case DESIGNATOR_SELF: return Stored(Variable_SetValue(f->self, id, index, value), id);
    case DESIGNATOR_OTHER: return Stored(Variable_SetValue(f->other, id, index, value), id);
    case DESIGNATOR_SELF_OR_GLOBAL:
      if (!Variable_IsGlobalDeclared(id)) return Stored(Variable_SetValue(f->self, id, index, value), id);
      [[fallthrough]];
    case DESIGNATOR_GLOBAL:
      if (id < VM_BUILTIN_VARIABLE_LIMIT) return Variable_SetValue(f->self, id, index, value) ? 1 : 0;
      CodeVariable_Globals()->Set(id, index, value);
      return Code_State().arrayIndexError.set ? 0 : 1;
    case DESIGNATOR_LOCAL:
    case DESIGNATOR_LOCAL_OR_SELF:
      if (designator == DESIGNATOR_LOCAL || (f->locals != nullptr && f->locals->Find(id) != nullptr)) {
        TakeLocals(f)->Set(id, index, value);
        return Code_State().arrayIndexError.set ? 0 : 1;
      }
      if (f->self == nullptr) return 1;
      return Stored(Variable_SetValue(f->self, id, index, value), id);
    default:
      if (designator < 0) return -1;
      return Stored(Variable_SetOnTarget(designator, id, index, value), id);
  }
}

// The report of a failed read (`push`) or write (`stored` as WriteVariable gave it), kept out of the
// handlers' hot paths.
[[gnu::cold, gnu::noinline]] void AccessFailed(VMFrame* f, bool push, int32_t stored, int32_t designator, int32_t id,
                                               int32_t index) {
  const char* name = Code_Variable_GetName(id);
  const SArrayIndexError& bad = Code_State().arrayIndexError;
  if (stored < 0) {
    VM_ExecError(f, "Pop :: Execution Error - Variable references invalid object (%d).%s", designator, name);
  } else if (bad.set) {
    VM_ExecError(f, "%s :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                 push ? "Push" : "Pop", bad.row, bad.column, bad.rowCount, bad.rowLength, designator, name, id, index);
  } else if (!push) {
    VM_ExecError(f, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
  } else if (Code_State().instanceNotFound || designator == DESIGNATOR_NOONE) {
    const char* object = Object_GetName(designator);
    VM_ExecError(f, "Unable to find any instance for object index '%d' name '%s'", designator,
                 object != nullptr ? object : "<undefined>");
  } else {
    const int32_t shown = designator == DESIGNATOR_SELF && f->self != nullptr ? f->self->id : designator;
    VM_ExecError(f, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown, name, id, index);
  }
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
  SVariableNode* node = LocalNode(f, designator, id);
  // Or an element of an argument the script was given (`argument0[i]`), as its getter reads it.
  const int8_t slot = node != nullptr || index == ARRAY_INDEX_NONE ? -1 : ReferencedArgumentSlot(f, designator, id);
  SValue* held = node != nullptr                                     ? &node->value
                 : slot >= 0 && slot < Code_State().arguments.filled ? &Code_State().arguments.at[slot]
                                                                     : nullptr;
  if (held != nullptr) {
    const SValue* from = index == ARRAY_INDEX_NONE ? held : ElementInRange<false>(held, index);
    if (from != nullptr && IsPlainKind(CodeValue_Kind(from))) {
      return PushVariableEntry(sp, PlainCopy(*from), f);
    }
    if (from != nullptr && CodeValue_Kind(from) == VALUE_ARRAY && from->arr != nullptr) {
      // A share, as the general read gives it: a whole local read becomes the owner of a record that
      // has none; an element's read marked the outer record already and leaves the element's alone.
      if (from == held && from->arr->owner == nullptr) from->arr->owner = held;
      ++from->arr->refcount;
      return PushVariableEntry(sp, PlainCopy(*from), f);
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
  AccessFailed(f, true, 0, designator, id, index);
  return start;
}

// ---- Handlers -------------------------------------------------------------------------------------

uint8_t* Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* f) {
  const uint32_t type = CodeBytecode_WordType1(word);
  // One switch for every type: a variable's push, the commonest here, is tested no more than a raw one's.
  switch (type) {
    case VMT_DOUBLE:
    case VMT_LONG:
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
      sp -= CodeBytecode_StackSize(type);
      std::memcpy(sp, operand, static_cast<size_t>(CodeBytecode_StackSize(type)));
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
      char* pushed;
      if (type == VMT_DEBUG_STRING && n >= 0 && n < VM_DebugStringCount()) {
        pushed = Code_TextDup(VM_GetDebugString(n));
      } else if (type == VMT_DEBUG_STRING || !VM_TablePushed(n, &pushed)) {
        VM_ExecError(f, "Push :: Execution Error - String index %d out of range", n);
        return sp;
      }
      sp -= sizeof(char*);
      VM_Store<char*>(sp, pushed);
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
    ok = t != 0xff && t != VMS_ENV && t != VMS_CALL && (sum += kVMEntrySize[t]) <= n;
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
  const auto takeValue = [&] {
    valueAt = sp;
    sp += valueSize;
    --f->typeCount;
  };
  if (form == VM_POP_FORM_VALUE_FIRST) takeValue();
  int32_t index, designator, entries = 0;
  sp = ReadReference(word, ref, sp, &index, &designator, &entries);
  f->typeCount -= entries;
  if (form == VM_POP_FORM_VALUE_LAST) takeValue();

  SValue value;
  if (valueType > VMT_STRING || !VM_EntryToValue(valueType, valueAt, &value, false)) {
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
  AccessFailed(f, false, stored, designator, id, index);
  return start;
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  const int32_t n = CodeBytecode_WordImmediate(word);
  const uint32_t type = CodeBytecode_WordType1(word);
  const auto malformed = [&] {
    VM_ExecError(f, "DoDup :: Execution Error - Instruction malformed");
    return sp;
  };
  if (n < 0) return malformed();
  const int32_t count = n + 1;
  if (IsRawType(static_cast<uint8_t>(type))) {
    const int32_t width = CodeBytecode_StackSize(type);
    if (!TopRawEntries(f, count, width)) return malformed();
    const int64_t bytes = int64_t{count} * width;
    if (!VM_EnsureStack(f, &sp, bytes)) return sp;
    sp -= bytes;
    std::memcpy(sp, sp + bytes, static_cast<size_t>(bytes));
    std::memcpy(f->types + f->typeCount, f->types + f->typeCount - count, static_cast<size_t>(count));
    f->typeCount += count;
    return sp;
  }
  if (type != VMT_VARIABLE && type != VMT_STRING) return sp;
  const auto shadow = static_cast<uint8_t>(type);
  if (VM_TopType(f) != shadow) return malformed();
  const int32_t width = kVMEntrySize[shadow];
  if (!VM_EnsureStack(f, &sp, int64_t{count} * width)) return sp;
  const uint8_t* const top = sp;
  for (int32_t i = 0; i < count; ++i) {
    sp -= width;
    if (shadow == VMT_STRING) {
      VM_Store<char*>(sp, Code_TextShare(VM_Load<char*>(top)));
    } else {
      const SValue value = VM_Load<SValue>(top);
      SValue copy;
      copy.flags = 0;
      copy.kind = value.kind;
      Value_CopyShared(&copy, &value);
      VM_Store(sp, copy);
    }
    VM_PushType(f, shadow);
  }
  return sp;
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
      // A lone negative index goes on to the access, save the one that would read as "no index".
      const bool lone = CodeBytecode_WordType2(word) == VM_INDEX_CHECK_LONE;
      if (index < 0 && (!lone || index == ARRAY_INDEX_NONE))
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

uint8_t* DoJump(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  CountedJump(f->instructionStart, f);
  VM_Branch(word, f);
  return sp;
}

// bt (kWhen true) and bf.
template <bool kWhen>
uint8_t* DoJumpIf(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  CountedJump(f->instructionStart, f);
  --f->typeCount;
  if ((VM_Load<int32_t>(sp) != 0) == kWhen) VM_Branch(word, f);
  return sp + 4;
}

}  // namespace

constexpr VMHandler kVMHandlers[32] = {
    Push,      Pop,      DoDup,   DoConv,  DoArith,      DoArith, DoArith,        DoArith,         DoArith,
    DoArith,   DoArith,  DoArith, DoArith, DoNeg,        DoNot,   DoArith,        DoArith,         DoSet,
    DoSet,     DoSet,    DoSet,   DoSet,   DoSet,        DoJump,  DoJumpIf<true>, DoJumpIf<false>, DoCall,
    DoPushEnv, DoPopEnv, DoRet,   DoExit,  DoPopDiscard,
};

void VM_ReleaseEntry(uint8_t type, uint8_t* at) {
  switch (type) {
    case VMT_STRING:
    case VMT_DEBUG_STRING: Code_TextRelease(VM_Load<char*>(at)); break;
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
