// The audio engine: the per-frame update with a full pool, Ogg decoding against real time (and against
// oggdec), sixteen streams played at once on OpenAL's null backend, and sync groups: the mixing step
// alone and a group of eight parts playing.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_Records.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"

namespace {

// The system device is OpenAL's null backend here: real time, no sound.
[[maybe_unused]] const bool kNullBackend = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

std::string TempFolder() {
  static const std::string folder = [] {
    char name[] = "/tmp/corvalen_audio_bench_XXXXXX";
    const char* made = mkdtemp(name);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

// A 16-bit PCM WAV image of a sine tone.
std::vector<uint8_t> ToneWav(double seconds, int rate, int channels) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t bytes = frames * static_cast<uint32_t>(channels) * 2;
  std::vector<uint8_t> out(44 + bytes);
  auto u32 = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
  auto u16 = [&](size_t at, uint16_t v) { std::memcpy(out.data() + at, &v, 2); };
  std::memcpy(out.data(), "RIFF", 4);
  u32(4, 36 + bytes);
  std::memcpy(out.data() + 8, "WAVEfmt ", 8);
  u32(16, 16);
  u16(20, 1);
  u16(22, static_cast<uint16_t>(channels));
  u32(24, static_cast<uint32_t>(rate));
  u32(28, static_cast<uint32_t>(rate * channels * 2));
  u16(32, static_cast<uint16_t>(channels * 2));
  u16(34, 16);
  std::memcpy(out.data() + 36, "data", 4);
  u32(40, bytes);
  for (uint32_t i = 0; i < frames; ++i) {
    const int16_t v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
    for (int c = 0; c < channels; ++c) std::memcpy(out.data() + 44 + (i * channels + c) * 2, &v, 2);
  }
  return out;
}

// An Ogg file of a stereo tone made by oggenc, once per length.
std::string ToneOgg(int seconds) {
  const std::string ogg = TempFolder() + "/tone" + std::to_string(seconds) + ".ogg";
  if (access(ogg.c_str(), R_OK) == 0) return ogg;
  const std::string wav = ogg + ".wav";
  const std::vector<uint8_t> image = ToneWav(seconds, 44100, 2);
  FILE* f = std::fopen(wav.c_str(), "wb");
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);
  if (std::system(("oggenc -Q -q 5 -o '" + ogg + "' '" + wav + "'").c_str()) != 0) return "";
  std::remove(wav.c_str());
  return ogg;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.insert(out.end(), chunk, chunk + n);
  std::fclose(f);
  return out;
}

// The sounds of a SOND chunk as the engine keeps them, without a data file.
void AddSound(const char* name, int32_t kind, const uint8_t* wave, uint32_t waveLength) {
  auto sound = std::make_unique<CAudioSound>();
  sound->name = name;
  sound->hasName = true;
  sound->alBuffer = 0;
  if (kind == 100) sound->streamedFromFile = sound->compressed = true;
  sound->wave = wave;
  sound->waveLength = waveLength;
  Audio_State().sounds.push_back(std::move(sound));
  Audio_State().soundNames.emplace_back(name);
}

void BM_AudioTick128Voices(benchmark::State& state) {
  Audio_ResetState();
  Audio_State().deviceKind = AudioDeviceKind::Loopback;
  SoundSystem_Init(false, true);
  std::vector<uint8_t> entry(4);
  const std::vector<uint8_t> wav = ToneWav(1.0, 44100, 1);
  const uint32_t length = static_cast<uint32_t>(wav.size());
  std::memcpy(entry.data(), &length, 4);
  entry.insert(entry.end(), wav.begin(), wav.end());
  AddSound("tone", 101, entry.data(), length);
  Audio_PrepareSound(Audio_State().sounds[0].get(), 0);
  for (int i = 0; i < 128; ++i) Audio_PlaySoundSimple(0, 1.0, 1);
  int32_t voice = 400001;
  for (auto _ : state) {
    Audio_SoundGain(voice, 0.5f, 500);  // a fade keeps the gain pass busy
    Audio_Tick();
    voice = voice == 400128 ? 400001 : voice + 1;
  }
  state.counters["voices"] = static_cast<double>(Audio_State().voices.size());
  Audio_ResetState();
  Audio_State().deviceKind = AudioDeviceKind::System;
}
BENCHMARK(BM_AudioTick128Voices)->Unit(benchmark::kMicrosecond);

void BM_OggDecode60sStereo(benchmark::State& state) {
  const std::string ogg = ToneOgg(60);
  const std::vector<uint8_t> image = ReadAll(ogg);
  if (image.empty()) return state.SkipWithError("oggenc is missing");
  std::vector<char> pcm(65536);
  int64_t bytes = 0;
  for (auto _ : state) {
    CAudioSound sound;
    sound.compressed = true;
    sound.data = image.data();
    sound.dataSize = static_cast<int32_t>(image.size());
    SOggChannel channel;
    std::string error;
    Audio_OggOpenStream(&channel, &sound, &error);
    for (long n; (n = Audio_OggRead(&channel, pcm.data(), 65536)) > 0;) bytes += n;
  }
  state.SetBytesProcessed(bytes);
  state.counters["x_real_time"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The same file through oggdec (float libvorbis), timed once.
  const auto began = std::chrono::steady_clock::now();
  const int rc = std::system(("oggdec -Q -R -o /dev/null '" + ogg + "'").c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (rc == 0) state.counters["oggdec_x_real_time"] = 60.0 / seconds;
}
BENCHMARK(BM_OggDecode60sStereo)->Unit(benchmark::kMillisecond)->Iterations(3);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// A fresh engine on the (null) system device with the 60 s tone as streamed sound 0; false without a device.
bool StartWithStreamedTone() {
  Audio_ResetState();
  Audio_State().deviceKind = AudioDeviceKind::System;
  SoundSystem_Init(false, true);
  if (!AudioDevice_IsOpen()) return false;
  File_SetBundle(TempFolder().c_str());
  AddSound("tone60.ogg", 100, nullptr, 0);
  return true;
}

// Sixteen 44.1 kHz stereo streams for `range(0)` seconds on the null backend, the frame loop ticking at
// 60 Hz: underruns and the CPU one stream costs.
void BM_SixteenStreams(benchmark::State& state) {
  const std::string ogg = ToneOgg(60);
  if (ogg.empty()) return state.SkipWithError("oggenc is missing");
  const int seconds = static_cast<int>(state.range(0));
  double cpuPerStream = 0;
  int32_t underruns = 0;
  for (auto _ : state) {
    if (!StartWithStreamedTone()) return state.SkipWithError("no null device");
    const double cpu0 = ProcessCpuSeconds();
    for (int i = 0; i < 16; ++i) Audio_PlaySoundSimple(0, 1.0, 1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Audio_Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    cpuPerStream = (ProcessCpuSeconds() - cpu0) / seconds / 16.0;
    underruns = Audio_State().ogg != nullptr ? Audio_State().ogg->Underruns() : -1;
    Audio_ResetState();
  }
  state.counters["underruns"] = underruns;
  state.counters["cpu_percent_per_stream"] = 100.0 * cpuPerStream;
}
BENCHMARK(BM_SixteenStreams)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

// One part mixed into a group's 64 KB chunk with a gain ramp (the step every audible part costs on top
// of its decoding), as times real time for 44.1 kHz stereo.
void BM_SyncMixChunk(benchmark::State& state) {
  const int32_t n = 32768;
  std::vector<int16_t> in(n), out(n, 0);
  for (int32_t i = 0; i < n; ++i) in[static_cast<size_t>(i)] = static_cast<int16_t>(12000 * std::sin(i * 0.0627));
  for (auto _ : state) {
    Audio_SyncMix(out.data(), in.data(), n, 0.25f, 0.75f);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  const double chunkSeconds = n / 2.0 / 44100.0;
  state.counters["x_real_time"] =
      benchmark::Counter(chunkSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SyncMixChunk)->Unit(benchmark::kMicrosecond);

// A looping sync group of eight 44.1 kHz stereo parts for `range(0)` seconds on the null backend:
// underruns, and the CPU the group's thread costs per part (decoding and mixing).
void BM_SyncGroupEightParts(benchmark::State& state) {
  const std::string ogg = ToneOgg(60);
  if (ogg.empty()) return state.SkipWithError("oggenc is missing");
  const int seconds = static_cast<int>(state.range(0));
  double cpuPerPart = 0;
  int32_t underruns = 0;
  for (auto _ : state) {
    if (!StartWithStreamedTone()) return state.SkipWithError("no null device");
    const int32_t group = Audio_CreateSyncGroup(true);
    for (int i = 0; i < 8; ++i) Audio_PlayInSyncGroup(group, 0);
    const double cpu0 = ProcessCpuSeconds();
    Audio_StartSyncGroup(group);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    cpuPerPart = (ProcessCpuSeconds() - cpu0) / seconds / 8.0;
    underruns = Audio_SyncGroupUnderruns(group);
    Audio_ResetState();
  }
  state.counters["underruns"] = underruns;
  state.counters["cpu_percent_per_part"] = 100.0 * cpuPerPart;
}
BENCHMARK(BM_SyncGroupEightParts)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
