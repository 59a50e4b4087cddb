// The 2-D shape builders and the user primitive, as the vertices they hand the batch.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/Code/Code_Error.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Path/Path_Draw.h"
#include "runner/Path/Path_Main.h"
#include "tests/support/DrawTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace platform::gfx;

namespace {

using DrawShapes = test::DrawRecordingTest;

TEST_F(DrawShapes, RectanglesCoverThePixelsTheyNameInSortedOrder) {
  Draw_SetColour(0x0000FF);
  Draw_Rectangle(20, 30, 10, 10, false);  // corners given backwards
  auto draws = Flush();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].type, PT_TRIANGLELIST);
  const auto v = test::DrawVertices<SVertexPosColourUV>(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  const float expected[6][2] = {{10, 10}, {21, 10}, {21, 31}, {21, 31}, {10, 31}, {10, 10}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_EQ(v[i].y, expected[i][1]) << i;
    EXPECT_EQ(v[i].colour, 0xFFFF0000u);
  }
  Draw_Rectangle(1, 2, 3, 4, true);
  draws = Flush();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].type, PT_LINESTRIP);
  EXPECT_EQ(draws[0].primitiveCount, 4u);
  EXPECT_EQ(draws[1].type, PT_POINTLIST);
  const auto strip = test::DrawVertices<SVertexPosColourUV>(draws[0]);
  EXPECT_EQ(strip[2].x, 4.0f);
  EXPECT_EQ(strip[2].y, 5.0f);
  EXPECT_EQ(strip[4].x, strip[0].x);
}

TEST_F(DrawShapes, PointsAndLinesMoveByOnePixelTrianglesDoNot) {
  Graphics_SetDrawDepth(7.0f);
  Draw_SetColour(0x00FF00);
  Draw_PointColour(1, 2, 0x0000FF);
  Draw_LineColour(1, 2, 3, 4, 0xFF0000, 0x00FF00);
  Draw_TriangleColour(1, 2, 3, 4, 5, 6, 0x0000FF, 0x00FF00, 0xFF0000, true);
  Draw_Triangle(1, 2, 3, 4, 5, 6, false);
  const auto draws = Flush();
  ASSERT_EQ(draws.size(), 4u);
  const auto point = test::DrawVertices<SVertexPosColour>(draws[0]);
  EXPECT_EQ(draws[0].stride, 16u);
  EXPECT_EQ(point[0].x, 2.0f);
  EXPECT_EQ(point[0].y, 3.0f);
  EXPECT_EQ(point[0].z, 7.0f);
  EXPECT_EQ(point[0].colour, 0xFFFF0000u);
  const auto line = test::DrawVertices<SVertexPosColour>(draws[1]);
  EXPECT_EQ(draws[1].type, PT_LINELIST);
  EXPECT_EQ(line[1].x, 4.0f);
  EXPECT_EQ(line[0].colour, 0xFF0000FFu);
  EXPECT_EQ(line[1].colour, 0xFF00FF00u);
  const auto outline = test::DrawVertices<SVertexPosColourUV>(draws[2]);
  EXPECT_EQ(draws[2].type, PT_LINESTRIP);
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[0].x, 1.0f);
  EXPECT_EQ(outline[3].x, 1.0f);
  EXPECT_EQ(outline[3].colour, 0xFFFF0000u);
  EXPECT_EQ(outline[2].colour, 0xFF0000FFu);
  const auto filled = test::DrawVertices<SVertexPosColourUV>(draws[3]);
  EXPECT_EQ(draws[3].type, PT_TRIANGLELIST);
  EXPECT_EQ(filled[2].y, 6.0f);
  EXPECT_EQ(filled[2].colour, 0xFF00FF00u);
}

