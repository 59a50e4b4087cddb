// Surfaces on the GL device: drawn into, sampled back into the window, and nested to the stack's depth.
#include "runner/Graphics/Graphics_Surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "runner/File/File_Folders.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Image/Image_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int32_t kW = static_cast<int32_t>(test::kGlTestWidth), kH = static_cast<int32_t>(test::kGlTestHeight);

class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
    GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  }
  void TearDown() override { test::Graphics_End(); }

  void Rect(float x0, float y0, float x1, float y1, uint32_t argb) {
    auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglelist, nullptr, 16, 6));
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 6; ++i) v[i] = SVertexPosColour{corners[i][0], corners[i][1], 0, argb};
    GR_Batch_Flush();
  }

  gfx::IDevice* device = nullptr;
  test::ScopedTestHost host;
};

TEST_F(Surfaces, DrawnIntoThenSampledIntoTheWindowTheRightWayUp) {
  const int32_t s = Surface_Create(16, 12, -1);
  ASSERT_TRUE(Surface_Exists(s));
  ASSERT_TRUE(Surface_SetTarget(0, s));
  GR_D3D_Clear(static_cast<int32_t>(0xFF00FF00u), 1.0f, 0, 1);  // opaque green (alpha, then 0xBBGGRR)
  Rect(0, 0, 4, 3, 0xFFFF0000u);                                // red in the top-left corner
  ASSERT_TRUE(Surface_ResetTarget());
  EXPECT_EQ(device->GetRenderTarget(0), device->GetBackBuffer());
  ASSERT_TRUE(Surface_Draw(s, 8, 8));
  GR_Batch_Flush();

  const auto pixels = test::GlTest_Read(device, 0, 0, kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint32_t expected = 0x00000000u;
      if (x >= 8 && x < 24 && y >= 8 && y < 20) expected = (x < 12 && y < 11) ? 0xFFFF0000u : 0xFF00FF00u;
      ASSERT_EQ(pixels[y * kW + x], expected) << x << "," << y;
    }
  }
  // Stretched to twice its size, one texel covers two pixels.
  ASSERT_TRUE(Surface_DrawStretched(s, 30, 0, 32, 24, 0xFFFFFF, 1.0f));
  GR_Batch_Flush();
  EXPECT_EQ(test::GlTest_Pixel(device, 37, 5), 0xFFFF0000u);
  EXPECT_EQ(test::GlTest_Pixel(device, 38, 6), 0xFF00FF00u);
}

TEST_F(Surfaces, TheNinthNestedTargetFailsAndEightResetsRestoreTheBackBuffer) {
  int32_t ids[9];
  for (int32_t& id : ids) id = Surface_Create(4, 4, -1);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(Surface_SetTarget(0, ids[i])) << i;
    GR_D3D_Clear(0x10 * (i + 1), 1.0f, 0, 1);  // each its own red level (alpha 0: the top byte)
  }
  EXPECT_TRUE(Surface_SetTarget(0, ids[7]));  // already the target: nothing pushed
  EXPECT_FALSE(Surface_SetTarget(0, ids[8]));
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("surface stack is full - ensure surface_reset_target() is called for each "
                                    "surface_set_target()."),
            std::string::npos);
  EXPECT_EQ(GraphicsSurface_StackDepth(), 8);
  for (int i = 7; i >= 0; --i) {
    EXPECT_EQ(GraphicsSurface_GetTarget(0), ids[i]);
    ASSERT_TRUE(Surface_ResetTarget()) << i;
  }
  EXPECT_EQ(GraphicsSurface_GetTarget(0), -1);
  EXPECT_FALSE(Surface_ResetTarget());
  EXPECT_EQ(device->GetRenderTarget(0), device->GetBackBuffer());
  const gfx::Viewport viewport = Graphics_GetViewport();
  EXPECT_EQ(viewport.width, static_cast<uint32_t>(kW));
  EXPECT_EQ(viewport.height, static_cast<uint32_t>(kH));
  Rect(1, 1, 2, 2, 0xFFFFFFFFu);
  EXPECT_EQ(test::GlTest_Pixel(device, 1, 1), 0xFFFFFFFFu);
  // Every surface kept what was drawn into it.
  for (int i = 0; i < 8; ++i) {
    const DeviceTexture* t = Texture_GetDeviceTexture(Surface_GetTexture(ids[i]));
    EXPECT_EQ(test::GlTest_Pixel(device, 0, 0, t->surface), (0x10u * (i + 1)) << 16) << i;
  }
}

