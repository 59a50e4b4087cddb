// Sprite resources: the precise test of two 256 x 256 masks that overlap without a hit (so every pixel
// is looked at), unscaled and rotated; and 10,000 sprite draws a frame, 90% of them outside the view,
// with culling by radius on and off (recording device: the runner's own cost).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Scene/Scene_Images.h"
#include "runner/Sprite/Sprite_Cull.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_Mask.h"

namespace {

// Left half solid, and right half solid: side by side at one place they never share a pixel.
SSpriteMasks HalfMask(bool left) {
  SSpriteMasks m;
  m.width = m.height = 256;
  m.frames = 1;
  std::vector<uint8_t> pixels(256 * 256, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) pixels[y * 256 + x] = (x < 128) == left ? 1 : 0;
  m.masks.push_back(std::move(pixels));
  return m;
}

void BM_Sprite_MaskOverlapNoHit(benchmark::State& state) {
  const SSpriteMasks a = HalfMask(true), b = HalfMask(false);
  SMaskPlacement at;
  at.left = at.top = 0;
  at.right = at.bottom = 255;
  at.angle = static_cast<float>(state.range(0));
  if (at.angle != 0.0f) {
    // A rotated frame's box grows; both instances keep the same one.
    at.left = at.top = -53;
    at.right = at.bottom = 308;
    at.x = at.y = 128;
  }
  bool hit = false;
  for (auto _ : state) {
    hit = SpriteMask_CollisionSprite(a, at, b, at);
    benchmark::DoNotOptimize(hit);
  }
  state.SetLabel(hit ? "hit" : "no hit");
}
BENCHMARK(BM_Sprite_MaskOverlapNoHit)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_Sprite_Draw10000Culled90(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  Graphics_SetDevice(&device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  auto* sprite = new CSprite();
  sprite->LoadStrip(CBitmap32::CreateFilled(16, 16, 0xFFFFFF), 1, false, false, false, true, 8, 8, true);
  const int32_t index = Sprite_Add(sprite, "spr_bench");
  Graphics_SetSpriteCullingOff(state.range(0) == 0);
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_ComputeViewArea(0, 0, 640, 480, 0);
    GR_SetWorldMatrixDirty();
    for (int i = 0; i < 10000; ++i) {
      // One in ten inside the view, the others a view's width to its right.
      const float x = static_cast<float>((i * 37) % 640) + (i % 10 == 0 ? 0.0f : 1000.0f);
      const float y = static_cast<float>((i * 11) % 480);
      if (Sprite_Culled(index, SpriteDraw::Plain, x, y)) continue;
      Scene_DrawImage(Scene_SpriteImage(index, 0), x, y);
    }
    GR_D3D_EndFrame(false);
    device.ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  state.SetLabel(state.range(0) != 0 ? "culling on" : "culling off");
  Graphics_SetSpriteCullingOff(false);
  Sprite_FreeAll();
  GraphicsDraw_ResetState();
  Texture_FreeAll();
  GR_FreeResources();
}
BENCHMARK(BM_Sprite_Draw10000Culled90)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
