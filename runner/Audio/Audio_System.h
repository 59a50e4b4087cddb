// The sound system's start-up, frame and shut-down: the device is opened (or audio goes off, as with
// "-noaudio", when none opens), the engine started, ticked once a frame and shut down.
#pragma once

#include <cstdint>

// Starts opening the device on a thread of its own, unless `noAudio`, so that the window, the graphics
// device and the game's data are made meanwhile; SoundSystem_Init takes it.
void AudioSoundSystem_BeginOpen(bool noAudio);
// Opens the device and starts the engine; `noAudio` ("-noaudio") and `newAudio` (the game's options)
// decide what runs. Without a device one line is logged and everything stays silent.
void SoundSystem_Init(bool noAudio, bool newAudio);
// Once a frame.
void Sound_Update();
// The engine and the device closed.
void AudioSoundSystem_Quit();

// The legacy sound rows run only for a game that does not use the engine, with audio on.
bool Audio_LegacyGateOpen();
// The source overlay on (the overlay flags become 16 alone) or off (0).
void Audio_Debug(bool on);
// The sync-group overlay: flags 0 for group -1, else 32; the group is the one it shows.
void Audio_SyncGroupDebug(int32_t group);
