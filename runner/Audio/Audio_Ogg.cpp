#include "runner/Audio/Audio_Ogg.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"

namespace au = platform::audio;

namespace {

constexpr size_t kLogLimit = 2047;

// The decoder reads a stream through these: from the sound's file, or from its bytes in memory.
size_t StreamRead(void* out, size_t size, size_t count, void* source) {
  auto* c = static_cast<SOggChannel*>(source);
  const uint64_t wanted = static_cast<uint64_t>(size) * count;
  if (c->file != nullptr) {
    const int64_t got = c->file->Read(out, wanted);
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  const CAudioSound* s = c->current;
  const uint64_t left = s->dataSize > c->readPosition ? static_cast<uint64_t>(s->dataSize - c->readPosition) : 0;
  const size_t n = static_cast<size_t>(wanted < left ? wanted : left);
  if (n > 0) std::memcpy(out, s->data + c->readPosition, n);
  c->readPosition += static_cast<int32_t>(n);
  return n;
}

int StreamSeek(void* source, ogg_int64_t offset, int origin) {
  auto* c = static_cast<SOggChannel*>(source);
  if (c->file != nullptr) {
    return c->file->Seek(offset, platform::SeekFrom_Origin(origin)) ? 0 : -1;
  }
  const int64_t size = c->current->dataSize;
  int64_t position = 0;
  switch (origin) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = c->readPosition + offset; break;
    case SEEK_END: position = size - offset; break;
    default: return -1;
  }
  if (static_cast<uint64_t>(position) > static_cast<uint64_t>(size)) {
    c->readPosition = static_cast<int32_t>(size);
    return -1;
  }
  c->readPosition = static_cast<int32_t>(position);
  return 0;
}

int StreamClose(void*) { return 0; }

long StreamTell(void* source) {
  auto* c = static_cast<SOggChannel*>(source);
  if (c->file != nullptr) return static_cast<long>(c->file->Tell());
  return c->readPosition;
}

constexpr ov_callbacks kCallbacks = {StreamRead, StreamSeek, StreamClose, StreamTell};

au::Format FormatOf(const vorbis_info* info) {
  return info != nullptr && info->channels == 1 ? au::FORMAT_MONO16 : au::FORMAT_STEREO16;
}

void UnqueueAllOgg(uint32_t source) {
  int32_t queued = 0;
  Audio_Device().GetSourcei(source, au::SRC_BUFFERS_QUEUED, &queued);
  while (queued-- > 0) {
    uint32_t b = 0;
    Audio_Device().UnqueueBuffers(source, 1, &b);
  }
}

}  // namespace

SOggChannel::~SOggChannel() {
  Close();
  if (buffersMade) Audio_Device().DeleteBuffers(2, buffers);
}

void SOggChannel::Init(uint32_t sourceId) {
  au::IDevice& device = Audio_Device();
  source = sourceId;
  Audio_CheckError("SOggChannel before alGenBuffers");
  device.GenBuffers(2, buffers);
  // Buffers that were not made are never deleted.
  const int32_t e = device.GetError();
  if (e != au::ERR_NONE) DebugConsole.Output("OpenAL error: %d (%s)\n", e, "SOggChannel alGenBuffers");
  buffersMade = e == au::ERR_NONE;
}

void SOggChannel::Close() {
  if (open) ov_clear(&vf);
  open = false;
  info = nullptr;
  file.reset();
}

void Audio_OggResolveFilePath(CAudioSound* sound) {
  if (!sound->streamedFromFile || !sound->filePath.empty() || !sound->hasName) return;
  std::string path;
  // Names are looked up as they are: on this system they are case-exact.
  if (File_ResolveBundle(sound->name.c_str(), &path, 1024) && File_ExistsAt(path.c_str())) sound->filePath = path;
}

bool Audio_OggOpenStream(SOggChannel* c, CAudioSound* sound, std::string* error, int* code) {
  c->Close();
  c->current = sound;
  c->readPosition = 0;
  char text[300];
  if (sound->streamedFromFile) {
    c->file = File_OpenAt(sound->filePath.c_str(), platform::FileMode::Read);
    if (c->file == nullptr) {
      std::snprintf(text, sizeof text, "Could not open Ogg file %s\n", sound->filePath.c_str());
      *error = text;
      return false;
    }
    const int code = ov_open_callbacks(c, &c->vf, nullptr, 0, kCallbacks);
    if (code < 0) {
      c->file.reset();
      std::snprintf(text, sizeof text, "ov_open error %d\n", code);
      *error = text;
      return false;
    }
  } else {
    const int opened = ov_open_callbacks(c, &c->vf, nullptr, 0, kCallbacks);
    if (opened < 0) {
      std::snprintf(text, sizeof text, "ov_open_callbacks error %d\n", opened);
      *error = text;
      if (code != nullptr) *code = opened;
      return false;
    }
  }
  c->open = true;
  c->info = ov_info(&c->vf, -1);
  return true;
}

