// The legacy sound layer, for games that do not use the audio engine: a table of sound resources read
// from SOND and AUDO, a sample player with four sources per sample (a fifth overlapping play cuts the
// first), volume fades stepped once per frame, a master volume, and the music channel for MP3 files
// (a MIDI piece plays the MP3 file of its name).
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

// The table's own operations for the resource built-ins. The name: "<undefined>" for no such sound.
const char* Audio_LegacyName(int32_t index);
int32_t Audio_LegacyFind(const char* name);  // the first sound of exactly that name; -1
bool Audio_LegacyKindAndPreload(int32_t index, int32_t* kind, bool* preload);
// The sound's sample slot let go (the slot stays taken) / made again.
void Audio_LegacyDiscard(int32_t index);
void Audio_LegacyRestore(int32_t index);
// A sound read from a script's file (the bundle or the save area): a new index named after the file, or
// -1 when the file is missing or unreadable (the new index then holds a cleared sound, as a failed load
// leaves it); a replacement keeps the sound's name.
int32_t Audio_LegacyAdd(const char* file, int32_t kind, bool preload);
bool Audio_LegacyReplace(int32_t index, const char* file, int32_t kind, bool preload);
bool Audio_LegacyDelete(int32_t index);
