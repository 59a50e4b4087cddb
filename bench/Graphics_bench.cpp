// Quads per second through the vertex batch: into the recording device (the runner's own cost) and
// into the GL device on an offscreen context (llvmpipe when headless), a frame of 1,000 quads each;
// and whole room frames: a 640 x 480 room of 1,000 sprite instances drawn through the application
// surface into the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGl.h"
#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Room/Room_Main.h"
#include "runner/Scene/Scene_Room.h"
#include "tools/gamedata/Writer.h"

namespace {

constexpr int kQuadsPerFrame = 1000;

void RunFrames(benchmark::State& state, gfx::IDevice* device, bool readBack,
               platform::gfx::RecordingDevice* recording) {
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  const uint32_t texels[4] = {0xFFFFFFFFu, 0xFF808080u, 0xFF808080u, 0xFFFFFFFFu};
  DeviceTexture* texture = Texture_GetDeviceTexture(Texture_CreateFromPixels(2, 2, texels, sizeof texels));
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    for (int i = 0; i < kQuadsPerFrame; ++i) {
      const float x = static_cast<float>(i % 620), y = static_cast<float>((i * 7) % 460);
      auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, 6));
      v[0] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
      v[1] = {x + 16, y, 0, 0xFFFFFFFFu, 1, 0};
      v[2] = {x + 16, y + 16, 0, 0xFFFFFFFFu, 1, 1};
      v[3] = v[2];
      v[4] = {x, y + 16, 0, 0xFFFFFFFFu, 0, 1};
      v[5] = v[0];
    }
    GR_D3D_EndFrame(false);
    if (readBack) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
  Texture_FreeAll();
  GR_FreeResources();
}

void BM_Graphics_BatchQuads_Recording(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  RunFrames(state, &device, false, &device);
}
BENCHMARK(BM_Graphics_BatchQuads_Recording);

void BM_Graphics_BatchQuads_Gl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device == nullptr) return;
  RunFrames(state, device.get(), true, nullptr);
}
BENCHMARK(BM_Graphics_BatchQuads_Gl)->Unit(benchmark::kMillisecond);

// A 640 x 480 room of 1,000 instances of a 16 x 16 sprite on a 64 x 64 page.
std::vector<uint8_t> SpriteRoomGame() {
  using namespace gamedata;
  Writer w;
  HeaderDef header;
  header.windowWidth = 640;
  header.windowHeight = 480;
  w.SetHeader(header);
  TexturePageDef page;
  page.image = {'R', 'A', 'W', ' ', 64, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 64 * 64; ++i) page.image.insert(page.image.end(), {200, static_cast<uint8_t>(i), 40, 255});
  w.AddTexturePage(page);
  TexturePageEntryDef entry;
  entry.sourceW = entry.sourceH = entry.targetW = entry.targetH = entry.boundingW = entry.boundingH = 16;
  w.AddTexturePageEntry(entry);
  SpriteDef sprite;
  sprite.name = "spr";
  sprite.width = sprite.height = 16;
  sprite.frames = {0};
  w.AddSprite(sprite);
  ObjectDef object;
  object.name = "obj";
  object.sprite = 0;
  w.AddObject(object);
  RoomDef room;
  room.width = 640;
  room.height = 480;
  for (int i = 0; i < kQuadsPerFrame; ++i) {
    RoomInstanceDef placed;
    placed.x = (i * 37) % 624;
    placed.y = (i * 53) % 464;
    placed.id = 100001 + i;
    room.instances.push_back(placed);
  }
  w.AddRoom(room);
  return w.Build();
}

void RunRoomFrames(benchmark::State& state, gfx::IDevice* device, bool readBack,
                   platform::gfx::RecordingDevice* recording) {
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  const std::vector<uint8_t> file = SpriteRoomGame();
  GameData_Adopt(file.data(), file.size());
  if (!Header_PreScan(GameData_Container(), GameData_Size()) || !LoadGameData()) {
    state.SkipWithError("the game did not load");
    return;
  }
  Room_Start(0, true);
  for (auto _ : state) {
    GR_D3D_StartFrame();
    Scene_DrawScreen();
    GR_D3D_EndFrame(false);
    if (readBack) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
  Room_FreeAll();
  Instance_FreeAll();
  Texture_FreeAll();
  GR_FreeResources();
  Load_UnloadAll();
}

void BM_Graphics_RoomFrame_Recording(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  RunRoomFrames(state, &device, false, &device);
}
BENCHMARK(BM_Graphics_RoomFrame_Recording)->Unit(benchmark::kMicrosecond);

void BM_Graphics_RoomFrame_Gl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device == nullptr) return;
  RunRoomFrames(state, device.get(), true, nullptr);
}
BENCHMARK(BM_Graphics_RoomFrame_Gl)->Unit(benchmark::kMillisecond);

}  // namespace
