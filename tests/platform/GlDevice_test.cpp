// Pixels drawn by the GL device and read back: the places where it must behave like the device the
// runner was written for, not like plain OpenGL.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "tests/support/GlTestContext.h"

using namespace platform::gfx;

namespace {

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// Maps pixel coordinates (edges on whole numbers, y down) to clip space the way the runner's 2-D
// projection does, half-pixel offset included.
void SetPixelSpace(IDevice* d, float z = 0.0f) {
  const Viewport vp = d->GetViewport();
  const float w = static_cast<float>(vp.width), h = static_cast<float>(vp.height);
  const float projection[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 1, 0, -1 - 1 / w, 1 + 1 / h, 0, 1};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  d->SetTransform(TS_PROJECTION, projection);
  d->SetTransform(TS_VIEW, identity);
  d->SetTransform(TS_WORLD, identity);
  d->SetRenderState(RS_LIGHTING, 0);
  d->SetRenderState(RS_CULLMODE, CULL_NONE);
  d->SetRenderState(RS_ZENABLE, 0);
  d->SetFVF(kFvfPosColourUV);
  // As the runner sets it: texture times vertex colour (an empty stage reads as opaque white).
  d->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  d->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  d->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
}

void DrawRect(IDevice* d, float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.0f) {
  const Vertex v[6] = {{x0, y0, z, colour, 0, 0}, {x1, y0, z, colour, 1, 0}, {x1, y1, z, colour, 1, 1},
                       {x1, y1, z, colour, 1, 1}, {x0, y1, z, colour, 0, 1}, {x0, y0, z, colour, 0, 0}};
  ASSERT_EQ(d->DrawPrimitiveUP(PT_TRIANGLELIST, 2, v, sizeof(Vertex)), kOk);
}

bool Near(uint32_t a, uint32_t b, int tolerance = 1) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

TEST(GlDevice, ClearCoversOnlyTheViewportAndIgnoresWriteMasks) {
  GL_TEST_DEVICE(d);
  ASSERT_EQ(d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFFFF0000u, 1.0f, 0), kOk);
  d->SetRenderState(RS_COLORWRITEENABLE, 0);
  d->SetRenderState(RS_ZWRITEENABLE, 0);
  d->SetRenderState(RS_STENCILWRITEMASK, 0);
  d->SetViewport(Viewport{2, 3, 4, 5, 0.0f, 1.0f});
  ASSERT_EQ(d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0x8000FF00u, 0.0f, 7), kOk);
  const auto pixels = test::GlTest_Read(d, 0, 0, 10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
      EXPECT_EQ(pixels[y * 10 + x], inside ? 0x8000FF00u : 0xFFFF0000u) << x << "," << y;
    }
  }
  // The depth clear reached the buffer too: z = 0 with LESS rejects everything inside the viewport.
  d->SetViewport(Viewport{0, 0, test::kGlTestWidth, test::kGlTestHeight, 0.0f, 1.0f});
  SetPixelSpace(d);
  d->SetRenderState(RS_COLORWRITEENABLE, 15);
  d->SetRenderState(RS_ZENABLE, 1);
  d->SetRenderState(RS_ZFUNC, CMP_LESS);
  DrawRect(d, 0, 0, 10, 10, 0xFF0000FFu, 0.5f);
  EXPECT_EQ(test::GlTest_Pixel(d, 3, 4), 0x8000FF00u);
  EXPECT_EQ(test::GlTest_Pixel(d, 1, 1), 0xFF0000FFu);
}

TEST(GlDevice, UnitRectangleCoversExactlyItsPixelTopRowFirst) {
  GL_TEST_DEVICE(d);
  d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  SetPixelSpace(d);
  DrawRect(d, 3, 1, 4, 2, 0xFFFFFFFFu);
  DrawRect(d, 5, 4, 7, 7, 0xFF102030u);  // colours are A, R, G, B words
  const auto pixels = test::GlTest_Read(d, 0, 0, 8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint32_t expected = 0xFF000000u;
      if (x == 3 && y == 1) expected = 0xFFFFFFFFu;
      if (x >= 5 && x < 7 && y >= 4 && y < 7) expected = 0xFF102030u;
      EXPECT_EQ(pixels[y * 8 + x], expected) << x << "," << y;
    }
  }
}

struct PixelAt {
  int x, y;
  uint32_t colour;
};
void ExpectPixels(IDevice* d, std::initializer_list<PixelAt> expected) {
  for (const PixelAt& e : expected) EXPECT_EQ(test::GlTest_Pixel(d, e.x, e.y), e.colour) << e.x << "," << e.y;
}

