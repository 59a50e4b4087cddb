// What the batch, the state cache, the matrices, the texture table and the frame ask of the device,
// checked on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/support/DrawTestSupport.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

using namespace platform::gfx;

namespace {

class GraphicsPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Graphics_Begin(&device, 640, 480);
    device.ClearLog();
  }
  void TearDown() override { test::Graphics_End(); }

  void Quad(DeviceTexture* texture, float x = 0) {
    auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, 6));
    for (int i = 0; i < 6; ++i) v[i] = SVertexPosColourUV{x + i, 0, 0, 0xFFFFFFFFu, 0, 0};
  }
  std::vector<RecCall> Calls(RecOp op) const {
    std::vector<RecCall> out;
    for (const RecCall& c : device.calls) {
      if (c.op == op) out.push_back(c);
    }
    return out;
  }
  RecordingDevice device;
};

TEST_F(GraphicsPipeline, TwoQuadsWithOneTextureAreOneDraw) {
  DeviceTexture* texture = Texture_GetDeviceTexture(Texture_Create(16, 16, false));
  Quad(texture, 0);
  Quad(texture, 10);
  GR_Batch_Flush();
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].type, PT_TRIANGLELIST);
  EXPECT_EQ(device.draws[0].primitiveCount, 4u);
  EXPECT_EQ(device.draws[0].fvf, kFvfPosColourUV);
  EXPECT_EQ(device.draws[0].texture, texture->texture);
  SVertexPosColourUV last;
  std::memcpy(&last, device.draws[0].vertices.data() + 11 * 24, 24);
  EXPECT_EQ(last.x, 15.0f);
}

TEST_F(GraphicsPipeline, StripsFansAndOtherTexturesStartNewDraws) {
  DeviceTexture* a = Texture_GetDeviceTexture(Texture_Create(16, 16, false));
  DeviceTexture* b = Texture_GetDeviceTexture(Texture_Create(16, 16, false));
  for (int32_t kind : {pr_trianglestrip, pr_trianglestrip, pr_trianglefan, pr_trianglefan, pr_linestrip}) {
    GR_Batch_Reserve(kind, a, 16, 4);
  }
  Quad(a);
  Quad(b);
  Quad(b);
  GR_Batch_Reserve(pr_trianglelist, b, 36, 3);  // another layout
  GR_Batch_Flush();
  ASSERT_EQ(device.draws.size(), 8u);
  EXPECT_EQ(device.draws[0].primitiveCount, 2u);
  EXPECT_EQ(device.draws[4].type, PT_LINESTRIP);
  EXPECT_EQ(device.draws[4].primitiveCount, 3u);
  EXPECT_EQ(device.draws[6].primitiveCount, 4u);
  EXPECT_EQ(device.draws[7].fvf, kFvfPosNormalColourUV);
}

TEST_F(GraphicsPipeline, PoolBuffersHoldTheMinimumOrExactlyALargerRequest) {
  GR_Batch_Reserve(pr_trianglelist, nullptr, 16, 6);
  GR_Batch_Reserve(pr_trianglelist, nullptr, 24, 20001);
  GR_Batch_Flush();
  const auto creations = Calls(RecOp::CreateVertexBuffer);
  ASSERT_EQ(creations.size(), 2u);
  EXPECT_EQ(creations[0].a, 16384u * 16);
  EXPECT_EQ(creations[1].a, 20001u * 24);
  EXPECT_EQ(creations[0].b, static_cast<uint32_t>(USAGE_DYNAMIC));
}

TEST_F(GraphicsPipeline, LocksDiscardFirstAppendAfterAndBuffersRestFourFrames) {
  Quad(nullptr);
  GR_Batch_Flush();
  Quad(nullptr);
  GR_Batch_Flush();
  auto locks = Calls(RecOp::Lock);
  ASSERT_EQ(locks.size(), 2u);
  EXPECT_EQ(locks[0].d, static_cast<uint32_t>(LOCK_DISCARD));
  EXPECT_EQ(locks[1].d, static_cast<uint32_t>(LOCK_NOOVERWRITE));
  EXPECT_EQ(locks[1].b, 6u * 24);  // appended after the first quad
  EXPECT_EQ(device.draws.size(), 2u);
  // The written buffer rests for four frame ends: each frame in between needs a buffer of its own.
  for (int frame = 0; frame < 6; ++frame) {
    GR_D3D_EndFrame(false);
    GR_D3D_StartFrame();
    Quad(nullptr);
    GR_Batch_Flush();
  }
  EXPECT_EQ(Calls(RecOp::CreateVertexBuffer).size(), 5u);
}

