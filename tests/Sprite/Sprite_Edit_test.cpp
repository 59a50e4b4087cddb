// Sprites changed at run time from their own pixels: collision masks of each kind against the shapes'
// formulas (worked in integers here), merging (with itself too), alpha from another sprite, and the
// refusals for sprites whose frames live in the game data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runner/Background/Background_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/support/TestSupport.h"

namespace {

// A strip of `frames` frames of w x h; pixel (x, y) of frame f is white with alpha alphaAt(f, x, y).
template <typename Alpha>
CSprite* MakeSprite(int32_t frames, int32_t w, int32_t h, Alpha alphaAt) {
  CBitmap32 strip = CBitmap32::CreateFilled(w * frames, h, 0);
  uint32_t* p = strip.GetPixels();
  for (int32_t f = 0; f < frames; ++f) {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        p[y * w * frames + f * w + x] = static_cast<uint32_t>(alphaAt(f, x, y)) << 24 | 0xFFFFFFu;
      }
    }
  }
  auto* s = new CSprite();
  EXPECT_TRUE(s->LoadStrip(strip, frames, true, false, false, true, 0, 0, true));
  // Taken as transparent, so that its masks follow the alpha.
  s->transparent = true;
  s->CreateMasks();
  return s;
}

// Whether pixel (x, y) lies in the shape of `kind` inscribed in the box, with the centre and half sizes
// doubled so that every quantity is a whole number.
bool InShape(int32_t kind, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x, int32_t y) {
  if (x < l || x > r || y < t || y > b) return false;
  const int64_t cx = (l + r) / 2, cy = (t + b) / 2;
  const int64_t rx2 = 2 * (cx - l) + 1, ry2 = 2 * (cy - t) + 1;  // 2 x (half size + 0.5)
  const int64_t dx2 = 2 * (x - cx), dy2 = 2 * (y - cy);
  switch (kind) {
    case 1: return true;
    case 2: return dx2 * dx2 * ry2 * ry2 + dy2 * dy2 * rx2 * rx2 < rx2 * rx2 * ry2 * ry2;
    case 3: return std::llabs(dx2) * ry2 + std::llabs(dy2) * rx2 < rx2 * ry2;
    default: return false;
  }
}

TEST(SpriteCollisionMask, ShapesFollowTheirFormulasInTheBox) {
  struct Case {
    int32_t kind, mode, l, t, r, b;  // the box asked for
    int32_t el, et, er, eb;          // the box it becomes
  };
  const Case cases[] = {
      {1, 2, 2, 1, 7, 4, 2, 1, 7, 4},      {2, 2, 2, 1, 7, 4, 2, 1, 7, 4},   {3, 2, 2, 1, 7, 4, 2, 1, 7, 4},
      {2, 0, 5, 5, 5, 5, 0, 0, 11, 8},     {3, 1, 0, 0, 0, 0, 0, 0, 11, 8},  {2, 2, 3, 3, 3, 3, 3, 3, 3, 3},
      {3, 2, -5, -2, 40, 50, 0, 0, 11, 8}, {2, 2, 1, 0, 10, 7, 1, 0, 10, 7}, {9, 0, 0, 0, 0, 0, 0, 0, 11, 8},
  };
  for (const Case& c : cases) {
    CSprite* s = MakeSprite(2, 12, 9, [](int32_t, int32_t, int32_t) { return 255; });
    s->SetCollisionMask(true, c.mode, c.l, c.t, c.r, c.b, c.kind, 0);
    const std::string label = "kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(s->bboxLeft, c.el) << label;
    EXPECT_EQ(s->bboxTop, c.et) << label;
    EXPECT_EQ(s->bboxRight, c.er) << label;
    EXPECT_EQ(s->bboxBottom, c.eb) << label;
    ASSERT_NE(s->Masks(), nullptr) << label;
    ASSERT_EQ(s->Masks()->masks.size(), 2u) << label;
    for (const std::vector<uint8_t>& mask : s->Masks()->masks) {
      for (int32_t y = 0; y < 9; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
          EXPECT_EQ(mask[static_cast<size_t>(y * 12 + x)] != 0, InShape(c.kind, c.el, c.et, c.er, c.eb, x, y))
              << label << " at " << x << "," << y;
        }
      }
    }
    delete s;
  }
}

