// Play queues on the loopback device: one frame's piece (1/60 s of 16-bit mono) queued, mixed and
// reaped per iteration, as a script streaming generated audio does every frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runner/Audio/Audio_Buffers.h"
#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"

namespace {

void BM_PlayQueueFramePiece(benchmark::State& state) {
  Audio_ResetState();
  Audio_State().deviceKind = AudioDeviceKind::Loopback;
  int32_t reported = 0;
  static int32_t* counter = nullptr;
  counter = &reported;
  Audio_State().hooks.postMapEvent = [](int32_t, int32_t) { ++*counter; };
  SoundSystem_Init(false, true);
  Buffer_ResetState();
  const int32_t frames = kLoopbackRate / 60;
  const int32_t data = Buffer_Create(frames * 2, 0, 1);
  for (int32_t i = 0; i < frames; ++i) {
    const int16_t v = static_cast<int16_t>((i % 100) * 100);
    std::memcpy(Buffer_GetByIndex(data)->GetDataPtr() + i * 2, &v, 2);
  }
  const int32_t queue = Audio_CreatePlayQueue(4, kLoopbackRate, 0);
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  Audio_QueueSound(queue, data, 0, 0);
  Audio_PlaySoundSimple(queue, 10, 0);
  for (auto _ : state) {
    Audio_QueueSound(queue, data, 0, 0);
    if (!Audio_IsPlaying(queue)) Audio_PlaySoundSimple(queue, 10, 0);
    AudioDevice_Render(out.data(), frames);
    Audio_Tick();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pieces_reported"] = reported;
  Audio_ResetState();
  Audio_State().deviceKind = AudioDeviceKind::System;
  Audio_State().hooks.postMapEvent = nullptr;
  Buffer_ResetState();
}
BENCHMARK(BM_PlayQueueFramePiece);

}  // namespace