long Audio_OggRead(SOggChannel* c, char* out, int32_t capacity) {
  int bitstream = 0;
  return ov_read(&c->vf, out, capacity, &bitstream);
}

SOggFill Audio_OggFill(SOggChannel* c, char* out, int32_t capacity, bool loop) {
  SOggFill fill;
  bool emptySinceStart = false;
  while (fill.bytes < capacity) {
    const long got = Audio_OggRead(c, out + fill.bytes, capacity - fill.bytes);
    if (got < 0) {
      fill.readError = got;
      break;
    }
    if (got == 0) {
      if (!loop || emptySinceStart) break;
      fill.seekError = ov_raw_seek(&c->vf, 0);
      if (fill.seekError != 0) break;
      emptySinceStart = true;
      continue;
    }
    emptySinceStart = false;
    fill.bytes += static_cast<int32_t>(got);
  }
  return fill;
}

// ---- one stream thread ----

COggThread::COggThread(int32_t index, const std::vector<uint32_t>& sources, int32_t threadCount) : m_index(index) {
  const int32_t perThread = static_cast<int32_t>((sources.size() + threadCount - 1) / threadCount);
  for (int32_t j = 0; j < perThread; ++j) {
    auto c = std::make_unique<SOggChannel>();
    const size_t sourceIndex = static_cast<size_t>(index + threadCount * j);
    if (sourceIndex < sources.size()) {
      c->Init(sources[sourceIndex]);
      c->sourceIndex = static_cast<int32_t>(sourceIndex);
    }
    m_channels.push_back(std::move(c));
  }
  m_copies.assign(m_channels.size(), 0);
  m_area.assign(2 * kOggChunkBytes, 0);
}

COggThread::~COggThread() { Stop(); }

bool COggThread::Start() {
  if (m_started) return true;
  if (Audio_State().threadsByHand) {
    m_started = true;
    return true;
  }
  m_thread = std::make_unique<CThread>();
  if (!m_thread->Start(ThreadFunc, this)) {
    DebugConsole.Output("Error %d creating ogg thread\n", m_thread->LastError());
    m_thread.reset();
    return false;
  }
  m_started = true;
  return true;
}

void COggThread::Stop() {
  if (!m_started) return;
  if (m_thread != nullptr) {
    m_thread->RequestStop();
    m_thread->Wait();
    m_thread.reset();
  } else {
    Finish();
  }
  m_started = false;
}

void Audio_AppendThreadLog(std::string* log, Mutex* lock, const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  lock->Lock();
  log->append(text, std::min(std::strlen(text), kLogLimit - std::min(kLogLimit, log->size())));
  lock->Unlock();
}

void COggThread::Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Audio_AppendThreadLog(&m_log, &m_lock, format, args);
  va_end(args);
}

std::string COggThread::TakeLog() {
  m_lock.Lock();
  std::string out;
  out.swap(m_log);
  m_lock.Unlock();
  return out;
}

void COggThread::ClearBusy(SOggChannel* c) {
  m_lock.Lock();
  c->busy = false;
  m_lock.Unlock();
}

uint32_t COggThread::ThreadFunc(CThread* thread) {
  auto* self = static_cast<COggThread*>(thread->Data());
  while (!thread->StopRequested()) {
    // The cycle is timed on the steady clock: the stream threads keep real time whatever the game's
    // clock does.
    const auto began = std::chrono::steady_clock::now();
    self->Cycle();
    const auto spent =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
    const int32_t rest = 16 - static_cast<int32_t>(static_cast<double>(spent) * 0.001);
    if (rest > 0) Thread_Sleep(rest);
  }
  self->Finish();
  return 0;
}

void COggThread::Finish() {
  for (auto& c : m_channels) {
    if (c->state != 0) StopStream(c.get());
    ClearBusy(c.get());
  }
}

