#include "runner/Audio/Audio_Device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include "runner/Audio/Audio_State.h"

namespace {

ALCdevice* OpenLoopback() {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  return open != nullptr ? open(nullptr) : nullptr;
}

}  // namespace

bool AudioDevice_Open() {
  SAudioState& s = Audio_State();
  if (s.device != nullptr) return true;
  const bool loopback = s.deviceKind == AudioDeviceKind::Loopback;
  ALCdevice* device = loopback ? OpenLoopback() : alcOpenDevice(nullptr);
  if (device == nullptr) return false;
  const ALCint loopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                       ALC_FLOAT_SOFT, ALC_FREQUENCY, kLoopbackRate, 0};
  ALCcontext* context = alcCreateContext(device, loopback ? loopbackAttributes : nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  // ALUT only decodes file images here: the context is ours.
  if (alutInitWithoutContext(nullptr, nullptr) != AL_TRUE) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  s.device = device;
  s.context = context;
  s.alutStarted = true;
  return true;
}

void AudioDevice_Close() {
  SAudioState& s = Audio_State();
  if (s.alutStarted) alutExit();
  s.alutStarted = false;
  if (s.context != nullptr) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
  }
  if (s.device != nullptr) alcCloseDevice(s.device);
  s.context = nullptr;
  s.device = nullptr;
}

bool AudioDevice_IsOpen() { return Audio_State().device != nullptr; }

bool AudioDevice_Render(float* out, int32_t frames) {
  SAudioState& s = Audio_State();
  if (s.device == nullptr || s.deviceKind != AudioDeviceKind::Loopback) return false;
  static const auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (render == nullptr) return false;
  render(s.device, out, frames);
  return true;
}