TEST_F(DrawShapes, ColouredRectanglesNudgeWholeEdgesAndKeepTheirCornerColours) {
  Draw_SetAlpha(0.5f);
  Draw_RectangleColour(1, 2, 5, 6, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false);
  // Corners given backwards get their +1 before the sort, so the left and top edges move instead.
  Draw_RectangleColour(5, 6, 1, 2, 0, 0, 0, 0, true);
  const auto draws = Flush();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].type, PT_TRIANGLELIST);  // the two triangles of the fan a b c d a
  const auto v = test::DrawVertices<SVertexPosColourUV>(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].x, 1.0f);
  EXPECT_EQ(v[0].y, 2.0f);
  EXPECT_FLOAT_EQ(v[2].x, 6.01f);  // 5 + 1, whole, nudged
  EXPECT_FLOAT_EQ(v[2].y, 7.01f);
  EXPECT_EQ(v[0].colour, 0x7FFF0000u);
  EXPECT_EQ(v[1].colour, 0x7F00FF00u);
  EXPECT_EQ(v[2].colour, 0x7F0000FFu);
  EXPECT_EQ(v[5].colour, 0x7FFFFFFFu);
  EXPECT_EQ(v[3].colour, v[0].colour);
  EXPECT_EQ(v[4].x, v[2].x);
  EXPECT_EQ(draws[1].type, PT_LINESTRIP);
  const auto back = test::DrawVertices<SVertexPosColourUV>(draws[1]);
  EXPECT_EQ(back[0].x, 2.0f);
  EXPECT_FLOAT_EQ(back[2].x, 5.01f);
}

TEST_F(DrawShapes, EllipsesAndRoundRectsFollowTheCircleTable) {
  Draw_SetCirclePrecision(8);
  Draw_EllipseColour(0, 0, 20, 10, 0x0000FF, 0x00FF00, false);
  Draw_Ellipse(0, 0, 20, 10, true);
  Draw_RoundRect(0, 0, 40, 20, 8, 8, false);
  Draw_RoundRect(0, 0, 40, 20, 8, 8, true);
  const auto draws = Flush();
  ASSERT_EQ(draws.size(), 4u);
  const auto fill = test::DrawVertices<SVertexPosColour>(draws[0]);
  ASSERT_EQ(fill.size(), 24u);
  EXPECT_EQ(fill[0].x, 11.0f);  // centre (10, 5) + 1
  EXPECT_EQ(fill[0].y, 6.0f);
  EXPECT_EQ(fill[0].colour, 0xFFFF0000u);
  EXPECT_FLOAT_EQ(fill[1].x, 21.0f);  // rim point 0: rx 10 right of the centre
  EXPECT_EQ(fill[1].colour, 0xFF00FF00u);
  EXPECT_EQ(draws[1].type, PT_LINESTRIP);
  EXPECT_EQ(draws[1].primitiveCount, 8u);
  // The rounded rectangle: n + 6 vertices, the centre first (a fan) or not at all (a strip).
  const auto round = test::DrawVertices<SVertexPosColourUV>(draws[2]);
  ASSERT_EQ(round.size(), 14u);
  EXPECT_EQ(draws[2].type, PT_TRIANGLEFAN);
  EXPECT_FLOAT_EQ(round[0].x, 21.005f);  // 40 is nudged to 40.01, then +1 on both
  EXPECT_EQ(round[13].x, round[1].x);
  const auto outline = test::DrawVertices<SVertexPosColourUV>(draws[3]);
  EXPECT_EQ(outline[0].x, outline[1].x);
  EXPECT_EQ(outline[0].y, outline[1].y);
  // Every rim point lies within the rectangle's pixels.
  for (size_t i = 1; i < round.size(); ++i) {
    EXPECT_GE(round[i].x, 1.0f);
    EXPECT_LE(round[i].x, 41.01f);
    EXPECT_GE(round[i].y, 1.0f);
    EXPECT_LE(round[i].y, 21.01f);
  }
}

