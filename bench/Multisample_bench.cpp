// One 480 x 272 frame on the GL device (Mesa's llvmpipe here) with no samples and with 4: 400 coloured
// triangles, the present with its resolve, and the wait for the picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchGl.h"

namespace {

using namespace platform::gfx;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

void BM_Frame480x272(benchmark::State& state) {
  GlHiddenWindow window;
  std::unique_ptr<IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device == nullptr) return;
  PresentParams params;
  params.width = 480;
  params.height = 272;
  params.multiSample = static_cast<uint32_t>(state.range(0));
  if (device->Reset(params) != kOk) return state.SkipWithError("the device refused the samples");
  const float projection[16] = {2.0f / 480, 0, 0, 0, 0, -2.0f / 272, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  device->SetTransform(TS_PROJECTION, projection);
  device->SetTransform(TS_VIEW, identity);
  device->SetTransform(TS_WORLD, identity);
  device->SetRenderState(RS_LIGHTING, 0);
  device->SetRenderState(RS_CULLMODE, CULL_NONE);
  device->SetRenderState(RS_ZENABLE, 0);
  device->SetFVF(kFvfPosColourUV);
  std::vector<Vertex> triangles;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) % range);
  };
  for (int i = 0; i < 400 * 3; ++i) {
    triangles.push_back({next(480), next(272), 0, 0xFF000000u | (seed & 0xFFFFFFu), 0, 0});
  }
  for (auto _ : state) {
    device->Clear(CLEAR_TARGET, 0xFF203040u, 1.0f, 0);
    device->DrawPrimitiveUP(PT_TRIANGLELIST, 400, triangles.data(), sizeof(Vertex));
    device->Present();
    Bench_WaitForFrame(device.get());
  }
}
BENCHMARK(BM_Frame480x272)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
