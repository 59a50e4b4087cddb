// Skeleton sprites: posing and drawing 200 instances of a 30-bone skeleton (30 region slots, every bone
// keyed) one frame each into the recording device; and reading a large skeleton text, against Python's
// json.loads of the same text (bench/skeleton_json_python.py).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Skeleton/Skeleton_Data.h"
#include "runner/Skeleton/Skeleton_Instance.h"
#include "runner/Skeleton/Skeleton_Sprite.h"
#include "runner/Skeleton/Skeleton_Testing.h"

namespace {

const char* kAtlas = "page p.png 256 256\nregion r 0 0 16 16\n";

// A chain of `bones` bones, one region slot each, and one animation of `keys` keys on every bone's
// rotation and translation. The Python script builds the same text.
std::string ChainSkeleton(int bones, int keys) {
  std::string s = "{\"bones\": [{\"name\": \"b0\"}";
  for (int i = 1; i < bones; ++i)
    s += ", {\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(i - 1) +
         "\", \"x\": 12, \"rotation\": 3}";
  s += "], \"slots\": [";
  for (int i = 0; i < bones; ++i)
    s += std::string(i ? ", " : "") + "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"b" + std::to_string(i) +
         "\", \"attachment\": \"r\"}";
  s += "], \"skins\": [{\"name\": \"default\", \"attachments\": {";
  for (int i = 0; i < bones; ++i)
    s += std::string(i ? ", " : "") + "\"s" + std::to_string(i) + "\": {\"r\": {\"width\": 16, \"height\": 16}}";
  s += "}}], \"animations\": [{\"name\": \"move\", \"timelines\": [";
  for (int i = 0; i < bones; ++i) {
    std::string rot = "{\"type\": \"rotate\", \"bone\": \"b" + std::to_string(i) + "\", \"keys\": [";
    std::string tr = "{\"type\": \"translate\", \"bone\": \"b" + std::to_string(i) + "\", \"keys\": [";
    for (int k = 0; k < keys; ++k) {
      const std::string t = std::to_string(k) + ".25";
      rot += std::string(k ? ", " : "") + "[" + t + ", " + std::to_string((k * 7) % 90) + "]";
      tr += std::string(k ? ", " : "") + "[" + t + ", " + std::to_string(k % 5) + ", " + std::to_string(k % 3) + "]";
    }
    s += std::string(i ? ", " : "") + rot + "]}, " + tr + "]}";
  }
  s += "]}]}";
  return s;
}

void Skeleton_PoseAndDraw200x30(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  Graphics_SetDevice(&device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  SSkelAtlas atlas;
  Skeleton_ParseAtlas(kAtlas, std::strlen(kAtlas), nullptr, &atlas, nullptr);
  const std::string text = ChainSkeleton(30, 4);
  std::unique_ptr<SSkelData> data = Skeleton_ParseData(text.data(), text.size(), atlas, nullptr);
  std::vector<std::unique_ptr<CSkeletonInstance>> instances;
  for (int i = 0; i < 200; ++i) instances.push_back(std::make_unique<CSkeletonInstance>(data.get()));
  int32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    GR_D3D_StartFrame();
    for (size_t i = 0; i < instances.size(); ++i) {
      CSkeletonInstance& s = *instances[i];
      s.Pose(frame + static_cast<int32_t>(i), static_cast<float>(i % 20) * 32, static_cast<float>(i / 20) * 48, 1, 1, 0,
             nullptr);
      Skeleton_DrawSlots(s.Skeleton(), 0xFFFFFF, 1.0f);
    }
    GR_D3D_EndFrame(false);
    device.ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * 200);
  Texture_FreeAll();
  GR_FreeResources();
}
BENCHMARK(Skeleton_PoseAndDraw200x30)->Unit(benchmark::kMillisecond);

void Skeleton_ReadLargeJson(benchmark::State& state) {
  SSkelAtlas atlas;
  Skeleton_ParseAtlas(kAtlas, std::strlen(kAtlas), nullptr, &atlas, nullptr);
  const std::string text = ChainSkeleton(500, 200);
  for (auto _ : state) {
    auto data = Skeleton_ParseData(text.data(), text.size(), atlas, nullptr);
    benchmark::DoNotOptimize(data.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(Skeleton_ReadLargeJson)->Unit(benchmark::kMillisecond);

}  // namespace