TEST_F(DrawShapes, WideLinesArrowsAndButtons) {
  Draw_LineWidth(0, 0, 10, 0, 4);
  Draw_LineWidth(5, 5, 5, 5, 4);  // zero length: nothing
  Draw_Arrow(0, 0, 10, 0, 30);    // head size lowered to the length
  Draw_Arrow(3, 3, 3, 3, 5);      // nothing
  auto draws = Flush();
  Draw_Button(0, 0, 10, 10, false);
  for (const RecDraw& d : Flush()) draws.push_back(d);
  ASSERT_EQ(draws.size(), 4u);
  const auto wide = test::DrawVertices<SVertexPosColour>(draws[0]);
  ASSERT_EQ(wide.size(), 6u);
  EXPECT_EQ(wide[5].y, -1.0f);
  EXPECT_EQ(wide[0].x, 1.0f);
  EXPECT_EQ(wide[0].y, 3.0f);
  EXPECT_EQ(wide[2].y, -1.0f);
  EXPECT_EQ(draws[1].type, PT_LINELIST);
  const auto head = test::DrawVertices<SVertexPosColourUV>(draws[2]);
  ASSERT_EQ(head.size(), 3u);
  EXPECT_FLOAT_EQ(head[0].x, 0.0f);
  EXPECT_FLOAT_EQ(head[0].y, 10.0f / 3.0f);
  EXPECT_EQ(head[1].x, 10.0f);
  // The pressed button: grey top-left, white bottom-right, then the face inset by 2.
  const auto bevel = test::DrawVertices<SVertexPosColourUV>(draws[3]);
  EXPECT_EQ(bevel[0].colour, 0xFF808080u);
  EXPECT_EQ(bevel[5].colour, 0xFFFFFFFFu);
  // The bevel and the face share one batch.
  ASSERT_EQ(bevel.size(), 12u);
  EXPECT_EQ(bevel[6].x, 2.0f);
  EXPECT_EQ(bevel[7].x, 9.0f);
}

TEST_F(DrawShapes, HealthBarsMixTheirColoursByAmount) {
  struct Case {
    float amount;
    int32_t direction;
    uint32_t fill;  // device colour of the filled part
    float left, top, right, bottom;
  };
  // low red, middle green, high blue; bar (0, 0)-(99, 9).
  const Case kCases[] = {
      {25, 0, 0xFF808000u, 0, 0, 24.75f + 1, 10.01f},    // half way from red to green
      {75, 1, 0xFF008080u, 24.75f, 0, 100.01f, 10.01f},  // from the right
      {100, 2, 0xFF0000FFu, 0, 0, 100.01f, 10.01f},
      {150, 3, 0xFF0000FFu, 0, 0, 100.01f, 10.01f},  // clamped to 100
  };
  for (const Case& c : kCases) {
    Draw_Healthbar(0, 0, 99, 9, c.amount, 0x101010, 0x0000FF, 0x00FF00, 0xFF0000, c.direction, false, false);
    const auto draws = Flush();
    ASSERT_EQ(draws.size(), 1u) << c.amount;
    const auto v = test::DrawVertices<SVertexPosColourUV>(draws[0]);
    EXPECT_EQ(v[0].colour, c.fill) << c.amount;
    EXPECT_FLOAT_EQ(v[2].x, c.right) << c.amount;
    if (c.direction == 1) {
      EXPECT_FLOAT_EQ(v[0].x, c.left);
    }
  }
  // Nothing but the back and its border at 0.
  Draw_Healthbar(0, 0, 99, 9, 0, 0x101010, 0x0000FF, 0x00FF00, 0xFF0000, 0, true, true);
  const auto draws = Flush();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(test::DrawVertices<SVertexPosColourUV>(draws[0])[0].colour, 0xFF101010u);
  EXPECT_EQ(draws[1].type, PT_LINESTRIP);
}

TEST_F(DrawShapes, UserPrimitivesStopAtTheirCapacityAndDropStrayListVertices) {
  Draw_PrimitiveBegin(pr_linestrip, -1);
  for (int i = 0; i < kDrawPrimitiveMax + 1; ++i) Draw_Vertex(static_cast<float>(i), 0);
  EXPECT_EQ(GraphicsDraw_PrimitiveCount(), kDrawPrimitiveMax);  // the 1002nd is ignored
  Draw_PrimitiveEnd();
  Draw_PrimitiveBegin(pr_trianglelist, -1);
  for (int i = 0; i < 7; ++i) Draw_VertexColour(static_cast<float>(i), 1, 0x0000FF, 2.0f);
  Draw_PrimitiveEnd();
  Draw_PrimitiveBegin(pr_trianglelist, -1);
  for (int i = 0; i < 3; ++i) Draw_Vertex(100.0f + i, 1);
  Draw_PrimitiveEnd();
  Draw_PrimitiveBegin(pr_trianglestrip, -1);
  Draw_Vertex(0, 0);
  Draw_Vertex(1, 0);
  Draw_PrimitiveEnd();  // no whole primitive: nothing
  Draw_PrimitiveBegin(9, -1);
  Draw_Vertex(0, 0);
  Draw_PrimitiveEnd();  // not a kind: nothing
  const auto draws = Flush();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].primitiveCount, 1000u);
  // The seventh vertex of the first list is dropped, so the second list's triangle stays whole.
  ASSERT_EQ(draws[1].primitiveCount, 3u);
  const auto v = test::DrawVertices<SVertexPosColourUV>(draws[1]);
  EXPECT_EQ(v[0].colour, 0xFFFF0000u);
  EXPECT_EQ(v[6].x, 100.0f);
}

