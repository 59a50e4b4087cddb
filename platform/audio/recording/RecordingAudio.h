// An audio device that plays nothing: it keeps the state it is given (sources with their properties,
// queues and play state, buffers with their format and size, the listener) and logs every call that
// changes something, so tests can check what the runner asks of the device. Time does not pass on its
// own: a test ends a source's play with Finish. Its backend opens one such device of either kind.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/audio/Device.h"

namespace platform::audio {

enum class AudioOp {
  GenSource,
  DeleteSource,
  Play,
  Pause,
  Stop,
  SetSourcef,
  SetSourcei,
  SetSource3f,
  QueueBuffer,
  UnqueueBuffer,
  GenBuffer,
  DeleteBuffer,
  BufferData,
  BufferFromFileImage,
  SetListenerGain,
  SetListener3f,
  SetListenerOrientation,
  SetDistanceModel,
};

// One call: the source or buffer it names (0 for the listener), the property, and the value (x of a
// vector; bytes of buffer data).
struct AudioCall {
  AudioOp op;
  uint32_t name = 0;
  int32_t property = 0;
  float value = 0.0f;
};

class RecordingAudioDevice final : public IDevice {
 public:
  // `open`, when given, points at this device while it lives.
  explicit RecordingAudioDevice(RecordingAudioDevice** open = nullptr);
  ~RecordingAudioDevice() override;

  struct Source {
    std::map<int32_t, float> floats;
    std::map<int32_t, int32_t> ints;
    float position[3] = {0, 0, 0}, velocity[3] = {0, 0, 0};
    int32_t state = STATE_INITIAL;
    std::deque<BufferId> queue;
    int32_t processed = 0;  // at the front of the queue
  };
  struct Buffer {
    int32_t format = 0, bytes = 0, rate = 0;
  };

  // The calls so far (taken under the device's lock: the stream threads call too).
  std::vector<AudioCall> Calls();
  // A copy of a source's state; a default one for a name never given out.
  Source SourceAt(SourceId source);
  float ListenerGain();
  // The source's play ends: everything queued counts as processed and it stops.
  void Finish(SourceId source);
  // How many sources the device gives out in all (fewer than asked makes generation fail).
  void SetSourceLimit(int32_t limit);

  int32_t GetError() override;
  void GenSources(int32_t count, SourceId* out) override;
  void DeleteSources(int32_t count, const SourceId* sources) override;
  void Play(SourceId source) override;
  void Pause(SourceId source) override;
  void Stop(SourceId source) override;
  void StopAll(int32_t count, const SourceId* sources) override;
  void SetSourcef(SourceId source, SourceFloat property, float value) override;
  void SetSourcei(SourceId source, SourceInt property, int32_t value) override;
  void SetSource3f(SourceId source, SourceVector property, float x, float y, float z) override;
  void GetSourcef(SourceId source, SourceFloat property, float* value) override;
  void GetSourcei(SourceId source, SourceInt property, int32_t* value) override;
  void QueueBuffers(SourceId source, int32_t count, const BufferId* buffers) override;
  void UnqueueBuffers(SourceId source, int32_t count, BufferId* out) override;
  void GenBuffers(int32_t count, BufferId* out) override;
  void DeleteBuffers(int32_t count, const BufferId* buffers) override;
  bool IsBuffer(BufferId buffer) override;
  void BufferData(BufferId buffer, Format format, const void* data, int32_t bytes, int32_t rate) override;
  void GetBufferi(BufferId buffer, BufferInt property, int32_t* value) override;
  // Reads nothing: a non-empty image becomes a 16-bit mono buffer of its size at 44100 Hz.
  BufferId BufferFromFileImage(const void* bytes, int32_t size, ImageError* error) override;
  void SetListenerGain(float gain) override;
  void SetListener3f(ListenerVector property, float x, float y, float z) override;
  void SetListenerOrientation(const float values[6]) override;
  void SetDistanceModel(DistanceModel model) override;
  bool Render(float*, int32_t) override { return false; }

 private:
  Source* Find(SourceId source);  // null (and the error kept) for an unknown name
  void Log(AudioOp op, uint32_t name, int32_t property = 0, float value = 0.0f);
  void Fail(int32_t error);

  RecordingAudioDevice** m_open;
  std::mutex m_lock;
  std::vector<AudioCall> m_calls;
  std::map<SourceId, Source> m_sources;
  std::map<BufferId, Buffer> m_buffers;
  uint32_t m_nextName = 1;
  int32_t m_sourceLimit = 256;
  int32_t m_error = ERR_NONE;
  float m_listenerGain = 1.0f;
};

class RecordingAudioBackend final : public IBackend {
 public:
  std::unique_ptr<IDevice> OpenDevice(DeviceKind kind) override;
  ICaptureSource& Capture() override;
  // The device last opened while it is open, else null.
  RecordingAudioDevice* device = nullptr;
  // How many sources the devices it opens give out.
  int32_t sourceLimit = 256;
  // A machine without a sound device: every open fails. `opens` counts the tries.
  bool noDevice = false;
  std::atomic<int32_t> opens{0};
  // What the sound libraries would have said: handed out once by TakeLibraryMessages.
  std::vector<std::string> libraryMessages;
  std::vector<std::string> TakeLibraryMessages() override { return std::exchange(libraryMessages, {}); }

 private:
  struct NoCapture final : ICaptureSource {
    std::vector<std::string> DeviceNames() override { return {}; }
    std::unique_ptr<ICaptureDevice> Open(const std::string&, int32_t, int32_t) override { return nullptr; }
  } m_capture;
};

}  // namespace platform::audio