TEST_F(GraphicsPipeline, StateChangeBetweenReservationsDrawsTheFirstWithTheOldState) {
  Quad(nullptr);
  GR_SetBlendMode(1);
  Quad(nullptr);
  GR_Batch_Flush();
  ASSERT_EQ(device.draws.size(), 2u);
  // Draw, then the new blend factors, then the second draw.
  std::vector<RecOp> order;
  for (const RecCall& c : device.calls) {
    if (c.op == RecOp::DrawPrimitive || (c.op == RecOp::SetRenderState && c.a == RS_DESTBLEND)) order.push_back(c.op);
  }
  EXPECT_EQ(order, (std::vector<RecOp>{RecOp::DrawPrimitive, RecOp::SetRenderState, RecOp::DrawPrimitive}));
  EXPECT_EQ(device.State().renderStates[RS_DESTBLEND], static_cast<uint32_t>(BLEND_ONE));
}

TEST_F(GraphicsPipeline, RequestBackToTheSentValueSendsNothing) {
  GR_SetBlendModeExt(1, 6);
  EXPECT_NE(RenderStateCache::RenderMask(), 0u);
  GR_SetBlendModeExt(5, 6);
  EXPECT_EQ(RenderStateCache::RenderMask(), 0u);
  GR_Batch_Flush();
  EXPECT_EQ(device.Count(RecOp::SetRenderState), 0u);
}

TEST_F(GraphicsPipeline, SingleUseBuffersFillOnFlushAndShrinkFromTheSecondFrame) {
  Graphics_SetManualClear(true);
  Quad(nullptr);
  GR_Batch_Flush();
  Quad(nullptr);
  GR_Batch_Flush();
  EXPECT_EQ(Calls(RecOp::CreateVertexBuffer).size(), 2u);
  GR_D3D_EndFrame(false);
  EXPECT_EQ(GraphicsVertexPool_Minimum(), 4096u);
  GR_D3D_StartFrame();
  device.ClearLog();
  for (int i = 0; i < 3; ++i) {
    Quad(nullptr);
    GR_Batch_Flush();
  }
  // The two older buffers still rest, and each flush leaves its new buffer full.
  const auto creations = Calls(RecOp::CreateVertexBuffer);
  ASSERT_EQ(creations.size(), 3u);
  for (const RecCall& c : creations) EXPECT_EQ(c.a, 4096u * 24);
}

