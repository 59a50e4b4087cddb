// The sound rows of the resource built-ins over the two sound layers (the audio engine and the legacy
// layer).
#pragma once

#include <cstdint>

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
