// Stacked translucent pictures on the GL device: the one-pass draw against one draw per layer, pixel
// for pixel, over backgrounds that hold every byte value in every channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/gl/GlDevice_Testing.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Layers.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

constexpr int kW = static_cast<int>(test::kGlTestWidth), kH = static_cast<int>(test::kGlTestHeight);

// Every channel of the picture runs through all 256 values across the 64 x 48 pixels.
std::vector<uint32_t> Pattern(uint32_t seed, bool opaque) {
  std::vector<uint32_t> p(static_cast<size_t>(kW) * kH);
  for (int i = 0; i < kW * kH; ++i) {
    const uint32_t r = (i * 1 + seed) & 255, g = (i * 7 + 3 * seed) & 255, b = (i * 13 + 5 * seed + 9) & 255;
    const uint32_t a = opaque ? 255u : (i * 29 + seed) & 255;
    p[i] = a << 24 | r << 16 | g << 8 | b;
  }
  return p;
}

std::vector<float> Fade(int lights) {
  std::vector<float> alphas;
  for (int i = 0; i < lights; ++i) alphas.push_back(static_cast<float>(lights - 1 - i) / 60.0f);
  return alphas;
}

struct Case {
  const char* name;
  uint32_t clear;          // the background under the picture pattern
  bool patternBackground;  // the pattern drawn opaque over the clear colour
  bool patternPicture;     // a translucent pattern in place of the white picture
  uint32_t colour;
  std::vector<float> alphas;
  uint32_t pictureColour = 0xFFFFFFFFu;  // the picture's one colour when not a pattern
};

class LayersGl : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
    GraphicsDraw_ResetState();
    const std::vector<uint32_t> white(static_cast<size_t>(kW) * kH, GetParam().pictureColour);
    const std::vector<uint32_t> back = Pattern(11, true), picture = Pattern(5, false);
    backId = Texture_CreateFromPixels(kW, kH, back.data(), kW * kH * 4);
    const Case& c = GetParam();
    pictureId = Texture_CreateFromPixels(kW, kH, c.patternPicture ? picture.data() : white.data(), kW * kH * 4);
  }
  void TearDown() override { test::Graphics_End(); }

  TexturePageEntry Entry(int32_t id) {
    return TexturePageEntry{0, 0, kW, kH, 0, 0, kW, kH, kW, kH, static_cast<int16_t>(id)};
  }
  void Background() {
    const Case& c = GetParam();
    GR_D3D_Clear(c.clear, 1.0f, 0, 7);
    TexturePageEntry back = Entry(backId);
    if (c.patternBackground) TexturePage_DrawExt(&back, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
    GR_Batch_Flush();
  }
  std::vector<uint32_t> Read() {
    GR_Batch_Flush();
    return test::GlTest_Read(device, 0, 0, kW, kH);
  }

  platform::gfx::IDevice* device = nullptr;
  int32_t backId = -1, pictureId = -1;
};

TEST_P(LayersGl, OnePassLeavesThePixelsOfOneDrawPerLayer) {
  const Case& c = GetParam();
  TexturePageEntry picture = Entry(pictureId);
  Background();
  for (float a : c.alphas) TexturePage_DrawExt(&picture, 0, 0, 0, 0, 1, 1, 0, c.colour, a);
  const std::vector<uint32_t> each = Read();

  Background();
  const uint64_t drawsBefore = GraphicsBatch_DrawCalls();
  ASSERT_TRUE(GraphicsTexturePage_DrawExtLayers(&picture, 0, 0, 0, 0, 1, 1, 0, c.colour, c.alphas.data(),
                                                static_cast<int32_t>(c.alphas.size())));
  const std::vector<uint32_t> once = Read();
  EXPECT_EQ(GraphicsBatch_DrawCalls(), drawsBefore) << "drawn by the batch, not in one pass";

  int wrong = 0;
  for (size_t i = 0; i < each.size(); ++i) {
    if (each[i] == once[i]) continue;
    if (++wrong <= 5) {
      ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << std::hex << " per layer " << each[i] << " one pass "
                    << once[i];
    }
  }
  EXPECT_EQ(wrong, 0);
}

std::vector<float> Many(int n, float a) { return std::vector<float>(static_cast<size_t>(n), a); }

