// Sprites and backgrounds made from what was drawn (GL device, offscreen): a screen grab moves a corner
// left of or above the view onto it and is cut at the view's right and bottom, a surface grab is clipped
// to the surface, and each holds the pixels the device reads back there; a rectangle with nothing left
// leaves an empty sprite or adds no frame. Backgrounds of one colour or a gradient.
#include <gtest/gtest.h>

#include "runner/Background/Background_Main.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A surface texel (alpha, blue, green, red from the top byte down) as a bitmap word (alpha, red, green, blue).
uint32_t AsBitmapWord(uint32_t abgr) { return (abgr & 0xFF00FF00u) | (abgr & 0xFFu) << 16 | (abgr >> 16 & 0xFFu); }

class Grabs : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = test::GlTest_Device();
    ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(gl, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
    GraphicsDraw_ResetState();
  }
  void TearDown() override {
    Sprite_FreeAll();
    Background_FreeAll();
    if (surface >= 0) Surface_Free(surface, true);
    GraphicsDraw_ResetState();
    test::Graphics_End();
  }
  // A 16 x 8 surface: red, with a blue rectangle over columns 0..5 and rows 0..2.
  void MakeSurface() {
    surface = Surface_Create(16, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Draw_ClearAlpha(0x0000FF, 1.0f);
    Draw_SetColour(0xFF0000);
    Draw_Rectangle(0, 0, 5, 2, false);
    GR_Batch_Flush();
    ASSERT_TRUE(Surface_ResetTarget());
  }

  platform::gfx::IDevice* gl = nullptr;
  int32_t surface = -1;
  test::ScopedConsoleCapture console;
};

TEST_F(Grabs, ASurfaceRectangleKeepsItsSizeAndReadsTransparentBlackOutsideTheSurface) {
  MakeSurface();
  // From (3, 1), 20 x 10 of a 16 x 8 surface: 13 x 7 of its pixels, the rest transparent black.
  const int32_t index = Sprite_CreateFromSurface(surface, 3, 1, 20, 10, true, false, false, false, 0, 0, true);
  const CSprite* s = Sprite_Get(index);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->frames, 1);
  EXPECT_EQ(s->width, 20);
  EXPECT_EQ(s->height, 10);
  const uint32_t* p = s->bitmaps[0].GetPixels();
  int blue = 0;
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      const uint32_t expected = x < 13 && y < 7 ? AsBitmapWord(GraphicsSurface_GetPixel(surface, x + 3, y + 1)) : 0u;
      EXPECT_EQ(p[y * 20 + x], expected) << x << "," << y;
      if (expected == 0xFF0000FFu) ++blue;
    }
  }
  EXPECT_GT(blue, 0);  // the rectangle's corner is in the grab
  EXPECT_EQ(p[12], 0xFFFF0000u);

  // The same into a background; a negative corner moves onto the surface with its size kept.
  const int32_t bg = Background_CreateFromSurface(surface, -4, -2, 8, 8, false, false, false, true);
  ASSERT_NE(Background_Get(bg), nullptr);
  EXPECT_EQ(Background_Get(bg)->width, 8);
  EXPECT_EQ(Background_Get(bg)->height, 8);
  EXPECT_EQ(Background_Get(bg)->bitmap.GetPixels()[0], AsBitmapWord(GraphicsSurface_GetPixel(surface, 0, 0)));
  EXPECT_EQ(Background_Get(bg)->bitmap.GetPixels()[7 * 8 + 7], AsBitmapWord(GraphicsSurface_GetPixel(surface, 7, 7)));
}

