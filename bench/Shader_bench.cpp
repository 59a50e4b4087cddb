// Shader compilation (HLSL to program text) and vertex buffer submission, frozen and through the
// batch, on the recording device.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/graphics/recording/RecordingDevice.h"
#include "platform/graphics/shader/ShaderCompiler.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"

namespace {

constexpr const char* kVertex = R"(
float4x4 cv_Matrices[5];
struct VIn { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn i) { VOut o; o.pos = mul(i.pos, cv_Matrices[4]); o.col = i.col; o.uv = i.uv; return o; }
)";

void BM_ShaderCompileVertex(benchmark::State& state) {
  for (auto _ : state) {
    auto result = platform::gfx::ShaderCompiler_Compile(kVertex, false);
    benchmark::DoNotOptimize(result.program.data());
  }
}
BENCHMARK(BM_ShaderCompileVertex)->Unit(benchmark::kMillisecond);

// Submitting a 10,000-vertex buffer (position and colour) once per iteration.
void BM_VertexSubmit(benchmark::State& state) {
  const bool frozen = state.range(0) != 0;
  platform::gfx::RecordingDevice device;
  Graphics_SetDevice(&device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GR_D3D_StartFrame();
  auto* format = new VertexFormat;
  VertexFormat_AddElement(format, VF_FLOAT3, VF_POSITION, 1);
  VertexFormat_AddElement(format, VF_COLOUR, VF_USAGE_COLOUR, 2);
  VertexFormat_Finish(format);
  constexpr int32_t kVertices = 9999;
  const int32_t id = VertexBuffer_Create(kVertices * 16);
  VertexBuffer* buffer = VertexBuffer_Get(id);
  for (int32_t i = 0; i < kVertices; ++i) {
    const float v[3] = {static_cast<float>(i % 640), static_cast<float>(i / 640), 0};
    std::memcpy(buffer->data + 16 * i, v, 12);
    std::memset(buffer->data + 16 * i + 12, 0xFF, 4);
  }
  buffer->writeLength = kVertices * 16;
  buffer->vertexCount = kVertices;
  buffer->contents = format;
  if (frozen) VertexBuffer_Freeze(buffer);
  for (auto _ : state) {
    GraphicsVertexBuffer_Submit(buffer, pr_trianglelist, nullptr);
    device.ClearLog();
    GR_VertexPool_EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  GraphicsVertexBuffer_FreeAll();
  VertexFormat_FreeAll();
  GR_D3D_EndFrame(false);
  GR_FreeResources();
  Graphics_SetDevice(nullptr);
}
BENCHMARK(BM_VertexSubmit)->Arg(0)->Arg(1);

}  // namespace