// The runner locks a vertex buffer from its write position to the end and writes a little of it; the
// bytes written reach the draws that read them whatever the order of locks and draws.
TEST(GlDevice, VertexBufferBatchesDrawWhatWasWrittenInAnyOrder) {
  GL_TEST_DEVICE(d);
  d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  SetPixelSpace(d);
  VertexBufferHandle buffer;
  ASSERT_EQ(d->CreateVertexBuffer(64 * sizeof(Vertex), USAGE_DYNAMIC, kFvfPosColourUV, POOL_SYSTEMMEM, &buffer), kOk);
  auto rect = [](Vertex* v, float x0, float y0, uint32_t colour) {
    const float x1 = x0 + 2, y1 = y0 + 2;
    const Vertex q[6] = {{x0, y0, 0, colour, 0, 0}, {x1, y0, 0, colour, 1, 0}, {x1, y1, 0, colour, 1, 1},
                         {x1, y1, 0, colour, 1, 1}, {x0, y1, 0, colour, 0, 1}, {x0, y0, 0, colour, 0, 0}};
    std::memcpy(v, q, sizeof q);
  };
  auto lock = [&](uint32_t first, uint32_t flags) {
    void* bits = nullptr;
    EXPECT_EQ(d->Lock(buffer, first * sizeof(Vertex), (64 - first) * sizeof(Vertex), flags, &bits), kOk);
    return static_cast<Vertex*>(bits);
  };
  ASSERT_EQ(d->SetStreamSource(0, buffer, 0, sizeof(Vertex)), kOk);
  // One lock, three rectangles, drawn last-first-middle.
  Vertex* v = lock(0, LOCK_DISCARD);
  rect(v, 0, 0, 0xFFFF0000u);
  rect(v + 6, 4, 0, 0xFF00FF00u);
  rect(v + 12, 8, 0, 0xFF0000FFu);
  ASSERT_EQ(d->Unlock(buffer), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 12, 2), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 0, 2), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 6, 2), kOk);
  // A second lock behind the first, not overwriting it; then a discard starting over.
  rect(lock(18, LOCK_NOOVERWRITE), 0, 4, 0xFFFFFF00u);
  ASSERT_EQ(d->Unlock(buffer), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 18, 2), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 0, 2), kOk);
  rect(lock(0, LOCK_DISCARD), 4, 4, 0xFFFFFFFFu);
  ASSERT_EQ(d->Unlock(buffer), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 0, 2), kOk);
  ExpectPixels(
      d, {{1, 1, 0xFFFF0000u}, {5, 1, 0xFF00FF00u}, {9, 1, 0xFF0000FFu}, {1, 5, 0xFFFFFF00u}, {5, 5, 0xFFFFFFFFu}});
  d->Release(buffer);
}

// A batch's buffer is made for thousands of vertices and a frame draws from a few of them: whatever the
// device keeps on its side, writes far from the first draw, and writes made before it grew, reach the
// draws that read them.
TEST(GlDevice, LargeVertexBufferDrawsWritesFarApartAndAfterADiscard) {
  GL_TEST_DEVICE(d);
  d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  SetPixelSpace(d);
  constexpr uint32_t kVertices = 16384;
  VertexBufferHandle buffer;
  ASSERT_EQ(d->CreateVertexBuffer(kVertices * sizeof(Vertex), USAGE_DYNAMIC, kFvfPosColourUV, POOL_SYSTEMMEM, &buffer),
            kOk);
  ASSERT_EQ(d->SetStreamSource(0, buffer, 0, sizeof(Vertex)), kOk);
  auto rect = [&](uint32_t first, uint32_t flags, float x0, float y0, uint32_t colour) {
    void* bits = nullptr;
    ASSERT_EQ(d->Lock(buffer, first * sizeof(Vertex), 0, flags, &bits), kOk);
    const float x1 = x0 + 2, y1 = y0 + 2;
    const Vertex q[6] = {{x0, y0, 0, colour, 0, 0}, {x1, y0, 0, colour, 1, 0}, {x1, y1, 0, colour, 1, 1},
                         {x1, y1, 0, colour, 1, 1}, {x0, y1, 0, colour, 0, 1}, {x0, y0, 0, colour, 0, 0}};
    std::memcpy(bits, q, sizeof q);
    ASSERT_EQ(d->Unlock(buffer), kOk);
  };
  // Three writes, the last two far past the first draw, drawn near-first.
  rect(0, 0, 0, 0, 0xFFFF0000u);
  rect(6000, LOCK_NOOVERWRITE, 4, 0, 0xFF00FF00u);
  rect(kVertices - 6, LOCK_NOOVERWRITE, 8, 0, 0xFF0000FFu);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 0, 2), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, kVertices - 6, 2), kOk);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 6000, 2), kOk);
  // A discard, then a write past it, each drawn.
  rect(0, LOCK_DISCARD, 0, 4, 0xFFFFFFFFu);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 0, 2), kOk);
  rect(9000, LOCK_NOOVERWRITE, 4, 4, 0xFFFFFF00u);
  ASSERT_EQ(d->DrawPrimitive(PT_TRIANGLELIST, 9000, 2), kOk);
  ExpectPixels(
      d, {{1, 1, 0xFFFF0000u}, {5, 1, 0xFF00FF00u}, {9, 1, 0xFF0000FFu}, {1, 5, 0xFFFFFFFFu}, {5, 5, 0xFFFFFF00u}});
  d->Release(buffer);
}

