// The 32-bit working bitmap: construction, the pixel operations and their edges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Image/Image_Bitmap32.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Image/Image_Testing.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

std::vector<uint32_t> Pixels(const CBitmap32& b) {
  int32_t bytes = 0;
  uint32_t* p = nullptr;
  b.GetPixelData(&bytes, &p);
  return p == nullptr ? std::vector<uint32_t>() : std::vector<uint32_t>(p, p + bytes / 4);
}

// A bitmap holding the given words, w wide.
CBitmap32 FromWords(const std::vector<uint32_t>& words, int32_t w) {
  CBitmap32 b = CBitmap32::CreateFilled(w, static_cast<int32_t>(words.size()) / w, 0);
  std::copy(words.begin(), words.end(), b.GetPixels());
  return b;
}

TEST(Bitmap32, FilledSidesBelowOneBecomeOneAndColoursSwapRedAndBlue) {
  const CBitmap32 b = CBitmap32::CreateFilled(0, -3, 0x0000FF);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetWidth(), 1);
  EXPECT_EQ(b.GetHeight(), 1);
  EXPECT_EQ(Pixels(b), std::vector<uint32_t>{0xFFFF0000u});
  EXPECT_EQ(Pixels(CBitmap32::CreateFilled(2, 1, 0x123456)), (std::vector<uint32_t>{0xFF563412u, 0xFF563412u}));
  EXPECT_FALSE(CBitmap32::CreateFilled(kImageMaxSide + 1, 1, 0).IsValid());
}

TEST(Bitmap32, PartsMustFitAndCopyTheirRectangle) {
  const CBitmap32 src = FromWords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 4);  // 4 x 3
  EXPECT_FALSE(CBitmap32::CreateFromPart(src, 1, 0, 4, 1).IsValid());           // x + w one past the width
  EXPECT_FALSE(CBitmap32::CreateFromPart(src, 0, 1, 1, 3).IsValid());
  EXPECT_FALSE(CBitmap32::CreateFromPart(src, -1, 0, 1, 1).IsValid());
  EXPECT_FALSE(CBitmap32::CreateFromPart(CBitmap32(), 0, 0, 1, 1).IsValid());
  const CBitmap32 part = CBitmap32::CreateFromPart(src, 1, 1, 3, 2);
  EXPECT_EQ(Pixels(part), (std::vector<uint32_t>{6, 7, 8, 10, 11, 12}));
  const CBitmap32 copy = CBitmap32::CreateCopy(part);
  EXPECT_EQ(Pixels(copy), Pixels(part));
  EXPECT_NE(copy.GetPixels(), part.GetPixels());
}

TEST(Bitmap32, ResizeIsNearestNeighbourFromTheTopLeft) {
  std::vector<uint32_t> words(16);
  for (uint32_t i = 0; i < 16; ++i) words[i] = i;
  CBitmap32 b = FromWords(words, 4);
  b.Resize(2, 2);
  EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0, 2, 8, 10}));
  b.Resize(3, 1);
  EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0, 0, 2}));
  b.Resize(0, 5);  // refused: the bitmap stays as it was
  EXPECT_EQ(b.GetWidth(), 3);
  CBitmap32 invalid;
  invalid.Resize(2, 2);
  EXPECT_FALSE(invalid.IsValid());
}

TEST(Bitmap32, RemoveBackgroundClearsTheBottomLeftColourAndFillsFromNeighbours) {
  // The bottom-left pixel is white; alpha is ignored in the comparison.
  CBitmap32 b = FromWords({0xFFFFFFFFu, 0xFF112233u, 0x80FFFFFFu}, 3);
  b.RemoveBackground();
  EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0x00112233u, 0xFF112233u, 0x00112233u}));
  // Left, right, above, below: the first neighbour that is not fully transparent gives the colour.
  CBitmap32 grid = FromWords({0xFF0000AAu, 0xFF000001u, 0xFF0000BBu, 0xFF000001u, 0xFF000001u, 0xFF0000CCu, 0xFF000001u,
                              0xFF0000DDu, 0xFF000001u},
                             3);
  grid.RemoveBackground();
  EXPECT_EQ(Pixels(grid), (std::vector<uint32_t>{0xFF0000AAu, 0x000000AAu, 0xFF0000BBu, 0x000000AAu, 0x000000CCu,
                                                 0xFF0000CCu, 0x000000DDu, 0xFF0000DDu, 0x000000DDu}));
}

