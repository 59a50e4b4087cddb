#include "runner/Resource/Resource_Sounds.h"

#include "runner/Resource/Resource_State.h"

namespace {
const Resource_Hooks& SoundHooks() { return Resource_State().hooks; }
}  // namespace

void Resource_SetHooks(const Resource_Hooks& hooks) { Resource_State().hooks = hooks; }

bool Resource_AudioEngineInUse() { return SoundHooks().audioEngineInUse != nullptr && SoundHooks().audioEngineInUse(); }

bool Resource_SoundExists(int32_t index) {
  if (Resource_AudioEngineInUse()) return SoundHooks().audioExists != nullptr && SoundHooks().audioExists(index);
  return SoundHooks().soundExists != nullptr && SoundHooks().soundExists(index);
}

const char* Resource_SoundGetName(int32_t index) {
  if (Resource_AudioEngineInUse())
    return SoundHooks().audioGetName != nullptr ? SoundHooks().audioGetName(index) : nullptr;
  return SoundHooks().soundGetName != nullptr ? SoundHooks().soundGetName(index) : nullptr;
}

int32_t Resource_SoundGetKind(int32_t index) {
  int32_t kind = -1;
  bool preload = false;
  if (SoundHooks().soundGetKindAndPreload == nullptr || !SoundHooks().soundGetKindAndPreload(index, &kind, &preload))
    return -1;
  return kind;
}

int32_t Resource_SoundGetPreload(int32_t index) {
  int32_t kind = -1;
  bool preload = false;
  if (SoundHooks().soundGetKindAndPreload == nullptr || !SoundHooks().soundGetKindAndPreload(index, &kind, &preload))
    return -1;
  return preload ? 1 : 0;
}

void Resource_SoundDiscard(int32_t index) {
  if (SoundHooks().soundDiscard != nullptr) SoundHooks().soundDiscard(index);
}

void Resource_SoundRestore(int32_t index) {
  if (SoundHooks().soundRestore != nullptr) SoundHooks().soundRestore(index);
}

int32_t Resource_SoundAdd(const char* file, int32_t kind, bool preload) {
  return SoundHooks().soundAdd != nullptr ? SoundHooks().soundAdd(file, kind, preload) : -1;
}

bool Resource_SoundReplace(int32_t index, const char* file, int32_t kind, bool preload) {
  return SoundHooks().soundReplace != nullptr && SoundHooks().soundReplace(index, file, kind, preload);
}

bool Resource_SoundDelete(int32_t index) {
  return SoundHooks().soundDelete != nullptr && SoundHooks().soundDelete(index);
}
