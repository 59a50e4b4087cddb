// Recording: capture devices deliver 16-bit mono audio at 16000 Hz, which reaches scripts in new data
// buffers through events of subtype 73. The devices come from a capture source: OpenAL's capture
// devices unless another source was installed (tests feed their own samples).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32_t kAudioRecordEvent = 73;
inline constexpr int32_t kAudioRecordRate = 16000;

class IAudioCaptureDevice {
 public:
  virtual ~IAudioCaptureDevice() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Samples captured and not yet taken.
  virtual int32_t Waiting() = 0;
  virtual void Take(int16_t* out, int32_t samples) = 0;
};

class IAudioCaptureSource {
 public:
  virtual ~IAudioCaptureSource() = default;
  virtual std::vector<std::string> DeviceNames() = 0;
  // A device capturing 16-bit mono at `rate` into a buffer of `bufferSamples`; null when it cannot open.
  virtual std::unique_ptr<IAudioCaptureDevice> Open(const std::string& name, int32_t rate, int32_t bufferSamples) = 0;
};

std::unique_ptr<IAudioCaptureSource> AudioCapture_OpenALSource();

struct SAudioRecorder {
  int32_t sampleRate = kAudioRecordRate;
  int32_t sampleFormat = 0;  // 16-bit mono
  std::string deviceName;
  bool recording = false;
  std::unique_ptr<IAudioCaptureDevice> device;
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