struct BlendCase {
  uint32_t src, dst;
};

double Factor(uint32_t f, double src, double srcA, double dst, double dstA, bool alphaChannel) {
  switch (f) {
    case BLEND_ZERO: return 0;
    case BLEND_ONE: return 1;
    case BLEND_SRCCOLOR: return alphaChannel ? srcA : src;
    case BLEND_INVSRCCOLOR: return 1 - (alphaChannel ? srcA : src);
    case BLEND_SRCALPHA: return srcA;
    case BLEND_INVSRCALPHA: return 1 - srcA;
    case BLEND_DESTALPHA: return dstA;
    case BLEND_INVDESTALPHA: return 1 - dstA;
    case BLEND_DESTCOLOR: return alphaChannel ? dstA : dst;
    case BLEND_INVDESTCOLOR: return 1 - (alphaChannel ? dstA : dst);
    case BLEND_SRCALPHASAT: return alphaChannel ? 1 : std::min(srcA, 1 - dstA);
    default: return 1;
  }
}

TEST(GlDevice, BlendFactorPairs) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  const uint32_t dstColour = 0x80406080u, srcColour = 0xC0A03010u;
  const uint32_t kAll = 13;
  for (uint32_t s = 1; s <= kAll; ++s) {
    for (uint32_t t = 1; t <= kAll; ++t) {
      d->SetRenderState(RS_ALPHABLENDENABLE, 0);
      d->Clear(CLEAR_TARGET, dstColour, 1.0f, 0);
      d->SetRenderState(RS_ALPHABLENDENABLE, 1);
      d->SetRenderState(RS_SRCBLEND, s);
      d->SetRenderState(RS_DESTBLEND, t);
      DrawRect(d, 0, 0, 2, 2, srcColour);
      uint32_t fs = s, fd = t;
      if (s == BLEND_BOTHSRCALPHA) fs = BLEND_SRCALPHA, fd = BLEND_INVSRCALPHA;
      if (s == BLEND_BOTHINVSRCALPHA) fs = BLEND_INVSRCALPHA, fd = BLEND_SRCALPHA;
      uint32_t expected = 0;
      const double sa = (srcColour >> 24) / 255.0, da = (dstColour >> 24) / 255.0;
      for (int shift = 0; shift < 32; shift += 8) {
        const bool alpha = shift == 24;
        const double sc = ((srcColour >> shift) & 0xFF) / 255.0, dc = ((dstColour >> shift) & 0xFF) / 255.0;
        const double v = sc * Factor(fs, sc, sa, dc, da, alpha) + dc * Factor(fd, sc, sa, dc, da, alpha);
        expected |= static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)) << shift;
      }
      EXPECT_TRUE(Near(test::GlTest_Pixel(d, 1, 1), expected))
          << "src " << s << " dst " << t << std::hex << " got " << test::GlTest_Pixel(d, 1, 1) << " want " << expected;
    }
  }
}

TEST(GlDevice, AlphaTestComparesWholeBytes) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  d->SetRenderState(RS_ALPHATESTENABLE, 1);
  const uint32_t alpha = 128;
  for (uint32_t func = CMP_NEVER; func <= CMP_ALWAYS; ++func) {
    for (uint32_t ref : {127u, 128u, 129u}) {
      d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
      d->SetRenderState(RS_ALPHAFUNC, func);
      d->SetRenderState(RS_ALPHAREF, ref);
      DrawRect(d, 0, 0, 1, 1, (alpha << 24) | 0xFFFFFFu);
      const bool pass = func == CMP_ALWAYS || (func == CMP_LESS && alpha < ref) ||
                        (func == CMP_EQUAL && alpha == ref) || (func == CMP_LESSEQUAL && alpha <= ref) ||
                        (func == CMP_GREATER && alpha > ref) || (func == CMP_NOTEQUAL && alpha != ref) ||
                        (func == CMP_GREATEREQUAL && alpha >= ref);
      EXPECT_EQ(test::GlTest_Pixel(d, 0, 0), pass ? 0x80FFFFFFu : 0xFF000000u) << "func " << func << " ref " << ref;
    }
  }
}

TEST(GlDevice, DepthFunctionsAndWriteEnable) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  d->SetRenderState(RS_ZENABLE, 1);
  for (uint32_t func = CMP_NEVER; func <= CMP_ALWAYS; ++func) {
    for (float z : {0.25f, 0.5f, 0.75f}) {
      d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 0.5f, 0);
      d->SetRenderState(RS_ZFUNC, func);
      DrawRect(d, 0, 0, 1, 1, 0xFFFFFFFFu, z);
      const bool pass = func == CMP_ALWAYS || (func == CMP_LESS && z < 0.5f) || (func == CMP_EQUAL && z == 0.5f) ||
                        (func == CMP_LESSEQUAL && z <= 0.5f) || (func == CMP_GREATER && z > 0.5f) ||
                        (func == CMP_NOTEQUAL && z != 0.5f) || (func == CMP_GREATEREQUAL && z >= 0.5f);
      EXPECT_EQ(test::GlTest_Pixel(d, 0, 0), pass ? 0xFFFFFFFFu : 0xFF000000u) << "func " << func << " z " << z;
    }
  }
  // Without z writes a nearer quad leaves the buffer as cleared.
  d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  d->SetRenderState(RS_ZFUNC, CMP_LESS);
  d->SetRenderState(RS_ZWRITEENABLE, 0);
  DrawRect(d, 0, 0, 1, 1, 0xFF00FF00u, 0.2f);
  d->SetRenderState(RS_ZWRITEENABLE, 1);
  DrawRect(d, 0, 0, 1, 1, 0xFFFF0000u, 0.6f);
  EXPECT_EQ(test::GlTest_Pixel(d, 0, 0), 0xFFFF0000u);
}

