// Streamed Ogg Vorbis: four stream threads, each serving every fourth source of the pool with one channel
// per source. The main thread posts a command byte to a channel; the channel's thread, about every
// 16 ms, opens, seeks, refills or stops the stream and feeds its source from two queued buffers.
#pragma once

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Audio/Audio_Types.h"
#include "runner/Network/Network_Thread.h"

enum : uint8_t {
  kOggStart = 1,
  kOggLoop = 2,
  kOggPauseMark = 4,
  kOggStop = 8,  // alone, never combined
  kOggSeek = 16,
};

inline constexpr int32_t kOggChunkBytes = 65536;

// One stream: its decoder, the two buffers it feeds its source from, and the command mailbox the main
// thread writes (command, pending sound, seek seconds and busy are guarded by the serving thread's lock).
struct SOggChannel {
  OggVorbis_File vf{};
  bool open = false;
  std::unique_ptr<platform::IFile> file;
  vorbis_info* info = nullptr;
  uint32_t buffers[2] = {0, 0};
  bool buffersMade = false;
  uint32_t source = 0;
  int32_t sourceIndex = -1;
  CAudioSound* current = nullptr;
  int32_t readPosition = 0;
  int32_t state = 0;  // 0 idle, 1 playing, 2 looping, 3 at its end
  bool busy = false;
  uint8_t command = 0;
  CAudioSound* pending = nullptr;
  std::atomic<int32_t> processed{0};
  int32_t seekMilliseconds = 0;
  std::atomic<float> seekSeconds{0.0f};

  SOggChannel() = default;
  SOggChannel(const SOggChannel&) = delete;
  SOggChannel& operator=(const SOggChannel&) = delete;
  ~SOggChannel();
  void Init(uint32_t sourceId);
  void Close();  // releases the decoder and the file
};

// Opens the sound's stream on a channel: its file (a file-streamed sound) or its data in memory. False,
// with `error` set, when the file or the decoder fails.
bool Audio_OggOpenStream(SOggChannel* channel, CAudioSound* sound, std::string* error, int* code = nullptr);
// Decodes up to `capacity` bytes of 16-bit PCM; the byte count, or a negative decoder code.
long Audio_OggRead(SOggChannel* channel, char* out, int32_t capacity);
// What filling a chunk met: the bytes decoded, and the decoder's codes when reading or going back to
// the start failed (0 when not).
struct SOggFill {
  int32_t bytes = 0;
  long readError = 0;
  int seekError = 0;
};
// Decodes up to `capacity` bytes, from the start again at the end when `loop`. A stream that gives
// nothing after going back to its start has no samples: the fill ends there rather than going round.
SOggFill Audio_OggFill(SOggChannel* channel, char* out, int32_t capacity, bool loop);

// Appends a formatted line to an audio thread's log, kept to 2047 bytes, under the log's lock.
void Audio_AppendThreadLog(std::string* log, Mutex* lock, const char* format, va_list args);

class COggThread {
 public:
  COggThread(int32_t index, const std::vector<uint32_t>& sources, int32_t threadCount);
  ~COggThread();
  COggThread(const COggThread&) = delete;
  COggThread& operator=(const COggThread&) = delete;

  bool Started() const { return m_started; }
  // Starts the thread; with the audio threads run by hand, only marks it started.
  bool Start();
  void Stop();  // asks the thread to end and waits for it (by hand: ends the streams here)
  SOggChannel* Channel(int32_t slot) {
    return slot >= 0 && slot < static_cast<int32_t>(m_channels.size()) ? m_channels[slot].get() : nullptr;
  }
  int32_t ChannelCount() const { return static_cast<int32_t>(m_channels.size()); }
  Mutex* Lock() { return &m_lock; }
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The log's text, emptied.
  std::string TakeLog();
  void Cycle();  // one pass over the channels
  // Times a stream's source ran dry before its end and had to be restarted.
  int32_t Underruns() const { return m_underruns.load(); }

 private:
  static uint32_t ThreadFunc(CThread* thread);
  void Finish();  // the streams stopped, the channels free: the thread's last act
  void StopStream(SOggChannel* c);
  void StartStream(SOggChannel* c, bool loop, int32_t seekMs);
  void SeekStream(SOggChannel* c, int32_t seekMs);
  void Refill(SOggChannel* c, bool loop);
  int32_t DecodeChunk(SOggChannel* c, uint32_t buffer, bool loop);
  void ClearBusy(SOggChannel* c);

  int32_t m_index;
  std::vector<std::unique_ptr<SOggChannel>> m_channels;
  std::vector<uint8_t> m_copies;
  std::vector<char> m_area;
  int32_t m_toggle = 0;
  std::atomic<int32_t> m_underruns{0};
  std::string m_log;
  bool m_started = false;
  Mutex m_lock{"OggMutex"};
  std::unique_ptr<CThread> m_thread;
};

class COggAudio {
 public:
  COggAudio(int32_t threadCount, const std::vector<uint32_t>& sources);
  ~COggAudio();

  bool PlaySound(int32_t sourceIndex, CAudioSound* sound, bool loop, float startSeconds);
  void StopSound(int32_t sourceIndex);
  void SetPosition(int32_t sourceIndex, float seconds);
  void PauseSound(int32_t sourceIndex);
  void ResumeSound(int32_t sourceIndex);
  // Fills the sound's length, rate, channels and total samples from its stream.
  void GetSoundInfo(CAudioSound* sound);
  // The channel serving a source when its thread runs, else null.
  SOggChannel* FindChannel(int32_t sourceIndex);
  bool ChannelBusy(int32_t sourceIndex);
  // True while a channel's thread may still read the sound record.
  bool Holds(const CAudioSound* sound);
  // Per frame: the threads' logs reach the console; voices whose stream ended are released.
  void Update();
  // One cycle of every started thread, for threads run by hand.
  void Step();
  void Quit();
  // The position of a stream voice in seconds.
  double TrackPosition(const CAudioVoice& voice, CAudioSound* sound);
  int32_t Underruns() const;

 private:
  COggThread* Serving(int32_t sourceIndex, int32_t* slot, bool start);
  std::vector<std::unique_ptr<COggThread>> m_threads;
  int32_t m_threadCount;
};

// A file-streamed sound without a path gets its file in the bundle folder (kept only when it exists).
void Audio_OggResolveFilePath(CAudioSound* sound);
