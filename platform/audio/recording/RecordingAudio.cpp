#include "platform/audio/recording/RecordingAudio.h"

#include <utility>

namespace platform::audio {

RecordingAudioDevice::RecordingAudioDevice(RecordingAudioDevice** open) : m_open(open) {
  if (m_open != nullptr) *m_open = this;
}

RecordingAudioDevice::~RecordingAudioDevice() {
  if (m_open != nullptr && *m_open == this) *m_open = nullptr;
}

std::vector<AudioCall> RecordingAudioDevice::Calls() {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_calls;
}

RecordingAudioDevice::Source RecordingAudioDevice::SourceAt(SourceId source) {
  const std::lock_guard<std::mutex> hold(m_lock);
  const auto at = m_sources.find(source);
  return at != m_sources.end() ? at->second : Source{};
}

float RecordingAudioDevice::ListenerGain() {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_listenerGain;
}

void RecordingAudioDevice::Finish(SourceId source) {
  const std::lock_guard<std::mutex> hold(m_lock);
  if (Source* s = Find(source)) {
    s->processed = static_cast<int32_t>(s->queue.size());
    s->state = STATE_STOPPED;
  }
}

void RecordingAudioDevice::SetSourceLimit(int32_t limit) {
  const std::lock_guard<std::mutex> hold(m_lock);
  m_sourceLimit = limit;
}

RecordingAudioDevice::Source* RecordingAudioDevice::Find(SourceId source) {
  const auto at = m_sources.find(source);
  if (at != m_sources.end()) return &at->second;
  Fail(ERR_INVALID_NAME);
  return nullptr;
}

void RecordingAudioDevice::Log(AudioOp op, uint32_t name, int32_t property, float value) {
  m_calls.push_back(AudioCall{op, name, property, value});
}

void RecordingAudioDevice::Fail(int32_t error) {
  if (m_error == ERR_NONE) m_error = error;
}

int32_t RecordingAudioDevice::GetError() {
  const std::lock_guard<std::mutex> hold(m_lock);
  return std::exchange(m_error, ERR_NONE);
}

void RecordingAudioDevice::GenSources(int32_t count, SourceId* out) {
  const std::lock_guard<std::mutex> hold(m_lock);
  if (count < 0 || static_cast<int32_t>(m_sources.size()) + count > m_sourceLimit) {
    Fail(count < 0 ? ERR_INVALID_VALUE : ERR_OUT_OF_MEMORY);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    out[i] = m_nextName++;
    m_sources[out[i]] = Source{};
    Log(AudioOp::GenSource, out[i]);
  }
}

void RecordingAudioDevice::DeleteSources(int32_t count, const SourceId* sources) {
  const std::lock_guard<std::mutex> hold(m_lock);
  for (int32_t i = 0; i < count; ++i) {
    if (m_sources.erase(sources[i]) == 0) Fail(ERR_INVALID_NAME);
    Log(AudioOp::DeleteSource, sources[i]);
  }
}

void RecordingAudioDevice::Play(SourceId source) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::Play, source);
  Source* s = Find(source);
  if (s == nullptr) return;
  if (s->state != STATE_PAUSED) s->processed = 0;
  s->state = s->queue.empty() ? STATE_STOPPED : STATE_PLAYING;
}

void RecordingAudioDevice::Pause(SourceId source) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::Pause, source);
  Source* s = Find(source);
  if (s != nullptr && s->state == STATE_PLAYING) s->state = STATE_PAUSED;
}

void RecordingAudioDevice::Stop(SourceId source) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::Stop, source);
  if (Source* s = Find(source)) {
    if (s->state != STATE_INITIAL) s->processed = static_cast<int32_t>(s->queue.size());
    if (s->state != STATE_INITIAL) s->state = STATE_STOPPED;
  }
}

void RecordingAudioDevice::StopAll(int32_t count, const SourceId* sources) {
  for (int32_t i = 0; i < count; ++i) Stop(sources[i]);
}

void RecordingAudioDevice::SetSourcef(SourceId source, SourceFloat property, float value) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::SetSourcef, source, property, value);
  if (Source* s = Find(source)) s->floats[property] = value;
}

void RecordingAudioDevice::SetSourcei(SourceId source, SourceInt property, int32_t value) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::SetSourcei, source, property, static_cast<float>(value));
  Source* s = Find(source);
  if (s == nullptr) return;
  if (property == SRC_BUFFER) {
    // A buffer is attached only to a source that is not playing.
    if (s->state == STATE_PLAYING || s->state == STATE_PAUSED || (value != 0 && m_buffers.count(value) == 0)) {
      Fail(value != 0 && m_buffers.count(value) == 0 ? ERR_INVALID_VALUE : ERR_INVALID_OPERATION);
      return;
    }
    s->queue.clear();
    if (value != 0) s->queue.push_back(static_cast<BufferId>(value));
    s->processed = 0;
    return;
  }
  s->ints[property] = value;
}

void RecordingAudioDevice::SetSource3f(SourceId source, SourceVector property, float x, float y, float z) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::SetSource3f, source, property, x);
  Source* s = Find(source);
  if (s == nullptr) return;
  float* to = property == SRC_POSITION ? s->position : s->velocity;
  to[0] = x, to[1] = y, to[2] = z;
}

void RecordingAudioDevice::GetSourcef(SourceId source, SourceFloat property, float* value) {
  const std::lock_guard<std::mutex> hold(m_lock);
  const Source* s = Find(source);
  if (s == nullptr) return;
  const auto at = s->floats.find(property);
  if (at != s->floats.end()) {
    *value = at->second;
  } else if (property == SRC_GAIN || property == SRC_PITCH) {
    *value = 1.0f;
  } else {
    *value = 0.0f;
  }
}