TEST_F(DrawShapes, TexturedPrimitivesMapPageEntriesAndRefuseUnknownTextures) {
  test::ScopedErrorKinds errors;
  const int32_t id = Texture_Create(64, 32, false);
  TexturePageEntry entry{8, 4, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(id)};
  const int64_t handle = GraphicsTexturePage_RegisterEntry(&entry);
  Draw_PrimitiveBegin(pr_trianglelist, handle);
  Draw_VertexTexture(0, 0, 0, 0);
  Draw_VertexTexture(1, 0, 1, 0);
  Draw_VertexTexture(1, 1, 1, 1);
  Draw_PrimitiveEnd();
  Draw_PrimitiveBegin(pr_trianglelist, id);
  Draw_VertexTexture(0, 0, 0.25f, 0.5f);
  Draw_VertexTexture(1, 0, 1, 0);
  Draw_VertexTexture(1, 1, 1, 1);
  Draw_PrimitiveEnd();
  auto draws = Flush();
  ASSERT_EQ(draws.size(), 1u);  // one texture, one batch
  const auto v = test::DrawVertices<SVertexPosColourUV>(draws[0]);
  EXPECT_EQ(draws[0].texture, Texture_GetDeviceTexture(id)->texture);
  EXPECT_FLOAT_EQ(v[0].u, 8.0f / 64);
  EXPECT_FLOAT_EQ(v[0].v, 4.0f / 32);
  EXPECT_FLOAT_EQ(v[2].u, 24.0f / 64);
  EXPECT_FLOAT_EQ(v[2].v, 20.0f / 32);
  EXPECT_FLOAT_EQ(v[3].u, 0.25f);  // plain texture ids are not remapped
  for (int64_t bad : {int64_t{5}, int64_t{20000}, int64_t{-2}, handle + 1}) {
    Draw_PrimitiveBegin(pr_pointlist, bad);
    Draw_Vertex(0, 0);
    Draw_PrimitiveEnd();  // drawn untextured
  }
  EXPECT_EQ(errors.Lines(), std::vector<std::string>(4, "goes on: Illegal texture supplied."));
  draws = Flush();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].texture.id, 0u);
  GraphicsTexturePage_ClearEntries();
}

TEST_F(DrawShapes, PathsAreOneStripCutAtThePrimitivesVertexLimit) {
  test::DrawBuiltins builtins;
  test::ScopedErrorKinds errors;
  builtins.Call("draw_path", {0, 0, 0, 1});
  EXPECT_EQ(errors.KindOf("Trying to drawn non-existing path."), "goes on");
  EXPECT_TRUE(Flush().empty());

  struct Row {
    float end;        // the path runs from (100, 100) to (end, 100)
    size_t vertices;  // round(length / 4) + 1, at most the primitive's 1001
    float lastX;      // where the strip ends, moved to start at (5, 7)
  } rows[] = {{500, 101, 405}, {4100, 1001, 4005}, {8100, 1001, 4005}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.end);
    CPath path;
    path.SetClosed(false);
    path.AddPoint(100, 100, 100);
    path.AddPoint(r.end, 100, 100);
    Path_Draw(&path, 5, 7, false);
    const auto draws = Flush();
    ASSERT_EQ(draws.size(), 1u);
    const auto v = test::DrawVertices<SVertexPosColourUV>(draws[0]);
    ASSERT_EQ(v.size(), r.vertices);
    EXPECT_EQ(v.front().x, 5.0f);
    EXPECT_EQ(v.front().y, 7.0f);
    EXPECT_FLOAT_EQ(v.back().x, r.lastX);
  }
  CPath path;
  path.SetClosed(false);
  path.AddPoint(100, 100, 100);
  path.AddPoint(500, 100, 100);
  Path_Draw(&path, 5, 7, true);
  const auto draws = Flush();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(test::DrawVertices<SVertexPosColourUV>(draws[0]).front().x, 100.0f);
}

}  // namespace
