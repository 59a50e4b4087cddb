// The legacy sound layer, for games that do not use the audio engine: a table of sound resources read
// from SOND and AUDO, a sample player with four sources per sample (a fifth overlapping play cuts the
// first), volume fades stepped once per frame, a master volume, and the music channel for MP3 files
// and MIDI pieces.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"

bool LegacySound_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool LegacySound_LoadWaves(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
void LegacySound_Clear();
// At game preparation: the hardware sound of every sound marked for preloading.
void LegacySound_Prepare();
// Once a frame: fades stepped, the music channel fed.
void LegacySound_Tick();
// At shut-down, before the device closes: the samples and the music channel freed.
void Audio_LegacyQuit();

// The rows' operations on a sound index; false when there is no such sound.
bool LegacySound_Exists(int32_t index);
bool LegacySound_Play(int32_t index, bool loop);
bool LegacySound_Stop(int32_t index);
bool LegacySound_IsPlaying(int32_t index, bool* playing);
bool LegacySound_Volume(int32_t index, double volume);
bool LegacySound_Fade(int32_t index, double volume, int32_t milliseconds);
void LegacySound_StopAll();
void LegacySound_MasterVolume(float volume);
// The pool source a sound's next play will use, for tests: its slot's four sources in turn.
uint32_t LegacySound_NextSource(int32_t index);