TEST(GlDevice, StencilMasksASecondDraw) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  d->Clear(CLEAR_TARGET | CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
  d->SetRenderState(RS_STENCILENABLE, 1);
  d->SetRenderState(RS_STENCILFUNC, CMP_ALWAYS);
  d->SetRenderState(RS_STENCILREF, 1);
  d->SetRenderState(RS_STENCILPASS, STENCILOP_REPLACE);
  d->SetRenderState(RS_COLORWRITEENABLE, 0);
  DrawRect(d, 1, 1, 3, 3, 0xFFFFFFFFu);
  d->SetRenderState(RS_COLORWRITEENABLE, 15);
  d->SetRenderState(RS_STENCILFUNC, CMP_EQUAL);
  d->SetRenderState(RS_STENCILPASS, STENCILOP_KEEP);
  DrawRect(d, 0, 0, 4, 4, 0xFF00FF00u);
  const auto pixels = test::GlTest_Read(d, 0, 0, 4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(pixels[y * 4 + x], inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
    }
  }
}

TEST(GlDevice, CullModesAgainstScreenWinding) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  // On screen (y down): clockwise goes top-left, top-right, bottom-left.
  const Vertex cw[3] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {8, 0, 0, 0xFFFFFFFFu, 0, 0}, {0, 8, 0, 0xFFFFFFFFu, 0, 0}};
  const Vertex ccw[3] = {cw[0], cw[2], cw[1]};
  struct Case {
    uint32_t cull;
    bool cwDrawn, ccwDrawn;
  };
  for (const Case& c : {Case{CULL_NONE, true, true}, Case{CULL_CW, false, true}, Case{CULL_CCW, true, false}}) {
    d->SetRenderState(RS_CULLMODE, c.cull);
    d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->DrawPrimitiveUP(PT_TRIANGLELIST, 1, cw, sizeof(Vertex));
    EXPECT_EQ(test::GlTest_Pixel(d, 1, 1) == 0xFFFFFFFFu, c.cwDrawn) << "cull " << c.cull;
    d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->DrawPrimitiveUP(PT_TRIANGLELIST, 1, ccw, sizeof(Vertex));
    EXPECT_EQ(test::GlTest_Pixel(d, 1, 1) == 0xFFFFFFFFu, c.ccwDrawn) << "cull " << c.cull;
  }
}

TEST(GlDevice, FlatShadingTakesTheFirstVertexColour) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  const Vertex tri[3] = {{0, 0, 0, 0xFFFF0000u, 0, 0}, {16, 0, 0, 0xFF00FF00u, 0, 0}, {0, 16, 0, 0xFF0000FFu, 0, 0}};
  d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  d->SetRenderState(RS_SHADEMODE, SHADE_FLAT);
  d->DrawPrimitiveUP(PT_TRIANGLELIST, 1, tri, sizeof(Vertex));
  EXPECT_EQ(test::GlTest_Pixel(d, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(test::GlTest_Pixel(d, 12, 2), 0xFFFF0000u);
  d->SetRenderState(RS_SHADEMODE, SHADE_GOURAUD);
  d->DrawPrimitiveUP(PT_TRIANGLELIST, 1, tri, sizeof(Vertex));
  EXPECT_NE(test::GlTest_Pixel(d, 12, 2), 0xFFFF0000u);
}

TextureHandle MakeTexture(IDevice* d, uint32_t w, uint32_t h, Format format, const void* texels, size_t bpp) {
  TextureHandle t;
  EXPECT_EQ(d->CreateTexture(w, h, 1, 0, format, POOL_MANAGED, &t), kOk);
  LockedRect locked;
  EXPECT_EQ(d->LockRect(t, 0, nullptr, 0, &locked), kOk);
  for (uint32_t y = 0; y < h; ++y) {
    std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch,
                static_cast<const uint8_t*>(texels) + y * w * bpp, w * bpp);
  }
  EXPECT_EQ(d->UnlockRect(t, 0), kOk);
  return t;
}

