// One frame of a vector sprite with 65,536 fill vertices turned and scaled, transformed and batched into
// the recording device: the renderer's and the batch's own cost. As a 256 x 256 grid (two triangles a
// vertex, 130,050) and as a ribbon of 32,768 x 2 (one triangle a vertex, 65,534: what a triangulated
// outline gives). Against them, copying the grid's finished vertices alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Sprite/Sprite_Vector.h"

namespace {

std::unique_ptr<SVectorData> GridShape(int columns, int rows) {
  auto data = std::make_unique<SVectorData>();
  SVectorItem item;
  item.type = VECTOR_ITEM_SHAPE;
  SVectorGroup g;
  SVectorFill fill;
  fill.type = VECTOR_FILL_SOLID;
  fill.colour = 0xFF3080C0u;
  g.fills.push_back(fill);
  SVectorMesh m;
  m.fillStyle = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) m.fillVertices.push_back({x * 40.0f, y * 40.0f});
  }
  for (int y = 0; y + 1 < rows; ++y) {
    for (int x = 0; x + 1 < columns; ++x) {
      const auto i = static_cast<uint16_t>(y * columns + x);
      const auto r = static_cast<uint16_t>(i + 1), d = static_cast<uint16_t>(i + columns);
      const auto dr = static_cast<uint16_t>(d + 1);
      m.fillTriangles.insert(m.fillTriangles.end(), {i, r, dr, i, dr, d});
    }
  }
  g.meshes.push_back(std::move(m));
  item.groups.push_back(std::move(g));
  data->items.push_back(std::move(item));
  SVectorFrame frame;
  SVectorInstance in;
  in.multiply[0] = in.multiply[1] = in.multiply[2] = in.multiply[3] = 256;
  frame.instances.push_back(in);
  data->frames.push_back(frame);
  return data;
}

void Vector_FillVertices65536(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0)), rows = 65536 / columns;
  platform::gfx::RecordingDevice device(640, 480);
  Graphics_SetDevice(&device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  const std::unique_ptr<SVectorData> data = GridShape(columns, rows);
  SVectorDrawStats stats;
  auto frame = [&] {
    GR_D3D_StartFrame();
    Sprite_VectorDrawFrame(*data, 0, 0, 0, 320, 240, 0.5f, 0.5f, 30.0f, 0xFFFFFF, 1.0f, &stats);
    GR_D3D_EndFrame(false);
    device.ClearLog();
  };
  // A written vertex buffer is reused five frames later: the first frames create the pool, once a game.
  for (int i = 0; i < 8; ++i) frame();
  stats = SVectorDrawStats{};
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * 65536);
  state.counters["triangles"] = static_cast<double>(stats.fillTriangles) / static_cast<double>(state.iterations());
  Texture_FreeAll();
  GR_FreeResources();
}
BENCHMARK(Vector_FillVertices65536)->Arg(256)->Arg(32768)->Unit(benchmark::kMillisecond);

// The floor under the grid: its 390,150 finished vertices (24 bytes each) copied from where they were built
// into a buffer as large as the batch's, the C library's memcpy alone.
void Vector_FillVerticesMemcpyAlone(benchmark::State& state) {
  const size_t bytes = 130050u * 3u * 24u;
  std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(Vector_FillVerticesMemcpyAlone)->Unit(benchmark::kMillisecond);

}  // namespace
