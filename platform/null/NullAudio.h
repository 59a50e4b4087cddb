// An audio device that plays nothing: it keeps no state, gives out no names and answers every query
// with the value it was handed. The runner talks to it while no real device is open, so, like a library
// called with no context current, it reports every call as an invalid operation.
#pragma once

#include "platform/audio/Device.h"

namespace platform::audio {

class NullAudioDevice final : public IDevice {
 public:
  int32_t GetError() override { return ERR_INVALID_OPERATION; }
  void GenSources(int32_t count, SourceId* out) override;
  void DeleteSources(int32_t, const SourceId*) override {}
  void Play(SourceId) override {}
  void Pause(SourceId) override {}
  void Stop(SourceId) override {}
  void StopAll(int32_t, const SourceId*) override {}
  void SetSourcef(SourceId, SourceFloat, float) override {}
  void SetSourcei(SourceId, SourceInt, int32_t) override {}
  void SetSource3f(SourceId, SourceVector, float, float, float) override {}
  void GetSourcef(SourceId, SourceFloat, float*) override {}
  void GetSourcei(SourceId, SourceInt, int32_t*) override {}
  void QueueBuffers(SourceId, int32_t, const BufferId*) override {}
  void UnqueueBuffers(SourceId, int32_t count, BufferId* out) override;
  void GenBuffers(int32_t count, BufferId* out) override;
  void DeleteBuffers(int32_t, const BufferId*) override {}
  bool IsBuffer(BufferId) override { return false; }
  void BufferData(BufferId, Format, const void*, int32_t, int32_t) override {}
  void GetBufferi(BufferId, BufferInt, int32_t*) override {}
  BufferId BufferFromFileImage(const void*, int32_t, ImageError*) override { return 0; }
  void SetListenerGain(float) override {}
  void SetListener3f(ListenerVector, float, float, float) override {}
  void SetListenerOrientation(const float*) override {}
  void SetDistanceModel(DistanceModel) override {}
  bool Render(float*, int32_t) override { return false; }
};

}  // namespace platform::audio