TEST_F(GraphicsPipeline, RestoreSendsEveryStateAndEverySampler) {
  GR_RestoreRenderState();
  EXPECT_EQ(device.Count(RecOp::SetSamplerState), 32u);
  const auto& s = device.State();
  for (uint32_t stage = 0; stage < 8; ++stage) {
    EXPECT_EQ(s.samplerStates[stage][SAMP_MAGFILTER], static_cast<uint32_t>(TEXF_POINT)) << stage;  // flags 0
    EXPECT_EQ(s.samplerStates[stage][SAMP_ADDRESSU], static_cast<uint32_t>(TADDRESS_CLAMP)) << stage;
  }
  EXPECT_EQ(s.renderStates[RS_SRCBLEND], static_cast<uint32_t>(BLEND_SRCALPHA));
  EXPECT_EQ(s.renderStates[RS_DESTBLEND], static_cast<uint32_t>(BLEND_INVSRCALPHA));
  EXPECT_EQ(s.renderStates[RS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(s.renderStates[RS_LIGHTING], 0u);
  EXPECT_EQ(s.renderStates[RS_CULLMODE], static_cast<uint32_t>(CULL_NONE));
  EXPECT_EQ(s.stageStates[0][TSS_COLOROP], static_cast<uint32_t>(TOP_MODULATE));
  EXPECT_EQ(s.stageStates[0][TSS_ALPHAOP], static_cast<uint32_t>(TOP_MODULATE));
}

TEST_F(GraphicsPipeline, FogNeedsTableOrVertexFog) {
  GR_SetFog(true, 0x0000FF, 10, 100);
  GR_Batch_Flush();
  EXPECT_TRUE(Graphics_GetFog().on);
  EXPECT_EQ(device.State().renderStates[RS_FOGENABLE], 1u);
  EXPECT_EQ(device.State().renderStates[RS_FOGCOLOR], 0xFFFF0000u);
  // Orthographic 2-D projection: the range is sent directly, normalised to the planes 1..32000.
  float start;
  std::memcpy(&start, &device.State().renderStates[RS_FOGSTART], 4);
  EXPECT_FLOAT_EQ(start, 9.0f / 31999.0f);
  device.caps.tableFog = false;
  GR_SetFog(true, 0, 10, 100);
  GR_Batch_Flush();
  EXPECT_FALSE(Graphics_GetFog().on);
  EXPECT_EQ(device.State().renderStates[RS_FOGENABLE], 0u);
}

TEST_F(GraphicsPipeline, TwoDimensionalProjectionPutsRoomPixelsOnDevicePixels) {
  Matrix wvp;
  GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
  auto project = [&](float x, float y) {
    const float* m = wvp.m;
    const float cx = x * m[0] + y * m[4] + m[12], cy = x * m[1] + y * m[5] + m[13], w = x * m[3] + y * m[7] + m[15];
    // Device screen coordinates, where pixel centres lie on whole numbers.
    return std::pair<float, float>{(cx / w + 1) * 320, (1 - cy / w) * 240};
  };
  // Room coordinates land on pixel edges: (0, 0) is the top-left corner of pixel 0.
  auto [x0, y0] = project(0, 0);
  EXPECT_NEAR(x0, -0.5f, 1e-3);
  EXPECT_NEAR(y0, -0.5f, 1e-3);
  auto [x1, y1] = project(640, 480);
  EXPECT_NEAR(x1, 639.5f, 1e-2);
  EXPECT_NEAR(y1, 479.5f, 1e-2);
  // Larger room y is lower on the screen.
  EXPECT_GT(project(0, 100).second, project(0, 10).second);
}

TEST_F(GraphicsPipeline, ViewAreaAndCullingRectangle) {
  GR_ComputeViewArea(0.5f, 0.5f, 100, 100, 0);
  const IntRect a = Graphics_GetViewArea();
  EXPECT_EQ((std::vector<int32_t>{a.left, a.top, a.right, a.bottom}), (std::vector<int32_t>{0, 0, 101, 101}));
  GR_ComputeViewArea(0, 0, 100, 100, 45);
  const IntRect b = Graphics_GetViewArea();
  EXPECT_EQ((std::vector<int32_t>{b.left, b.top, b.right, b.bottom}), (std::vector<int32_t>{-20, -20, 120, 120}));
  GR_ComputeViewArea(0, 0, 100, 50, 0);
  GR_TransformSetTranslation(10, 20, 0);
  GR_UpdateViewBounds();
  const IntRect c = Graphics_GetCullingRect();
  EXPECT_EQ((std::vector<int32_t>{c.left, c.top, c.right, c.bottom}), (std::vector<int32_t>{-10, -20, 90, 30}));
  // A singular world is used as it is.
  GR_TransformSetScaling(0, 0, 0);
  GR_UpdateViewBounds();
  const IntRect d = Graphics_GetCullingRect();
  EXPECT_EQ((std::vector<int32_t>{d.left, d.top, d.right, d.bottom}), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(GraphicsPipeline, WorldStackHoldsFiftyOneMatrices) {
  for (int i = 0; i < 51; ++i) {
    GR_TransformSetTranslation(static_cast<float>(i), 0, 0);
    EXPECT_TRUE(GR_StackPush()) << i;
  }
  EXPECT_FALSE(GR_StackPush());
  GR_TransformSetIdentity();
  EXPECT_TRUE(GR_StackTop());
  Matrix world;
  GR_D3D_GetMatrix(MATRIX_WORLD, &world);
  EXPECT_EQ(world.m[12], 50.0f);
  for (int i = 0; i < 51; ++i) EXPECT_TRUE(GR_StackPop());
  EXPECT_FALSE(GR_StackPop());
  GR_D3D_GetMatrix(MATRIX_WORLD, &world);
  EXPECT_EQ(world.m[12], 0.0f);
  EXPECT_TRUE(GR_StackIsEmpty());
}

TEST(Matrix, BuildersMatchTheirDefinitions) {
  Matrix r;
  Matrix_BuildRotationZ(&r, 90);
  float x = 1, y = 0;
  // Row vector times matrix: (1, 0) -> (c, -s).
  EXPECT_NEAR(x * r.m[0] + y * r.m[4], 0.0f, 1e-6);
  EXPECT_NEAR(x * r.m[1] + y * r.m[5], -1.0f, 1e-6);
  const float axis[3] = {0, 0, 2};
  Matrix a;
  Matrix_BuildRotationAxis(&a, axis, 90);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], r.m[i] * (i == 1 || i == 4 ? -1.0f : 1.0f), 1e-6) << i;
  Matrix p;
  Matrix_BuildPerspective(&p, 2, 1, 1, 101);
  EXPECT_FLOAT_EQ(p.m[0], 1.0f);
  EXPECT_FLOAT_EQ(p.m[5], 2.0f);
  EXPECT_FLOAT_EQ(p.m[10], 101.0f / 100.0f);
  EXPECT_FLOAT_EQ(p.m[14], -101.0f / 100.0f);
  EXPECT_EQ(p.m[11], 1.0f);
  Matrix m;
  GraphicsMatrix_BuildTranslation(&m, 1, 2, 3);
  Matrix inv = m;
  ASSERT_TRUE(Matrix_Invert(&inv));
  Matrix product;
  Matrix_Multiply(&product, m, inv);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6);
  Matrix singular;
  GraphicsMatrix_BuildScaling(&singular, 0, 1, 1);
  const Matrix before = singular;
  EXPECT_FALSE(Matrix_Invert(&singular));
  EXPECT_EQ(std::memcmp(&before, &singular, sizeof before), 0);
}

// The product against the row-by-column sums in single precision, bit for bit: signed zeros, infinities,
// not-a-numbers, tiny and huge entries, and the product written over either factor.
TEST(GraphicsMatrix, ProductsMatchTheRowByColumnSumsBitForBit) {
  auto reference = [](const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        r.m[4 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j] + a.m[4 * i + 2] * b.m[8 + j] +
                         a.m[4 * i + 3] * b.m[12 + j];
      }
    }
    return r;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f,      -0.0f, 1.0f, -1.0f, 0.1f, 3.0e38f, -2.5e38f,   1e-45f,
                          1.17e-38f, 7.25f, inf,  -inf,  nan,  1e7f,    1.0000001f, -0.333333f};
  std::vector<Matrix> matrices;
  for (int n = 0; n < 24; ++n) {
    Matrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = values[(n * 7 + i * (n % 5 + 1)) % std::size(values)];
    matrices.push_back(m);
  }
  Matrix rotation, translation;
  Matrix_BuildRotationX(&rotation, 180);
  GraphicsMatrix_BuildTranslation(&translation, -0.0f, 2528, 1e-40f);
  matrices.push_back(rotation);
  matrices.push_back(translation);
  auto same = [](const Matrix& x, const Matrix& y) { return std::memcmp(x.m, y.m, sizeof x.m) == 0; };
  for (const Matrix& a : matrices) {
    for (const Matrix& b : matrices) {
      const Matrix expected = reference(a, b);
      Matrix product;
      Matrix_Multiply(&product, a, b);
      EXPECT_TRUE(same(product, expected));
      Matrix left = a, right = b;
      Matrix_Multiply(&left, left, b);
      Matrix_Multiply(&right, a, right);
      EXPECT_TRUE(same(left, expected));
      EXPECT_TRUE(same(right, expected));
    }
  }
}

