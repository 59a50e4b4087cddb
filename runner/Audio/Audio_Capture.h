// Recording: capture devices deliver 16-bit mono audio at 16000 Hz, which reaches scripts in new data
// buffers through events of subtype 73. The devices come from a capture source: the platform backend's
// unless another source was installed (tests feed their own samples).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Device.h"

inline constexpr int32_t kAudioRecordEvent = 73;
inline constexpr int32_t kAudioRecordRate = 16000;

struct SAudioRecorder {
  int32_t sampleRate = kAudioRecordRate;
  int32_t sampleFormat = 0;  // 16-bit mono
  std::string deviceName;
  bool recording = false;
  std::unique_ptr<platform::audio::ICaptureDevice> device;
};

// The capture devices' names listed again; their count.
int32_t Audio_EnumerateRecorders();
// A new map describing the device, or -1.
int32_t Audio_GetRecorderInfo(int32_t index);
// The recorder id, or -1.
int32_t Audio_StartRecording(int32_t index);
// 0, or -1 when that recorder is not recording.
int32_t Audio_StopRecording(int32_t recorder);
// Per frame: each recorder with more than a tenth of a second waiting delivers it.
void Audio_CaptureUpdate();
// Every recorder stopped and its device closed.
void Audio_CaptureQuit();
