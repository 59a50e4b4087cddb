// The audio device on OpenAL Soft: the system's default device or a loopback device (stereo float at
// kLoopbackRate) that the caller renders itself, each with its own context made current, and freealut
// started without a context of its own to read WAV images. Which output the system device uses is
// OpenAL Soft's affair (its configuration and environment pick null, wave or a real sound server).
// Capture devices are OpenAL's too. What the libraries say is kept for the caller (OpenALMessages.h)
// from the backend's making on, so it is made on the main thread before any sound thread.
#pragma once

#include <memory>

#include "platform/audio/Device.h"

namespace platform::audio {

class OpenALBackend final : public IBackend {
 public:
  OpenALBackend();
  ~OpenALBackend() override;
  std::unique_ptr<IDevice> OpenDevice(DeviceKind kind) override;
  ICaptureSource& Capture() override;
  std::vector<std::string> TakeLibraryMessages() override;

 private:
  std::unique_ptr<ICaptureSource> m_capture;
};

}  // namespace platform::audio
