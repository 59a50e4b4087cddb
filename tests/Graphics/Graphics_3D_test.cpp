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

// Each draw's primitive kind and triangle count, in order.
using Pieces = std::vector<std::pair<uint32_t, uint32_t>>;

Pieces PiecesOf(const std::vector<RecDraw>& draws, size_t from = 0) {
  Pieces out;
  for (size_t i = from; i < draws.size(); ++i) out.emplace_back(draws[i].type, draws[i].primitiveCount);
  return out;
}

struct ShapeCase {
  const char* name;
  void (*draw)();
  Pieces pieces;
};

// Every shape with the pieces it is made of: a cylinder's caps are fans and its side a strip, a cone's
// side a strip, each ring of an ellipsoid ((steps + 1) / 2 of them) a strip, a wall or floor a fan.
const ShapeCase kShapes[] = {
    {"block", [] { GR_DrawBlock(0, 0, 0, 4, 4, 4, -1, 1, 1); }, {{PT_TRIANGLELIST, 12}}},
    {"closed cylinder",
     [] { GR_DrawCylinder(0, 0, 0, 4, 4, 4, -1, 1, 1, true, 5); },
     {{PT_TRIANGLEFAN, 5}, {PT_TRIANGLESTRIP, 10}, {PT_TRIANGLEFAN, 5}}},
    {"open cylinder", [] { GR_DrawCylinder(0, 0, 0, 4, 4, 4, -1, 1, 1, false, 5); }, {{PT_TRIANGLESTRIP, 10}}},
    {"closed cone",
     [] { GR_DrawCone(0, 0, 0, 4, 4, 4, -1, 1, 1, true, 5); },
     {{PT_TRIANGLESTRIP, 10}, {PT_TRIANGLEFAN, 5}}},
    {"open cone", [] { GR_DrawCone(0, 0, 0, 4, 4, 4, -1, 1, 1, false, 5); }, {{PT_TRIANGLESTRIP, 10}}},
    {"ellipsoid of 5 steps",
     [] { GR_DrawEllipsoid(0, 0, 0, 4, 4, 4, -1, 1, 1, 5); },
     {{PT_TRIANGLESTRIP, 10}, {PT_TRIANGLESTRIP, 10}, {PT_TRIANGLESTRIP, 10}}},
    {"ellipsoid of 4 steps",
     [] { GR_DrawEllipsoid(0, 0, 0, 4, 4, 4, -1, 1, 1, 4); },
     {{PT_TRIANGLESTRIP, 8}, {PT_TRIANGLESTRIP, 8}}},
    {"wall", [] { GR_DrawWall(0, 0, 0, 4, 0, 4, -1, 1, 1); }, {{PT_TRIANGLEFAN, 2}}},
    {"floor", [] { GR_DrawFloor(0, 0, 0, 4, 4, 4, -1, 1, 1); }, {{PT_TRIANGLEFAN, 2}}},
};

// A shape draws what is pending before it, then its pieces, each its own draw, before it returns.
TEST_F(D3DPrimitives, EachShapeIsDrawnAtOnceAsItsPieces) {
  for (const ShapeCase& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    GR_Batch_Flush();
    device.ClearLog();
    Draw_Rectangle(0, 0, 5, 5, false);
    shape.draw();
    ASSERT_FALSE(device.draws.empty());
    EXPECT_EQ(PiecesOf(device.draws).front(), (std::pair<uint32_t, uint32_t>{PT_TRIANGLELIST, 2}));
    EXPECT_NE(device.draws[0].fvf, kFvfPosNormalColourUV);
    EXPECT_EQ(PiecesOf(device.draws, 1), shape.pieces);
    for (size_t i = 1; i < device.draws.size(); ++i) EXPECT_EQ(device.draws[i].fvf, kFvfPosNormalColourUV);
  }
}

TEST_F(D3DPrimitives, RoundShapeStepsAreClampedTo3To128) {
  struct Case {
    int32_t steps;
    uint32_t used;
  } cases[] = {{200, 128}, {1, 3}, {-5, 3}, {24, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    device.ClearLog();
    GR_DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, true, c.steps);
    EXPECT_EQ(PiecesOf(device.draws),
              (Pieces{{PT_TRIANGLEFAN, c.used}, {PT_TRIANGLESTRIP, 2 * c.used}, {PT_TRIANGLEFAN, c.used}}));
    device.ClearLog();
    GR_DrawEllipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, c.steps);
    EXPECT_EQ(PiecesOf(device.draws), Pieces((c.used + 1) / 2, {PT_TRIANGLESTRIP, 2 * c.used}));
  }
}

