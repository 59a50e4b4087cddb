#include "runner/VM/VM_Calls.h"

#include <cstring>
#include <vector>

#include "platform/Host.h"
#include "runner/Core/Core_Host.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Interpreter.h"

bool VM_FindScriptInTable(int32_t index, CCode** code, const char** name) {
  CScript* script = ScriptInTable(index);
  if (script == nullptr) return false;
  *code = script->GetCode();
  *name = ScriptNameInTable(index);
  return true;
}

CVariableList* VM_PoolTake() {
  SInterpreterState& s = VM_State().interpreter;
  auto* const list = new CVariableList();
  if (!s.pool->empty()) s.pool->back()->poolNext = list;  // every list is taken: none is released
  list->poolIndex = static_cast<int32_t>(s.pool->size());
  s.pool->push_back(list);
  return list;
}

namespace {

// Owner marks that name an argument slot inside a call record follow the record when the stack
// moves, and so do the running level's slots.
void FollowRecordArguments(VMFrame* f, ptrdiff_t delta) {
  SArgumentSlots& running = Code_State().arguments;
  uint8_t* record = f->levelBase;
  int32_t filled = running.filled;
  for (; record != f->initialTop;) {
    const auto* rec = reinterpret_cast<const VMCallRecord*>(record);
    SValue* slots = RecordArguments(record);
    for (int32_t i = 0; i < filled; ++i) {
      SValue* at = &slots[i];
      if (CodeValue_Kind(at) == VALUE_ARRAY && at->arr != nullptr &&
          at->arr->owner == reinterpret_cast<SValue*>(reinterpret_cast<uint8_t*>(at) - delta)) {
        at->arr->owner = at;
      }
    }
    filled = rec->caller.filled;
    record += rec->callerBaseOffset;
  }
  if (!f->AtFirstLevel()) running.at = RecordArguments(f->levelBase);
}

}  // namespace

bool VM_GrowStack(VMFrame* f, uint8_t** sp, int64_t need) {
  const int64_t available = *sp - f->stackBase;
  if (available >= need + kStackMargin) return true;
  // The stack at least doubles: each growth copies it and walks every call level, so growing by a
  // fixed step made deep recursion quadratic. Doubling keeps both linear over a run.
  const int64_t limit = VM_State().interpreter.stackLimit;
  int64_t add = f->stackSize;
  while (available + add < need + kStackMargin) add += f->stackSize;
  // Short of the limit by less than a record's alignment: the stack's contents move by `add`, and
  // the call records in them must stay aligned.
  if (f->stackSize + add > limit) add = (limit - f->stackSize) & ~static_cast<int64_t>(alignof(VMCallRecord) - 1);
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
    f->types =
        static_cast<uint8_t*>(MEM_REALLOC(f->types - kVMTypeGuards, capacity + size_t{kVMTypeGuards})) + kVMTypeGuards;
    f->typeCapacity = capacity;
  }
  return true;
}

// No error report: a box with the code's name under the caption "Stack overflow...", and the run ends as
// after its last instruction (InterpreterFinish takes the value on top, when one is, as the result).
void VM_StackOverflow(VMFrame* f) {
  f->stop = true;
  f->overflowed = true;
  f->pc = f->codeSize;
  Core_BeforeModal();
  platform::Host().ShowMessage("Stack overflow...", f->name != nullptr ? f->name : "");
}

int64_t VM_LevelTextBytes(const VMFrame* f, const uint8_t* sp) {
  int64_t bytes = 0;
  for (int32_t i = f->typeCount - 1; i >= f->levelTypes; --i) {
    const uint8_t t = f->types[i];
    // A value's kind read alone: a whole value just pushed in halves would wait for both.
    const bool isText =
        t == VMT_STRING ||
        (t == VMT_VARIABLE && (VM_Load<uint32_t>(sp + offsetof(SValue, kind)) & VALUE_KIND_MASK) == VALUE_STRING);
    if (isText) bytes += HeldTextBytes(VM_Load<char*>(sp));
    sp += kVMEntrySize[t];
  }
  return bytes;
}

bool VM_EnsureStack(VMFrame* f, uint8_t** sp, int64_t bytes) {
  if (VM_GrowStack(f, sp, bytes)) return true;
  VM_StackOverflow(f);
  return false;
}

void VM_ReleaseArgumentSlots(SValue* slots, int32_t filled) {
  for (int32_t i = 0; i < filled; ++i) CodeValue_ReleaseShare(&slots[i]);
}

void VM_GrowSpareSlots(VMFrame* f, int32_t spare) {
  int32_t capacity = f->spareCapacity < kVMLocalSlots ? 4 * kVMLocalSlots : f->spareCapacity;
  while (capacity < f->spareTop + spare) capacity *= 2;
  f->spareSlots =
      static_cast<SVariableNode**>(MEM_REALLOC(f->spareSlots, sizeof(SVariableNode*) * static_cast<size_t>(capacity)));
  f->spareCapacity = capacity;
}

