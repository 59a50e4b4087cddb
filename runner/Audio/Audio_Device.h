// The device provider: opens the OpenAL device and context the engine plays on (the system's default
// device, or a loopback device that tests render themselves) and starts ALUT without a context of its
// own, for WAV images. Which backend the default device uses is OpenAL's affair (tests pick its null or
// wave backend through its environment).
#pragma once

#include <cstdint>

// Opens the device of the state's device kind and makes its context current; false, with nothing left
// open, when no device or context can be had.
bool AudioDevice_Open();
void AudioDevice_Close();
bool AudioDevice_IsOpen();
// Mixes `frames` stereo float frames of the loopback device into `out`; false for another device.
bool AudioDevice_Render(float* out, int32_t frames);
// The loopback device's rate.
inline constexpr int32_t kLoopbackRate = 44100;
