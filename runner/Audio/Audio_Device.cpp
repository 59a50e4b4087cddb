#include "runner/Audio/Audio_Device.h"

#include "runner/Audio/Audio_State.h"

bool AudioDevice_Open() {
  SAudioState& s = Audio_State();
  if (s.device == nullptr) s.device = platform::audio::Backend().OpenDevice(s.deviceKind);
  return s.device != nullptr;
}

void AudioDevice_Close() { Audio_State().device.reset(); }

bool AudioDevice_IsOpen() { return Audio_State().device != nullptr; }

bool AudioDevice_Render(float* out, int32_t frames) {
  SAudioState& s = Audio_State();
  return s.device != nullptr && s.device->Render(out, frames);
}

platform::audio::IDevice& Audio_Device() {
  SAudioState& s = Audio_State();
  return s.device != nullptr ? *s.device : platform::audio::NullDevice();
}