TEST(SpriteCollisionMask, PreciseMasksCompareAlphaWithTheToleranceAndShareFrameZero) {
  // Frame 0: alpha 0, 1, 100, 101, 255 by column; frame 1: the same columns reversed.
  const int32_t alphas[5] = {0, 1, 100, 101, 255};
  CSprite* s = MakeSprite(2, 5, 1, [&](int32_t f, int32_t x, int32_t) { return alphas[f == 0 ? x : 4 - x]; });
  struct Case {
    bool separate;
    int32_t tolerance;
    std::vector<uint8_t> mask0, mask1;
  };
  const Case cases[] = {
      {true, 0, {0, 1, 1, 1, 1}, {1, 1, 1, 1, 0}},
      {true, 100, {0, 0, 0, 1, 1}, {1, 1, 0, 0, 0}},
      {true, 255, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {false, 100, {0, 0, 0, 1, 1}, {1, 1, 0, 1, 1}},  // mask 1 holds frame 1 and mask 0
  };
  for (const Case& c : cases) {
    s->SetCollisionMask(c.separate, 0, 0, 0, 0, 0, 0, c.tolerance);
    ASSERT_NE(s->Masks(), nullptr);
    EXPECT_EQ(s->Masks()->masks[0], c.mask0) << c.separate << " " << c.tolerance;
    EXPECT_EQ(s->Masks()->masks[1], c.mask1) << c.separate << " " << c.tolerance;
  }
  delete s;
}

TEST(SpriteCollisionMask, SpritesOfTheGameDataFileAreLeftAlone) {
  CSprite s;
  s.frames = 1;
  s.width = s.height = 4;
  s.entries = {0};
  s.SetCollisionMask(true, 1, 0, 0, 0, 0, 1, 0);
  EXPECT_EQ(s.Masks(), nullptr);
}

TEST(SpriteMerge, AppendsScaledFramesAndMergesWithItselfOnce) {
  CSprite* a = MakeSprite(2, 4, 4, [](int32_t f, int32_t, int32_t) { return f == 0 ? 255 : 10; });
  CSprite* b = MakeSprite(1, 2, 2, [](int32_t, int32_t x, int32_t) { return x == 0 ? 255 : 0; });
  a->Merge(*b);
  ASSERT_EQ(a->frames, 3);
  ASSERT_EQ(a->bitmaps.size(), 3u);
  ASSERT_EQ(a->bitmaps[2].GetWidth(), 4);  // scaled to the destination's size
  const uint32_t* p = a->bitmaps[2].GetPixels();
  EXPECT_EQ(p[0] >> 24, 255u);
  EXPECT_EQ(p[1] >> 24, 255u);
  EXPECT_EQ(p[2] >> 24, 0u);
  EXPECT_EQ(a->textures.size(), 3u);
  ASSERT_NE(a->Masks(), nullptr);
  EXPECT_EQ(a->Masks()->masks.size(), 3u);

  a->Merge(*a);
  EXPECT_EQ(a->frames, 6);
  ASSERT_EQ(a->bitmaps.size(), 6u);
  EXPECT_EQ(a->bitmaps[4].GetPixels()[0] >> 24, 10u);  // frame 1 again
  EXPECT_EQ(a->Masks()->frames, 6);

  // A sprite without frames takes the source's size.
  CSprite empty;
  empty.Merge(*b);
  EXPECT_EQ(empty.frames, 1);
  EXPECT_EQ(empty.width, 2);
  delete a;
  delete b;
}

TEST(SpriteMerge, FramesOfTheGameDataFileAreReported) {
  test::ScopedErrorKinds errors;
  CSprite paged;
  paged.frames = 1;
  paged.entries = {0};
  CSprite* own = MakeSprite(1, 2, 2, [](int32_t, int32_t, int32_t) { return 255; });
  paged.Merge(*own);
  own->Merge(paged);
  own->SetAlphaFromSprite(paged);
  paged.SetAlphaFromSprite(*own);
  EXPECT_EQ(errors.Lines(),
            (std::vector<std::string>{
                "goes on: sprite_merge() requires the destination sprite to have been duplicated",
                "goes on: sprite_merge() requires the source sprite to have been duplicated",
                "goes on: sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated",
                "goes on: sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
            }));
  EXPECT_EQ(own->frames, 1);
  EXPECT_EQ(paged.frames, 1);
  delete own;
}

TEST(SpriteAlpha, EachFrameTakesTheBrightnessOfTheSourceFrameItsIndexWrapsTo) {
  CSprite* to = MakeSprite(3, 2, 1, [](int32_t, int32_t, int32_t) { return 200; });
  // The source: one grey frame, dark on the left and light on the right.
  CBitmap32 grey = CBitmap32::CreateFilled(2, 1, 0);
  grey.GetPixels()[0] = 0xFF404040u;
  grey.GetPixels()[1] = 0xFFF0F0F0u;
  CSprite from;
  ASSERT_TRUE(from.LoadStrip(grey, 1, false, false, false, true, 0, 0, true));
  to->SetAlphaFromSprite(from);
  for (int32_t f = 0; f < 3; ++f) {
    EXPECT_EQ(to->bitmaps[static_cast<size_t>(f)].GetPixels()[0] >> 24, 0x40u) << f;
    EXPECT_EQ(to->bitmaps[static_cast<size_t>(f)].GetPixels()[1] >> 24, 200u) << f;  // only ever lowered
  }
  delete to;
}

}  // namespace