void COggThread::Cycle() {
  m_lock.Lock();
  for (size_t i = 0; i < m_channels.size(); ++i) {
    SOggChannel* c = m_channels[i].get();
    m_copies[i] = c->command;
    if (c->command != 0) {
      c->current = c->pending;
      c->seekMilliseconds = static_cast<int32_t>(c->seekSeconds.load() * 1000.0f);
    }
    c->command = 0;
  }
  m_lock.Unlock();
  for (size_t i = 0; i < m_channels.size(); ++i) {
    SOggChannel* c = m_channels[i].get();
    const uint8_t command = m_copies[i];
    if (command == 0 && c->state == 0) continue;
    if (((command & kOggStart) != 0 || command == kOggStop) && c->state != 0) StopStream(c);
    if (command == kOggStop) ClearBusy(c);
    if ((command & kOggStart) != 0) {
      StartStream(c, (command & kOggLoop) != 0, (command & kOggSeek) != 0 ? c->seekMilliseconds : 0);
    } else if ((command & kOggSeek) != 0 && command != kOggStop) {
      SeekStream(c, c->seekMilliseconds);
    }
    if (c->state != 0) Refill(c, c->state == 2);
  }
}

void COggThread::StopStream(SOggChannel* c) {
  if (c->state == 0) return;
  Audio_Device().Stop(c->source);
  UnqueueAllOgg(c->source);
  c->Close();
  c->state = 0;
  c->processed = 0;
}

void COggThread::StartStream(SOggChannel* c, bool loop, int32_t seekMs) {
  au::IDevice& device = Audio_Device();
  std::string error;
  if (c->current == nullptr || !Audio_OggOpenStream(c, c->current, &error)) {
    if (!error.empty()) Log("%s", error.c_str());
    // The channel stays busy: its voice counts as playing until the game stops it.
    c->Close();
    return;
  }
  c->state = loop ? 2 : 1;
  device.GetError();
  device.SetSourcei(c->source, au::SRC_BUFFER, 0);
  if (const int32_t e = device.GetError(); e != au::ERR_NONE) Log("AL Error %x detaching buffer", e);
  c->processed = 0;
  device.SetSourcei(c->source, au::SRC_LOOPING, 0);
  if (const int32_t e = device.GetError(); e != au::ERR_NONE) Log("AL Error %x set looping to false", e);
  if (seekMs > 0) ov_time_seek(&c->vf, seekMs);
  m_toggle = 0;
  if (DecodeChunk(c, c->buffers[0], loop) <= 0) {
    StopStream(c);
    ClearBusy(c);
    return;
  }
  const int32_t second = DecodeChunk(c, c->buffers[1], loop);
  device.QueueBuffers(c->source, second > 0 ? 2 : 1, c->buffers);
  device.Play(c->source);
}

void COggThread::SeekStream(SOggChannel* c, int32_t seekMs) {
  au::IDevice& device = Audio_Device();
  if (c->state == 0) return;
  int32_t sourceState = 0;
  device.GetSourcei(c->source, au::SRC_STATE, &sourceState);
  const bool paused = sourceState == au::STATE_PAUSED;
  device.Stop(c->source);
  UnqueueAllOgg(c->source);
  c->processed = 0;
  ov_time_seek(&c->vf, seekMs);
  m_toggle = 0;
  const bool loop = c->state == 2;
  if (DecodeChunk(c, c->buffers[0], loop) <= 0) {
    StopStream(c);
    ClearBusy(c);
    return;
  }
  const int32_t second = DecodeChunk(c, c->buffers[1], loop);
  device.QueueBuffers(c->source, second > 0 ? 2 : 1, c->buffers);
  device.Play(c->source);
  device.SetSourcei(c->source, au::SRC_SAMPLE_OFFSET, 0);
  if (paused) device.Pause(c->source);
}

void COggThread::Refill(SOggChannel* c, bool loop) {
  au::IDevice& device = Audio_Device();
  int32_t done = 0;
  device.GetSourcei(c->source, au::SRC_BUFFERS_PROCESSED, &done);
  while (done-- > 0) {
    uint32_t b = 0;
    device.UnqueueBuffers(c->source, 1, &b);
    c->processed.fetch_add(1);
    if (c->state != 3 && DecodeChunk(c, b, loop) > 0) {
      device.QueueBuffers(c->source, 1, &b);
    } else {
      c->state = 3;
    }
  }
  int32_t sourceState = 0;
  device.GetSourcei(c->source, au::SRC_STATE, &sourceState);
  if (sourceState == au::STATE_STOPPED) {
    // A source that ran dry in the cycle the decoder reached the end may still hold the last chunk,
    // queued just now: the stream has ended only once nothing is left to play.
    int32_t queued = 0;
    device.GetSourcei(c->source, au::SRC_BUFFERS_QUEUED, &queued);
    if (c->state == 3 && queued == 0) {
      StopStream(c);
      ClearBusy(c);
    } else {
      m_underruns.fetch_add(1);
      device.Play(c->source);  // it ran dry
    }
  }
}

