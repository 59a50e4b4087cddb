#include "runner/Audio/Audio_Sync.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Groups.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Network/Network_Thread.h"

// Defined below, used before.
void Audio_SyncAddMarker(uint32_t colour, int64_t start, int64_t end);

namespace au = platform::audio;

namespace {

constexpr float kSilent = 0.01f;
constexpr uint32_t kOpenMarker = 0xffff0000u;
constexpr uint32_t kDecodeMarker = 0xff00ff00u;
constexpr uint32_t kSeekMarker = 0xff0000ffu;
constexpr uint32_t kSleepMarker = 0xff7f004fu;

// Adds a timing marker over the scope.
class MarkerScope {
 public:
  explicit MarkerScope(uint32_t colour) : m_colour(colour), m_start(Audio_SyncClock()) {}
  ~MarkerScope() { Audio_SyncAddMarker(m_colour, m_start, Audio_SyncClock()); }
  MarkerScope(const MarkerScope&) = delete;
  MarkerScope& operator=(const MarkerScope&) = delete;

 private:
  uint32_t m_colour;
  int64_t m_start;
};

// The gain the main thread may change while the group's thread mixes with it.
float GainOf(const CAudioSound* sound) {
  float gain;
  __atomic_load(&sound->gain, &gain, __ATOMIC_RELAXED);
  return gain;
}

}  // namespace

void Audio_SyncMix(int16_t* out, const int16_t* in, int32_t n, float from, float to) {
  for (int32_t i = 0; i < n; ++i) {
    const float g = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
    double v = static_cast<double>(g) * in[i] + out[i];
    v = std::clamp(v, -32767.0, 32767.0);
    out[i] = static_cast<int16_t>(v);
  }
}

class COggSyncGroup {
 public:
  struct SyncRequests {
    bool start = false, stop = false, pause = false, resume = false;
  };

  COggSyncGroup(int32_t index, int32_t channelCount, bool looping) : m_index(index), m_looping(looping) {
    for (int32_t i = 0; i < channelCount; ++i) m_parts.push_back(std::make_unique<SPart>());
  }
  ~COggSyncGroup() {
    if (m_thread != nullptr) {
      m_lock.Lock();
      m_stopRequest = true;
      m_lock.Unlock();
      m_thread->Wait();
    } else {
      Finish();
    }
    const std::string log = TakeLog();
    if (!log.empty()) DebugConsole.Output("%s", log.c_str());
    if (m_source != 0) Audio_Device().DeleteSources(1, &m_source);
    if (m_buffersMade) Audio_Device().DeleteBuffers(2, m_buffers);
  }

  void Create() {
    m_area.assign(2 * kOggChunkBytes, 0);
    m_scratch.assign(kOggChunkBytes, 0);
    Audio_Device().GenSources(1, &m_source);
    Audio_Device().SetSourcef(m_source, au::SRC_GAIN, 0.0f);
    Audio_Device().SetSourcei(m_source, au::SRC_RELATIVE, 1);
    Audio_Device().GenBuffers(2, m_buffers);
    m_buffersMade = true;
    Audio_CheckError("Audio_CreateSyncGroup");
    if (Audio_State().threadsByHand) return;
    m_thread = std::make_unique<CThread>();
    if (!m_thread->Start(ThreadFunc, this)) {
      DebugConsole.Output("Error %d creating ogg thread\n", m_thread->LastError());
      m_thread.reset();
    }
  }

  void PlaySound(CAudioSound* sound) {
    if (m_used >= static_cast<int32_t>(m_parts.size())) {
      DebugConsole.Output("Too many sounds added to sync group, not adding this one.\n");
      return;
    }
    SPart& p = *m_parts[static_cast<size_t>(m_used++)];
    m_lock.Lock();
    p.ch.command = kOggStart;
    p.ch.seekSeconds = 0.0f;
    p.ch.pending = sound;
    p.ch.busy = true;
    p.ch.processed = 0;
    m_lock.Unlock();
  }

  void Request(bool SyncRequests::*flag) {
    m_lock.Lock();
    m_requests.*flag = true;
    m_lock.Unlock();
  }
  void Start() {
    if (m_used == 0) return;
    Request(&SyncRequests::start);
    m_playing = true;
  }
  void Stop() {
    Request(&SyncRequests::stop);
    m_playing = false;
  }
  // One cycle of the thread's, for a group run by hand.
  void RunCycle() { Cycle(); }
  bool Playing() const { return m_playing; }
  int32_t Used() const { return m_used; }
  int32_t Underruns() const { return m_underruns.load(); }