TEST_F(GraphicsPipeline, TexturesArePaddedAndIdsReused) {
  const uint32_t pixels[300 * 200] = {};
  const int32_t a = Texture_CreateFromPixels(300, 200, pixels, 300 * 200 * 4);
  DeviceTexture* t = Texture_GetDeviceTexture(a);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Graphics_DeviceTextureWidth(t), 512u);
  EXPECT_EQ(Graphics_DeviceTextureHeight(t), 256u);
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(a), 300.0f / 512.0f);
  EXPECT_FLOAT_EQ(Texture_GetUVHeight(a), 200.0f / 256.0f);
  const int32_t big = Texture_Create(5000, 10, false);
  EXPECT_EQ(Graphics_DeviceTextureWidth(Texture_GetDeviceTexture(big)), 4096u);
  const int32_t b = Texture_Create(8, 8, false);
  Texture_Free(a);
  EXPECT_FALSE(Texture_Exists(a));
  EXPECT_EQ(Texture_Create(4, 4, false), a);
  EXPECT_TRUE(Texture_Exists(b));
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(12345), 1.0f);
}

// Sides round up to a power of two from 1 to 4096, so an image with no pixels still gets a
// texture; render targets keep their exact size.
TEST_F(GraphicsPipeline, DeviceTextureSidesRoundUpToAPowerOfTwo) {
  struct Row {
    int32_t width, height;
    bool target;
    uint32_t deviceWidth, deviceHeight;
  };
  const Row rows[] = {
      {0, 0, false, 1, 1},    {-5, 3, false, 1, 4}, {1, 4096, false, 1, 4096}, {5000, 513, false, 4096, 1024},
      {300, 7, true, 300, 7},
  };
  for (const Row& row : rows) {
    const int32_t id = Texture_Create(row.width, row.height, row.target);
    const DeviceTexture* t = Texture_GetDeviceTexture(id);
    ASSERT_NE(t, nullptr) << row.width << " x " << row.height;
    EXPECT_EQ(Graphics_DeviceTextureWidth(t), row.deviceWidth) << row.width;
    EXPECT_EQ(Graphics_DeviceTextureHeight(t), row.deviceHeight) << row.height;
    Texture_Free(id);
  }
  // An image of no pixels is drawn as 8 x 8 (the record takes that size).
  const int32_t empty = Texture_CreateFromPixels(0, 0, nullptr, 0);
  ASSERT_NE(Texture_GetDeviceTexture(empty), nullptr);
  device.ClearLog();
  ASSERT_TRUE(Texture_DrawExt(empty, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1));
  GR_Batch_Flush();
  ASSERT_EQ(device.draws.size(), 1u);
  const auto v = test::DrawVertices<SVertexPosColourUV>(device.draws[0]);
  EXPECT_EQ(v[2].x, 18.0f);
  EXPECT_EQ(v[2].y, 28.0f);
  Texture_Free(empty);
  // Any other length is an encoded image (a 7 x 5 PNG), decoded into the corner of an 8 x 8 texture.
  std::ifstream in(test::SourcePath("Image/data/png_grey1.png"), std::ios::binary);
  const std::vector<char> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(png.empty());
  const int32_t encoded = Texture_CreateFromPixels(7, 5, png.data(), static_cast<int32_t>(png.size()));
  const DeviceTexture* t = Texture_GetDeviceTexture(encoded);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Graphics_DeviceTextureWidth(t), 8u);
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(encoded), 7.0f / 8.0f);
  EXPECT_FLOAT_EQ(Texture_GetUVHeight(encoded), 5.0f / 8.0f);
  Texture_Free(encoded);
}

