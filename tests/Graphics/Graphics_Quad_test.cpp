// Textured quads as the vertices they hand the batch: anchors, crops, angle thresholds, corner ids,
// alpha bytes and the two tilings.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/support/DrawTestSupport.h"

using namespace platform::gfx;

namespace {

using V = SVertexPosColourUV;

class DrawQuads : public test::DrawRecordingTest {
 protected:
  void SetUp() override {
    test::DrawRecordingTest::SetUp();
    page = Texture_Create(64, 64, false);
    // A 20 x 10 frame cropped to 16 x 8 at (2, 1), stored at (4, 8) on the page.
    entry = TexturePageEntry{4, 8, 16, 8, 2, 1, 16, 8, 20, 10, static_cast<int16_t>(page)};
  }
  std::vector<V> One() {
    const auto draws = Flush();
    EXPECT_EQ(draws.size(), 1u);
    return draws.empty() ? std::vector<V>{} : test::DrawVertices<V>(draws[0]);
  }
  static bool AxisAligned(const std::vector<V>& v) {
    std::set<float> xs, ys;
    for (const V& p : v) xs.insert(p.x), ys.insert(p.y);
    return xs.size() == 2 && ys.size() == 2;
  }
  int32_t page = -1;
  TexturePageEntry entry{};
};

TEST_F(DrawQuads, PageEntriesDrawAtTheirCropOffsetWithTheirTextureRectangle) {
  ASSERT_TRUE(TexturePage_DrawExt(&entry, 5, 5, 100, 50, 2, 1, 0, 0xFF0000, 0.5f));
  const auto v = One();
  ASSERT_EQ(v.size(), 6u);
  // TL, TR, BR, BR, BL, TL.
  EXPECT_EQ(v[0].x, 100 + (2 - 5) * 2.0f);
  EXPECT_EQ(v[0].y, 50 + (1 - 5) * 1.0f);
  EXPECT_EQ(v[2].x, v[0].x + 32);
  EXPECT_EQ(v[2].y, v[0].y + 8);
  EXPECT_EQ(v[0].u, 4.0f / 64);
  EXPECT_EQ(v[0].v, 8.0f / 64);
  EXPECT_EQ(v[2].u, 20.0f / 64);
  EXPECT_EQ(v[2].v, 16.0f / 64);
  EXPECT_EQ(v[3].x, v[2].x);
  EXPECT_EQ(v[5].x, v[0].x);
  EXPECT_EQ(v[0].colour, 0x7F0000FFu);
}

TEST_F(DrawQuads, StretchedFramesScaleTheirWholeBoundsCropIncluded) {
  // The 20 x 10 frame stretched to 40 x 30: scales 2 and 3, the crop offset (2, 1) scaled with it.
  ASSERT_TRUE(GraphicsTexturePage_DrawStretched(&entry, 10, 20, 40, 30, 0xFFFFFF, 1));
  const auto v = One();
  EXPECT_EQ(v[0].x, 14.0f);
  EXPECT_EQ(v[0].y, 23.0f);
  EXPECT_EQ(v[2].x, 14.0f + 32);
  EXPECT_EQ(v[2].y, 23.0f + 24);
}

TEST_F(DrawQuads, AnglesBelowTheirThresholdsStayAxisAligned) {
  struct Case {
    const char* what;
    float angle;
    bool general;
    bool aligned;
  };
  const Case kCases[] = {{"ext 0.0005", 0.0005f, false, true},
                         {"ext 0.002", 0.002f, false, false},
                         {"general 0.005", 0.005f, true, true},
                         {"general 0.02", 0.02f, true, false}};
  for (const Case& c : kCases) {
    if (c.general) {
      TexturePage_DrawGeneral(&entry, 0, 0, 20, 10, 10, 10, 1, 1, c.angle, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
    } else {
      TexturePage_DrawExt(&entry, 0, 0, 10, 10, 1, 1, c.angle, 0xFFFFFF, 1);
    }
    EXPECT_EQ(AxisAligned(One()), c.aligned) << c.what;
  }
}

TEST_F(DrawQuads, RotationTurnsCornersCounterClockwiseOnScreen) {
  TexturePage_DrawExt(&entry, 2, 1, 0, 0, 1, 1, static_cast<float>(M_PI / 2), 0xFFFFFF, 1);
  const auto v = One();
  // The top-right corner (16, 0) from the anchor goes to (0, -16) at 90 degrees.
  EXPECT_NEAR(v[1].x, 0.0f, 1e-4);
  EXPECT_NEAR(v[1].y, -16.0f, 1e-4);
  EXPECT_NEAR(v[4].x, 8.0f, 1e-4);  // bottom-left (0, 8) goes to (8, 0)
  EXPECT_NEAR(v[4].y, 0.0f, 1e-4);
}

TEST_F(DrawQuads, PartsOfCroppedFramesStartInsideTheCrop) {
  // The part starts 2 pixels left of the crop: it is shortened by 2 and moves right by 2 x 3.
  ASSERT_TRUE(TexturePage_DrawPartExt(&entry, 0, 1, 10, 4, 50, 60, 3, 2, 0, 0xFFFFFF, 1));
  auto v = One();
  ASSERT_EQ(v.size(), 6u);
  // TL, TR, BL, TR, BR, BL.
  EXPECT_EQ(v[0].x, 56.0f);
  EXPECT_EQ(v[0].y, 60.0f);
  EXPECT_EQ(v[1].x, 56.0f + 8 * 3);
  EXPECT_EQ(v[2].y, 60.0f + 4 * 2);
  EXPECT_EQ(v[2].x, 56.0f);
  EXPECT_EQ(v[4].x, v[1].x);
  EXPECT_EQ(v[0].u, 4.0f / 64);
  EXPECT_EQ(v[1].u, 12.0f / 64);
  // A part inside the crop keeps its size and starts at its own place on the page.
  ASSERT_TRUE(TexturePage_DrawPartExt(&entry, 5, 3, 4, 2, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  v = One();
  EXPECT_EQ(v[0].u, 7.0f / 64);
  EXPECT_EQ(v[0].v, 10.0f / 64);
  EXPECT_EQ(v[4].x, 4.0f);
  // A part wholly in the cropped-away margin draws nothing and is no failure.
  EXPECT_TRUE(TexturePage_DrawPartExt(&entry, 0, 0, 2, 1, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_TRUE(Flush().empty());
}

TEST_F(DrawQuads, CornerIdsMarkTheLowBitsOfRedAndBlue) {
  Graphics_SetCornerIds(true);
  TexturePage_Draw(&entry, 0, 0, 1.0f);
  auto v = One();
  auto bits = [](uint32_t argb) { return ((argb >> 16) & 1u) * 2 + (argb & 1u); };
  EXPECT_EQ(bits(v[0].colour), 0u);  // TL
  EXPECT_EQ(bits(v[1].colour), 1u);  // TR
  EXPECT_EQ(bits(v[2].colour), 2u);  // BR
  EXPECT_EQ(bits(v[4].colour), 3u);  // BL
  EXPECT_EQ(v[0].colour, 0xFFFEFFFEu);
  GR_ComputeViewArea(0, 0, 20, 10, 0);
  TexturePage_DrawTiled(&entry, 0, 0, 0, 0, 1, 1, true, false, 0xFFFFFF, 1);
  v = One();
  EXPECT_EQ(bits(v[0].colour), 0u);  // BL first, and its id is 0 in the tiling
  EXPECT_EQ(bits(v[1].colour), 1u);
  // Members without ids keep the colour.
  Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(One()[4].colour, 0xFFFFFFFFu);
  Graphics_SetCornerIds(false);
  TexturePage_Draw(&entry, 0, 0, 1.0f);
  EXPECT_EQ(One()[4].colour, 0xFFFFFFFFu);
}

TEST_F(DrawQuads, AlphaBytesTruncateOrRoundAsEachMemberDoes) {
  TexturePage_DrawExt(&entry, 0, 0, 0, 0, 1, 1, 0, 0x000000, 0.999f);  // 254.7 truncated
  EXPECT_EQ(One()[0].colour >> 24, 254u);
  TexturePage_DrawGeneral(&entry, 0, 0, 20, 10, 0, 0, 1, 1, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0.999f);
  const auto v = One();
  EXPECT_EQ(v[0].colour, 0xFFFF0000u);  // rounded to 255
  EXPECT_EQ(v[1].colour, 0xFF00FF00u);
  EXPECT_EQ(v[2].colour, 0xFF0000FFu);
  EXPECT_EQ(v[4].colour, 0xFFFFFFFFu);
  Texture_DrawGeneral(page, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0.999f);
  EXPECT_EQ(One()[0].colour >> 24, 254u);
  Draw_SetAlpha(0.5f);
  TexturePage_Draw(&entry, 0, 0);
  EXPECT_EQ(One()[0].colour, 0x7FFFFFFFu);  // white with the draw alpha
}

TEST_F(DrawQuads, TextureIdsDrawWholeImagesPartsAndFourPointQuads) {
  ASSERT_TRUE(Texture_Draw(page, 3, 4));
  auto v = One();
  EXPECT_EQ(v[2].x, 67.0f);
  EXPECT_EQ(v[2].u, 1.0f);
  ASSERT_TRUE(Texture_DrawPartExt(page, 16, 32, 8, 4, 0, 0, 2, 2, 0, 0xFFFFFF, 1));
  v = One();
  EXPECT_EQ(v[2].x, 16.0f);
  EXPECT_EQ(v[0].u, 0.25f);
  EXPECT_EQ(v[2].v, 36.0f / 64);
  ASSERT_TRUE(TexturePage_DrawPos(&entry, 0, 0, 10, 1, 12, 9, -1, 8, 0xFFFFFF, 1));
  v = One();
  EXPECT_EQ(v[1].x, 10.0f);
  EXPECT_EQ(v[2].y, 9.0f);
  EXPECT_EQ(v[4].x, -1.0f);
  EXPECT_EQ(v[4].u, 4.0f / 64);
  EXPECT_EQ(v[4].v, 16.0f / 64);
  // Bad ids and entries draw nothing and say so.
  TexturePageEntry orphan = entry;
  orphan.texture = 999;
  EXPECT_FALSE(Texture_Draw(-1, 0, 0));
  EXPECT_FALSE(Texture_DrawExt(999, 0, 0, 0, 0, 1, 1, 0, 0, 1));
  EXPECT_FALSE(TexturePage_DrawExt(nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1));
  EXPECT_FALSE(TexturePage_DrawGeneral(&orphan, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1));
  EXPECT_FALSE(TexturePage_DrawPos(&orphan, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
  EXPECT_TRUE(Flush().empty());
}

TEST_F(DrawQuads, AnEmptyTextureRecordDrawsAsEightByEight) {
  DeviceTexture* device = GR_D3D_CreateTexture(4, 4, 1, false, TEXKIND_A8R8G8B8);
  const int32_t empty = Texture_CreateFromDevice(device, 0, 0);
  ASSERT_TRUE(Texture_DrawExt(empty, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1));
  auto v = One();
  EXPECT_EQ(v[2].x, 18.0f);
  EXPECT_EQ(v[2].y, 28.0f);
  EXPECT_EQ(v[2].u, 1.0f);
  // The record itself became 8 x 8: a plain draw of it afterwards has that size too.
  ASSERT_TRUE(Texture_Draw(empty, 0, 0));
  v = One();
  EXPECT_EQ(v[2].x, 8.0f);
  EXPECT_EQ(v[2].v, 1.0f);
}

TEST_F(DrawQuads, TiledTexturesCoverTheAreaFromTheGridThroughThePosition) {
  const int32_t tile = Texture_Create(16, 8, false);
  // Area 0..40 x 0..20; x = 5 puts the grid at ..., -11, 5, 21, 37; y = -3 at -3, 5, 13.
  ASSERT_TRUE(Texture_DrawTiled(tile, 0, 0, 5, -3, 1, 1, true, true, 0, 0, 40, 20, 0xFFFFFF, 0.5f));
  auto draws = Flush();
  ASSERT_EQ(draws.size(), 4u * 3u);  // every tile is a fan of its own, never batched
  std::set<std::pair<float, float>> corners;
  for (const RecDraw& draw : draws) {
    EXPECT_EQ(draw.type, static_cast<uint32_t>(pr_trianglefan));
    const auto v = test::DrawVertices<V>(draw);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].colour >> 24, 128u);  // rounded
    EXPECT_EQ(v[2].x - v[0].x, 16.0f);   // TL TR BR BL
    EXPECT_EQ(v[1].y, v[0].y);
    EXPECT_EQ(v[3].y - v[0].y, 8.0f);
    EXPECT_EQ(v[3].x, v[0].x);
    corners.insert({v[0].x, v[0].y});
  }
  EXPECT_EQ(corners.size(), 12u);
  EXPECT_TRUE(corners.count({-11.0f, -3.0f}));
  EXPECT_TRUE(corners.count({37.0f, 13.0f}));
  // One direction: one row at round(y).
  ASSERT_TRUE(Texture_DrawTiled(tile, 0, 0, 5, 2.4f, 1, 1, true, false, 0, 0, 40, 20, 0xFFFFFF, 1));
  draws = Flush();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(test::DrawVertices<V>(draws[0])[0].y, 2.0f);
  // Tiles smaller than a pixel are refused.
  EXPECT_FALSE(Texture_DrawTiled(tile, 0, 0, 0, 0, 0.05f, 1, true, true, 0, 0, 40, 20, 0xFFFFFF, 1));
}

// Every tile of a page tiling, as its top-left corner, in drawing order, with the draws' sizes.
std::vector<std::pair<float, float>> Tiles(const std::vector<RecDraw>& draws, std::vector<size_t>* sizes) {
  std::vector<std::pair<float, float>> tiles;
  for (const RecDraw& d : draws) {
    const auto v = test::DrawVertices<V>(d);
    sizes->push_back(v.size());
    for (size_t i = 0; i + 5 < v.size(); i += 6) tiles.push_back({v[i + 1].x, v[i + 1].y});  // TL second
  }
  return tiles;
}

TEST_F(DrawQuads, BigPageTilingsSplitByWholeRowsOrWholeTiles) {
  TexturePageEntry small{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, static_cast<int16_t>(page)};
  GR_ComputeViewArea(0, 0, 640, 480, 0);
  ASSERT_TRUE(TexturePage_DrawTiled(&small, 0, 0, 0, 0, 1, 1, true, true, 0xFFFFFF, 1));
  std::vector<size_t> sizes;
  auto tiles = Tiles(Flush(), &sizes);
  // 322 columns (320 + 2) and 242 rows, 33 rows to a reservation of at most 65536 vertices.
  const IntRect area = Graphics_GetViewArea();
  const int columns = (area.right - area.left + 1) / 2 + 2, rows = (area.bottom - area.top + 1) / 2 + 2;
  ASSERT_EQ(tiles.size(), static_cast<size_t>(columns * rows));
  const size_t perGroup = 65536 / (columns * 6);
  for (size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_LE(sizes[i], 65536u);
    if (i + 1 < sizes.size()) {
      EXPECT_EQ(sizes[i], perGroup * columns * 6) << i;
    }
  }
  EXPECT_EQ(tiles[0].first, area.left - 2.0f);
  EXPECT_EQ(tiles[columns].second, tiles[0].second + 2);  // the next row
  // A row longer than a reservation holds goes in pieces of whole tiles, with the same tiles.
  GR_ComputeViewArea(0, 0, 30000, 2, 0);
  ASSERT_TRUE(TexturePage_DrawTiled(&small, 0, 0, 0, 0, 1, 1, true, false, 0xFFFFFF, 1));
  sizes.clear();
  tiles = Tiles(Flush(), &sizes);
  const int longColumns = (Graphics_GetViewArea().right - Graphics_GetViewArea().left + 1) / 2 + 2;
  ASSERT_EQ(tiles.size(), static_cast<size_t>(longColumns));
  ASSERT_GT(sizes.size(), 1u);
  for (size_t i = 1; i < tiles.size(); ++i) EXPECT_EQ(tiles[i].first, tiles[i - 1].first + 2) << i;
}

// Periods below a pixel still tile the view; only a count no frame could draw is refused.
TEST_F(DrawQuads, PageTilingsOfSubPixelPeriodsStillTile) {
  TexturePageEntry dot{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, static_cast<int16_t>(page)};
  GR_ComputeViewArea(0, 0, 8, 2, 0);
  const IntRect area = Graphics_GetViewArea();
  const struct {
    float xscale, yscale;
    bool drawn;
    int columns, rows;
  } rows[] = {
      {0.5f, 1.0f, true, static_cast<int>(((area.right - area.left) + 0.5f - 1.0f) / 0.5f + 2.0f), 1},
      {0.25f, 0.5f, true, static_cast<int>(((area.right - area.left) + 0.25f - 1.0f) / 0.25f + 2.0f),
       static_cast<int>(((area.bottom - area.top) + 0.5f - 1.0f) / 0.5f + 2.0f)},
      {0.0001f, 0.0001f, false, 0, 0},
  };
  for (const auto& row : rows) {
    const bool vtiled = row.yscale < 1.0f;
    EXPECT_EQ(TexturePage_DrawTiled(&dot, 0, 0, 0, 0, row.xscale, row.yscale, true, vtiled, 0xFFFFFF, 1), row.drawn)
        << row.xscale;
    std::vector<size_t> sizes;
    const auto tiles = Tiles(Flush(), &sizes);
    ASSERT_EQ(tiles.size(), static_cast<size_t>(row.columns * row.rows)) << row.xscale;
    if (tiles.size() > 1) {
      EXPECT_EQ(tiles[1].first, tiles[0].first + row.xscale);
    }
  }
}

}  // namespace
