#include "runner/Audio/Audio_Capture.h"

#include <algorithm>
#include <cstring>

#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Base/Base_Hook.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"

namespace {

SAudioState& CaptureAudio() { return Audio_State(); }

platform::audio::ICaptureSource& Source() {
  SAudioState& s = CaptureAudio();
  return s.captureSource != nullptr ? *s.captureSource : platform::audio::Backend().Capture();
}

void LogError(int32_t error, const char* label) {
  if (error != 0) DebugConsole.Output("OpenAL error: %d (%s)\n", error, label);
}

}  // namespace

int32_t Audio_EnumerateRecorders() {
  SAudioState& s = CaptureAudio();
  // With audio off there is nothing to record with either.
  s.recorderNames = s.off ? std::vector<std::string>{} : Source().DeviceNames();
  return static_cast<int32_t>(s.recorderNames.size());
}

int32_t Audio_GetRecorderInfo(int32_t index) {
  const auto& names = CaptureAudio().recorderNames;
  const int32_t count = static_cast<int32_t>(names.size());
  if (index < 0 || index > count) {
    DebugConsole.Output("audio_get_recorder_info: device %d not available\n", index);
    return -1;
  }
  if (index == count) {
    DebugConsole.Output("audio_get_recorder_info: device %d no longer attached\n", index);
    return -1;
  }
  const int32_t map = DsMap_Create();
  CDS_Map* m = DsMap_Get(map);
  m->AddPair("name", 0, names[static_cast<size_t>(index)].c_str());
  m->AddPair("index", index, nullptr);
  m->AddPair("data_format", 4, nullptr);
  m->AddPair("sample_rate", kAudioRecordRate, nullptr);
  m->AddPair("channels", 0, nullptr);
  return map;
}

int32_t Audio_StartRecording(int32_t index) {
  SAudioState& s = CaptureAudio();
  const int32_t count = static_cast<int32_t>(s.recorderNames.size());
  if (index < 0 || index > count) {
    DebugConsole.Output("audio_start_recording: device %d out of range\n", index);
    return -1;
  }
  if (index == count) {
    DebugConsole.Output("audio_start_recording: device %d not available\n", index);
    return -1;
  }
  const std::string& name = s.recorderNames[static_cast<size_t>(index)];
  auto& table = s.recorders;
  SAudioRecorder* recorder = nullptr;
  for (auto& r : table) {
    if (r != nullptr && r->deviceName == name) recorder = r.get();
  }
  if (recorder == nullptr) {
    auto device = Source().Open(name, kAudioRecordRate, 2 * kAudioRecordRate);
    LogError(Source().TakeError(), "alcCaptureOpenDevice");
    if (device == nullptr) {
      DebugConsole.Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
      return -1;
    }
    auto made = std::make_unique<SAudioRecorder>();
    made->deviceName = name;
    made->device = std::move(device);
    recorder = made.get();
    auto empty = std::find(table.begin(), table.end(), nullptr);
    if (empty != table.end()) {
      *empty = std::move(made);
    } else {
      table.push_back(std::move(made));
    }
  } else if (recorder->recording) {
    DebugConsole.Output("audio_start_recording: device %d already recording\n", index);
    return -1;
  }
  recorder->device->Start();
  LogError(recorder->device->TakeError(), "alcCaptureStart");
  recorder->recording = true;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].get() == recorder) return static_cast<int32_t>(i);
  }
  DebugConsole.Output("audio_start_recording: error finding recording device\n");
  return -1;
}

int32_t Audio_StopRecording(int32_t id) {
  auto& table = CaptureAudio().recorders;
  SAudioRecorder* r =
      id >= 0 && id < static_cast<int32_t>(table.size()) ? table[static_cast<size_t>(id)].get() : nullptr;
  if (r == nullptr || !r->recording) {
    DebugConsole.Output("audio_stop_recording : recorder %d is not currently recording\n", id);
    return -1;
  }
  r->device->Stop();
  table[static_cast<size_t>(id)].reset();
  return 0;
}

void Audio_CaptureUpdate() {
  SAudioState& s = CaptureAudio();
  for (size_t i = 0; i < s.recorders.size(); ++i) {
    SAudioRecorder* r = s.recorders[i].get();
    if (r == nullptr || !r->recording) continue;
    const int32_t waiting = r->device->Waiting();
    if (static_cast<double>(static_cast<float>(waiting)) / static_cast<float>(r->sampleRate) <=
        static_cast<double>(0.1f))
      continue;
    const int32_t bytes = 2 * waiting;
    const int32_t buffer = Buffer_Create(bytes, eBuffer_Fast, 1);
    IBuffer* b = Buffer_GetByIndex(buffer);
    if (b == nullptr) continue;
    r->device->Take(reinterpret_cast<int16_t*>(b->GetDataPtr()), waiting);
    b->RaiseUsedSize(std::min(bytes, b->Size()));
    const int32_t map = DsMap_Create();
    CDS_Map* m = DsMap_Get(map);
    m->AddPair("buffer_id", buffer, nullptr);
    m->AddPair("channel_index", static_cast<double>(i), nullptr);
    m->AddPair("data_len", bytes, nullptr);
    if (CORVALEN_HOOK(Audio, s.hooks, postBufferEvent)) {
      s.hooks.postBufferEvent(map, buffer, kAudioRecordEvent);
    } else {
      // Nobody to deliver to: the samples are dropped rather than left to pile up.
      DsMap_Destroy(map);
      Buffer_Delete(buffer);
    }
  }
}

void Audio_CaptureQuit() {
  SAudioState& s = CaptureAudio();
  for (auto& r : s.recorders) {
    if (r != nullptr && r->recording) r->device->Stop();
  }
  s.recorders.clear();
  s.recorderNames.clear();
}