TEST_F(D3DPrimitives, CylinderSideAndCapsFollowTheRim) {
  GR_DrawCylinder(0, 0, 0, 20, 10, 8, -1, 3, 2, true, 4);
  ASSERT_EQ(device.draws.size(), 3u);
  const auto top = Vertices(device.draws[0]);
  const auto side = Vertices(device.draws[1]);
  const auto bottom = Vertices(device.draws[2]);
  ASSERT_EQ(top.size(), 6u);
  ASSERT_EQ(side.size(), 10u);
  ASSERT_EQ(bottom.size(), 6u);
  // Rim point i at 90 degrees a step about the centre (10, 5), and the direction it lies in.
  const float rim[5][2] = {{20, 5}, {10, 10}, {0, 5}, {10, 0}, {20, 5}};
  const float out[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  auto expectVertex = [](const SVertexPosNormalColourUV& got, std::array<float, 8> want) {
    const float have[8] = {got.x, got.y, got.z, got.nx, got.ny, got.nz, got.u, got.v};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(have[k], want[k], 1e-5) << "component " << k;
  };
  // The top fan: the centre, then rim points 0 to 4 at z2, facing up, all at (0, v).
  expectVertex(top[0], {10, 5, 8, 0, 0, 1, 0, 2});
  for (int i = 0; i <= 4; ++i) {
    SCOPED_TRACE(testing::Message() << "top rim " << i);
    expectVertex(top[1 + i], {rim[i][0], rim[i][1], 8, 0, 0, 1, 0, 2});
  }
  // The side strip: each rim point at z2 then z1, facing out, u running to h along the rim.
  for (int i = 0; i <= 4; ++i) {
    SCOPED_TRACE(testing::Message() << "side " << i);
    const float u = i * 3.0f / 4;
    expectVertex(side[2 * i], {rim[i][0], rim[i][1], 8, out[i][0], out[i][1], 0, u, 2});
    expectVertex(side[2 * i + 1], {rim[i][0], rim[i][1], 0, out[i][0], out[i][1], 0, u, 0});
  }
  // The bottom fan: the centre, then the rim from the last step down to 0 at z1, facing down.
  expectVertex(bottom[0], {10, 5, 0, 0, 0, -1, 0, 0});
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE(testing::Message() << "bottom rim " << 4 - k);
    expectVertex(bottom[1 + k], {rim[4 - k][0], rim[4 - k][1], 0, 0, 0, -1, 0, 0});
  }
}

// Ring i's strip runs between the angles i pi / rings and (i + 1) pi / rings down from the top.
TEST_F(D3DPrimitives, EllipsoidRingsAreStripsFromTopToBottom) {
  GR_DrawEllipsoid(0, 0, 0, 10, 10, 20, -1, 1, 6, 5);  // 3 rings about z 10, half height 10
  ASSERT_EQ(device.draws.size(), 3u);
  const float rimZ[4] = {20, 15, 5, 0}, rimV[4] = {0, 2, 4, 6};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto v = Vertices(device.draws[i]);
    ASSERT_EQ(v.size(), 12u);
    for (int j = 0; j <= 5; ++j) {
      EXPECT_NEAR(v[2 * j].z, rimZ[i], 1e-4);
      EXPECT_NEAR(v[2 * j].v, rimV[i], 1e-5);
      EXPECT_NEAR(v[2 * j + 1].z, rimZ[i + 1], 1e-4);
      EXPECT_NEAR(v[2 * j + 1].v, rimV[i + 1], 1e-5);
      EXPECT_FLOAT_EQ(v[2 * j].u, j / 5.0f);
    }
  }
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

// The address modes (U and V of stages 0-7) the device was given, followed through the calls.
using Addresses = std::array<uint32_t, 16>;

Addresses AddressesOf(const DeviceState& state) {
  Addresses a{};
  for (int stage = 0; stage < 8; ++stage) {
    a[2 * stage] = state.samplerStates[stage][SAMP_ADDRESSU];
    a[2 * stage + 1] = state.samplerStates[stage][SAMP_ADDRESSV];
  }
  return a;
}

Addresses AllAddresses(uint32_t mode) {
  Addresses a;
  a.fill(mode);
  return a;
}

