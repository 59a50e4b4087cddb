// The sound rows of the resource built-ins reach the two sound layers (the audio engine and the legacy
// layer) through these hooks, which the sound area installs. Until it does, neither layer has sounds and
// the audio engine is not in use.
#pragma once

#include <cstdint>

struct SResourceSoundHooks {
  bool (*audioEngineInUse)() = nullptr;
  bool (*audioExists)(int32_t index) = nullptr;
  const char* (*audioGetName)(int32_t index) = nullptr;  // null: no name
  bool (*soundExists)(int32_t index) = nullptr;
  const char* (*soundGetName)(int32_t index) = nullptr;
  // The legacy sound's kind and preload flag; false when there is no such sound.
  bool (*soundGetKindAndPreload)(int32_t index, int32_t* kind, bool* preload) = nullptr;
  void (*soundDiscard)(int32_t index) = nullptr;
  void (*soundRestore)(int32_t index) = nullptr;
  int32_t (*soundAdd)(const char* file, int32_t kind, bool preload) = nullptr;  // the index, -1 on failure
  bool (*soundReplace)(int32_t index, const char* file, int32_t kind, bool preload) = nullptr;
  bool (*soundDelete)(int32_t index) = nullptr;
  // Name lookups for bare names and asset_get_index/_type; -1 when none.
  int32_t (*soundFind)(const char* name) = nullptr;
  int32_t (*audioFind)(const char* name) = nullptr;
};

// Installs the hooks (all of them at once; a null member answers as if there were no sounds).
void Resource_SetSoundHooks(const SResourceSoundHooks& hooks);

bool Resource_AudioEngineInUse();
// Through the audio engine while it is in use, else the legacy layer.
bool Resource_SoundExists(int32_t index);
const char* Resource_SoundGetName(int32_t index);
// The legacy sound's kind or preload flag (whichever layer is in use); -1 for a missing legacy sound.
int32_t Resource_SoundGetKind(int32_t index);
int32_t Resource_SoundGetPreload(int32_t index);
// The legacy layer's operations; the callers skip them while the audio engine is in use.
void Resource_SoundDiscard(int32_t index);
void Resource_SoundRestore(int32_t index);
int32_t Resource_SoundAdd(const char* file, int32_t kind, bool preload);
bool Resource_SoundReplace(int32_t index, const char* file, int32_t kind, bool preload);
bool Resource_SoundDelete(int32_t index);