// A frame end pops a device stack of one, giving the frame's first target back, and drops a deeper
// one without restoring anything; the surface records stay either way, and a reset with the device's
// stack empty answers 0 and changes nothing.
TEST_F(Surfaces, AFrameEndPopsOneTargetDropsADeeperStackAndAFreedTargetIsResetFirst) {
  const int32_t a = Surface_Create(4, 4, -1), b = Surface_Create(4, 4, -1);
  ASSERT_TRUE(Surface_SetTarget(0, a));
  ASSERT_TRUE(Surface_SetTarget(0, b));
  ASSERT_TRUE(Surface_Free(b, false));  // bound: one reset first
  EXPECT_EQ(GraphicsSurface_GetTarget(0), a);
  EXPECT_EQ(GraphicsSurface_StackDepth(), 1);
  EXPECT_FALSE(Surface_Exists(b));
  GR_D3D_EndFrame(false);
  EXPECT_EQ(device->GetRenderTarget(0), device->GetBackBuffer());
  EXPECT_EQ(GraphicsD3D_RenderTargetDepth(), 0);
  EXPECT_EQ(GraphicsSurface_StackDepth(), 1);
  EXPECT_EQ(GraphicsSurface_GetTarget(0), a);
  ASSERT_TRUE(GR_D3D_StartFrame());
  EXPECT_FALSE(Surface_ResetTarget());
  EXPECT_EQ(GraphicsSurface_StackDepth(), 1);
  EXPECT_EQ(GraphicsSurface_GetTarget(0), a);
  Surface_FreeAll();

  const int32_t c = Surface_Create(4, 4, -1), d = Surface_Create(4, 4, -1);
  ASSERT_TRUE(Surface_SetTarget(0, c));
  ASSERT_TRUE(Surface_SetTarget(0, d));
  const DeviceTexture* dt = Texture_GetDeviceTexture(Surface_GetTexture(d));
  GR_D3D_EndFrame(false);
  EXPECT_EQ(GraphicsD3D_RenderTargetDepth(), 0);
  EXPECT_EQ(device->GetRenderTarget(0), dt->surface);  // not restored
  EXPECT_EQ(GraphicsSurface_StackDepth(), 2);
  ASSERT_TRUE(GR_D3D_StartFrame());
}

TEST_F(Surfaces, SizesBeyondTheLimitAndUnknownIdsAreRefused) {
  EXPECT_EQ(Surface_Create(8193, 4, -1), -1);
  EXPECT_EQ(Surface_Create(0, 4, -1), -1);
  EXPECT_FALSE(Surface_SetTarget(0, 12345));
  EXPECT_FALSE(Surface_SetTarget(4, 0));
  EXPECT_EQ(Surface_GetWidth(12345), -1);
  const int32_t s = Surface_Create(4, 4, -1);
  ASSERT_TRUE(Surface_Resize(s, 10, 6));
  EXPECT_EQ(Surface_GetWidth(s), 10);
  EXPECT_EQ(Surface_GetHeight(s), 6);
  const int32_t next = Surface_Create(4, 4, -1);
  EXPECT_NE(next, s);  // ids are not reused while their surface exists
}

uint32_t Word(const uint8_t* bgra, int i) {
  uint32_t v;
  std::memcpy(&v, bgra + i * 4, 4);
  return v;
}

TEST_F(Surfaces, ReadBackOfTheTargetAndOfTexturesWithTheClippingRules) {
  Rect(0, 0, 3, 1, 0xFF112233u);
  // From x = -5 the read starts at column 0 with its width kept, then is cut at the limit.
  int32_t w = 4, h = 1;
  uint8_t* screen = Graphics_GetScreenPixels(kW, kH, -5, 0, &w, &h);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(Word(screen, 0), 0xFF112233u);
  EXPECT_EQ(Word(screen, 3), 0x00000000u);
  MEM_FREE(screen);
  w = 10, h = 10;
  screen = Graphics_GetScreenPixels(kW, kH, kW - 2, kH - 1, &w, &h);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  MEM_FREE(screen);
  w = 1, h = 1;
  EXPECT_EQ(Graphics_GetScreenPixels(kW, kH, kW, 0, &w, &h), nullptr);

  // With a surface as target, the surface is read; a pixel outside it answers 0.
  const int32_t s = Surface_Create(4, 4, -1);
  ASSERT_TRUE(Surface_SetTarget(0, s));
  GR_D3D_Clear(static_cast<int32_t>(0x80FF0000u), 1.0f, 0, 1);  // blue, alpha 0x80
  EXPECT_EQ(static_cast<uint32_t>(GR_GetScreenPixel(3, 3)), 0x80FF0000u);
  EXPECT_EQ(GR_GetScreenPixel(-1, 0), static_cast<int32_t>(0x80FF0000u));  // column 0
  ASSERT_TRUE(Surface_ResetTarget());
  uint8_t* part = Graphics_GetTexturePixels(Texture_GetDeviceTexture(Surface_GetTexture(s)), 2, 2, 4, 4);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Word(part, 0), 0x800000FFu);
  EXPECT_EQ(Word(part, 5), 0x800000FFu);
  EXPECT_EQ(Word(part, 2), 0u);
  EXPECT_EQ(Word(part, 15), 0u);
  GR_SwapRedBlue(part, 4, 4);
  Graphics_SetOpaque(part, 4, 4);
  EXPECT_EQ(Word(part, 0), 0xFFFF0000u);
  MEM_FREE(part);

  // A texture from pixels is read from its lockable copy, padding included.
  const uint32_t texels[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0xFFABCDEFu};
  const int32_t id = Texture_CreateFromPixels(3, 3, texels, sizeof texels);
  uint8_t* corner = Graphics_GetTexturePixels(Texture_GetDeviceTexture(id), 2, 2, 3, 3);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(Word(corner, 0), 0xFFABCDEFu);
  EXPECT_EQ(Word(corner, 1), 0u);  // the padding of the 4 x 4 texture
  EXPECT_EQ(Word(corner, 2), 0u);  // outside it
  MEM_FREE(corner);
  EXPECT_EQ(Graphics_GetTexturePixels(Texture_GetDeviceTexture(id), 4, 0, 2, 2), nullptr);
}

