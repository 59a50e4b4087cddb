// 3-D primitives and shapes on the recording device: what vertices reach the device and in how many
// draws.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/support/D3DTestSupport.h"

using namespace platform::gfx;
using test::Triangles;

namespace {

class D3DPrimitives : public test::D3DRecording {};

TEST_F(D3DPrimitives, BlockIsThirtySixVerticesWithOutwardNormalsAndRepeats) {
  Draw_SetColour(0x0000FF);  // red
  GR_DrawBlock(1, 2, 3, 4, 5, 6, -1, 2, 3);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].type, PT_TRIANGLELIST);
  EXPECT_EQ(device.draws[0].primitiveCount, 12u);
  EXPECT_EQ(device.draws[0].fvf, kFvfPosNormalColourUV);
  const auto v = Vertices(device.draws[0]);
  ASSERT_EQ(v.size(), 36u);
  struct Face {
    float n[3];
    float corners[4][3];
    float uv[4][2];
  };
  const float h = 2, r = 3;
  const float plainUV[4][2] = {{0, 0}, {0, r}, {h, r}, {h, 0}};
  const Face faces[6] = {
      {{0, 0, -1}, {{1, 2, 3}, {1, 5, 3}, {4, 5, 3}, {4, 2, 3}}, {}},
      {{0, 0, 1}, {{1, 2, 6}, {4, 2, 6}, {4, 5, 6}, {1, 5, 6}}, {{0, 0}, {h, 0}, {h, r}, {0, r}}},
      {{0, 1, 0}, {{1, 5, 3}, {1, 5, 6}, {4, 5, 6}, {4, 5, 3}}, {}},
      {{1, 0, 0}, {{4, 5, 3}, {4, 5, 6}, {4, 2, 6}, {4, 2, 3}}, {}},
      {{0, -1, 0}, {{4, 2, 3}, {4, 2, 6}, {1, 2, 6}, {1, 2, 3}}, {}},
      {{-1, 0, 0}, {{1, 2, 3}, {1, 2, 6}, {1, 5, 6}, {1, 5, 3}}, {}},
  };
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int f = 0; f < 6; ++f) {
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(testing::Message() << "face " << f << " vertex " << k);
      const SVertexPosNormalColourUV& got = v[f * 6 + k];
      const int c = order[k];
      EXPECT_EQ(got.x, faces[f].corners[c][0]);
      EXPECT_EQ(got.y, faces[f].corners[c][1]);
      EXPECT_EQ(got.z, faces[f].corners[c][2]);
      EXPECT_EQ(got.nx, faces[f].n[0]);
      EXPECT_EQ(got.ny, faces[f].n[1]);
      EXPECT_EQ(got.nz, faces[f].n[2]);
      const float(*uv)[2] = f == 1 ? faces[f].uv : plainUV;
      EXPECT_EQ(got.u, uv[c][0]);
      EXPECT_EQ(got.v, uv[c][1]);
      // The draw colour, marked by a clear bit 0.
      EXPECT_EQ(got.colour, 0xFFFF0000u);
    }
  }
}

TEST_F(D3DPrimitives, RoundShapeStepsAreClampedTo3To128) {
  struct Case {
    int32_t steps, used;
  } cases[] = {{200, 128}, {1, 3}, {-5, 3}, {24, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    device.ClearLog();
    // Triangles of one draw, or more where a vertex buffer fills up.
    auto triangles = [&] {
      uint32_t n = 0;
      for (const RecDraw& d : device.draws) {
        EXPECT_EQ(d.type, PT_TRIANGLELIST);
        n += d.primitiveCount;
      }
      return n;
    };
    // Top cap, side and bottom cap: the steps, twice the steps, the steps.
    GR_DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, true, c.steps);
    EXPECT_EQ(triangles(), static_cast<uint32_t>(4 * c.used));
    device.ClearLog();
    // A ring of twice the steps per two steps.
    GR_DrawEllipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, c.steps);
    EXPECT_EQ(triangles(), static_cast<uint32_t>((c.used + 1) / 2 * 2 * c.used));
    if (c.used == 3) {
      EXPECT_EQ(device.draws.size(), 1u);
    }
  }
}