TEST_F(GraphicsPipeline, FailedTextureCreationLeavesAValidIdWithoutDeviceTexture) {
  test::ScopedConsoleCapture console;
  device.failTextureCreations = 1;
  const int32_t id = Texture_Create(16, 16, false);
  EXPECT_TRUE(Texture_Exists(id));
  EXPECT_EQ(Texture_GetDeviceTexture(id), nullptr);
  EXPECT_NE(console.text.find("CreateTexture failed - 8876017c\n"), std::string::npos) << console.text;
}

TEST_F(GraphicsPipeline, TextureHandlesAreValidatedNotDereferenced) {
  const int32_t id = Texture_Create(8, 8, false);
  TexturePageEntry entry{};
  entry.texture = static_cast<int16_t>(id);
  const int64_t handle = GraphicsTexturePage_RegisterEntry(&entry);
  EXPECT_GT(handle, 16384);
  EXPECT_EQ(GraphicsTexture_ResolveHandle(id), id);
  EXPECT_EQ(GraphicsTexture_ResolveHandle(handle), id);
  EXPECT_EQ(GraphicsTexturePage_FromHandle(handle), &entry);
  for (int64_t bad : {int64_t{-1}, int64_t{500}, int64_t{20000}, handle + 1, int64_t{0x7FFFFFFF}}) {
    EXPECT_EQ(GraphicsTexture_ResolveHandle(bad), -1) << bad;
  }
  GraphicsTexturePage_ClearEntries();
}

