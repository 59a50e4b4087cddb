// What the resource lookup calls above itself: the two sound layers (the audio engine and the legacy
// layer). Start-up installs it, and a reset clears it; a null member answers as if there were no sounds.
#pragma once

#include <cstdint>

struct Resource_Hooks {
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
void Resource_SetHooks(const Resource_Hooks& hooks);
