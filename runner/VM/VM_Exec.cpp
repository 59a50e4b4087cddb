#include "runner/VM/VM_Exec.h"
#include "runner/Code/Code_State.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// Most built-ins take a handful of arguments; their copies live on the stack.
constexpr int32_t kStackArguments = 16;

constexpr size_t kConsoleInitialCapacity = 102400;
constexpr size_t kConsoleGrowthMargin = 1024;
// One Output call formats into a scratch of this size: a longer piece is cut.
constexpr size_t kConsoleScratch = 16384;

// Strings and arrays are the kinds whose copy and release are more than moving 16 bytes.
inline bool OwnsPayload(const SValue* v) {
  const uint32_t kind = CodeValue_Kind(v);
  return kind == VALUE_STRING || kind == VALUE_ARRAY;
}

void InstanceList_Append(SInstanceList* list, CInstance* instance) {
  if (list->count == list->capacity) {
    list->capacity = list->capacity > 0 ? list->capacity * 2 : 16;
    list->items =
        static_cast<CInstance**>(MEM_REALLOC(list->items, sizeof(CInstance*) * static_cast<size_t>(list->capacity)));
  }
  list->items[list->count++] = instance;
}

// The with-list starts with the null that ends the walk; it is made only once a target turns up.
void StartWithList(SInstanceList* list) {
  if (list->count == 0) InstanceList_Append(list, nullptr);
}

}  // namespace

SValue* VM_CallBuiltin(CInstance* self, CInstance* other, SValue* result, int32_t argc, int32_t index, SValue** args) {
  SCodeState& codeState = Code_State();
  const SBuiltinFunction& entry = codeState.builtinFunctions[index];
  // A built-in may read up to its registered count whatever the call passed: the places past the
  // passed arguments hold undefined values.
  const int32_t slots = entry.argCount > argc ? entry.argCount : argc;
  SValue onStack[kStackArguments];
  SValue* copies = onStack;
  if (slots > kStackArguments) {
    copies = static_cast<SValue*>(MEM_ALLOC(sizeof(SValue) * static_cast<size_t>(slots)));
  }
  for (int32_t i = argc; i < slots; ++i) copies[i] = CodeValue_Undefined();
  // The copies are taken before the result is released: compiled code may pass the same scratch value
  // as an argument and as the result.
  for (int32_t i = 0; i < argc; ++i) {
    const SValue* arg = args[i];
    copies[i].flags = 0;
    if (OwnsPayload(arg)) {
      Value_CopyShared(&copies[i], arg);
    } else {
      copies[i].kind = arg->kind;
      copies[i].v64 = arg->v64;
    }
  }
  if (OwnsPayload(result)) {
    Value_Free(result);
  } else {
    result->kind = VALUE_UNDEFINED;
    result->ptr = nullptr;
  }
  codeState.currentBuiltin = index;
  entry.function(result, self, other, argc, copies);
  for (int32_t i = 0; i < argc; ++i)
    if (OwnsPayload(&copies[i])) Value_FreePayload(&copies[i]);
  if (copies != onStack) MEM_FREE(copies);
  return result;
}

int32_t VM_WithOne(int32_t target, CInstance** self, CInstance** other) {
  if (target == DESIGNATOR_SELF || target == DESIGNATOR_SELF_OR_GLOBAL) {
    *other = *self;
    return 1;
  }
  if (target == DESIGNATOR_OTHER) {
    std::swap(*self, *other);
    return 1;
  }
  if (target < VM_INSTANCE_ID_BASE) return -1;
  CInstance* instance = Instance_FindById(target);
  if (instance == nullptr || !instance->IsLiveActive()) return 0;
  *other = *self;
  *self = instance;
  return 1;
}

int32_t VM_WithBegin(SWithIterator* it, CInstance** self, CInstance** other, int32_t target) {
  *it = {*self, *other, nullptr, nullptr};
  if (target == DESIGNATOR_NOONE || target == DESIGNATOR_GLOBAL || target == DESIGNATOR_LOCAL) return -1;
  if (const int32_t one = VM_WithOne(target, self, other); one >= 0) return one;
  if (target < 0 && target != DESIGNATOR_ALL) return 0;
  if (target >= 0 && !Object_Exists(target)) return 0;

  SInstanceList list = {nullptr, 0, 0};
  VMInstanceList_Collect(&list, target, false);
  const int32_t count = list.count > 0 ? list.count - 1 : 0;
  if (count == 0) {
    VMInstanceList_Free(&list);
    return 0;
  }
  *other = *self;
  *self = list.items[count];
  it->list = list.items;
  it->cursor = list.items + count;
  return count;
}

bool VM_WithNext(SWithIterator* it, CInstance** self) {
  if (it->list == nullptr || it->cursor == it->list) return false;
  CInstance* next = *--it->cursor;
  if (next == nullptr) return false;
  *self = next;
  return true;
}

void VM_WithEnd(SWithIterator* it, CInstance** self, CInstance** other) {
  MEM_FREE(it->list);
  it->list = nullptr;
  it->cursor = nullptr;
  *self = it->self;
  *other = it->other;
}

CInstance* Instance_FindById(int32_t id) { return id < 0 ? nullptr : Instance_World().FindById(id); }

void VMInstanceList_Collect(SInstanceList* list, int32_t target, bool activations) {
  auto append = [list](CInstance* instance) {
    if (!instance->IsLiveActive()) return true;
    StartWithList(list);
    InstanceList_Append(list, instance);
    return true;
  };
  if (target == DESIGNATOR_ALL) {
    Instance_ForEachInRoom(append);
    return;
  }
  // The family list holds each instance once; only one whose object changed (or that was activated) this
  // step may be in it already, so only those are searched. One deactivated this step is listed still but
  // takes no part.
  Instance_ForEachOfFamily(target, append);
  auto pending = [list, target](CInstance* instance) {
    if (instance->IsLiveActive() && instance->object_index == target) {
      StartWithList(list);
      if (std::find(list->items, list->items + list->count, instance) == list->items + list->count)
        InstanceList_Append(list, instance);
    }
    return true;
  };
  Instance_ForEachPendingObjectChange(pending);
  if (activations) Instance_ForEachPendingActivation(pending);
}

void VMInstanceList_Free(SInstanceList* list) {
  MEM_FREE(list->items);
  *list = {nullptr, 0, 0};
}

TErrStreamConsole::TErrStreamConsole()
    : m_capacity(kConsoleInitialCapacity),
      m_text(static_cast<char*>(MemoryManager_Alloc(kConsoleInitialCapacity, __FILE__, __LINE__, false))) {
  m_text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MEM_FREE(m_text); }

void TErrStreamConsole::Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int n = Base_FormatV(nullptr, 0, format, measure);
  va_end(measure);
  if (n > 0) {
    // Formatted straight into the text once it has room, cut as the scratch would cut it.
    const size_t piece = std::min(static_cast<size_t>(n), kConsoleScratch - 1);
    if (m_length + piece + 2 >= m_capacity) {
      m_capacity += piece + kConsoleGrowthMargin;
      m_text = static_cast<char*>(MEM_REALLOC(m_text, m_capacity));
    }
    Base_FormatV(m_text + m_length, piece + 1, format, args);
    m_length += piece;
  }
  va_end(args);
}