uint8_t* VM_PopCallLevel(VMFrame* f) { return PopCallLevelInline(f); }

void VM_ReleaseUnderReturn(VMFrame* f, uint8_t* sp) {
  const uint8_t t = f->types[f->levelTypes];
  const uint32_t kind = VM_Load<uint32_t>(sp + offsetof(SValue, kind)) & VALUE_KIND_MASK;
  if (f->typeCount - 1 == f->levelTypes && (IsRawType(t) || (t == VMT_VARIABLE && IsPlainKind(kind)))) {
    f->typeCount = f->levelTypes;
  } else {
    VM_ReleaseEntries(f, sp, f->levelTypes);
  }
}

uint8_t* VM_ReturnToCaller(VMFrame* f, uint8_t* sp, SValue value) {
  VM_ReleaseEntries(f, sp, f->levelTypes);
  sp = VM_PopCallLevel(f) - sizeof(SValue);
  VM_StoreValue(sp, value, &value);
  VM_PushType(f, VMT_VARIABLE);
  return sp;
}

namespace {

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
  void Release() { VM_ReleaseArgumentSlots(m_items, m_count); }

 private:
  SValue m_local[kArgumentSlots];
  SValue* m_items;
  int32_t m_count;
};

// Replaces the n arguments by the call's result.
[[gnu::always_inline]] inline uint8_t* PushCallResult(VMFrame* f, uint8_t* sp, int32_t argc, SValue* result) {
  f->typeCount -= argc;
  sp += static_cast<ptrdiff_t>(sizeof(SValue)) * argc - static_cast<ptrdiff_t>(sizeof(SValue));
  VM_StoreValue(sp, *result, result);
  VM_PushType(f, VMT_VARIABLE);
  return sp;
}

// Every call the fast path leaves out: arguments to copy or pad, a trace, the profiler.
[[gnu::noinline]] uint8_t* RunBuiltinAside(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f) {
  const SBuiltinFunction& entry = Code_State().builtinFunctions[id];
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

}  // namespace

uint8_t* VM_RunBuiltin(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f) {
  if (uint8_t* after = RunCommonBuiltin(id, argc, sp, f)) [[likely]]
    return after;
  return RunBuiltinAside(id, argc, sp, f);
}

uint8_t* VM_CallNative(int32_t index, int32_t argc, uint8_t* sp, VMFrame* f) {
  ArgumentCopy args(sp, argc);
  SValue result = RealValue(0.0);
  const int32_t count = Code_State().argumentCount;
  Code_State().argumentCount = argc;
  VM_State().interpreter.hooks.perform(index, f->self, f->other, argc, &result, args.items());
  Code_State().argumentCount = count;
  args.Release();
  return PushCallResult(f, sp, argc, &result);
}

namespace {

uint8_t* CallScript(int32_t id, int32_t argc, uint8_t* sp, VMFrame* f) {
  SCallee callee{};
  bool inTable;
  if (uint8_t* after = FindCallee(id, argc, sp, f, &callee, &inTable)) return after;
  uint8_t* const record = EnterScriptInline(callee, argc, sp, f, -1, kVMLocalSlots, nullptr, nullptr);
  return record != nullptr ? record : sp;
}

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

const VMCallSite* VM_ExecutedScriptSite(int32_t index) {
  const SScriptState& scripts = Script_State();
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(scripts.count)) return nullptr;
  CScript* const script = scripts.scripts[index];
  CCode* const code = script != nullptr ? script->GetCode() : nullptr;
  if (code == nullptr) return nullptr;
  const SLaunchOptions& launch = Core_State().launch;
  if (launch.oldExec | launch.traceCalls | g_ProfilerOn) return nullptr;
  if (code->compiledFunction != nullptr || !code->compiled || code->kind != CODE_KIND_PROGRAM) return nullptr;
  VMBuffer* const block = code->vmCode;
  if (block == nullptr || block->bytes == nullptr || block->size < 4) return nullptr;
  if (Code_State().hooks.engine != &VM_Engine()) return nullptr;
  SInterpreterState& s = VM_State().interpreter;
  if (index >= s.executeSiteCount) {
    const int32_t count = scripts.count;
    s.executeSites = static_cast<VMCallSite*>(
        MEM_REALLOC(static_cast<void*>(s.executeSites), sizeof(VMCallSite) * static_cast<size_t>(count)));
    std::memset(static_cast<void*>(s.executeSites + s.executeSiteCount), 0,
                sizeof(VMCallSite) * static_cast<size_t>(count - s.executeSiteCount));
    s.executeSiteCount = count;
  }
  const auto* form = static_cast<const VMRunForm*>(block->runForm);
  if (form != nullptr && (!form->usable || form->bytes != block->bytes || form->size != (block->size & ~3)))
    form = nullptr;
  // A form's sites stand while the generation holds (a form is made anew only for other bytes).
  VMCallSite& site = s.executeSites[index];
  site = {form != nullptr ? Code_State().scriptGeneration : 0,
          form,
          {block, code->lineTable, code->textCopy, code->name, block->size & ~3, 0},
          code,
          form != nullptr ? form->slotCount : kVMLocalSlots};
  return &site;
}

