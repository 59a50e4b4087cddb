#include "platform/audio/Device.h"

#include "platform/audio/openal/OpenALBackend.h"
#include "platform/null/NullAudio.h"

namespace platform::audio {
namespace {

IBackend* g_backend = nullptr;

// Made on first use, so a program that never plays never starts the library.
IBackend& DefaultBackend() {
  static OpenALBackend backend;
  return backend;
}

}  // namespace

IBackend& Backend() { return g_backend != nullptr ? *g_backend : DefaultBackend(); }

IBackend* Backend_Set(IBackend* backend) {
  IBackend* previous = g_backend != nullptr ? g_backend : &DefaultBackend();
  g_backend = backend;
  return previous;
}

IDevice& NullDevice() {
  static NullAudioDevice device;
  return device;
}

}  // namespace platform::audio