  double TrackPosition() {
    int32_t rate = 44100;
    m_lock.Lock();
    CAudioSound* sound = m_parts.empty() ? nullptr : m_parts[0]->ch.pending;
    m_lock.Unlock();
    if (sound != nullptr) {
      if (sound->sampleRate <= 0 && Audio_State().ogg != nullptr) Audio_State().ogg->GetSoundInfo(sound);
      rate = sound->sampleRate > 0 ? sound->sampleRate : 44100;
    }
    int32_t offset = 0;
    Audio_Device().GetSourcei(m_source, au::SRC_SAMPLE_OFFSET, &offset);
    return static_cast<float>(static_cast<double>(m_positionCopy.load() + offset) / rate);
  }

  bool Holds(const CAudioSound* sound) {
    m_lock.Lock();
    bool holds = false;
    for (auto& p : m_parts) holds = holds || p->ch.pending == sound || p->ch.current == sound;
    m_lock.Unlock();
    return holds;
  }

  void Overlay(SAudioSyncOverlay* out) {
    out->group = m_index;
    out->used = m_used;
    out->underruns = m_underruns.load();
    Audio_Device().GetSourcei(m_source, au::SRC_BUFFERS_QUEUED, &out->queued);
    Audio_Device().GetSourcei(m_source, au::SRC_SAMPLE_OFFSET, &out->sampleOffset);
    Audio_Device().GetSourcei(m_source, au::SRC_STATE, &out->sourceState);
    out->channels = m_outChannels.load();
    const int64_t position = m_position.load();
    out->parts.clear();
    for (int32_t i = 0; i < m_used; ++i) {
      SPart& p = *m_parts[static_cast<size_t>(i)];
      m_lock.Lock();
      CAudioSound* sound = p.ch.current;
      m_lock.Unlock();
      SAudioSyncPartRow row;
      row.totalSamples = p.totalSamples.load();
      row.position = row.totalSamples > 0 ? position % row.totalSamples : position;
      if (sound != nullptr) {
        row.name = sound->name;
        if (sound->sampleRate <= 0 && Audio_State().ogg != nullptr) Audio_State().ogg->GetSoundInfo(sound);
        row.channels = sound->channels;
        row.rate = sound->sampleRate > 0 ? sound->sampleRate : 44100;
        row.gain = GainOf(sound);
      } else {
        row.name = "NULL";
      }
      if (out->sourceState != au::STATE_INITIAL) row.streamSamples = row.totalSamples;
      out->parts.push_back(std::move(row));
    }
  }

  std::string TakeLog() {
    m_lock.Lock();
    std::string out;
    out.swap(m_log);
    m_lock.Unlock();
    return out;
  }

 private:
  struct SPart {
    SOggChannel ch;
    float previousGain = 1.0f;
    std::atomic<int64_t> totalSamples{0};  // written by the thread, read by the overlay
  };

