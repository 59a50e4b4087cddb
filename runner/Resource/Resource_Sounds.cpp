#include "runner/Resource/Resource_Sounds.h"

#include "runner/Resource/Resource_State.h"

namespace {
const SResourceSoundHooks& Hooks() { return Resource_State().sounds; }
}  // namespace

void Resource_SetSoundHooks(const SResourceSoundHooks& hooks) { Resource_State().sounds = hooks; }

bool Resource_AudioEngineInUse() { return Hooks().audioEngineInUse != nullptr && Hooks().audioEngineInUse(); }

bool Resource_SoundExists(int32_t index) {
  if (Resource_AudioEngineInUse()) return Hooks().audioExists != nullptr && Hooks().audioExists(index);
  return Hooks().soundExists != nullptr && Hooks().soundExists(index);
}

const char* Resource_SoundGetName(int32_t index) {
  if (Resource_AudioEngineInUse()) return Hooks().audioGetName != nullptr ? Hooks().audioGetName(index) : nullptr;
  return Hooks().soundGetName != nullptr ? Hooks().soundGetName(index) : nullptr;
}

int32_t Resource_SoundGetKind(int32_t index) {
  int32_t kind = -1;
  bool preload = false;
  if (Hooks().soundGetKindAndPreload == nullptr || !Hooks().soundGetKindAndPreload(index, &kind, &preload)) return -1;
  return kind;
}

int32_t Resource_SoundGetPreload(int32_t index) {
  int32_t kind = -1;
  bool preload = false;
  if (Hooks().soundGetKindAndPreload == nullptr || !Hooks().soundGetKindAndPreload(index, &kind, &preload)) return -1;
  return preload ? 1 : 0;
}

void Resource_SoundDiscard(int32_t index) {
  if (Hooks().soundDiscard != nullptr) Hooks().soundDiscard(index);
}

void Resource_SoundRestore(int32_t index) {
  if (Hooks().soundRestore != nullptr) Hooks().soundRestore(index);
}

int32_t Resource_SoundAdd(const char* file, int32_t kind, bool preload) {
  return Hooks().soundAdd != nullptr ? Hooks().soundAdd(file, kind, preload) : -1;
}

bool Resource_SoundReplace(int32_t index, const char* file, int32_t kind, bool preload) {
  return Hooks().soundReplace != nullptr && Hooks().soundReplace(index, file, kind, preload);
}

bool Resource_SoundDelete(int32_t index) { return Hooks().soundDelete != nullptr && Hooks().soundDelete(index); }
