#include "runner/Audio/Audio_State.h"

#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Network/Network_Thread.h"

namespace detail {
SAudioState audioState;
}  // namespace detail

void Audio_ResetState() {
  AudioSoundSystem_Quit();
  const Audio_Hooks hooks = detail::audioState.hooks;
  const AudioDeviceKind kind = detail::audioState.deviceKind;
  std::unique_ptr<platform::audio::ICaptureSource> capture = std::move(detail::audioState.captureSource);
  detail::audioState.~SAudioState();
  new (&detail::audioState) SAudioState();
  // What the runner installed and what the tests asked for outlive a reset.
  detail::audioState.hooks = hooks;
  detail::audioState.deviceKind = kind;
  detail::audioState.captureSource = std::move(capture);
}

void Audio_SetHooks(const Audio_Hooks& hooks) { detail::audioState.hooks = hooks; }