  void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    Audio_AppendThreadLog(&m_log, &m_lock, format, args);
    va_end(args);
  }

  char* Half() { return m_area.data() + (m_toggle != 0 ? kOggChunkBytes : 0); }
  int64_t Step() const { return kOggChunkBytes / (m_outChannels * 2); }

  void ClearPart(SPart& p) {
    p.ch.Close();
    p.ch.state = 0;
    p.ch.processed = 0;
    m_lock.Lock();
    p.ch.busy = false;
    m_lock.Unlock();
  }

  void Mix(const char* bytes, int32_t count, float from, float to) {
    Audio_SyncMix(reinterpret_cast<int16_t*>(Half()), reinterpret_cast<const int16_t*>(bytes), count / 2, from, to);
  }

  int32_t DecodeAndMix(SPart& p, bool loop) {
    const SOggFill fill = Audio_OggFill(&p.ch, m_scratch.data(), kOggChunkBytes, loop);
    // A read error gives up the whole chunk, as a streamed sound's does: the part ends there.
    if (fill.readError != 0) {
      Log("ov_read error: %ld\n", fill.readError);
      return 0;
    }
    if (fill.seekError != 0) Log("ov_raw_seek error %d\n", fill.seekError);
    if (fill.bytes == 0) return 0;
    const float gain = GainOf(p.ch.current);
    Mix(m_scratch.data(), fill.bytes, p.previousGain, gain);
    p.previousGain = gain;
    return fill.bytes;
  }

  // Opens the parts from their beginning; the first one fixes the output format.
  void OpenStreams(int32_t count) {
    const MarkerScope marker(kOpenMarker);
    for (int32_t i = 0; i < count; ++i) {
      SPart& p = *m_parts[static_cast<size_t>(i)];
      if (p.ch.current == nullptr) continue;
      p.previousGain = GainOf(p.ch.current);
      std::string error;
      if (!Audio_OggOpenStream(&p.ch, p.ch.current, &error)) {
        if (!error.empty()) Log("%s", error.c_str());
        p.ch.Close();
        p.ch.state = 0;
        continue;
      }
      p.ch.state = m_looping ? 2 : 1;
      p.ch.info = ov_info(&p.ch.vf, -1);
      p.ch.processed = 0;
      const ogg_int64_t total = ov_pcm_total(&p.ch.vf, -1);
      p.totalSamples = total > 0 ? total : 0;
      const int32_t channels = p.ch.info != nullptr ? p.ch.info->channels : 1;
      const int32_t rate = p.ch.info != nullptr ? static_cast<int32_t>(p.ch.info->rate) : 44100;
      if (i == 0) {
        m_outChannels = std::max(channels, 1);
        m_outRate = rate;
        m_outFormat = channels == 1 ? au::FORMAT_MONO16 : au::FORMAT_STEREO16;
      } else if (channels != m_outChannels || rate != m_outRate) {
        // Mixed raw, a part of another shape would be noise.
        Log("Sync group %d: part %d has %d channels at %d Hz, the group plays %d at %d Hz; left out\n", m_index, i,
            channels, rate, m_outChannels.load(), m_outRate);
        ClearPart(p);
        continue;
      }
      if (p.previousGain < kSilent) continue;
      if (DecodeAndMix(p, m_looping) == 0) ClearPart(p);
    }
  }

  void UpdateStreams(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      SPart& p = *m_parts[static_cast<size_t>(i)];
      m_lock.Lock();
      const bool busy = p.ch.busy;
      m_lock.Unlock();
      if (!p.ch.open || !busy || p.ch.current == nullptr) continue;
      if (GainOf(p.ch.current) < kSilent) continue;
      const int64_t total = p.totalSamples.load();
      const int64_t expected = total > 0 ? m_position % total : m_position.load();
      p.ch.processed.fetch_add(1);
      if (ov_pcm_tell(&p.ch.vf) != expected) {
        const MarkerScope marker(kSeekMarker);
        ov_pcm_seek(&p.ch.vf, expected);
      }
      int32_t mixed;
      {
        const MarkerScope marker(kDecodeMarker);
        mixed = DecodeAndMix(p, m_looping);
      }
      if (mixed == 0) p.ch.state = 3;
      if (p.ch.state == 3) ClearPart(p);
    }
  }

  void Refill() {
    int32_t done = 0;
    Audio_Device().GetSourcei(m_source, au::SRC_BUFFERS_PROCESSED, &done);
    while (done-- > 0) {
      uint32_t b = 0;
      Audio_Device().UnqueueBuffers(m_source, 1, &b);
      m_positionCopy = m_position + Step();
      std::memset(Half(), 0, kOggChunkBytes);
      UpdateStreams(m_last);
      Audio_Device().BufferData(b, m_outFormat, Half(), kOggChunkBytes, m_outRate);
      m_toggle ^= 1;
      m_position = m_positionCopy.load();
      Audio_Device().QueueBuffers(m_source, 1, &b);
    }
  }

  void StartPlaying() {
    std::memset(m_area.data(), 0, m_area.size());
    m_position = 0;
    m_last = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(m_parts.size()); ++i) {
      SPart& p = *m_parts[static_cast<size_t>(i)];
      if (p.ch.current != nullptr) m_last = i + 1;
      p.ch.Close();
      p.ch.state = 0;
    }
    m_toggle = 0;
    OpenStreams(m_last);
    if (!m_parts[0]->ch.open) {
      m_last = 0;
      return;
    }
    Audio_Device().Stop(m_source);
    Audio_Device().SetSourcei(m_source, au::SRC_BUFFER, 0);
    Audio_Device().BufferData(m_buffers[0], m_outFormat, m_area.data(), kOggChunkBytes, m_outRate);
    m_toggle = 1;
    m_position += Step();
    m_positionCopy = m_position.load();
    UpdateStreams(m_last);
    Audio_Device().BufferData(m_buffers[1], m_outFormat, m_area.data() + kOggChunkBytes, kOggChunkBytes, m_outRate);
    m_position += Step();
    Audio_Device().QueueBuffers(m_source, 2, m_buffers);
    m_positionCopy = m_position.load();
    Audio_Device().SetSourcef(m_source, au::SRC_GAIN, 1.0f);
    Audio_Device().Play(m_source);
    m_toggle = 0;
  }

  // One pass: the requests taken, then a start, a stop or a refill of the buffers played.
  void Cycle() {
    m_lock.Lock();
    const SyncRequests r = m_requests;
    m_requests = SyncRequests{};
    for (auto& p : m_parts) {
      if (p->ch.command != 0) p->ch.current = p->ch.pending;
      p->ch.command = 0;
    }
    m_lock.Unlock();
    int32_t state = 0;
    Audio_Device().GetSourcei(m_source, au::SRC_STATE, &state);
    if (r.start) StartPlaying();
    if (r.stop) {
      Audio_Device().Stop(m_source);
      Audio_Device().SetSourcei(m_source, au::SRC_BUFFER, 0);
      m_last = 0;
    } else if (m_last > 0 && (state == au::STATE_PLAYING || state == au::STATE_STOPPED) && !r.start) {
      Refill();
      if (state == au::STATE_STOPPED) {
        Audio_Device().Play(m_source);
        m_underruns.fetch_add(1);
      }
    }
    if (r.pause && state == au::STATE_PLAYING) Audio_Device().Pause(m_source);
    if (r.resume && state == au::STATE_PAUSED) Audio_Device().Play(m_source);
  }

  static uint32_t ThreadFunc(CThread* thread) {
    auto* self = static_cast<COggSyncGroup*>(thread->Data());
    for (;;) {
      const auto began = std::chrono::steady_clock::now();
      self->m_lock.Lock();
      const bool stop = self->m_stopRequest;
      self->m_lock.Unlock();
      if (stop) break;
      self->Cycle();
      const auto spent =
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
      const int32_t rest = 16 - static_cast<int32_t>(static_cast<double>(spent) * 0.001);
      if (rest > 0) {
        const MarkerScope marker(kSleepMarker);
        Thread_Sleep(rest);
      }
    }
    self->Finish();
    return 0;
  }

  // The thread's last act: the source stopped, the parts closed.
  void Finish() {
    if (m_source == 0) return;
    Audio_Device().Stop(m_source);
    Audio_Device().SetSourcei(m_source, au::SRC_BUFFER, 0);
    for (auto& p : m_parts) {
      if (p->ch.state != 0) ClearPart(*p);
    }
  }

  int32_t m_index;
  bool m_looping;
  std::vector<std::unique_ptr<SPart>> m_parts;
  int32_t m_used = 0;
  int32_t m_last = 0;
  std::atomic<int64_t> m_position{0};  // the thread writes, the overlay reads
  std::atomic<int64_t> m_positionCopy{0};
  std::atomic<int32_t> m_underruns{0};
  bool m_playing = false;
  bool m_stopRequest = false;
  SyncRequests m_requests;
  std::string m_log;
  Mutex m_lock{"OggMutex"};
  std::unique_ptr<CThread> m_thread;
  std::vector<char> m_area;
  std::vector<char> m_scratch;
  uint32_t m_buffers[2] = {0, 0};
  bool m_buffersMade = false;
  uint32_t m_source = 0;
  int32_t m_toggle = 0;
  std::atomic<int32_t> m_outChannels{1};
  int32_t m_outRate = 44100;
  au::Format m_outFormat = au::FORMAT_MONO16;
};