TEST_F(Grabs, ScreenGrabsAddFramesScaledToTheSprite) {
  Draw_Clear(0x00FF00);
  Draw_SetColour(0x0000FF);
  Draw_Rectangle(9.0f, 7.0f, 9.0f, 7.0f, false);
  GR_Batch_Flush();
  // A corner left of and above the view moves onto it with its size kept: the grab reaches the red
  // pixel at (9, 7).
  const int32_t index = Sprite_CreateFromScreen(-6, -4, 10, 8, true, false, false, true, 0, 0, true);
  CSprite* s = Sprite_Get(index);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->frames, 1);
  EXPECT_EQ(s->width, 10);
  EXPECT_EQ(s->height, 8);
  EXPECT_EQ(s->bitmaps[0].GetPixels()[0], test::GlTest_Pixel(gl, 0, 0));
  EXPECT_EQ(s->bitmaps[0].GetPixels()[0], 0xFF00FF00u);
  EXPECT_EQ(s->bitmaps[0].GetPixels()[7 * 10 + 9], 0xFFFF0000u);
  // The size is cut at the view's right and bottom.
  const int32_t cut = Sprite_CreateFromScreen(60, 40, 10, 10, true, false, false, true, 0, 0, true);
  ASSERT_NE(Sprite_Get(cut), nullptr);
  EXPECT_EQ(Sprite_Get(cut)->width, 4);
  EXPECT_EQ(Sprite_Get(cut)->height, 8);

  Sprite_AddFromScreen(index, 0, 0, 9, 3, false, false, false);
  ASSERT_EQ(s->frames, 2);
  EXPECT_EQ(s->bitmaps[1].GetWidth(), 10);
  EXPECT_EQ(s->bitmaps[1].GetHeight(), 8);
  EXPECT_EQ(s->textures.size(), 2u);

  // Nothing of these rectangles lies on the screen: an empty sprite, and no frame added.
  const int32_t empty = Sprite_CreateFromScreen(100000, 0, 10, 10, true, false, false, true, 0, 0, true);
  ASSERT_NE(Sprite_Get(empty), nullptr);
  EXPECT_EQ(Sprite_Get(empty)->frames, 0);
  Sprite_AddFromScreen(index, 0, 0, 0, 5, false, false, false);
  Sprite_AddFromScreen(index, 0, 48, 10, 5, false, false, false);
  EXPECT_EQ(s->frames, 2);
  EXPECT_NE(console.text.find("Init Texture\n"), std::string::npos);
}

// An emptied slot takes a copy of the source's pixels; a slot past the table's end does not.
TEST_F(Grabs, BackgroundAssignFillsAnEmptiedSlot) {
  const int32_t source = Background_CreateColour(3, 2, 0x0000FF, true);
  const int32_t emptied = Background_CreateColour(1, 1, 0, false);
  ASSERT_TRUE(Background_Delete(emptied));
  struct Row {
    int32_t to, from;
    bool assigned;
  } rows[] = {{emptied, source, true}, {emptied + 1, source, false}, {source, emptied + 1, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(Background_Assign(r.to, r.from), r.assigned) << r.to << " <- " << r.from;
    if (!r.assigned) continue;
    const CBackground* b = Background_Get(r.to);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(b->bitmap.GetPixels()[5], 0xFFFF0000u);
  }
  EXPECT_STREQ(Background_GetName(emptied), "<undefined>");
}

TEST_F(Grabs, ColourAndGradientBackgrounds) {
  const int32_t red = Background_CreateColour(3, 2, 0x0000FF, true);
  const CBackground* b = Background_Get(red);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 3);
  EXPECT_EQ(b->height, 2);
  EXPECT_FALSE(b->transparent);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b->bitmap.GetPixels()[i], 0xFFFF0000u) << i;
  EXPECT_GE(b->texture, 0);
  EXPECT_EQ(Background_Get(Background_CreateColour(0, -5, 0, false))->width, 1);  // sides of at least 1

  // Made rather than read, they keep a size past the largest texture side; past the bitmap bound they
  // are left without pixels.
  const struct {
    bool gradient;
    int32_t w, h, width;
  } sizes[] = {{false, 5000, 2, 5000}, {true, 4097, 3, 4097}, {false, 100000, 100000, 0}};
  for (const auto& c : sizes) {
    console.text.clear();
    const int32_t index = c.gradient ? Background_CreateGradient(c.w, c.h, 0x00FF00, 0xFF0000, 0, true)
                                     : Background_CreateColour(c.w, c.h, 0x00FF00, true);
    const CBackground* made = Background_Get(index);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, c.width) << c.w;
    EXPECT_EQ(made->bitmap.IsValid(), c.width > 0) << c.w;
    if (c.width > 0) EXPECT_EQ(made->bitmap.GetPixels()[0], 0xFF00FF00u) << c.w << " (green, no red placeholder)";
    EXPECT_EQ(console.text, "") << c.w;
  }

  // Kind 0 runs left to right from the first colour.
  const CBackground* g = Background_Get(Background_CreateGradient(4, 1, 0x000000, 0xFFFFFF, 0, true));
  ASSERT_NE(g, nullptr);
  const uint32_t* p = g->bitmap.GetPixels();
  EXPECT_EQ(p[0], 0xFF000000u);
  EXPECT_LT(p[1] & 0xFF, p[2] & 0xFF);
  EXPECT_LT(p[2] & 0xFF, p[3] & 0xFF);

  // Alpha from another background's brightness; a background of the game data file is refused.
  CBackground* target = Background_Get(red);
  target->SetAlphaFromBackground(*g);
  EXPECT_EQ(target->bitmap.GetPixels()[0] >> 24, 0u);
  EXPECT_EQ(target->bitmap.GetPixels()[1] >> 24, p[1] & 0xFF);
  CBackground paged;
  target->SetAlphaFromBackground(paged);
  EXPECT_NE(console.text.find("Both bitmaps need to be duplicated first\n"), std::string::npos);

  // Only the alpha changes: a made background wider than the largest texture side keeps its size and
  // colours (it does not become the red placeholder of a loaded image).
  const struct { int32_t w, h; } kept[] = {{5000, 2}, {3, 4097}, {6, 5}};
  for (const auto& c : kept) {
    console.text.clear();
    CBackground* made = Background_Get(Background_CreateColour(c.w, c.h, 0x00FF00, false));
    const CBackground* grey = Background_Get(Background_CreateColour(c.w, c.h, 0x808080, false));
    made->transparent = true;
    made->SetAlphaFromBackground(*grey);
    EXPECT_EQ(made->width, c.w);
    EXPECT_EQ(made->height, c.h);
    EXPECT_EQ(made->bitmap.GetWidth(), c.w);
    EXPECT_TRUE(made->transparent);
    EXPECT_EQ(made->bitmap.GetPixels()[0], 0x8000FF00u) << c.w << " x " << c.h;
    EXPECT_EQ(console.text, "") << c.w << " x " << c.h;
  }
}

}  // namespace