// What scripts read and save: one texel packed as alpha, blue, green, red; a saved part as a PNG of
// the surface's colours.
TEST_F(Surfaces, APixelReadAndASavedPartShowTheSurfacesTexels) {
  const int32_t s = Surface_Create(4, 4, -1);
  ASSERT_TRUE(Surface_SetTarget(0, s));
  GR_D3D_Clear(static_cast<int32_t>(0x80FF0000u), 1.0f, 0, 1);  // blue, alpha 0x80
  ASSERT_TRUE(Surface_ResetTarget());
  EXPECT_EQ(GraphicsSurface_GetPixel(s, 3, 3), 0x80FF0000u);
  EXPECT_EQ(GraphicsSurface_GetPixel(s, 4, 0), 0u);  // outside
  EXPECT_EQ(GraphicsSurface_GetPixel(12345, 0, 0), 0u);

  test::TempDir dir;
  File_SetSaveArea(dir.path().c_str());
  EXPECT_TRUE(GraphicsSurface_SavePNG(s, "part.png", 1, 1, 2, 3));
  EXPECT_FALSE(GraphicsSurface_SavePNG(12345, "none.png", 0, 0, 1, 1));
  File_ResetFolders();
  const std::string file = test::ReadFile(dir.File("part.png"));
  int32_t w = 0, h = 0;
  const uint32_t* words = Image_DecodePNG(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &w, &h);
  ASSERT_NE(words, nullptr);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 3);
  for (int32_t i = 0; i < w * h; ++i) EXPECT_EQ(words[i], 0x800000FFu) << i;  // 0xAARRGGBB
  Image_FreeDecoded();

  // A part no image may have is refused before anything is read or allocated for it.
  File_SetSaveArea(dir.path().c_str());
  const int64_t before = MemoryManager_BytesInUse();
  for (const auto& [x, width, height] :
       {std::tuple{0, INT32_MAX, 1}, std::tuple{1, INT32_MAX, 1}, std::tuple{0, 20000, 20000}}) {
    EXPECT_FALSE(GraphicsSurface_SavePNG(s, "huge.png", x, 0, width, height)) << width << "x" << height;
  }
  EXPECT_EQ(MemoryManager_BytesInUse(), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File("huge.png")));
  File_ResetFolders();
}

// A script's resize of the application surface is only recorded; another surface is resized at once.
TEST_F(Surfaces, ResizingTheApplicationSurfaceWaitsForTheRoomDrawing) {
  const int32_t app = Surface_Create(8, 8, -1), other = Surface_Create(8, 8, -1);
  Graphics_AppSurface().id = app;
  EXPECT_TRUE(GraphicsSurface_RequestResize(app, 32, 24));
  EXPECT_TRUE(Graphics_AppSurface().resizePending);
  EXPECT_EQ(Graphics_AppSurface().newWidth, 32);
  EXPECT_EQ(Graphics_AppSurface().newHeight, 24);
  EXPECT_EQ(Surface_Get(app)->width, 8);
  EXPECT_TRUE(GraphicsSurface_RequestResize(other, 5, 6));
  EXPECT_EQ(Surface_GetWidth(other), 5);
  EXPECT_EQ(Surface_GetHeight(other), 6);
  EXPECT_FALSE(GraphicsSurface_RequestResize(12345, 5, 6));
  Graphics_AppSurface() = ApplicationSurface{};
}

}  // namespace