// The pieces arrive as the triangles the device cuts a fan or a strip into when the first vertex
// leads: fan triangle j as (j + 1, j + 2, 0); strip triangle j as (j, j + 1, j + 2), odd j as
// (j, j + 2, j + 1).
TEST_F(D3DPrimitives, CylinderSideAndCapsFollowTheRim) {
  GR_DrawCylinder(0, 0, 0, 20, 10, 8, -1, 3, 2, true, 4);
  ASSERT_EQ(device.draws.size(), 1u);
  const auto all = Vertices(device.draws[0]);
  ASSERT_EQ(all.size(), 12u + 24u + 12u);  // 4 top triangles, 8 side, 4 bottom
  const auto* top = all.data();
  const auto* side = all.data() + 12;
  const auto* bottom = all.data() + 36;
  EXPECT_EQ(test::Position(top[2]), (std::array<float, 3>{10, 5, 8}));  // the centre closes each
  EXPECT_NEAR(top[1].x, 10, 1e-4);                                      // fan vertex 2: rim point 1 at 90 degrees
  EXPECT_NEAR(top[1].y, 10, 1e-4);
  EXPECT_EQ(top[1].nz, 1.0f);
  EXPECT_EQ(top[1].v, 2.0f);
  // Strip vertex 2 ends triangle 0; strip vertex 3 is the middle of triangle 1.
  EXPECT_NEAR(side[2].nx, 0, 1e-6);
  EXPECT_NEAR(side[2].ny, 1, 1e-6);
  EXPECT_FLOAT_EQ(side[2].u, 0.75f);
  EXPECT_EQ(side[2].z, 8.0f);
  EXPECT_EQ(side[4].z, 0.0f);
  EXPECT_EQ(side[4].v, 0.0f);
  EXPECT_EQ(
      Triangles(PT_TRIANGLELIST, std::vector<SVertexPosNormalColourUV>(side, side + 6)),
      (std::vector<test::Triangle>{{{test::Position(side[0]), test::Position(side[1]), test::Position(side[2])}},
                                   {{test::Position(side[3]), test::Position(side[4]), test::Position(side[5])}}}));
  EXPECT_EQ(test::Position(side[3]), test::Position(side[1]));  // (1, 3, 2)
  EXPECT_EQ(test::Position(side[5]), test::Position(side[2]));
  EXPECT_EQ(bottom[2].nz, -1.0f);
  EXPECT_NEAR(bottom[0].x, 20, 1e-4);  // rim runs from the last step down to 0
  EXPECT_NEAR(bottom[1].y, 0, 1e-4);
}

TEST_F(D3DPrimitives, LongTriangleListsSplitOnWholeTriangles) {
  GR_Primitive3DBegin(pr_trianglelist, -1);
  for (int i = 0; i < 999; ++i) Graphics_Vertex3D(static_cast<float>(i), 0, 0);
  EXPECT_EQ(Graphics_Primitive3DCount(), 999);
  Graphics_Vertex3D(999, 0, 0);  // the 1000th vertex sends the 333 whole triangles first
  EXPECT_EQ(Graphics_Primitive3DCount(), 1);
  Graphics_Vertex3D(1000, 0, 0);
  Graphics_Vertex3D(1001, 0, 0);
  GR_Primitive3DEmit();
  GR_Batch_Flush();
  // Both parts are lists of one texture: the batch joins them into one draw.
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].primitiveCount, 334u);
  const auto v = Vertices(device.draws[0]);
  for (int i = 0; i < 1002; ++i) ASSERT_EQ(v[i].x, static_cast<float>(i));
}

// Points on a curve so no two triangles coincide.
std::array<float, 3> StripPoint(int i) {
  return {static_cast<float>(i), static_cast<float>(i % 2), static_cast<float>(i * i % 7)};
}