INSTANTIATE_TEST_SUITE_P(
    Fades, LayersGl,
    ::testing::Values(Case{"WhiteFadeOverPattern", 0xFF000000u, true, false, 0xFFFFFF, Fade(62)},
                      Case{"WhiteFadeOverBlack", 0xFF000000u, false, false, 0xFFFFFF, Fade(62)},
                      Case{"WhiteFadeOverGrey", 0x80808080u, false, false, 0xFFFFFF, Fade(62)},
                      Case{"FirstFrames", 0xFF404000u, true, false, 0xFFFFFF, Fade(3)},
                      Case{"HalfWay", 0x00204060u, true, false, 0xFFFFFF, Fade(30)},
                      Case{"TwoHalves", 0xFF000000u, true, false, 0xFFFFFF, {0.5f, 0.5f}},
                      Case{"OutOfRangeAlphas", 0xFF102030u, true, false, 0xFFFFFF, {-1.0f, 0.0f, 2.0f, 0.3f, 1.0f}},
                      Case{"TintedPatternPicture", 0xFF000000u, true, true, 0x3080F0, Fade(62)},
                      Case{"TranslucentOneColourPicture", 0xFF000000u, true, false, 0x3080F0, Fade(62), 0x80C04020u},
                      Case{"ManyFaintLayers", 0xFF000000u, true, true, 0xFFFFFF, Many(1100, 0.01f)}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The white fade as a room draws it: each light sets the screen projection, draws the white picture at
// its alpha and sets the camera's perspective again. The batch keeps the pictures as layers across
// the projection changes and draws them in one pass; a flush after each picture draws them one by one.
class KeptLayersGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
    GraphicsDraw_ResetState();
    const std::vector<uint32_t> back = Pattern(3, true), white(static_cast<size_t>(kW) * kH, 0xFFFFFFFFu);
    backId = Texture_CreateFromPixels(kW, kH, back.data(), kW * kH * 4);
    whiteId = Texture_CreateFromPixels(kW, kH, white.data(), kW * kH * 4);
  }
  void TearDown() override { test::Graphics_End(); }

  // The frame with `lights` lights; `eachAlone` flushes after each picture.
  std::vector<uint32_t> Frame(int lights, bool eachAlone, uint64_t* batchDraws) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
    TexturePageEntry back{0, 0, kW, kH, 0, 0, kW, kH, kW, kH, static_cast<int16_t>(backId)};
    TexturePageEntry white{0, 0, kW, kH, 0, 0, kW, kH, kW, kH, static_cast<int16_t>(whiteId)};
    D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
    TexturePage_DrawExt(&back, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
    const uint64_t before = GraphicsBatch_DrawCalls();
    const std::vector<float> alphas = Fade(lights);
    const float from[3] = {10, 20, 30}, to[3] = {20, 20, 30}, up[3] = {0, 0, 1};
    for (float a : alphas) {
      D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
      TexturePage_DrawExt(&white, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, a);
      if (eachAlone) GR_Batch_Flush();
      D3D_SetProjectionExt(from, to, up, 75, 1.76f, 1, 1000);
    }
    GR_Batch_Flush();
    *batchDraws = GraphicsBatch_DrawCalls() - before;
    return test::GlTest_Read(device, 0, 0, kW, kH);
  }

  platform::gfx::IDevice* device = nullptr;
  int32_t backId = -1, whiteId = -1;
};

TEST_F(KeptLayersGl, TheFadeAcrossProjectionChangesLeavesThePixelsOfOneDrawPerLight) {
  for (int lights : {1, 2, 62}) {
    uint64_t eachDraws = 0, keptDraws = 0;
    const std::vector<uint32_t> each = Frame(lights, true, &eachDraws);
    const std::vector<uint32_t> kept = Frame(lights, false, &keptDraws);
    // The background is a quad over the whole view too: kept, then drawn alone as the first white comes.
    EXPECT_EQ(eachDraws, static_cast<uint64_t>(lights)) << lights;
    EXPECT_EQ(keptDraws, 0u) << lights << " lights drawn by the batch";
    int wrong = 0;
    for (size_t i = 0; i < each.size(); ++i) wrong += each[i] != kept[i];
    EXPECT_EQ(wrong, 0) << lights << " lights";
  }
}