void RecordingAudioDevice::GetSourcei(SourceId source, SourceInt property, int32_t* value) {
  const std::lock_guard<std::mutex> hold(m_lock);
  const Source* s = Find(source);
  if (s == nullptr) return;
  switch (property) {
    case SRC_STATE: *value = s->state; break;
    case SRC_BUFFERS_QUEUED: *value = static_cast<int32_t>(s->queue.size()); break;
    case SRC_BUFFERS_PROCESSED: *value = s->processed; break;
    case SRC_BUFFER: *value = s->queue.empty() ? 0 : static_cast<int32_t>(s->queue.back()); break;
    case SRC_SAMPLE_OFFSET: *value = 0; break;
    default: {
      const auto at = s->ints.find(property);
      *value = at != s->ints.end() ? at->second : 0;
    }
  }
}

void RecordingAudioDevice::QueueBuffers(SourceId source, int32_t count, const BufferId* buffers) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Source* s = Find(source);
  if (s == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    if (m_buffers.count(buffers[i]) == 0) return Fail(ERR_INVALID_NAME);
  }
  for (int32_t i = 0; i < count; ++i) {
    Log(AudioOp::QueueBuffer, source, 0, static_cast<float>(buffers[i]));
    s->queue.push_back(buffers[i]);
  }
}

void RecordingAudioDevice::UnqueueBuffers(SourceId source, int32_t count, BufferId* out) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Source* s = Find(source);
  if (s == nullptr) return;
  if (count > s->processed) return Fail(ERR_INVALID_VALUE);
  for (int32_t i = 0; i < count; ++i) {
    out[i] = s->queue.front();
    s->queue.pop_front();
    --s->processed;
    Log(AudioOp::UnqueueBuffer, source, 0, static_cast<float>(out[i]));
  }
}

void RecordingAudioDevice::GenBuffers(int32_t count, BufferId* out) {
  const std::lock_guard<std::mutex> hold(m_lock);
  for (int32_t i = 0; i < count; ++i) {
    out[i] = m_nextName++;
    m_buffers[out[i]] = Buffer{};
    Log(AudioOp::GenBuffer, out[i]);
  }
}

void RecordingAudioDevice::DeleteBuffers(int32_t count, const BufferId* buffers) {
  const std::lock_guard<std::mutex> hold(m_lock);
  for (int32_t i = 0; i < count; ++i) {
    if (m_buffers.erase(buffers[i]) == 0) Fail(ERR_INVALID_NAME);
    Log(AudioOp::DeleteBuffer, buffers[i]);
  }
}

bool RecordingAudioDevice::IsBuffer(BufferId buffer) {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_buffers.count(buffer) != 0;
}

void RecordingAudioDevice::BufferData(BufferId buffer, Format format, const void*, int32_t bytes, int32_t rate) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::BufferData, buffer, format, static_cast<float>(bytes));
  const auto at = m_buffers.find(buffer);
  if (at == m_buffers.end()) return Fail(ERR_INVALID_NAME);
  at->second = Buffer{format, bytes, rate};
}

void RecordingAudioDevice::GetBufferi(BufferId buffer, BufferInt property, int32_t* value) {
  const std::lock_guard<std::mutex> hold(m_lock);
  const auto at = m_buffers.find(buffer);
  if (at == m_buffers.end()) return Fail(ERR_INVALID_NAME);
  const Buffer& b = at->second;
  const bool stereo = b.format == FORMAT_STEREO8 || b.format == FORMAT_STEREO16;
  const bool wide = b.format == FORMAT_MONO16 || b.format == FORMAT_STEREO16;
  switch (property) {
    case BUF_FREQUENCY: *value = b.rate; break;
    case BUF_BITS: *value = wide ? 16 : 8; break;
    case BUF_CHANNELS: *value = stereo ? 2 : 1; break;
    case BUF_SIZE: *value = b.bytes; break;
  }
}

BufferId RecordingAudioDevice::BufferFromFileImage(const void* bytes, int32_t size, ImageError* error) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::BufferFromFileImage, 0, 0, static_cast<float>(size));
  if (bytes == nullptr || size <= 0) {
    error->code = ERR_INVALID_VALUE;
    error->text = "empty image";
    return 0;
  }
  const BufferId name = m_nextName++;
  m_buffers[name] = Buffer{FORMAT_MONO16, size, 44100};
  return name;
}

void RecordingAudioDevice::SetListenerGain(float gain) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::SetListenerGain, 0, 0, gain);
  m_listenerGain = gain;
}

void RecordingAudioDevice::SetListener3f(ListenerVector property, float x, float, float) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::SetListener3f, 0, property, x);
}

void RecordingAudioDevice::SetListenerOrientation(const float values[6]) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::SetListenerOrientation, 0, 0, values[2]);
}

void RecordingAudioDevice::SetDistanceModel(DistanceModel model) {
  const std::lock_guard<std::mutex> hold(m_lock);
  Log(AudioOp::SetDistanceModel, 0, model);
}

std::unique_ptr<IDevice> RecordingAudioBackend::OpenDevice(DeviceKind) {
  ++opens;
  if (noDevice || device != nullptr) return nullptr;
  auto made = std::make_unique<RecordingAudioDevice>(&device);
  made->SetSourceLimit(sourceLimit);
  return made;
}

ICaptureSource& RecordingAudioBackend::Capture() { return m_capture; }

}  // namespace platform::audio
