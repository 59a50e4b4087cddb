// Text and sprite drawing through the built-ins: glyphs per second through draw_text (a 640 x 480 frame
// of 40 lines of 43 characters), into the recording device (the runner's own cost) and into the GL device
// offscreen; and frames of 10,000 draw_sprite_ext calls (rotated 16 x 16 frames) into both devices.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGl.h"
#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Load/Load.h"
#include "runner/Text/Text_Draw.h"
#include "tools/gamedata/Writer.h"

namespace {

constexpr const char* kLine = "the quick brown fox jumps over the lazy dog";
constexpr int kLines = 40;
constexpr int kSprites = 10000;

// One 256 x 64 page: a font of 7 x 12 glyphs for ' ' and 'a'..'z', and a 16 x 16 sprite.
std::vector<uint8_t> BenchGame() {
  using namespace gamedata;
  Writer w;
  TexturePageDef page;
  page.image = gamedata::RawPageImage(256, 64, std::vector<uint32_t>(256 * 64, 0xFFFFFFFFu));
  w.AddTexturePage(page);
  TexturePageEntryDef font;
  font.sourceW = font.targetW = font.boundingW = 256;
  font.sourceH = font.targetH = font.boundingH = 32;
  w.AddTexturePageEntry(font);
  TexturePageEntryDef frame;
  frame.sourceY = 32;
  frame.sourceW = frame.sourceH = frame.targetW = frame.targetH = frame.boundingW = frame.boundingH = 16;
  w.AddTexturePageEntry(frame);
  FontDef f;
  f.name = "fnt_bench";
  f.texturePageEntry = 0;
  for (int c = 0; c < 27; ++c) {
    GlyphDef g;
    g.character = c == 0 ? u' ' : static_cast<uint16_t>(u'a' + c - 1);
    g.x = static_cast<int16_t>(c * 9 % 252), g.y = 1, g.width = 7, g.height = 12, g.advance = 8;
    f.glyphs.push_back(g);
  }
  w.AddFont(f);
  SpriteDef s;
  s.name = "spr_bench";
  s.width = s.height = 16;
  s.xOrigin = s.yOrigin = 8;
  s.frames = {1};
  w.AddSprite(s);
  return w.Build();
}

struct Session {
  std::vector<uint8_t> file;
  TRoutine drawText = nullptr;
  TRoutine drawSpriteExt = nullptr;

  bool Open(gfx::IDevice* device) {
    Graphics_SetDevice(device);
    Graphics_SetShell(GraphicsShell{});
    GR_D3D_Init(640, 480, 0);
    Function_Finalize();
    Function_RegisterText();
    Function_RegisterSpriteDraw();
    int32_t id = -1;
    if (Function_Find("draw_text", &id)) drawText = CodeFunction_GetEntry(id).function;
    if (Function_Find("draw_sprite_ext", &id)) drawSpriteExt = CodeFunction_GetEntry(id).function;
    file = BenchGame();
    GameData_Adopt(file.data(), file.size());
    if (!Header_PreScan(GameData_Container(), GameData_Size()) || !LoadGameData()) return false;
    Text_SetFont(0);
    return drawText != nullptr && drawSpriteExt != nullptr;
  }
  ~Session() {
    Text_Reset();
    Texture_FreeAll();
    GR_FreeResources();
    Load_UnloadAll();
    Function_Finalize();
  }
};

SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}

void TextFrames(benchmark::State& state, gfx::IDevice* device, platform::gfx::RecordingDevice* recording) {
  Session session;
  if (!session.Open(device)) {
    state.SkipWithError("the bench game did not load");
    return;
  }
  SValue args[3] = {Real(0), Real(0), CodeValue_Undefined()};
  CodeValue_SetString(&args[2], kLine);
  SValue result = CodeValue_Undefined();
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    for (int i = 0; i < kLines; ++i) {
      args[1].val = i * 12;
      session.drawText(&result, nullptr, nullptr, 3, args);
    }
    GR_D3D_EndFrame(false);
    if (recording == nullptr) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  Value_Free(&args[2]);
  state.SetItemsProcessed(state.iterations() * kLines * static_cast<int64_t>(std::string(kLine).size()));
}

void BM_Text_DrawTextGlyphs_Recording(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  TextFrames(state, &device, &device);
}
BENCHMARK(BM_Text_DrawTextGlyphs_Recording);

void BM_Text_DrawTextGlyphs_Gl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device != nullptr) TextFrames(state, device.get(), nullptr);
}
BENCHMARK(BM_Text_DrawTextGlyphs_Gl)->UseRealTime();

void SpriteFrames(benchmark::State& state, gfx::IDevice* device, platform::gfx::RecordingDevice* recording) {
  Session session;
  if (!session.Open(device)) {
    state.SkipWithError("the bench game did not load");
    return;
  }
  // sprite, frame, x, y, xscale, yscale, angle, colour, alpha
  SValue args[9] = {Real(0), Real(0), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0xFFFFFF), Real(1)};
  SValue result = CodeValue_Undefined();
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    for (int i = 0; i < kSprites; ++i) {
      args[2].val = i % 640;
      args[3].val = (i * 7) % 480;
      args[6].val = i % 360;
      session.drawSpriteExt(&result, nullptr, nullptr, 9, args);
    }
    GR_D3D_EndFrame(false);
    if (recording == nullptr) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Text_DrawSpriteExt10k_Recording(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  SpriteFrames(state, &device, &device);
}
BENCHMARK(BM_Text_DrawSpriteExt10k_Recording)->Unit(benchmark::kMillisecond);

void BM_Text_DrawSpriteExt10k_Gl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device != nullptr) SpriteFrames(state, device.get(), nullptr);
}
BENCHMARK(BM_Text_DrawSpriteExt10k_Gl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