TEST(GlDevice, PointSampledQuadCopiesTexelsOneToOne) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  uint32_t texels[4 * 4];
  for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 0x0F0B07u);
  const TextureHandle t = MakeTexture(d, 4, 4, FMT_A8R8G8B8, texels, 4);
  d->SetTexture(0, t);
  d->SetSamplerState(0, SAMP_MAGFILTER, TEXF_POINT);
  d->SetSamplerState(0, SAMP_MINFILTER, TEXF_POINT);
  d->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  d->Clear(CLEAR_TARGET, 0u, 1.0f, 0);
  DrawRect(d, 10, 5, 14, 9, 0xFFFFFFFFu);
  const auto pixels = test::GlTest_Read(d, 10, 5, 4, 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], texels[i]) << i;
  d->SetTexture(0, TextureHandle{});
  d->Release(t);
}

TEST(GlDevice, StageOperationsAndFourBitTexels) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  // A4R4G4B4: alpha in the top nibble, then red, green, blue.
  const uint16_t texel = 0xF84C;
  const TextureHandle t = MakeTexture(d, 1, 1, FMT_A4R4G4B4, &texel, 2);
  d->SetTexture(0, t);
  d->Clear(CLEAR_TARGET, 0u, 1.0f, 0);
  d->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  d->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
  DrawRect(d, 0, 0, 1, 1, 0x40102030u);
  EXPECT_EQ(test::GlTest_Pixel(d, 0, 0), 0xFF8844CCu);
  // Modulate: texture x vertex colour per channel.
  d->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  d->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  DrawRect(d, 1, 0, 2, 1, 0x80FF8000u);
  EXPECT_TRUE(Near(test::GlTest_Pixel(d, 1, 0), 0x80882200u)) << std::hex << test::GlTest_Pixel(d, 1, 0);
  d->SetTexture(0, TextureHandle{});
  d->Release(t);
}

// A texture written whole through a discarding lock keeps no copy of its own: a later lock that may
// read (part of it, read-only or to write a part) and a texture update find the pixels written, in
// either size of texel, and a draw samples the latest ones.
TEST(GlDevice, PixelsWrittenThroughADiscardingLockAreThereForLaterLocks) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  constexpr uint32_t kW = 8, kH = 4;
  for (const auto& [format, bpp] : {std::pair{FMT_A8R8G8B8, size_t{4}}, std::pair{FMT_A4R4G4B4, size_t{2}}}) {
    std::vector<uint8_t> bytes(kW * kH * bpp);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    TextureHandle t, copy;
    ASSERT_EQ(d->CreateTexture(kW, kH, 1, 0, format, POOL_MANAGED, &t), kOk);
    ASSERT_EQ(d->CreateTexture(kW, kH, 1, 0, format, POOL_MANAGED, &copy), kOk);
    LockedRect locked;
    ASSERT_EQ(d->LockRect(t, 0, nullptr, LOCK_DISCARD, &locked), kOk);
    for (uint32_t y = 0; y < kH; ++y)
      std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, &bytes[y * kW * bpp], kW * bpp);
    ASSERT_EQ(d->UnlockRect(t, 0), kOk);

    const Rect part{2, 1, 6, 3};
    ASSERT_EQ(d->LockRect(t, 0, &part, LOCK_READONLY, &locked), kOk);
    for (uint32_t y = 0; y < 2; ++y) {
      EXPECT_EQ(
          std::memcmp(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, &bytes[((1 + y) * kW + 2) * bpp], 4 * bpp),
          0)
          << "row " << y << ", " << bpp << " bytes a texel";
    }
    ASSERT_EQ(d->UnlockRect(t, 0), kOk);
    const Rect corner{0, 0, 1, 1};
    ASSERT_EQ(d->LockRect(t, 0, &corner, 0, &locked), kOk);
    std::memset(locked.bits, 0xFF, bpp);
    std::memset(bytes.data(), 0xFF, bpp);
    ASSERT_EQ(d->UnlockRect(t, 0), kOk);

    ASSERT_EQ(d->UpdateTexture(t, copy), kOk);
    ASSERT_EQ(d->LockRect(copy, 0, nullptr, LOCK_READONLY, &locked), kOk);
    EXPECT_EQ(std::memcmp(locked.bits, bytes.data(), bytes.size()), 0) << bpp << " bytes a texel";
    ASSERT_EQ(d->UnlockRect(copy, 0), kOk);
    d->Release(t);
    d->Release(copy);
  }
  // Drawn: the texels of the last whole write, through a texture that keeps a copy since a read.
  uint32_t texels[kW * kH];
  for (uint32_t i = 0; i < kW * kH; ++i) texels[i] = 0xFF000000u | (i * 0x0F0B07u);
  const TextureHandle t = MakeTexture(d, kW, kH, FMT_A8R8G8B8, texels, 4);
  LockedRect locked;
  ASSERT_EQ(d->LockRect(t, 0, nullptr, LOCK_READONLY, &locked), kOk);
  ASSERT_EQ(d->UnlockRect(t, 0), kOk);
  for (uint32_t& texel : texels) texel ^= 0x00FFFFFFu;
  ASSERT_EQ(d->LockRect(t, 0, nullptr, LOCK_DISCARD, &locked), kOk);
  std::memcpy(locked.bits, texels, sizeof texels);
  ASSERT_EQ(d->UnlockRect(t, 0), kOk);
  d->SetTexture(0, t);
  d->SetSamplerState(0, SAMP_MAGFILTER, TEXF_POINT);
  d->SetSamplerState(0, SAMP_MINFILTER, TEXF_POINT);
  d->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  d->Clear(CLEAR_TARGET, 0u, 1.0f, 0);
  DrawRect(d, 10, 5, 10 + kW, 5 + kH, 0xFFFFFFFFu);
  const auto pixels = test::GlTest_Read(d, 10, 5, kW, kH);
  for (uint32_t i = 0; i < kW * kH; ++i) EXPECT_EQ(pixels[i], texels[i]) << i;
  d->SetTexture(0, TextureHandle{});
  d->Release(t);
}