template <bool kPlain>
VMEnteredScript VM_EnterExecutedScript(const VMInsn* ip, uint8_t* sp, VMFrame* f, const VMRunForm* resumeForm) {
  // One walk tells whether the arguments are all value entries and what the level's texts hold: the
  // index, a real when the script is entered, holds none. The form made the record for one argument or more.
  const int32_t argc = CodeBytecode_WordImmediate(ip->word);
  // The callee's level size, the caller's (VMInsn::target, never under the index's when known) less the index: one
  // test tells both walks and both entries apart.
  const int32_t levelSize = kPlain ? -1 : ip->target - static_cast<int32_t>(sizeof(SValue));
  const int64_t levelBytes = levelSize >= 0 ? LevelValueBytes(sp, levelSize + static_cast<int32_t>(sizeof(SValue)))
                                            : CallLevelTextBytes<true>(f, sp, argc);
  if (levelBytes < 0) return {sp, nullptr};
  const VMCallSite* const site = FindExecutedScript(sp);
  if (site == nullptr) return {sp, nullptr};
  // The index is a real (nothing to release): dropped, it leaves the arguments as a call of the script
  // would push them, and the result comes back where the built-in's would.
  sp += sizeof(SValue);
  --f->typeCount;
  // The form the loop goes on in, when it stands (see VM_RunFormOf); none: the loop makes it, all caller's slots kept.
  if constexpr (kPlain) {
    return {EnterScriptInline(*site, argc - 1, sp, f, levelBytes, site->slotCount, nullptr, resumeForm), site->form};
  } else {
    uint8_t* const record = EnterScriptInline<false, true>(*site, argc - 1, sp, f, levelBytes, site->slotCount, ip + 1,
                                                           resumeForm, levelSize);
    return {record, record != nullptr ? site->form : nullptr};
  }
}
template VMEnteredScript VM_EnterExecutedScript<true>(const VMInsn*, uint8_t*, VMFrame*, const VMRunForm*);
template VMEnteredScript VM_EnterExecutedScript<false>(const VMInsn*, uint8_t*, VMFrame*, const VMRunForm*);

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
    return VM_RunBuiltin(id, argc, sp, f);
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
  if (type > VMT_DEBUG_STRING || !matches || !VM_EntryToValue(shadow, sp, &value, true)) {
    VM_ExecError(f, "DoRet :: Execution Error - Instruction malformed");
    return sp;
  }
  --f->typeCount;
  sp += kVMEntrySize[shadow];
  if (f->AtFirstLevel()) {
    // The returned value stays on top as the code's result, always as a value.
    sp -= sizeof(SValue);
    VM_StoreValue(sp, value, &value);
    VM_PushType(f, VMT_VARIABLE);
    f->pc = f->codeSize;
    return sp;
  }
  return VM_ReturnToCaller(f, sp, value);
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* f) {
  if (f->AtFirstLevel()) {
    f->pc = f->codeSize;
    return sp;
  }
  return VM_ReturnToCaller(f, sp, RealValue(0.0));
}

SValue* VMFrame::CallerArguments(const uint8_t* record) const {
  const auto* rec = reinterpret_cast<const VMCallRecord*>(record);
  const uint8_t* below = record + rec->callerBaseOffset;
  return below == initialTop ? outerArguments.at : RecordArguments(below);
}

int32_t VMFrame::Depth() const {
  int32_t depth = 0;
  for (const uint8_t* record = levelBase; record != initialTop; ++depth)
    record += VM_Load<int32_t>(record + offsetof(VMCallRecord, callerBaseOffset));
  return depth;
}

VMFrameLevel VMFrame::Level(int32_t level) const {
  VMFrameLevel out;
  if (level == 0) {
    out.codeName = name != nullptr ? name : "";
    FindLine(&out, lineTable, text, instructionStart);
    return out;
  }
  // A record of a call into the running code keeps none of it: the caller's is the callee's.
  const char* levelName = name;
  VMBuffer* levelLines = lineTable;
  const char* levelText = text;
  const uint8_t* record = levelBase;
  for (int32_t i = 1; record != initialTop; ++i) {
    const VMCallRecord rec = VM_Load<VMCallRecord>(record);
    if (rec.callerCode.codeSize != 0) {
      levelName = rec.callerCode.name;
      levelLines = rec.callerCode.lineTable;
      levelText = rec.callerCode.text;
    }
    if (i == level) {
      out.codeName = levelName != nullptr ? levelName : "";
      FindLine(&out, levelLines, levelText, rec.pc() - 8);
      return out;
    }
    record += rec.callerBaseOffset;
  }
  return out;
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
  limit = bytes < kVMStackStep ? kVMStackStep : bytes;
  return previous;
}