int32_t COggThread::DecodeChunk(SOggChannel* c, uint32_t buffer, bool loop) {
  char* half = m_area.data() + (m_toggle != 0 ? kOggChunkBytes : 0);
  const SOggFill fill = Audio_OggFill(c, half, kOggChunkBytes, loop);
  m_toggle ^= 1;
  if (fill.readError != 0) {
    Log("ov_read error: %ld\n", fill.readError);
    return 0;
  }
  if (fill.seekError != 0) Log("ov_raw_seek error %d\n", fill.seekError);
  if (fill.bytes > 0) {
    Audio_Device().BufferData(buffer, FormatOf(c->info), half, fill.bytes, c->info != nullptr ? c->info->rate : 44100);
  }
  return fill.bytes;
}

// ---- the streaming object ----

COggAudio::COggAudio(int32_t threadCount, const std::vector<uint32_t>& sources) : m_threadCount(threadCount) {
  for (int32_t t = 0; t < threadCount; ++t) m_threads.push_back(std::make_unique<COggThread>(t, sources, threadCount));
}

COggAudio::~COggAudio() { Quit(); }

COggThread* COggAudio::Serving(int32_t sourceIndex, int32_t* slot, bool start) {
  if (sourceIndex < 0 || m_threadCount <= 0) return nullptr;
  COggThread* t = m_threads[static_cast<size_t>(sourceIndex % m_threadCount)].get();
  *slot = sourceIndex / m_threadCount;
  if (t->Channel(*slot) == nullptr) return nullptr;
  if (start && !t->Started() && !t->Start()) return nullptr;
  return t;
}

bool COggAudio::PlaySound(int32_t sourceIndex, CAudioSound* sound, bool loop, float startSeconds) {
  Audio_OggResolveFilePath(sound);
  if (sound->streamedFromFile && sound->filePath.empty()) {
    DebugConsole.Output("COggAudio::PlaySound- could not find audio file for sound %s\n", sound->name.c_str());
    return false;
  }
  int32_t slot = 0;
  COggThread* t = Serving(sourceIndex, &slot, true);
  if (t == nullptr) return false;
  SOggChannel* c = t->Channel(slot);
  t->Lock()->Lock();
  c->command = loop ? (kOggStart | kOggLoop) : kOggStart;
  if (startSeconds > 0.0f) {
    c->command |= kOggSeek;
    c->seekSeconds = startSeconds;
  } else {
    c->seekSeconds = 0.0f;
  }
  c->pending = sound;
  c->busy = true;
  c->processed = 0;
  t->Lock()->Unlock();
  return true;
}

void COggAudio::StopSound(int32_t sourceIndex) {
  int32_t slot = 0;
  COggThread* t = Serving(sourceIndex, &slot, true);
  if (t == nullptr) return;
  t->Lock()->Lock();
  t->Channel(slot)->command = kOggStop;
  t->Lock()->Unlock();
}

void COggAudio::SetPosition(int32_t sourceIndex, float seconds) {
  int32_t slot = 0;
  COggThread* t = Serving(sourceIndex, &slot, true);
  if (t == nullptr) return;
  SOggChannel* c = t->Channel(slot);
  t->Lock()->Lock();
  if (c->command != kOggStop) c->command |= kOggSeek;
  c->seekSeconds = seconds;
  t->Lock()->Unlock();
}

void COggAudio::PauseSound(int32_t sourceIndex) {
  int32_t slot = 0;
  COggThread* t = Serving(sourceIndex, &slot, false);
  if (t == nullptr) return;
  SOggChannel* c = t->Channel(slot);
  int32_t state = 0;
  Audio_Device().GetSourcei(c->source, au::SRC_STATE, &state);
  if (state == au::STATE_PLAYING) {
    Audio_Device().Pause(c->source);
  } else if (state != au::STATE_PAUSED) {
    t->Lock()->Lock();
    if ((c->command & kOggStart) != 0) c->command |= kOggPauseMark;
    t->Lock()->Unlock();
  }
}

void COggAudio::ResumeSound(int32_t sourceIndex) {
  int32_t slot = 0;
  COggThread* t = Serving(sourceIndex, &slot, false);
  if (t == nullptr) return;
  SOggChannel* c = t->Channel(slot);
  int32_t state = 0;
  Audio_Device().GetSourcei(c->source, au::SRC_STATE, &state);
  if (state == au::STATE_PAUSED) {
    Audio_Device().Play(c->source);
  } else if (state != au::STATE_PLAYING) {
    t->Lock()->Lock();
    if ((c->command & kOggStart) != 0) c->command &= static_cast<uint8_t>(~kOggPauseMark);
    t->Lock()->Unlock();
  }
}