TEST(GlDevice, RenderTargetIsSampledAndReadBack) {
  GL_TEST_DEVICE(d);
  TextureHandle target;
  ASSERT_EQ(d->CreateTexture(8, 8, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &target), kOk);
  SurfaceHandle colour, depth;
  ASSERT_EQ(d->CreateRenderTarget(8, 8, FMT_A8R8G8B8, 0, false, &colour), kOk);
  ASSERT_EQ(d->CreateDepthStencilSurface(8, 8, FMT_D24S8, 0, &depth), kOk);
  const SurfaceHandle back = d->GetBackBuffer(), backDepth = d->GetDepthStencilSurface();
  ASSERT_EQ(d->SetRenderTarget(0, colour), kOk);
  ASSERT_EQ(d->SetDepthStencilSurface(depth), kOk);
  EXPECT_EQ(d->GetViewport().width, 8u);
  SetPixelSpace(d);
  d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FFu, 1.0f, 0);
  DrawRect(d, 0, 0, 4, 2, 0xFFFF0000u);
  // Resolve into the texture, then draw the texture 1:1 on the back buffer.
  ASSERT_EQ(d->StretchRect(colour, nullptr, d->GetSurfaceLevel(target, 0), nullptr, true), kOk);
  d->SetRenderTarget(0, back);
  d->SetDepthStencilSurface(backDepth);
  SetPixelSpace(d);
  d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  d->SetTexture(0, target);
  d->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  DrawRect(d, 20, 10, 28, 18, 0xFFFFFFFFu);
  d->SetTexture(0, TextureHandle{});
  const auto pixels = test::GlTest_Read(d, 20, 10, 8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pixels[y * 8 + x], x < 4 && y < 2 ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
    }
  }
  // The render target itself reads back top row first as well.
  EXPECT_EQ(test::GlTest_Pixel(d, 0, 0, colour), 0xFFFF0000u);
  EXPECT_EQ(test::GlTest_Pixel(d, 0, 7, colour), 0xFF0000FFu);
  d->Release(colour);
  d->Release(depth);
  d->Release(target);
}

// A linear copy filters only when it scales: at its own size every pixel arrives as it was.
TEST(GlDevice, StretchRectFiltersOnlyWhenItScales) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  d->Clear(CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
  DrawRect(d, 0, 0, 4, 8, 0xFFFF0000u);
  const Rect source{0, 0, 8, 8};
  const std::vector<uint32_t> drawn = test::GlTest_Read(d, 0, 0, 8, 8);
  SurfaceHandle same, wide;
  ASSERT_EQ(d->CreateRenderTarget(8, 8, FMT_A8R8G8B8, 0, false, &same), kOk);
  ASSERT_EQ(d->CreateRenderTarget(16, 8, FMT_A8R8G8B8, 0, false, &wide), kOk);
  for (const bool linear : {false, true}) {
    ASSERT_EQ(d->StretchRect(d->GetBackBuffer(), &source, same, nullptr, linear), kOk);
    EXPECT_EQ(test::GlTest_Read(d, 0, 0, 8, 8, same), drawn) << linear;
    ASSERT_EQ(d->StretchRect(d->GetBackBuffer(), &source, wide, nullptr, linear), kOk);
    const std::vector<uint32_t> row = test::GlTest_Read(d, 0, 4, 16, 1, wide);
    const bool blended =
        std::any_of(row.begin(), row.end(), [](uint32_t p) { return p != 0xFFFF0000u && p != 0xFF0000FFu; });
    EXPECT_EQ(blended, linear);
  }
  d->Release(same);
  d->Release(wide);
}

TEST(GlDevice, BackBufferSurvivesPresent) {
  GL_TEST_DEVICE(d);
  d->Clear(CLEAR_TARGET, 0xFF123456u, 1.0f, 0);
  ASSERT_EQ(d->Present(), kOk);
  EXPECT_EQ(test::GlTest_Pixel(d, 5, 5), 0xFF123456u);
}