TEST_F(GraphicsPipeline, RenderTargetStackIsEightDeepAndRestoresTheBackBuffer) {
  const SurfaceHandle back = device.GetBackBuffer();
  const SurfaceHandle depth = device.GetDepthStencilSurface();
  DeviceTexture* target = Texture_GetDeviceTexture(Texture_Create(32, 32, true));
  ASSERT_NE(target, nullptr);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(GR_D3D_PushRenderTarget()) << i;
    EXPECT_TRUE(GR_D3D_SetRenderTarget(0, target));
  }
  EXPECT_FALSE(GR_D3D_PushRenderTarget());
  EXPECT_EQ(GraphicsD3D_RenderTargetDepth(), 8);
  EXPECT_EQ(device.GetRenderTarget(0), target->surface);
  // Drawing into the target marks it; binding it for sampling copies it into the texture first.
  GR_D3D_SetTexture(0, target);
  EXPECT_EQ(device.Count(RecOp::StretchRect), 1u);
  // A stack deeper than one at the frame's end is dropped without restoring: the target stays bound.
  GR_D3D_EndFrame(false);
  EXPECT_EQ(GraphicsD3D_RenderTargetDepth(), 0);
  EXPECT_EQ(device.GetRenderTarget(0), target->surface);
  GR_D3D_StartFrame();
  // A stack of one is popped, which gives the back buffer and its depth surface back.
  device.SetRenderTarget(0, back);
  device.SetDepthStencilSurface(depth);
  EXPECT_TRUE(GR_D3D_PushRenderTarget());
  EXPECT_TRUE(GR_D3D_SetRenderTarget(0, target));
  EXPECT_EQ(GraphicsD3D_RenderTargetDepth(), 1);
  GR_D3D_EndFrame(false);
  EXPECT_EQ(GraphicsD3D_RenderTargetDepth(), 0);
  EXPECT_EQ(device.GetRenderTarget(0), back);
  EXPECT_EQ(device.GetDepthStencilSurface().id, depth.id);
  GR_D3D_StartFrame();
}

TEST_F(GraphicsPipeline, ClearsActOnlyInsideAFrameWithDeviceColourOrder) {
  GR_D3D_Clear(0x3300FF, 1.0f, 5, 3);
  auto clears = Calls(RecOp::Clear);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].a, 3u);
  EXPECT_EQ(clears[0].b, 0xFFFF0033u & 0x00FFFFFFu);  // top byte kept as alpha (0 here)
  EXPECT_EQ(clears[0].d, 0u);                         // the stencil argument is not used
  GR_D3D_EndFrame(false);
  GR_D3D_Clear(0, 1.0f, 0, 7);
  EXPECT_EQ(Calls(RecOp::Clear).size(), 1u);
  GR_D3D_StartFrame();
}

TEST_F(GraphicsPipeline, SameScreenSizeLeavesTheViewportAlone) {
  GR_SetScreenSize(640, 480);
  EXPECT_EQ(device.Count(RecOp::SetViewport), 0u);
  GR_SetScreenSize(320, 200);
  ASSERT_EQ(device.Count(RecOp::SetViewport), 1u);
  EXPECT_EQ(device.GetViewport().width, 320u);
  int32_t w, h;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
}

int32_t g_clientWidth = 0, g_clientHeight = 0;
void ClientSize(int32_t* width, int32_t* height) { *width = g_clientWidth, *height = g_clientHeight; }

// Start-up caps the port to the client size of the window it starts with; a later start (a game
// restart or switch) is held to no size an earlier window had.
TEST(GraphicsStartUp, PortIsCappedByTheCurrentWindowOnly) {
  RecordingDevice device;
  GraphicsShell shell;
  shell.clientSize = ClientSize;
  const struct {
    bool shell;
    int32_t clientWidth, clientHeight, width, height;
  } runs[] = {
      {true, 320, 200, 320, 200},
      {true, 800, 600, 640, 480},
      {true, 64, 48, 64, 48},
      {false, 0, 0, 640, 480},  // no window to ask: nothing is left from the one before
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << r.clientWidth << " x " << r.clientHeight);
    g_clientWidth = r.clientWidth, g_clientHeight = r.clientHeight;
    Graphics_SetShell(r.shell ? shell : GraphicsShell{});
    Graphics_SetDevice(&device);
    ASSERT_TRUE(GR_D3D_Init(640, 480, 0));
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, r.width);
    EXPECT_EQ(h, r.height);
    ASSERT_TRUE(GR_D3D_StartFrame());  // where a run reads the client size each frame
    GR_D3D_EndFrame(false);
    Texture_FreeAll();
    GR_FreeResources();
  }
  Graphics_SetShell(GraphicsShell{});
}

TEST(GraphicsNoDevice, OperationsDoNothing) {
  Graphics_SetDevice(nullptr);
  EXPECT_FALSE(GR_D3D_StartFrame());
  EXPECT_FALSE(GR_D3D_EndFrame(true));
  GR_D3D_Clear(0, 1.0f, 0, 7);
  EXPECT_EQ(Texture_GetDeviceTexture(Texture_Create(4, 4, false)), nullptr);
  // Reservations still hand out writable room.
  auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglelist, nullptr, 16, 3));
  v[2].colour = 1;
  GR_Batch_Flush();
  Texture_FreeAll();
  GR_VertexPool_FreeAll();
}

}  // namespace