// Around each shape stage 0's repeat is remembered, repeat goes on for every stage through the state
// cache, and after the shape every stage takes the remembered setting: what the device holds during
// each draw and after the next flush, and how many sampler states that takes.
TEST_F(D3DPrimitives, ShapesDrawWithRepeatOnAndPutTheSettingBack) {
  struct Setting {
    const char* name;
    bool stage0, stage3;
    size_t sent;  // 2 address modes for each stage switched on, and back
    bool after;
  } settings[] = {
      {"repeat off", false, false, 16 + 16, false},
      {"repeat on", true, true, 0, true},
      {"stage 0 repeats, stage 3 does not", true, false, 2, true},
      {"stage 3 repeats, stage 0 does not", false, true, 14 + 16, false},
  };
  for (const Setting& setting : settings) {
    for (const ShapeCase& shape : kShapes) {
      SCOPED_TRACE(testing::Message() << setting.name << ", " << shape.name);
      GR_SetTextureRepeat(setting.stage0);
      GR_SetTextureRepeatStage(3, setting.stage3);
      GR_Batch_Flush();
      Addresses now = AddressesOf(device.State());
      const Addresses before = now;
      device.ClearLog();
      Draw_Rectangle(0, 0, 5, 5, false);  // drawn with the setting of its own
      shape.draw();
      GR_Batch_Flush();
      std::vector<Addresses> atDraw;
      size_t sent = 0;
      for (const RecCall& c : device.calls) {
        if (c.op == RecOp::SetSamplerState) {
          ++sent;
          if (c.b == SAMP_ADDRESSU || c.b == SAMP_ADDRESSV) now[2 * c.a + (c.b == SAMP_ADDRESSV)] = c.c;
        }
        if (c.op == RecOp::DrawPrimitive) atDraw.push_back(now);
      }
      ASSERT_EQ(atDraw.size(), 1 + shape.pieces.size());
      EXPECT_EQ(atDraw[0], before);
      for (size_t i = 1; i < atDraw.size(); ++i) EXPECT_EQ(atDraw[i], AllAddresses(TADDRESS_WRAP)) << "piece " << i;
      EXPECT_EQ(now, AllAddresses(setting.after ? TADDRESS_WRAP : TADDRESS_CLAMP));
      EXPECT_EQ(AddressesOf(device.State()), now);
      EXPECT_EQ(sent, setting.sent);
      EXPECT_EQ(GR_GetTextureRepeat(), setting.after);
    }
  }
}

// Walls and floors are fans of their four corners, in the order and with the coordinates given.
TEST_F(D3DPrimitives, WallsAndFloorsAreFansOfTheirFourCorners) {
  struct Case {
    const char* name;
    void (*draw)();
    float normal[3];
    float corners[4][5];  // x, y, z, u, v
  } cases[] = {
      {"wall",
       [] { GR_DrawWall(0, 0, 0, 10, 0, 10, -1, 2, 3); },
       {0, -1, 0},
       {{0, 0, 0, 0, 0}, {10, 0, 0, 2, 0}, {10, 0, 10, 2, 3}, {0, 0, 10, 0, 3}}},
      {"slanted wall",
       [] { GR_DrawWall(1, 2, 0, 4, 6, 5, -1, 1, 1); },
       {0.8f, -0.6f, 0},
       {{1, 2, 0, 0, 0}, {4, 6, 0, 1, 0}, {4, 6, 5, 1, 1}, {1, 2, 5, 0, 1}}},
      {"floor",
       [] { GR_DrawFloor(0, 0, 5, 10, 20, 5, -1, 2, 3); },
       {0, 0, 1},
       {{0, 0, 5, 0, 0}, {0, 20, 5, 0, 3}, {10, 20, 5, 2, 3}, {10, 0, 5, 2, 0}}},
      {"ramp",
       [] { GR_DrawFloor(0, 0, 0, 3, 10, 4, -1, 1, 1); },
       {-0.8f, 0, 0.6f},
       {{0, 0, 0, 0, 0}, {0, 10, 0, 0, 1}, {3, 10, 4, 1, 1}, {3, 0, 4, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.ClearLog();
    c.draw();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].type, PT_TRIANGLEFAN);
    const auto v = Vertices(device.draws[0]);
    ASSERT_EQ(v.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const float got[8] = {v[k].x, v[k].y, v[k].z, v[k].u, v[k].v, v[k].nx, v[k].ny, v[k].nz};
      for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(got[i], c.corners[k][i]) << "component " << i;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[5 + i], c.normal[i], 1e-6) << "normal " << i;
    }
  }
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