// Prepared as the game loads, the programs are linked and drawn once before any fade: a fade then links
// nothing in its own frame, even after a reset of the device, and the preparation, run in the middle of a frame, leaves its pixels and
// state as a frame without it has them.
TEST_F(KeptLayersGl, PreparedProgramsLeaveTheFadeNothingToLinkAndThePixelsAsTheyWere) {
  uint64_t draws = 0;
  GraphicsLayers_Free();
  const std::vector<uint32_t> unprepared = Frame(62, false, &draws);
  GraphicsLayers_Free();
  ASSERT_TRUE(GraphicsLayers_Prepare());
  // The game resets the device as it sets its window up, after the preparation: the programs stay.
  ASSERT_TRUE(GR_D3D_ResetDisplay());
  const platform::gfx::GlProgramCounts before = platform::gfx::GlDevice_ProgramCounts(*device);
  const std::vector<uint32_t> prepared = Frame(62, false, &draws);
  const platform::gfx::GlProgramCounts after = platform::gfx::GlDevice_ProgramCounts(*device);
  EXPECT_EQ(after.compiled + after.loaded, before.compiled + before.loaded) << "the fade linked a program";
  EXPECT_EQ(draws, 0u) << "the fade fell back to the batch";
  int wrong = 0;
  for (size_t i = 0; i < unprepared.size(); ++i) wrong += unprepared[i] != prepared[i];
  EXPECT_EQ(wrong, 0);

  // In the middle of a frame: the target, the view and the blend come back as they were.
  const std::vector<uint32_t> whole = Frame(2, false, &draws);
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
  TexturePageEntry back{0, 0, kW, kH, 0, 0, kW, kH, kW, kH, static_cast<int16_t>(backId)};
  TexturePageEntry white{0, 0, kW, kH, 0, 0, kW, kH, kW, kH, static_cast<int16_t>(whiteId)};
  D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
  TexturePage_DrawExt(&back, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
  GR_Batch_Flush();
  GraphicsLayers_Free();
  ASSERT_TRUE(GraphicsLayers_Prepare());
  for (float a : Fade(2)) TexturePage_DrawExt(&white, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, a);
  GR_Batch_Flush();
  const std::vector<uint32_t> interrupted = test::GlTest_Read(device, 0, 0, kW, kH);
  wrong = 0;
  for (size_t i = 0; i < whole.size(); ++i) wrong += whole[i] != interrupted[i];
  EXPECT_EQ(wrong, 0);
}

// Another draw, a state change or a picture that is not the same quad ends the stack first.
TEST_F(KeptLayersGl, AnythingElseDrawsTheKeptLayersFirst) {
  TexturePageEntry white{0, 0, kW, kH, 0, 0, kW, kH, kW, kH, static_cast<int16_t>(whiteId)};
  TexturePageEntry back{0, 0, kW, kH, 0, 0, kW, kH, kW, kH, static_cast<int16_t>(backId)};
  const auto draw = [&](bool eachAlone) {
    GR_D3D_Clear(0xFF204060u, 1.0f, 0, 7);
    D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
    TexturePage_DrawExt(&white, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0.3f);
    if (eachAlone) GR_Batch_Flush();
    D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
    TexturePage_DrawExt(&white, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0.4f);
    if (eachAlone) GR_Batch_Flush();
    D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
    TexturePage_DrawExt(&back, 0, 0, 8, 8, 0.5f, 0.5f, 0, 0xFFFFFF, 0.5f);  // a smaller picture over them
    if (eachAlone) GR_Batch_Flush();
    D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
    TexturePage_DrawExt(&white, 0, 0, 0, 0, 1, 1, 0, 0x4080FF, 0.6f);  // another colour
    if (eachAlone) GR_Batch_Flush();
    GR_SetBlendMode(1);  // additive: sent before the next picture draws
    D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
    TexturePage_DrawExt(&white, 0, 0, 0, 0, 1, 1, 0, 0x102030, 0.2f);
    GR_Batch_Flush();
    GR_SetBlendMode(0);
    GR_Batch_Flush();
    return test::GlTest_Read(device, 0, 0, kW, kH);
  };
  const std::vector<uint32_t> each = draw(true), kept = draw(false);
  int wrong = 0;
  for (size_t i = 0; i < each.size(); ++i) wrong += each[i] != kept[i];
  EXPECT_EQ(wrong, 0);
}

// With texture blending off the device takes the texel alone, its alpha too: nothing the program
// reproduces, so the pictures stay one draw each.
TEST_F(KeptLayersGl, WithTextureBlendingOffThePicturesAreDrawnOneByOne) {
  GR_SetTextureBlending(false);
  uint64_t eachDraws = 0, keptDraws = 0;
  const std::vector<uint32_t> each = Frame(4, true, &eachDraws), kept = Frame(4, false, &keptDraws);
  GR_SetTextureBlending(true);
  EXPECT_EQ(keptDraws, eachDraws);
  int wrong = 0;
  for (size_t i = 0; i < each.size(); ++i) wrong += each[i] != kept[i];
  EXPECT_EQ(wrong, 0);
}

}  // namespace
