#include "runner/Resource/Resource_Sounds.h"

#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Legacy.h"

bool Resource_AudioEngineInUse() { return Audio_Active(); }

bool Resource_SoundExists(int32_t index) {
  return Resource_AudioEngineInUse() ? Audio_Exists(index) : Audio_LegacyExists(index);
}

const char* Resource_SoundGetName(int32_t index) {
  return Resource_AudioEngineInUse() ? Audio_SoundName(index) : Audio_LegacyName(index);
}

int32_t Resource_SoundGetKind(int32_t index) {
  int32_t kind = -1;
  bool preload = false;
  return Audio_LegacyKindAndPreload(index, &kind, &preload) ? kind : -1;
}

int32_t Resource_SoundGetPreload(int32_t index) {
  int32_t kind = -1;
  bool preload = false;
  if (!Audio_LegacyKindAndPreload(index, &kind, &preload)) return -1;
  return preload ? 1 : 0;
}

void Resource_SoundDiscard(int32_t index) { Audio_LegacyDiscard(index); }

void Resource_SoundRestore(int32_t index) { Audio_LegacyRestore(index); }

int32_t Resource_SoundAdd(const char* file, int32_t kind, bool preload) { return Audio_LegacyAdd(file, kind, preload); }

bool Resource_SoundReplace(int32_t index, const char* file, int32_t kind, bool preload) {
  return Audio_LegacyReplace(index, file, kind, preload);
}

bool Resource_SoundDelete(int32_t index) { return Audio_LegacyDelete(index); }
