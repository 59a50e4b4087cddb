#include "runner/Audio/Audio_Buffers.h"

#include <algorithm>
#include <string>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Base/Base_Hook.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"

namespace au = platform::audio;

namespace {

SAudioState& BufferAudio() { return Audio_State(); }

using Table = std::vector<std::unique_ptr<CAudioSound>>;

CAudioSound* InTable(Table& table, int32_t id, int32_t base) {
  const int64_t index = static_cast<int64_t>(id) - base;
  return index >= 0 && index < static_cast<int64_t>(table.size()) ? table[static_cast<size_t>(index)].get() : nullptr;
}

// The first empty slot, else `grow` new ones; the slot's index.
size_t TakeSlot(Table& table, size_t grow) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == nullptr) return i;
  }
  const size_t at = table.size();
  table.resize(at + grow);
  return at;
}

uint32_t SourceOf(const CAudioVoice& v) {
  const SAudioState& s = BufferAudio();
  return v.sourceIndex >= 0 && v.sourceIndex < static_cast<int32_t>(s.sources.size())
             ? s.sources[static_cast<size_t>(v.sourceIndex)]
             : 0;
}

int32_t VoiceIndex(const CAudioVoice* v) {
  const auto& voices = BufferAudio().voices;
  for (size_t i = 0; i < voices.size(); ++i) {
    if (voices[i].get() == v) return static_cast<int32_t>(i);
  }
  return -1;
}

void PostQueueEvent(int32_t queue, int32_t buffer, bool shutdown) {
  const Audio_Hooks& hooks = BufferAudio().hooks;
  if (!CORVALEN_HOOK(Audio, hooks, postMapEvent)) return;
  const int32_t map = DsMap_Create();
  CDS_Map* m = DsMap_Get(map);
  m->AddPair("queue_id", queue, nullptr);
  m->AddPair("buffer_id", buffer, nullptr);
  m->AddPair("queue_shutdown", shutdown ? 1 : 0, nullptr);
  hooks.postMapEvent(map, kAudioQueueEvent);
}

void FreeRecord(std::unique_ptr<CAudioSound>& record) {
  if (record != nullptr && record->alBuffer > 0) {
    const uint32_t b = static_cast<uint32_t>(record->alBuffer);
    Audio_Device().DeleteBuffers(1, &b);
    Audio_CheckError("Audio_FreeBufferSound");
  }
  record.reset();
}