TEST_F(D3DPrimitives, LongStripsAndFansKeepTheirTrianglesAndWinding) {
  for (int32_t kind : {pr_trianglestrip, pr_trianglefan}) {
    for (int count : {1500, 2997}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " count " << count);
      device.ClearLog();
      GR_Primitive3DBegin(kind, -1);
      std::vector<SVertexPosNormalColourUV> all;
      for (int i = 0; i < count; ++i) {
        const auto p = StripPoint(i);
        Graphics_Vertex3D(p[0], p[1], p[2]);
        all.push_back(SVertexPosNormalColourUV{p[0], p[1], p[2], 0, 0, 0, 0, 0, 0});
      }
      GR_Primitive3DEmit();
      GR_Batch_Flush();
      ASSERT_GE(device.draws.size(), 2u);
      std::vector<test::Triangle> drawn;
      for (const RecDraw& d : device.draws) {
        EXPECT_LE(d.vertices.size() / 36, 1000u);
        const auto t = Triangles(d.type, Vertices(d));
        drawn.insert(drawn.end(), t.begin(), t.end());
      }
      EXPECT_EQ(drawn, Triangles(static_cast<uint32_t>(kind), all));
    }
  }
}

TEST_F(D3DPrimitives, OddStripPartsGetADegenerateTriangleToKeepWinding) {
  GR_Primitive3DBegin(pr_trianglestrip, -1);
  for (int i = 0; i < 5; ++i) Graphics_Vertex3D(static_cast<float>(i), static_cast<float>(i * i), 0);
  GR_Primitive3DOverflow();  // five emitted: the next part starts A, A, B
  EXPECT_EQ(Graphics_Primitive3DCount(), 3);
  Graphics_Vertex3D(5, 25, 0);
  GR_Primitive3DEmit();
  GR_Batch_Flush();
  std::vector<SVertexPosNormalColourUV> all;
  for (int i = 0; i < 6; ++i) all.push_back({static_cast<float>(i), static_cast<float>(i * i), 0, 0, 0, 0, 0, 0, 0});
  std::vector<test::Triangle> drawn;
  for (const RecDraw& d : device.draws) {
    const auto t = Triangles(d.type, Vertices(d));
    drawn.insert(drawn.end(), t.begin(), t.end());
  }
  EXPECT_EQ(drawn, Triangles(PT_TRIANGLESTRIP, all));
}

TEST_F(D3DPrimitives, ZeroLengthWallOrFloorDrawsNothingAndKeepsRepeat) {
  GR_SetTextureRepeat(false);
  GR_Batch_Flush();
  device.ClearLog();
  GR_DrawWall(5, 5, 0, 5, 5, 10, -1, 1, 1);
  GR_DrawFloor(5, 0, 3, 5, 10, 3, -1, 1, 1);
  GR_Batch_Flush();
  EXPECT_TRUE(device.draws.empty());
  EXPECT_EQ(device.Count(RecOp::SetSamplerState), 0u);
  EXPECT_FALSE(GR_GetTextureRepeat());
}

TEST_F(D3DPrimitives, ShapesDrawWithRepeatOnAndPutTheSettingBack) {
  GR_SetTextureRepeat(false);
  Draw_Rectangle(0, 0, 5, 5, false);
  GR_Batch_Flush();
  device.ClearLog();
  // Two shapes, a plain rectangle, a shape: each draw sees stage 0's U and V as its own batch needs.
  GR_DrawWall(0, 0, 0, 10, 0, 10, -1, 2, 2);
  GR_DrawBlock(0, 0, 0, 1, 1, 1, -1, 1, 1);
  Draw_Rectangle(0, 0, 5, 5, false);
  GR_Batch_Flush();
  GR_DrawFloor(0, 0, 0, 10, 10, 0, -1, 1, 1);
  GR_Batch_Flush();
  EXPECT_FALSE(GR_GetTextureRepeat());
  ASSERT_EQ(device.draws.size(), 4u);
  uint32_t addressU = TADDRESS_CLAMP, addressV = TADDRESS_CLAMP;
  std::vector<std::pair<uint32_t, uint32_t>> atDraw;
  for (const RecCall& c : device.calls) {
    if (c.op == RecOp::SetSamplerState && c.a == 0 && c.b == SAMP_ADDRESSU) addressU = c.c;
    if (c.op == RecOp::SetSamplerState && c.a == 0 && c.b == SAMP_ADDRESSV) addressV = c.c;
    if (c.op == RecOp::DrawPrimitive) atDraw.emplace_back(addressU, addressV);
  }
  const std::pair<uint32_t, uint32_t> wrap{TADDRESS_WRAP, TADDRESS_WRAP}, clamp{TADDRESS_CLAMP, TADDRESS_CLAMP};
  EXPECT_EQ(atDraw, (std::vector<std::pair<uint32_t, uint32_t>>{wrap, wrap, clamp, wrap}));
  // Between the two shapes the device was not switched back.
  EXPECT_EQ(device.Count(RecOp::SetSamplerState), 16u * 3);
  // The wall's corners (0, 0, 0), (10, 0, 0), (10, 0, 10), (0, 0, 10) as a fan cut with its first
  // vertex leading: (1, 2, 0), (2, 3, 0).
  const auto v = Vertices(device.draws[0]);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(device.draws[0].type, PT_TRIANGLELIST);
  EXPECT_EQ(test::Triangles(PT_TRIANGLELIST, v), (std::vector<test::Triangle>{{{{10, 0, 0}, {10, 0, 10}, {0, 0, 0}}},
                                                                              {{{10, 0, 10}, {0, 0, 10}, {0, 0, 0}}}}));
  EXPECT_EQ(v[0].nx, 0.0f);
  EXPECT_EQ(v[0].ny, -1.0f);
  EXPECT_EQ(v[1].u, 2.0f);
  EXPECT_EQ(v[1].v, 2.0f);
}