namespace {

// Copies of packed sprites and backgrounds read their pixels back from the loaded page (GL device): the
// squares page is red on its left half and blue on its right.
class PackedCopies : public test::GameDrawing {};

TEST_F(PackedCopies, ACopyTakesItsPixelsFromThePageAndDrawsFromItsOwnTexture) {
  gamedata::Writer w = test::SquaresWriter();
  // A cropped frame: 4 blue columns placed at x 2 of an 8 x 8 frame.
  gamedata::TexturePageEntryDef cropped;
  cropped.sourceX = 8, cropped.sourceW = 4, cropped.sourceH = 8, cropped.targetX = 2, cropped.targetW = 4;
  cropped.targetH = 8, cropped.boundingW = 8, cropped.boundingH = 8;
  gamedata::SpriteDef sprite;
  sprite.name = "spr_cropped";
  sprite.width = sprite.height = 8;
  sprite.frames = {w.AddTexturePageEntry(cropped)};
  w.AddSprite(sprite);
  Load(w);

  const int32_t red = Sprite_Duplicate(0);
  const CSprite* copy = Sprite_Get(red);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->bitmaps.size(), 1u);
  EXPECT_TRUE(copy->entries.empty());
  EXPECT_EQ(copy->textures.size(), 1u);
  EXPECT_EQ(copy->bitmaps[0].GetPixels()[0], test::kRed);
  EXPECT_EQ(copy->bitmaps[0].GetPixels()[63], test::kRed);

  const CSprite* placed = Sprite_Get(Sprite_Duplicate(1));
  ASSERT_NE(placed, nullptr);
  ASSERT_EQ(placed->bitmaps.size(), 1u);
  const uint32_t* p = placed->bitmaps[0].GetPixels();
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(p[3 * 8 + x], x >= 2 && x < 6 ? test::kBlue : 0u) << x;

  // The copy is its own: merging into it is no longer refused.
  test::ScopedErrorKinds errors;
  Sprite_Get(red)->Merge(*placed);
  EXPECT_TRUE(errors.Lines().empty());
  EXPECT_EQ(Sprite_Get(red)->frames, 2);

  const CBackground* background = Background_Get(Background_Duplicate(0));
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(background->bitmap.IsValid());
  EXPECT_EQ(background->entry, 0u);
  EXPECT_GE(background->texture, 0);
  EXPECT_EQ(background->bitmap.GetPixels()[0], test::kBlue);
}

}  // namespace