namespace {

COggSyncGroup* Group(int32_t index) {
  auto& table = Audio_State().syncGroups;
  return index >= 0 && index < static_cast<int32_t>(table.size()) ? table[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

void SyncGroupDeleter::operator()(COggSyncGroup* group) const { delete group; }

int32_t Audio_CreateSyncGroup(bool looping) {
  SAudioState& s = Audio_State();
  // Without a device there is no source to play on: nothing is made.
  if (!Audio_Active()) return -1;
  auto& table = s.syncGroups;
  auto empty = std::find(table.begin(), table.end(), nullptr);
  if (empty == table.end()) {
    const size_t at = table.size();
    table.resize(at + 8);
    empty = table.begin() + static_cast<std::ptrdiff_t>(at);
  }
  const int32_t index = static_cast<int32_t>(empty - table.begin());
  // As many channels as one stream thread serves: the pool's sources over four threads, rounded up.
  const int32_t channels = std::max((s.sourceCount + 3) / 4, 1);
  empty->reset(new COggSyncGroup(index, channels, looping));
  (*empty)->Create();
  return index;
}

void Audio_DestroySyncGroup(int32_t group) {
  if (Group(group) != nullptr) Audio_State().syncGroups[static_cast<size_t>(group)].reset();
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
  if (!Audio_Active()) return -1;
  COggSyncGroup* g = Group(group);
  if (g == nullptr) return -1;
  CAudioSound* sound = Audio_GetSoundRecord(soundId);
  if (sound == nullptr) {
    DebugConsole.Output("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!sound->StreamKind()) {
    DebugConsole.Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!Audio_State().groups.empty() && !Audio_GroupIsLoaded(sound->audioGroup)) {
    DebugConsole.Output("%s: Audio Group %d is not loaded\n", sound->name.c_str(), sound->audioGroup);
    return -1;
  }
  Audio_OggResolveFilePath(sound);
  g->PlaySound(sound);
  return 0;
}

void Audio_StartSyncGroup(int32_t group) {
  if (COggSyncGroup* g = Group(group)) g->Start();
}
void Audio_StopSyncGroup(int32_t group) {
  if (COggSyncGroup* g = Group(group)) g->Stop();
}
void Audio_PauseSyncGroup(int32_t group) {
  if (COggSyncGroup* g = Group(group)) g->Request(&COggSyncGroup::SyncRequests::pause);
}
void Audio_ResumeSyncGroup(int32_t group) {
  if (COggSyncGroup* g = Group(group)) g->Request(&COggSyncGroup::SyncRequests::resume);
}
bool Audio_SyncGroupIsPlaying(int32_t group) {
  const COggSyncGroup* g = Group(group);
  return g != nullptr && g->Playing();
}
double Audio_SyncGroupGetTrackPos(int32_t group) {
  COggSyncGroup* g = Group(group);
  return g != nullptr ? g->TrackPosition() : -1.0;
}
int32_t Audio_SyncGroupUsed(int32_t group) {
  const COggSyncGroup* g = Group(group);
  return g != nullptr ? g->Used() : 0;
}
int32_t Audio_SyncGroupUnderruns(int32_t group) {
  const COggSyncGroup* g = Group(group);
  return g != nullptr ? g->Underruns() : 0;
}
bool Audio_SyncHolds(const CAudioSound* sound) {
  for (auto& g : Audio_State().syncGroups) {
    if (g != nullptr && g->Holds(sound)) return true;
  }
  return false;
}
void Audio_SyncStep() {
  for (auto& g : Audio_State().syncGroups) {
    if (g != nullptr) g->RunCycle();
  }
}
void Audio_SyncQuit() { Audio_State().syncGroups.clear(); }

bool Audio_SyncOverlay(SAudioSyncOverlay* out) {
  COggSyncGroup* g = Group(Audio_State().syncDebugGroup);
  if (g == nullptr) return false;
  g->Overlay(out);
  return true;
}

int64_t Audio_SyncClock() { return platform::Clock().NowMicros(); }

void Audio_SyncAddMarker(uint32_t colour, int64_t start, int64_t end) {
  SAudioState& s = Audio_State();
  const std::lock_guard<std::mutex> hold(s.syncMarkerLock);
  s.syncMarkers.push_front(SAudioSyncMarker{colour, start, end});
  while (!s.syncMarkers.empty() && end - s.syncMarkers.back().start > kAudioSyncMarkerSpan) s.syncMarkers.pop_back();
}

std::vector<SAudioSyncMarker> Audio_SyncMarkers(int64_t now) {
  SAudioState& s = Audio_State();
  const std::lock_guard<std::mutex> hold(s.syncMarkerLock);
  while (!s.syncMarkers.empty() && now - s.syncMarkers.back().start > kAudioSyncMarkerSpan) s.syncMarkers.pop_back();
  return std::vector<SAudioSyncMarker>(s.syncMarkers.begin(), s.syncMarkers.end());
}