TEST(GlDevice, ReportsItsCapabilities) {
  GL_TEST_DEVICE(d);
  const Caps caps = d->GetCaps();
  EXPECT_GE(caps.numSimultaneousRTs, 1u);
  EXPECT_LE(caps.numSimultaneousRTs, 4u);
  EXPECT_TRUE(caps.tableFog);
  EXPECT_GE(caps.maxTextureSize, 4096u);
  EXPECT_STREQ(d->AdapterDescription(), "OpenGL");
}

}  // namespace

namespace {

// The distinct colours along a white triangle's diagonal edge over black, read back from the back
// buffer (resolved first when it has samples).
std::vector<uint32_t> EdgeColours(IDevice* d) {
  SetPixelSpace(d);
  d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  const Vertex tri[3] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {40, 0, 0, 0xFFFFFFFFu, 0, 0}, {0, 30, 0, 0xFFFFFFFFu, 0, 0}};
  d->DrawPrimitiveUP(PT_TRIANGLELIST, 1, tri, sizeof(Vertex));
  std::vector<uint32_t> colours;
  for (uint32_t p : test::GlTest_Read(d, 0, 0, 40, 30)) {
    if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
  }
  return colours;
}

TEST(GlDeviceMultisample, EdgesGetIntermediateColoursOnlyWithSamples) {
  GL_TEST_DEVICE(d);
  const uint32_t most = d->GetCaps().maxSamples;
  ASSERT_GE(most, 4u) << "llvmpipe offers 4 samples";
  EXPECT_EQ(EdgeColours(d).size(), 2u);  // black and white only

  PresentParams params;
  params.width = test::kGlTestWidth;
  params.height = test::kGlTestHeight;
  params.multiSample = 4;
  ASSERT_EQ(d->Reset(params), kOk);
  const std::vector<uint32_t> smooth = EdgeColours(d);
  EXPECT_GT(smooth.size(), 2u);
  // Copies out of the back buffer see the resolved picture too.
  SurfaceHandle copy;
  ASSERT_EQ(d->CreateRenderTarget(40, 30, FMT_A8R8G8B8, 0, false, &copy), kOk);
  const Rect corner{0, 0, 40, 30};
  ASSERT_EQ(d->StretchRect(d->GetBackBuffer(), &corner, copy, nullptr, false), kOk);
  const std::vector<uint32_t> copied = test::GlTest_Read(d, 0, 0, 40, 30, copy);
  EXPECT_EQ(copied, test::GlTest_Read(d, 0, 0, 40, 30));
  d->Release(copy);
  EXPECT_EQ(d->Present(), kOk);

  // A level beyond the complete ones is refused; the device keeps a back buffer without samples.
  params.multiSample = most * 2;
  EXPECT_NE(d->Reset(params), kOk);
  params.multiSample = 0;
  ASSERT_EQ(d->Reset(params), kOk);
  EXPECT_EQ(EdgeColours(d).size(), 2u);
}

}  // namespace

