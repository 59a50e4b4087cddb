#include "runner/Variable/Variable_Main.h"
#include "runner/Code/Code_State.h"

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"

namespace {

constexpr int32_t kTargetAll = -3;

const SBuiltinVariable* MainBuiltIn(int32_t id) {
  return id >= 0 && id < CodeVariable_BuiltInCount() ? CodeVariable_GetBuiltIn(id) : nullptr;
}

// The first instance a read of `target` goes to, or null.
CInstance* FindReadTarget(int32_t target) {
  CInstance* found = nullptr;
  auto firstLiveActive = [&found](CInstance* instance) {
    if (!instance->IsLiveActive()) return true;
    found = instance;
    return false;
  };
  if (target == kTargetAll) {
    Instance_ForEachInRoom(firstLiveActive);
  } else if (target >= VARIABLE_USER_BASE) {
    CInstance* instance = Instance_World().FindById(target);
    if (instance != nullptr && instance->IsLive()) found = instance;  // deactivated ones count here
  } else if (target >= 0) {
    Instance_ForEachOfObject(target, firstLiveActive);
    auto firstOfObject = [&found, target](CInstance* instance) {
      if (instance->object_index != target || !instance->IsLiveActive()) return true;
      found = instance;
      return false;
    };
    if (found == nullptr) Instance_ForEachPendingObjectChange(firstOfObject);
    if (found == nullptr) Instance_ForEachPendingActivation(firstOfObject);
  }
  return found;
}

// Calls `write` on every instance a write to `target` goes to; answers how many there were.
template <typename F>
int32_t ForEachWriteTarget(int32_t target, F&& write) {
  int32_t written = 0;
  auto liveActive = [&](CInstance* instance) {
    if (instance->IsLiveActive()) {
      write(instance);
      ++written;
    }
    return true;
  };
  if (target == kTargetAll) {
    Instance_ForEachInRoom(liveActive);
  } else if (target >= VARIABLE_USER_BASE) {
    CInstance* instance = Instance_World().FindById(target);
    if (instance != nullptr && instance->IsLive()) {
      write(instance);
      ++written;
    }
  } else if (target >= 0) {
    Instance_ForEachOfObject(target, liveActive);
    Instance_ForEachPendingObjectChange(
        [&](CInstance* instance) { return instance->object_index == target ? liveActive(instance) : true; });
  }
  return written;
}

}  // namespace

bool Variable_GetValue(CInstance* instance, int32_t id, int32_t index, SValue* result) {
  if (id < VARIABLE_BUILTIN_LIMIT) {
    // Ids the runner never registered have no getter to call.
    const SBuiltinVariable* entry = MainBuiltIn(id);
    return entry != nullptr && entry->getter != nullptr && entry->getter(instance, index, result);
  }
  if (instance != nullptr && instance->variables != nullptr) {
    return instance->variables->Get(id, index, result);
  }
  // An instance whose variables live in compiled slots has none by id: the read is that of a
  // variable never set, as a list would answer it.
  Code_State().arrayIndexError.set = false;
  Code_State().instanceNotFound = false;
  return CVariableList::ReadUnset(result);
}

bool Variable_SetValue(CInstance* instance, int32_t id, int32_t index, SValue* value) {
  if (id < VARIABLE_BUILTIN_LIMIT) {
    const SBuiltinVariable* entry = MainBuiltIn(id);
    if (entry == nullptr || !entry->writable || entry->setter == nullptr) return false;
    return entry->setter(instance, index, value);
  }
  if (instance != nullptr && instance->variables != nullptr) instance->variables->Set(id, index, value);
  return true;
}

// ---- By target ------------------------------------------------------------------------------------

bool Variable_GetFromTarget(int32_t target, int32_t id, int32_t index, SValue* result) {
  Code_State().instanceNotFound = false;
  CInstance* instance = FindReadTarget(target);
  if (instance == nullptr) {
    Code_State().instanceNotFound = true;
    return false;
  }
  return Variable_GetValue(instance, id, index, result);
}

bool Variable_GetSlotFromTarget(int32_t target, int32_t slot, int32_t index, SValue* result) {
  CInstance* instance = FindReadTarget(target);
  if (instance == nullptr || instance->slots == nullptr) return false;
  return Value_ReadElement(result, &instance->slots[slot], index);
}

bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t index, SValue* value) {
  bool answer = false;
  const int32_t written =
      ForEachWriteTarget(target, [&](CInstance* instance) { answer = Variable_SetValue(instance, id, index, value); });
  if (written == 0 && (target == kTargetAll || target >= 0)) {
    VM_RuntimeError("Unable to find any instance for object index '%d'", target);
  }
  return answer;
}

void Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t index, SValue* value) {
  ForEachWriteTarget(target, [&](CInstance* instance) {
    if (instance->slots != nullptr) Value_Assign(&instance->slots[slot], value, index);
  });
}
