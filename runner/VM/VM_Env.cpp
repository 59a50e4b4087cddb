// `with` on the bytecode interpreter: pushenv gathers the instances and runs the body for the first,
// popenv moves to the next one or restores self and other.
#include <cstring>

#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Interpreter_Internal.h"

uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  const int32_t target = VM_Load<int32_t>(sp);
  if (target == DESIGNATOR_LOCAL || target == DESIGNATOR_GLOBAL) {
    VM_ExecError(f, "Cannot use %s in with statement", target == DESIGNATOR_LOCAL ? "local" : "global");
    return sp;
  }
  sp += 4;
  --f->typeCount;
  VMEnvRecord record = {nullptr, nullptr, 0, f->other, f->self};
  sp -= sizeof(VMEnvRecord);
  VM_PushType(f, VMS_ENV);

  const int32_t one = VM_WithOne(target, &f->self, &f->other);
  bool runs = one > 0;
  if (one < 0 && (target >= 0 || target == DESIGNATOR_ALL)) {
    SInstanceList* list = VM_WithCollection();
    list->count = 0;
    VMInstanceList_Collect(list, target, true);
    // [null, instance 1, ..., instance n]: n runs first, then the rest from the end (two in order).
    const int32_t count = list->count - 1;
    runs = count > 0;
    if (runs) {
      f->other = f->self;
      f->self = list->items[count > 2 ? count : 1];
      if (count == 2) {
        record.waiting = list->items[2];
      } else if (count > 2) {
        record.list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * static_cast<size_t>(count)));
        std::memcpy(record.list, list->items, sizeof(CInstance*) * static_cast<size_t>(count));
        record.cursor = count;
      }
    }
    list->count = 0;
  }
  VM_Store(sp, record);
  if (!runs) VM_Branch(word, f);
  return sp;
}

uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  if (VM_TopType(f) != VMS_ENV) {
    VM_ExecError(f, "DoPopEnv :: Execution Error - no with environment");
    return sp;
  }
  VMEnvRecord record = VM_Load<VMEnvRecord>(sp);
  const bool leaving = ((word >> 16) & 0xff) == 0xf0;
  if (!leaving) {
    CInstance* next = nullptr;
    if (record.list != nullptr) {
      next = record.list[--record.cursor];
    } else {
      next = record.waiting;
      record.waiting = nullptr;
    }
    if (next != nullptr) {
      f->self = next;
      VM_Store(sp, record);
      VM_Branch(word, f);
      return sp;
    }
  }
  if (record.list != nullptr) MEM_FREE(record.list);
  f->self = record.savedSelf;
  f->other = record.savedOther;
  --f->typeCount;
  return sp + sizeof(VMEnvRecord);
}