TEST(Bitmap32, SmoothEdgesTakes32FromNeighboursOfTransparentPixels) {
  CBitmap32 b = FromWords({0x00000000u, 0xFF000000u, 0xFF000000u, 0x20000000u, 0x1F000000u, 0xFF000000u}, 3);
  b.SmoothEdges();
  // (0,0) lowers (1,0), (0,1) [32 -> 0] and (1,1) is left (31); the new transparent (0,1) then lowers
  // (1,0) again.
  EXPECT_EQ(Pixels(b),
            (std::vector<uint32_t>{0x00000000u, 0xBF000000u, 0xFF000000u, 0x00000000u, 0x1F000000u, 0xFF000000u}));
}

TEST(Bitmap32, MergeAndGradients) {
  EXPECT_EQ(Image_MergeColour32(0x000000, 0xFFFFFF, 0.5), 0x808080u);  // 127.5 to nearest even
  EXPECT_EQ(Image_MergeColour32(0x0000FF, 0xFF0000, 0.25), 0x4000BFu);
  const CBitmap32 kind0 = CBitmap32::CreateGradient(4, 1, 0x000000, 0xFFFFFF, 0);
  EXPECT_EQ(Pixels(kind0), (std::vector<uint32_t>{0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFBFBFBFu}));
  const CBitmap32 kind1 = CBitmap32::CreateGradient(1, 2, 0x0000FF, 0xFF0000, 1);
  EXPECT_EQ(Pixels(kind1), (std::vector<uint32_t>{0xFFFF0000u, 0xFF800080u}));
  // Edge gradients: distance to the nearest edge over half the side.
  const CBitmap32 kind4 = CBitmap32::CreateGradient(5, 1, 0x000000, 0x0000FF, 4);
  EXPECT_EQ(Pixels(kind4), (std::vector<uint32_t>{0xFF000000u, 0xFF800000u, 0xFFFF0000u, 0xFF800000u, 0xFF000000u}));
  // One-pixel sides have a zero divisor; they take the first colour instead of an undefined one.
  for (int kind : {2, 4, 5}) {
    EXPECT_EQ(Pixels(CBitmap32::CreateGradient(1, 1, 0x0000FF, 0xFFFFFF, kind)), std::vector<uint32_t>{0xFFFF0000u})
        << kind;
  }
  EXPECT_EQ(Pixels(CBitmap32::CreateGradient(2, 1, 1, 2, 9)), (std::vector<uint32_t>{0xFF000000u, 0xFF000000u}));
}

TEST(Bitmap32, EllipseGradientRingsOverwriteFromTheOutside) {
  const CBitmap32 b = CBitmap32::CreateGradient(5, 5, 0x000000, 0x0000FF, 3);
  const std::vector<uint32_t> p = Pixels(b);
  // g = 2: ring 0 (colour 1) covers the inscribed ellipse, ring 1 (t = 0.5) the 3 x 3 middle's ellipse.
  EXPECT_EQ(p[0], 0xFF000000u);          // a corner keeps the first colour
  EXPECT_EQ(p[2 * 5 + 2], 0xFF800000u);  // the centre
  EXPECT_EQ(p[1 * 5 + 2], 0xFF800000u);
  EXPECT_EQ(p[0 * 5 + 2], 0xFF000000u);
}

