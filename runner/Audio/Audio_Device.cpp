#include "runner/Audio/Audio_Device.h"

#include "runner/Audio/Audio_State.h"

namespace {

// The device an open begun earlier made, once its thread is done; nothing when none was begun.
void TakeOpening(SAudioState& s) {
  if (!s.opening.valid()) return;
  std::unique_ptr<platform::audio::IDevice> device = s.opening.get();
  if (s.device == nullptr) s.device = std::move(device);
}

}  // namespace

void AudioDevice_BeginOpen() {
  SAudioState& s = Audio_State();
  if (s.device != nullptr || s.opening.valid()) return;
  platform::audio::IBackend& backend = platform::audio::Backend();
  const AudioDeviceKind kind = s.deviceKind;
  s.opening = std::async(std::launch::async, [&backend, kind] { return backend.OpenDevice(kind); });
}

bool AudioDevice_Open() {
  SAudioState& s = Audio_State();
  // An open begun earlier is the one try: a machine without a device would only fail (and have the
  // library say so) twice.
  if (s.opening.valid()) {
    TakeOpening(s);
    return s.device != nullptr;
  }
  if (s.device == nullptr) s.device = platform::audio::Backend().OpenDevice(s.deviceKind);
  return s.device != nullptr;
}

void AudioDevice_Close() {
  SAudioState& s = Audio_State();
  TakeOpening(s);
  s.device.reset();
}

bool AudioDevice_IsOpen() { return Audio_State().device != nullptr; }

bool AudioDevice_Render(float* out, int32_t frames) {
  SAudioState& s = Audio_State();
  return s.device != nullptr && s.device->Render(out, frames);
}

platform::audio::IDevice& Audio_Device() {
  SAudioState& s = Audio_State();
  return s.device != nullptr ? *s.device : platform::audio::NullDevice();
}