void COggAudio::GetSoundInfo(CAudioSound* sound) {
  Audio_OggResolveFilePath(sound);
  SOggChannel probe;
  std::string error;
  if (sound->streamedFromFile && sound->filePath.empty()) return;
  if (!Audio_OggOpenStream(&probe, sound, &error)) return;
  const ogg_int64_t total = ov_pcm_total(&probe.vf, -1);
  const int32_t rate = probe.info != nullptr ? static_cast<int32_t>(probe.info->rate) : 0;
  sound->length = total >= 0 && rate > 0 ? static_cast<float>(static_cast<double>(total) / rate) : 0.0f;
  sound->sampleRate = rate;
  sound->channels = probe.info != nullptr ? probe.info->channels : 1;
  sound->totalSamples = total >= 0 ? total : 0;
}

SOggChannel* COggAudio::FindChannel(int32_t sourceIndex) {
  int32_t slot = 0;
  COggThread* t = Serving(sourceIndex, &slot, false);
  return t != nullptr && t->Started() ? t->Channel(slot) : nullptr;
}

bool COggAudio::ChannelBusy(int32_t sourceIndex) {
  int32_t slot = 0;
  COggThread* t = Serving(sourceIndex, &slot, false);
  if (t == nullptr || !t->Started()) return false;
  t->Lock()->Lock();
  const bool busy = t->Channel(slot)->busy;
  t->Lock()->Unlock();
  return busy;
}

bool COggAudio::Holds(const CAudioSound* sound) {
  for (auto& t : m_threads) {
    if (!t->Started()) continue;
    t->Lock()->Lock();
    bool holds = false;
    for (int32_t j = 0; j < t->ChannelCount() && !holds; ++j) {
      const SOggChannel* c = t->Channel(j);
      holds = (c->busy || c->command != 0) && (c->current == sound || c->pending == sound);
    }
    t->Lock()->Unlock();
    if (holds) return true;
  }
  return false;
}

void COggAudio::Update() {
  SAudioState& s = Audio_State();
  for (int32_t ti = 0; ti < m_threadCount; ++ti) {
    COggThread* t = m_threads[static_cast<size_t>(ti)].get();
    if (!t->Started()) continue;
    const std::string log = t->TakeLog();
    if (!log.empty()) {
      DebugConsole.Output("(%d): ", ti);
      DebugConsole.Output("%s", log.c_str());
    }
    for (int32_t j = 0; j < t->ChannelCount(); ++j) {
      const int32_t sourceIndex = ti + m_threadCount * j;
      if (sourceIndex >= static_cast<int32_t>(s.voices.size())) break;
      CAudioVoice* v = s.voices[static_cast<size_t>(sourceIndex)].get();
      if (!v->active || !v->streamed) continue;
      t->Lock()->Lock();
      const bool busy = t->Channel(j)->busy;
      t->Lock()->Unlock();
      if (!busy) Audio_ReleaseVoice(v);
    }
  }
}

void COggAudio::Step() {
  for (auto& t : m_threads) {
    if (t->Started()) t->Cycle();
  }
}

void COggAudio::Quit() {
  for (auto& t : m_threads) t->Stop();
  m_threads.clear();
  m_threadCount = 0;
}

double COggAudio::TrackPosition(const CAudioVoice& voice, CAudioSound* sound) {
  if (sound->sampleRate <= 0) GetSoundInfo(sound);
  SOggChannel* c = FindChannel(voice.sourceIndex);
  if (c == nullptr || sound->sampleRate <= 0) return 0.0;
  int32_t offset = 0;
  Audio_Device().GetSourcei(c->source, au::SRC_SAMPLE_OFFSET, &offset);
  const int32_t perBuffer = kOggChunkBytes / (std::max(1, sound->channels) * 2);
  double position =
      static_cast<double>(perBuffer * c->processed.load() + offset) / sound->sampleRate + c->seekSeconds.load();
  if (position > sound->length) {
    // A looping sound of no length stays where it is: fmod by 0 has no answer.
    if (!voice.loop) {
      position = sound->length;
    } else if (sound->length > 0) {
      position = std::fmod(position, static_cast<double>(sound->length));
    }
  }
  return position;
}

int32_t COggAudio::Underruns() const {
  int32_t total = 0;
  for (const auto& t : m_threads) total += t->Underruns();
  return total;
}