TEST(Bitmap32, AlphaFromAnotherBitmapOnlyLowersOverTheCommonArea) {
  CBitmap32 b = FromWords({0xFF102030u, 0x40102030u, 0xFF000000u}, 3);
  const CBitmap32 mask = FromWords({0xFF306090u, 0xFFFFFFFFu}, 2);  // brightness 96, 255
  b.SetAlphaFromBitmap(mask);
  EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0x60102030u, 0x40102030u, 0xFF000000u}));
}

TEST(Bitmap32, OpaqueBounds) {
  const CBitmap32 b = FromWords({0, 0, 0, 0, 0, 0, 0x01000000u, 0, 0, 0x00FFFFFFu, 0xFF000000u, 0}, 4);
  Bitmap32_Rect* r = b.GetOpaqueBounds();
  EXPECT_EQ(r->left, 2);
  EXPECT_EQ(r->top, 1);
  EXPECT_EQ(r->right, 2);
  EXPECT_EQ(r->bottom, 2);
  MEM_FREE(r);
  // Nothing opaque: the starting record stays.
  r = FromWords({0, 0, 0, 0}, 2).GetOpaqueBounds();
  EXPECT_EQ((std::vector<int32_t>{r->left, r->top, r->right, r->bottom}), (std::vector<int32_t>{1, 1, 0, 0}));
  MEM_FREE(r);
  r = CBitmap32().GetOpaqueBounds();
  EXPECT_EQ((std::vector<int32_t>{r->left, r->top, r->right, r->bottom}), (std::vector<int32_t>{0, 0, 0, 0}));
  MEM_FREE(r);
}

TEST(Bitmap32, ToTBitmapStoresRGBAAndTheConversionsBack) {
  const CBitmap32 b = FromWords({0x80112233u, 0xFF445566u}, 2);
  std::unique_ptr<TBitmap> t(b.ToTBitmap());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetFormat(), eBitmapFormat_32);
  EXPECT_EQ(t->GetWidth(), 2);
  const uint8_t* bytes = t->GetPixels();
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8),
            (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF}));
  // Keep-alpha copies the rows unchanged; the opaque conversion reads B, G, R and drops alpha.
  EXPECT_EQ(Pixels(CBitmap32::CreateFromTBitmap(t.get(), true, true, true)),
            (std::vector<uint32_t>{0x80332211u, 0xFF665544u}));
  EXPECT_EQ(Pixels(CBitmap32::CreateFromTBitmap(t.get(), false, false, false)),
            (std::vector<uint32_t>{0xFF332211u, 0xFF665544u}));
  // The bottom-left colour is removed and takes its right neighbour's colour.
  EXPECT_EQ(Pixels(CBitmap32::CreateFromBitmap(t.get(), true, false)),
            (std::vector<uint32_t>{0x00665544u, 0xFF665544u}));
  EXPECT_FALSE(CBitmap32().ToTBitmap());
}

TEST(Bitmap32, FromTwentyFourBitAndOtherFormats) {
  TBitmap t;
  t.SetFormat(eBitmapFormat_24);
  t.SetWidth(2);
  t.SetHeight(2);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  t.Lock(1, &row, &pitch);
  ASSERT_EQ(pitch, 8);
  const uint8_t second[6] = {1, 2, 3, 4, 5, 6};
  std::copy(second, second + 6, row);
  EXPECT_EQ(Pixels(CBitmap32::CreateFromTBitmap(&t, false, false)),
            (std::vector<uint32_t>{0xFF000000u, 0xFF000000u, 0xFF030201u, 0xFF060504u}));
  EXPECT_FALSE(CBitmap32::CreateFromBitmap(&t, false, false).IsValid());  // keep-alpha needs 32 bits
  t.FreePixels();
  t.SetFormat(eBitmapFormat_8);
  EXPECT_FALSE(CBitmap32::CreateFromTBitmap(&t, false, false).IsValid());
}

}  // namespace