// Walls and floors of one texture, and nothing between them, go to the device as one draw.
TEST_F(D3DPrimitives, WallsAndFloorsShareABatch) {
  GR_Batch_Flush();
  device.ClearLog();
  for (int i = 0; i < 5; ++i) GR_DrawWall(i * 10.0f, 0, 0, i * 10.0f + 10, 0, 10, -1, 1, 1);
  GR_DrawFloor(0, 0, 0, 50, 50, 0, -1, 1, 1);
  GR_Batch_Flush();
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].primitiveCount, 12u);
}

// A repeat asked for between two quads of one batch splits it: the first is drawn clamped.
TEST_F(D3DPrimitives, ARepeatAskedForMidBatchAppliesFromTheNextDraw) {
  GR_SetTextureRepeat(false);
  GR_Batch_Flush();
  device.ClearLog();
  uint32_t addressU = device.State().samplerStates[0][SAMP_ADDRESSU];
  Draw_Rectangle(0, 0, 5, 5, false);
  GR_SetTextureRepeat(true);
  Draw_Rectangle(10, 10, 15, 15, false);
  GR_SetTextureRepeat(true);  // asked again: no change, the batch goes on
  Draw_Rectangle(20, 20, 25, 25, false);
  GR_Batch_Flush();
  ASSERT_EQ(device.draws.size(), 2u);
  std::vector<uint32_t> atDraw;
  for (const RecCall& c : device.calls) {
    if (c.op == RecOp::SetSamplerState && c.a == 0 && c.b == SAMP_ADDRESSU) addressU = c.c;
    if (c.op == RecOp::DrawPrimitive) atDraw.push_back(addressU);
  }
  EXPECT_EQ(atDraw, (std::vector<uint32_t>{TADDRESS_CLAMP, TADDRESS_WRAP}));
  EXPECT_EQ(device.draws[1].primitiveCount, 4u);
}

TEST_F(D3DPrimitives, ColoursAreMarkedByTheirOrigin) {
  Draw_SetColour(0x123457);  // red 0x57: its low bit is set
  Draw_SetAlpha(0.5f);
  GR_Primitive3DBegin(pr_pointlist, -1);
  Graphics_Vertex3D(0, 0, 0);
  Graphics_Vertex3DColour(0, 0, 0, 0x123456, 2.0f);
  Graphics_Vertex3DNormalTextureColour(0, 0, 0, 0, 0, 1, 0, 0, 0x123456, -1.0f);
  GR_Primitive3DEmit();
  GR_Batch_Flush();
  ASSERT_EQ(device.draws.size(), 1u);
  const auto v = Vertices(device.draws[0]);
  EXPECT_EQ(v[0].colour, 0x7F573412u & ~1u);
  EXPECT_EQ(v[1].colour, 0xFF573413u);  // explicit: red's low bit set, and blue's
  EXPECT_EQ(v[2].colour, 0x00573413u);
}

