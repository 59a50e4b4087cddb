// The device provider: opens the device the engine plays on from the platform's audio backend (the
// system's default device, or a loopback device that tests render themselves) and hands it to the
// audio code, which reaches the device only through here.
#pragma once

#include <cstdint>

#include "platform/audio/Device.h"

// Starts opening a device of the state's device kind on a thread of its own: loading the audio library
// and starting its mixer is a tenth of the game's start, and needs nothing the window, the graphics
// device or the game's data need. Open or Close takes what it made.
void AudioDevice_BeginOpen();
// Opens a device of the state's device kind, or takes what an open begun earlier made of it without
// trying again; false, with nothing left open, when none can be had.
bool AudioDevice_Open();
void AudioDevice_Close();
// The loopback device's rate.
inline constexpr int32_t kLoopbackRate = platform::audio::kLoopbackRate;

// The open device, or one that plays nothing while none is open. Any thread may call it while the
// device stays open.
platform::audio::IDevice& Audio_Device();