namespace {

// An image without a frame: said on the console, and the sprite keeps the frames it had.
TEST(SpriteStrip, AnImageWithoutAFrameIsSaidAndChangesNothing) {
  test::ScopedConsoleCapture console;
  CSprite* s = MakeSprite(2, 3, 3, [](int32_t, int32_t, int32_t) { return 255; });
  EXPECT_FALSE(s->LoadStrip(CBitmap32(), 1, false, false, false, true, 0, 0, true));
  EXPECT_EQ(console.text, "CSprite::LoadStrip :: Unable to load sprite data\n");
  EXPECT_EQ(s->frames, 2);
  EXPECT_EQ(s->width, 3);
  delete s;
}

}  // namespace

namespace {

// Edges are smoothed only together with removing the background, for sprites and backgrounds alike, so a
// grab that keeps its alpha and removes nothing comes out as it was grabbed.
TEST(OwnBitmaps, EdgesAreSmoothedOnlyWhereTheBackgroundWasRemoved) {
  // 3 x 3: column 0 transparent white, the rest opaque grey; (1, 1) touches three transparent pixels.
  CBitmap32 grab = CBitmap32::CreateFilled(3, 3, 0);
  for (int32_t i = 0; i < 9; ++i) grab.GetPixels()[i] = i % 3 == 0 ? 0x00FFFFFFu : 0xFF808080u;
  struct Case {
    bool keepAlpha, removeBackground, smooth;
    uint32_t alpha;  // of (1, 1)
  };
  const Case cases[] = {
      {true, false, true, 255}, {true, false, false, 255}, {true, true, false, 255},
      {true, true, true, 159},  {false, false, true, 255}, {false, true, true, 159},
  };
  for (const Case& c : cases) {
    const std::string label =
        std::to_string(c.keepAlpha) + std::to_string(c.removeBackground) + std::to_string(c.smooth);
    CSprite made;
    made.CreateFromBitmap(grab, false, c.removeBackground, c.smooth, true, 0, 0, c.keepAlpha);
    ASSERT_EQ(made.bitmaps.size(), 1u) << label;
    EXPECT_EQ(made.bitmaps[0].GetPixels()[4] >> 24, c.alpha) << "create " << label;
    made.AddFromBitmap(grab, c.removeBackground, c.smooth, c.keepAlpha);
    ASSERT_EQ(made.bitmaps.size(), 2u) << label;
    EXPECT_EQ(made.bitmaps[1].GetPixels()[4] >> 24, c.alpha) << "add " << label;
    CBackground background;
    background.CreateFromBitmap(grab, c.removeBackground, c.smooth, true, c.keepAlpha);
    EXPECT_EQ(background.bitmap.GetPixels()[4] >> 24, c.alpha) << "background " << label;
  }
}

}  // namespace

namespace {

// Masks are made from alpha only for a precise sprite whose background was removed; a change of the
// precise flag makes them again (or drops them).
TEST(OwnBitmaps, MasksFollowThePreciseAndTransparentFlags) {
  CBitmap32 grab = CBitmap32::CreateFilled(2, 1, 0);
  grab.GetPixels()[0] = 0x00FFFFFFu;
  grab.GetPixels()[1] = 0xFF808080u;
  struct Case {
    bool precise, removeBackground;
    bool masks;             // after the sprite is made
    bool preciseToggled;    // the flag set to its opposite
    bool masksAfterToggle;  // ... and the masks then
  };
  const Case cases[] = {
      {true, true, true, false, false},
      {false, true, false, true, true},
      {true, false, false, false, false},
      {false, false, false, true, false},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.precise) + std::to_string(c.removeBackground);
    CSprite s;
    s.CreateFromBitmap(grab, c.precise, c.removeBackground, false, true, 0, 0, true);
    EXPECT_EQ(s.Masks() != nullptr, c.masks) << label;
    s.SetPrecise(c.preciseToggled);
    EXPECT_EQ(s.precise, c.preciseToggled) << label;
    EXPECT_EQ(s.Masks() != nullptr, c.masksAfterToggle) << label;
    if (s.Masks() != nullptr) {
      EXPECT_EQ(s.Masks()->masks.at(0), (std::vector<uint8_t>{0, 1})) << label;
    }
  }
}

}  // namespace