TEST_F(D3DPrimitives, PageEntryCoordinatesAreMappedOntoThePage) {
  const int32_t page = Texture_Create(64, 32, false);
  TexturePageEntry entry{};
  entry.sourceX = 8, entry.sourceY = 4, entry.sourceWidth = 16, entry.sourceHeight = 8;
  entry.targetWidth = 16, entry.targetHeight = 8;
  entry.texture = static_cast<int16_t>(page);
  const int64_t handle = GraphicsTexturePage_RegisterEntry(&entry);
  GR_Primitive3DBegin(pr_pointlist, handle);
  Graphics_Vertex3DTexture(0, 0, 0, 1, 1);
  Graphics_Vertex3DTexture(0, 0, 0, 0, 0);
  GR_Primitive3DEmit();
  GR_Batch_Flush();
  // A plain texture id keeps its coordinates; an unknown number draws untextured.
  GR_Primitive3DBegin(pr_pointlist, page);
  Graphics_Vertex3DTexture(0, 0, 0, 1, 1);
  GR_Primitive3DEmit();
  GR_Primitive3DBegin(pr_pointlist, 123456);
  Graphics_Vertex3DTexture(0, 0, 0, 1, 1);
  GR_Primitive3DEmit();
  GR_Batch_Flush();
  GraphicsTexturePage_ClearEntries();
  ASSERT_EQ(device.draws.size(), 3u);
  const auto mapped = Vertices(device.draws[0]);
  EXPECT_FLOAT_EQ(mapped[0].u, 24.0f / 64.0f);  // the entry's bottom-right corner
  EXPECT_FLOAT_EQ(mapped[0].v, 12.0f / 32.0f);
  EXPECT_FLOAT_EQ(mapped[1].u, 8.0f / 64.0f);
  EXPECT_FLOAT_EQ(mapped[1].v, 4.0f / 32.0f);
  EXPECT_EQ(device.draws[0].texture, Texture_GetDeviceTexture(page)->texture);
  EXPECT_EQ(Vertices(device.draws[1])[0].u, 1.0f);
  EXPECT_EQ(device.draws[2].texture.id, 0u);
}

TEST_F(D3DPrimitives, LightChangesDrawWhatIsQueuedFirst) {
  GR_Primitive3DBegin(pr_trianglelist, -1);
  for (int i = 0; i < 3; ++i) Graphics_Vertex3D(static_cast<float>(i), 0, 0);
  GR_Primitive3DEmit();
  GR_DefineDirectionalLight(9, 0, 0, 1, 0xFF8040);
  ASSERT_EQ(device.draws.size(), 1u);
  size_t drawAt = 0, lightAt = 0;
  for (size_t i = 0; i < device.calls.size(); ++i) {
    if (device.calls[i].op == RecOp::DrawPrimitive) drawAt = i;
    if (device.calls[i].op == RecOp::SetLight) lightAt = i;
  }
  EXPECT_LT(drawAt, lightAt);
  // Index 9 is light 1.
  const Light& l = device.State().lights[1];
  EXPECT_EQ(l.type, static_cast<uint32_t>(LIGHT_DIRECTIONAL));
  EXPECT_FLOAT_EQ(l.diffuse.r, 0x40 / 255.0f);
  EXPECT_FLOAT_EQ(l.diffuse.b, 1.0f);
  EXPECT_EQ(l.diffuse.a, 0.0f);
  GR_DefinePointLight(2, 1, 2, 3, 0, 0xFFFFFF);
  EXPECT_EQ(device.State().lights[2].attenuation0, 1.0f);
  EXPECT_EQ(device.State().lights[2].attenuation1, 0.0f);  // range 0: no linear attenuation
  GR_DefinePointLight(2, 1, 2, 3, 50, 0xFFFFFF);
  EXPECT_FLOAT_EQ(device.State().lights[2].attenuation1, 1.0f / 50);
  GR_EnableLight(10, true);
  EXPECT_EQ(device.State().lightsEnabled, 1u << 2);
  GR_SetAmbientLight(0x11223344u);
  EXPECT_EQ(device.State().renderStates[RS_AMBIENT], 0x11443322u);
  EXPECT_EQ(device.State().material.diffuse.g, 1.0f);
  EXPECT_EQ(device.State().material.power, 1.0f);
}

}  // namespace