// Every source alpha over every destination byte, three sources a pass (one of them white): the
// blender's byte arithmetic, which a program that blends layers itself has to reproduce. Both
// products are rounded as (t + t / 256 + 128) / 256, one below the nearest for a few, then added.
TEST(GlDevice, SourceAlphaBlendRoundsBothProductsToBytes) {
  GL_TEST_DEVICE(d);
  SetPixelSpace(d);
  const auto product = [](int x, int y) {
    const int t = x * y;
    return (t + (t >> 8) + 0x80) >> 8;
  };
  int wrong = 0;
  for (int dst = 0; dst < 256; ++dst) {
    d->SetRenderState(RS_ALPHABLENDENABLE, 0);
    d->Clear(CLEAR_TARGET, 0xFF000000u | static_cast<uint32_t>(dst) * 0x010101u, 1.0f, 0);
    d->SetRenderState(RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    d->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    std::vector<Vertex> v;
    std::vector<uint32_t> src(256);
    for (int a = 0; a < 256; ++a) {
      const uint32_t g = (a * 7 + dst * 13) & 255, b = (a * 31 + dst * 5 + 77) & 255;
      const uint32_t c = src[a] = static_cast<uint32_t>(a) << 24 | 0xFF0000u | g << 8 | b;
      const float x = static_cast<float>(a % 64), y = static_cast<float>(a / 64);
      const Vertex q[6] = {{x, y, 0, c, 0, 0},         {x + 1, y, 0, c, 1, 0}, {x + 1, y + 1, 0, c, 1, 1},
                           {x + 1, y + 1, 0, c, 1, 1}, {x, y + 1, 0, c, 0, 1}, {x, y, 0, c, 0, 0}};
      v.insert(v.end(), q, q + 6);
    }
    ASSERT_EQ(d->DrawPrimitiveUP(PT_TRIANGLELIST, 512, v.data(), sizeof(Vertex)), kOk);
    const std::vector<uint32_t> got = test::GlTest_Read(d, 0, 0, 64, 4);
    for (int a = 0; a < 256; ++a) {
      for (int shift = 0; shift < 24; shift += 8) {
        const int s = static_cast<int>((src[a] >> shift) & 0xFF), out = static_cast<int>((got[a] >> shift) & 0xFF);
        const int want = std::min(255, product(s, a) + product(dst, 255 - a));
        if (out != want && ++wrong <= 5) ADD_FAILURE() << "s " << s << " a " << a << " d " << dst << " got " << out;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

namespace {

// A frame with a clear of part of the target, a filtered texture, a blend and a triangle culled away
// beside one that is drawn.
void DrawMixedFrame(IDevice* d, TextureHandle texture) {
  const Viewport whole = d->GetViewport();
  SetPixelSpace(d);
  d->Clear(CLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  d->SetViewport(Viewport{4, 2, whole.width / 2, whole.height / 3, 0.0f, 1.0f});
  d->Clear(CLEAR_TARGET, 0xFF40C020u, 1.0f, 0);
  d->SetViewport(whole);
  d->SetTexture(0, texture);
  d->SetSamplerState(0, SAMP_MAGFILTER, TEXF_LINEAR);
  d->SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR);
  DrawRect(d, 2, 10, 26, 22, 0xFFFFFFFFu);
  d->SetTexture(0, TextureHandle{});
  d->SetRenderState(RS_ALPHABLENDENABLE, 1);
  d->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  d->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  DrawRect(d, 12, 4, 40, 30, 0x80FF0000u);
  d->SetRenderState(RS_ALPHABLENDENABLE, 0);
  d->SetRenderState(RS_CULLMODE, CULL_CCW);
  const float x = static_cast<float>(whole.width) - 20, y = static_cast<float>(whole.height) - 16;
  const Vertex cw[3] = {
      {x, y, 0, 0xFF00FFFFu, 0, 0}, {x + 16, y, 0, 0xFF00FFFFu, 0, 0}, {x, y + 12, 0, 0xFF00FFFFu, 0, 0}};
  const Vertex ccw[3] = {
      {x + 16, y + 12, 0, 0xFFFFFF00u, 0, 0}, {x + 16, y, 0, 0xFFFFFF00u, 0, 0}, {x, y + 12, 0, 0xFFFFFF00u, 0, 0}};
  d->DrawPrimitiveUP(PT_TRIANGLELIST, 1, cw, sizeof(Vertex));
  d->DrawPrimitiveUP(PT_TRIANGLELIST, 1, ccw, sizeof(Vertex));
  d->SetRenderState(RS_CULLMODE, CULL_NONE);
}

// The window's pixels as 0x00RRGGBB words, bottom row first as GL reads them (the window has no alpha).
std::vector<uint32_t> ReadWindow(int w, int h) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  for (uint32_t& p : pixels) p &= 0xFFFFFFu;
  return pixels;
}

// What the window showed when presenting was a blit of the back buffer turned upside down, filtered
// linearly, to the window's size: the same blit of `top` (rows top first) into a buffer of our own.
std::vector<uint32_t> FlippedBlit(const std::vector<uint32_t>& top, int w, int h, int windowW, int windowH) {
  GLuint texture = 0, renderbuffer = 0, fbos[2] = {};
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, top.data());
  glGenRenderbuffers(1, &renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, windowW, windowH);
  glGenFramebuffers(2, fbos);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &buffer);
  glBlitFramebuffer(0, 0, w, h, 0, windowH, windowW, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  std::vector<uint32_t> pixels(static_cast<size_t>(windowW) * windowH);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[1]);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, windowW, windowH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  for (uint32_t& p : pixels) p &= 0xFFFFFFu;
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(1, &renderbuffer);
  glDeleteTextures(1, &texture);
  return pixels;
}

// Presenting shows what a flipped, linearly filtered blit showed, at the window's size and at others,
// leaves the back buffer as it was, and leaves no state behind that changes the next frame.
TEST(GlDevice, PresentShowsTheBackBufferAsAFlippedBlitDid) {
  GL_TEST_DEVICE(d);
  const int windowW = static_cast<int>(test::kGlTestWidth), windowH = static_cast<int>(test::kGlTestHeight);
  const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  struct Size {
    uint32_t width, height;
  };
  for (const Size size : {Size{test::kGlTestWidth, test::kGlTestHeight}, Size{32, 24}, Size{40, 30}, Size{128, 96}}) {
    PresentParams params;
    params.width = size.width;
    params.height = size.height;
    ASSERT_EQ(d->Reset(params), kOk);
    const TextureHandle texture = MakeTexture(d, 2, 2, FMT_A8R8G8B8, texels, 4);
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    DrawMixedFrame(d, texture);
    const std::vector<uint32_t> drawn = test::GlTest_Read(d, 0, 0, w, h);
    ASSERT_EQ(d->Present(), kOk);
    EXPECT_EQ(ReadWindow(windowW, windowH), FlippedBlit(drawn, w, h, windowW, windowH)) << w << "x" << h;
    EXPECT_EQ(test::GlTest_Read(d, 0, 0, w, h), drawn) << w << "x" << h;
    DrawMixedFrame(d, texture);
    EXPECT_EQ(test::GlTest_Read(d, 0, 0, w, h), drawn) << w << "x" << h;
    d->Release(texture);
  }
}

}  // namespace
