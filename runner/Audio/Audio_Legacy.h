// The legacy sound layer, for games that do not use the audio engine: a table of sound resources read
// from SOND and AUDO, a sample player with four sources per sample (a fifth overlapping play cuts the
// first), volume fades stepped once per frame, a master volume, and the music channel for MP3 files
// and MIDI pieces.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"

bool Audio_LegacyLoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool Audio_LegacyLoadWaves(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
void Audio_LegacyClear();
// At game preparation: the hardware sound of every sound marked for preloading.
void Audio_LegacyPrepare();
// Once a frame: fades stepped, the music channel fed.
void Audio_LegacyTick();
// At shut-down, before the device closes: the samples and the music channel freed.
void Audio_LegacyQuit();

// The rows' operations on a sound index; false when there is no such sound.
bool Audio_LegacyExists(int32_t index);
bool Audio_LegacyPlay(int32_t index, bool loop);
bool Audio_LegacyStop(int32_t index);
bool Audio_LegacyIsPlaying(int32_t index, bool* playing);
bool Audio_LegacyVolume(int32_t index, double volume);
bool Audio_LegacyFade(int32_t index, double volume, int32_t milliseconds);
void Audio_LegacyStopAll();
void Audio_LegacyMasterVolume(float volume);