// Unqueues every processed buffer of the source, frees the buffer sound holding it and reports it.
void Reap(uint32_t source, int32_t queue, bool shutdown) {
  int32_t processed = 0;
  Audio_Device().GetSourcei(source, au::SRC_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    uint32_t b = 0;
    Audio_Device().UnqueueBuffers(source, 1, &b);
    int32_t dataBuffer = -1;
    const Table& table = BufferAudio().bufferSounds;
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i] == nullptr || table[i]->alBuffer != static_cast<int32_t>(b)) continue;
      dataBuffer = table[i]->dataBufferId;
      Audio_FreeBufferSound(kAudioBufferSoundBase + static_cast<int32_t>(i));
      break;
    }
    PostQueueEvent(queue, dataBuffer, shutdown);
  }
}

}  // namespace

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels) {
  if (format != eBuffer_U8 && format != eBuffer_S16) {
    Code_Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  IBuffer* data = CodeBuffer_Find(buffer);
  if (data == nullptr) {
    DebugConsole.Output("audio_create_buffer_sound: Invalid buffer id: %d\n", buffer);
    return -1;
  }
  if (data->GetUsedSize() == 0) {
    DebugConsole.Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", buffer);
    return -1;
  }
  rate = std::clamp(rate, 1000, 48000);
  if (channels < 0 || channels > 2) {
    Code_Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  offset = std::max(offset, 0);
  const int32_t used = data->GetUsedSize();
  if (static_cast<int64_t>(offset) + length > used || length < 0) {
    DebugConsole.Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                        offset, length);
    return -1;
  }
  if (length == 0) length = used - offset;
  const int32_t bytes = format == eBuffer_U8 ? 1 : 2;
  const int32_t recordChannels = channels == 1 ? 2 : 1;
  // The device refuses data that is not whole frames, which would leave a sound with nothing in it: a
  // trailing part frame is left out.
  const int32_t frameBytes = bytes * recordChannels;
  const int32_t whole = length - length % frameBytes;

  Table& table = BufferAudio().bufferSounds;
  const size_t slot = TakeSlot(table, 16);
  auto record = std::make_unique<CAudioSound>();
  uint32_t alBuffer = 0;
  Audio_Device().GenBuffers(1, &alBuffer);
  Audio_CheckError("Audio_CreateBufferSound(1)");
  const au::Format pcmFormat = bytes == 1 ? (recordChannels == 2 ? au::FORMAT_STEREO8 : au::FORMAT_MONO8)
                                          : (recordChannels == 2 ? au::FORMAT_STEREO16 : au::FORMAT_MONO16);
  Audio_Device().BufferData(alBuffer, pcmFormat, data->GetDataPtr() + offset, whole, rate);
  Audio_CheckError("Audio_CreateBufferSound(2)");
  record->alBuffer = static_cast<int32_t>(alBuffer);
  record->channels = recordChannels;
  record->sampleRate = rate;
  record->length =
      static_cast<float>(static_cast<double>(length) / (static_cast<double>(rate) * recordChannels * bytes));
  record->dataBufferId = buffer;
  data->AddUse(1);
  table[slot] = std::move(record);
  return kAudioBufferSoundBase + static_cast<int32_t>(slot);
}

int32_t Audio_FreeBufferSound(int32_t id) {
  Table& table = BufferAudio().bufferSounds;
  CAudioSound* sound = InTable(table, id, kAudioBufferSoundBase);
  if (sound == nullptr) return 0;
  for (auto& v : BufferAudio().voices) {
    if (v->soundId == id) Audio_StopVoice(v.get(), true);
  }
  if (IBuffer* data = CodeBuffer_Find(sound->dataBufferId)) data->AddUse(-1);
  FreeRecord(table[static_cast<size_t>(id - kAudioBufferSoundBase)]);
  return 1;
}

int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels) {
  if (channels < 0 || channels > 2) {
    Code_Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  rate = std::max(rate, 1000);
  if (format != eBuffer_U8 && format != eBuffer_S16) {
    Code_Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  Table& table = BufferAudio().queues;
  const size_t slot = TakeSlot(table, 1);
  auto record = std::make_unique<CAudioSound>();
  record->alBuffer = 0;
  record->channels = 1;
  record->length = 0.0f;
  record->sampleRate = std::min(rate, 48000);
  record->queueFormat = format;
  record->queueChannels = channels;
  record->isPlayQueue = true;
  table[slot] = std::move(record);
  const int32_t id = kAudioQueueBase + static_cast<int32_t>(slot);
  DebugConsole.Output("create queue %d\n", id);
  return id;
}

CAudioVoice* Audio_QueueVoice(CAudioSound* queue, int32_t queueId) {
  auto& voices = BufferAudio().voices;
  if (queue->queueVoice >= 0 && queue->queueVoice < static_cast<int32_t>(voices.size())) {
    CAudioVoice* v = voices[static_cast<size_t>(queue->queueVoice)].get();
    // Another sound may have taken the voice, or it was stopped: then it is no longer the queue's.
    if (v->active && v->stopCountdown == 0 && v->soundId == queueId) return v;
  }
  queue->queueVoice = -1;
  return nullptr;
}

int32_t Audio_QueueSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length) {
  au::IDevice& device = Audio_Device();
  if (!Audio_Active()) return -1;
  CAudioSound* queue = InTable(BufferAudio().queues, queueId, kAudioQueueBase);
  if (queue == nullptr) {
    DebugConsole.Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
    return -1;
  }
  const int32_t piece =
      Audio_CreateBufferSound(buffer, queue->queueFormat, queue->sampleRate, offset, length, queue->queueChannels);
  if (piece < 0) {
    DebugConsole.Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", piece);
    return -1;
  }
  CAudioVoice* v = Audio_QueueVoice(queue, queueId);
  if (v == nullptr) {
    v = Audio_AllocVoice(queueId, 10.0f);
    if (v == nullptr) {
      // The piece would never play or be reported: it goes again.
      Audio_FreeBufferSound(piece);
      return -1;
    }
    Audio_StartListenerVoice(v, *queue, queueId, 10.0, 0);
    // The voice holds the queue's pieces from now on, so it counts as in use before it first plays:
    // nothing else may take it while pieces wait on it.
    v->active = true;
    v->streamed = false;
    v->stopRequested = false;
    queue->queueVoice = VoiceIndex(v);
  }
  const uint32_t source = SourceOf(*v);
  const uint32_t b =
      static_cast<uint32_t>(BufferAudio().bufferSounds[static_cast<size_t>(piece - kAudioBufferSoundBase)]->alBuffer);
  device.GetError();
  device.QueueBuffers(source, 1, &b);
  if (device.GetError() != au::ERR_NONE)
    DebugConsole.Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
  device.SetSourcei(source, au::SRC_LOOPING, 0);
  if (device.GetError() != au::ERR_NONE)
    DebugConsole.Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
  return v->instanceId;
}

void Audio_ReapQueueBuffers(CAudioVoice* v, int32_t queue, bool shutdown) {
  if (v == nullptr) return;
  const CAudioSound* sound = InTable(BufferAudio().queues, queue, kAudioQueueBase);
  if (sound == nullptr) return;
  if (const uint32_t source = SourceOf(*v)) Reap(source, queue, shutdown);
}

int32_t Audio_FreePlayQueue(int32_t id) {
  Table& table = BufferAudio().queues;
  CAudioSound* queue = InTable(table, id, kAudioQueueBase);
  if (queue == nullptr) return 0;
  if (CAudioVoice* v = Audio_QueueVoice(queue, id)) {
    const uint32_t source = SourceOf(*v);
    // Played and stopped at once, every queued buffer counts as processed.
    Audio_Device().Play(source);
    Audio_Device().Stop(source);
    Reap(source, id, true);
    Audio_StopVoice(v, true);
  }
  table[static_cast<size_t>(id - kAudioQueueBase)].reset();
  return 1;
}

int32_t Audio_CreateStream(const char* name) {
  std::string path;
  const bool found = name != nullptr && ((File_ResolveSave(name, &path, 2048) && File_ExistsAt(path.c_str())) ||
                                         (File_ResolveBundle(name, &path, 2048) && File_ExistsAt(path.c_str())));
  if (!found) {
    DebugConsole.Output("audio_create_stream : could not file file '%s'\n",
                        BaseUTF8_Shown(name != nullptr ? name : "").c_str());
    return -1;
  }
  Table& table = BufferAudio().streams;
  const size_t slot = TakeSlot(table, 1);
  auto record = std::make_unique<CAudioSound>();
  record->alBuffer = 0;
  record->channels = 1;
  record->length = 0.0f;
  record->streamedFromFile = true;
  record->compressed = true;
  record->name = path;
  record->hasName = true;
  record->filePath = path;
  table[slot] = std::move(record);
  const int32_t id = kAudioStreamBase + static_cast<int32_t>(slot);
  DebugConsole.Output("create stream %d\n", id);
  return id;
}

int32_t Audio_DestroyStream(int32_t id) {
  if (id < kAudioStreamBase || id >= kAudioStreamBase + 100000) {
    DebugConsole.Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  Table& table = BufferAudio().streams;
  if (InTable(table, id, kAudioStreamBase) == nullptr) return -1;
  for (auto& v : BufferAudio().voices) {
    if (v->active && v->soundId == id) Audio_StopVoice(v.get(), true);
  }
  // A stream thread reads the record until it has taken the stop: the record waits until no voice of
  // the stream is left before it goes.
  BufferAudio().retiredStreams.emplace_back(id, std::move(table[static_cast<size_t>(id - kAudioStreamBase)]));
  return 1;
}

void Audio_BuffersUpdate() {
  SAudioState& s = BufferAudio();
  for (size_t i = 0; i < s.queues.size(); ++i) {
    CAudioSound* queue = s.queues[i].get();
    if (queue == nullptr) continue;
    const int32_t id = kAudioQueueBase + static_cast<int32_t>(i);
    CAudioVoice* v = Audio_QueueVoice(queue, id);
    if (v == nullptr) {
      for (auto& candidate : s.voices) {
        if (candidate->active && candidate->stopCountdown == 0 && candidate->soundId == id) {
          v = candidate.get();
          break;
        }
      }
    }
    Audio_ReapQueueBuffers(v, id, false);
  }
  auto& retired = s.retiredStreams;
  retired.erase(std::remove_if(retired.begin(), retired.end(),
                               [&](const auto& entry) {
                                 return (s.ogg == nullptr || !s.ogg->Holds(entry.second.get())) &&
                                        !Audio_SyncHolds(entry.second.get());
                               }),
                retired.end());
}

void Audio_BuffersQuit() {
  SAudioState& s = BufferAudio();
  for (auto& record : s.bufferSounds) FreeRecord(record);
  s.bufferSounds.clear();
  s.queues.clear();
  s.streams.clear();
  s.retiredStreams.clear();
}
