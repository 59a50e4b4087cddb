// Fonts made from sprites: which characters they get, how wide each glyph is (fixed, or the frame's
// opaque extent), and where drawing puts each frame (vertices on the recording device).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/support/TextFixture.h"
#include "tests/support/VectorBlocks.h"

namespace {

using test::Real;
using test::Str;

class SpriteFont : public test::TextGame {
 protected:
  void SetUp() override {
    Start(&recording);
    InitResourceFunctions();
  }

  std::vector<SVertexPosColourUV> Drawn() { return test::TakeDrawnVertices(&recording); }

  // A run-time sprite of two 8 x 4 frames: frame 0 opaque in columns 2..5, frame 1 in all eight.
  int32_t NarrowAndWideSprite() {
    CBitmap32 strip = CBitmap32::CreateFilled(16, 4, 0x000000);
    uint32_t* px = strip.GetPixels();
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 16; ++x) {
        px[y * 16 + x] = x >= 8 || (x >= 2 && x <= 5) ? 0xFFFFFFFFu : 0x00000000u;
      }
    }
    auto* s = new CSprite();
    EXPECT_TRUE(s->LoadStrip(strip, 2, false, false, false, true, 0, 0, true));
    return Sprite_Add(s, "spr_narrow_wide");
  }

  platform::gfx::RecordingDevice recording{64, 48};
};

TEST_F(SpriteFont, TakesOneCharacterPerFrameAndAddsASpace) {
  // Three characters on a three-frame sprite include no space, so one is added with the widest advance;
  // "ABCD" on three frames uses only "ABC".
  const int32_t font = static_cast<int32_t>(CallReal("font_add_sprite_ext", {Real(0), Str("ABCD"), Real(0), Real(2)}));
  ASSERT_GE(font, 0);
  const CFontCV* f = Font_Get(font);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->spriteGlyphs.size(), 4u);
  const char16_t expected[4] = {u' ', u'A', u'B', u'C'};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f->spriteGlyphs[i].character, expected[i]);
    EXPECT_EQ(f->spriteGlyphs[i].advance, 10) << i;  // separation 2 + the sprite's width 8
  }
  EXPECT_EQ(f->spriteGlyphs[1].frame, 0);
  EXPECT_EQ(f->spriteGlyphs[3].frame, 2);
  EXPECT_EQ(CallReal("font_get_first", {Real(font)}), 'A');
  EXPECT_EQ(CallReal("font_get_last", {Real(font)}), 'A' + 4);
  EXPECT_EQ(f->lineHeight, 8);

  // A given space keeps its own frame and no other is added.
  const int32_t spaced = static_cast<int32_t>(CallReal("font_add_sprite_ext", {Real(0), Str("x y"), Real(0), Real(0)}));
  ASSERT_EQ(Font_Get(spaced)->spriteGlyphs.size(), 3u);
  EXPECT_EQ(Font_Get(spaced)->spriteGlyphs[0].frame, 1);
}

TEST_F(SpriteFont, ConsecutiveCharactersGoThroughTheCharacterTableOnlyWhenAdded) {
  // The writer's character table maps entry n to n, so both start at 'a'.
  const int32_t added = static_cast<int32_t>(CallReal("font_add_sprite", {Real(0), Real('a'), Real(0), Real(0)}));
  ASSERT_GE(added, 0);
  const CFontCV* f = Font_Get(added);
  ASSERT_EQ(f->spriteGlyphs.size(), 4u);  // a, b, c and a space
  EXPECT_EQ(f->spriteGlyphs[1].character, u'a');
  EXPECT_EQ(f->spriteGlyphs[3].character, u'c');
  // Past the 256-entry table the numbers stand for themselves.
  const int32_t wide = static_cast<int32_t>(CallReal("font_add_sprite", {Real(0), Real(0x416), Real(0), Real(0)}));
  // A skeleton sprite reports 2147483647 frames: one per 16-bit character at most, no more.
  const int32_t skeleton = static_cast<int32_t>(CallReal("font_add_sprite", {Real(2), Real(0), Real(0), Real(0)}));
  ASSERT_NE(Font_Get(skeleton), nullptr);
  EXPECT_EQ(Font_Get(skeleton)->spriteGlyphs.size(), 65536u);
  EXPECT_EQ(Font_Get(wide)->spriteGlyphs[1].character, 0x416);
  EXPECT_EQ(CallReal("font_replace_sprite", {Real(added), Real(0), Real(0x100), Real(0), Real(0)}), 1.0);
  EXPECT_EQ(Font_Get(added)->spriteGlyphs[1].character, 0x100);
}

TEST_F(SpriteFont, ProportionalGlyphsAreAsWideAsTheirFramesEntries) {
  // A frame's entry gives a proportional glyph its extent; a run-time sprite's own entries span their
  // whole bitmaps, so its glyphs are as wide as the sprite whatever their pixels.
  const int32_t sprite = NarrowAndWideSprite();
  const int32_t font =
      static_cast<int32_t>(CallReal("font_add_sprite_ext", {Real(sprite), Str("ij"), Real(0.5), Real(1)}));
  const CFontCV* f = Font_Get(font);
  ASSERT_EQ(f->spriteGlyphs.size(), 3u);
  EXPECT_EQ(f->spriteGlyphs[1].advance, 9);  // separation 1 + the entry's width 8
  EXPECT_EQ(f->spriteGlyphs[1].offset, 0);
  EXPECT_EQ(f->spriteGlyphs[2].advance, 9);
  EXPECT_EQ(f->spriteGlyphs[0].advance, 9);  // the added space: the widest
  CallReal("draw_set_font", {Real(font)});
  EXPECT_EQ(CallReal("string_width", {Str("ij j")}), 4 * 9);
  EXPECT_EQ(CallReal("string_height", {Str("i")}), 4);
  // Not proportional (0.49 is below the flag's half): every glyph as wide as the sprite.
  const int32_t fixed =
      static_cast<int32_t>(CallReal("font_add_sprite_ext", {Real(sprite), Str("ij"), Real(0.49), Real(1)}));
  EXPECT_EQ(Font_Get(fixed)->spriteGlyphs[1].advance, 9);
}

TEST_F(SpriteFont, DrawsEachFrameAtThePenWithTheSpritesOrigin) {
  const int32_t font = static_cast<int32_t>(CallReal("font_add_sprite_ext", {Real(0), Str("AB"), Real(0), Real(2)}));
  CallReal("draw_set_font", {Real(font)});
  Draw_SetColour(0xFFFFFF);
  CallReal("draw_text", {Real(10), Real(20), Str("BA A?")});  // '?' has no glyph and is skipped
  const auto v = Drawn();
  ASSERT_EQ(v.size(), 18u);  // three frames; the space only moves the pen
  // The sprite's origin is (4, 4); the pen steps 10 per glyph, spaces included. B is frame 1, A frame 0.
  const float lefts[3] = {6.0f, 16.0f, 36.0f};
  double frameU[2][4];
  GraphicsTexturePage_GetUVs(Sprite_Get(0)->Entry(0), frameU[0]);
  GraphicsTexturePage_GetUVs(Sprite_Get(0)->Entry(1), frameU[1]);
  ASSERT_GT(frameU[1][0], frameU[0][0]);
  for (int k = 0; k < 3; ++k) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, minU = 1e9f;
    for (int i = 0; i < 6; ++i) {
      const auto& p = v[static_cast<size_t>(k * 6 + i)];
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y);
      minU = std::min(minU, p.u);
    }
    EXPECT_FLOAT_EQ(minX, lefts[k]) << k;
    EXPECT_FLOAT_EQ(maxX, lefts[k] + 8.0f) << k;
    EXPECT_FLOAT_EQ(minY, 16.0f) << k;
    EXPECT_FLOAT_EQ(minU, static_cast<float>(frameU[k == 0 ? 1 : 0][0])) << k;
  }
  // Scaled by 2 the pen steps twice as far.
  CallReal("draw_text_transformed", {Real(10), Real(20), Str("AA"), Real(2), Real(1), Real(0)});
  const auto w = Drawn();
  ASSERT_EQ(w.size(), 12u);
  EXPECT_FLOAT_EQ(w[6].x - w[0].x, 20.0f);
}

// A font made from a vector sprite draws its glyphs through the vector renderer.
TEST_F(SpriteFont, GlyphsOfAVectorSpriteAreDrawn) {
  const std::vector<uint8_t> bytes = test::VectorBlock("fills.qvs");
  auto* sprite = new CSprite();
  ASSERT_TRUE(sprite->ParseVectorData(bytes.data(), bytes.size(), 0, 0, false));
  const int32_t index = Sprite_Add(sprite, "spr_vector_font");
  const int32_t font = static_cast<int32_t>(CallReal("font_add_sprite_ext", {Real(index), Str("A"), Real(0), Real(0)}));
  CallReal("draw_set_font", {Real(font)});
  CallReal("draw_text", {Real(10), Real(20), Str("A")});
  EXPECT_FALSE(Drawn().empty());
}

TEST_F(SpriteFont, MissingSpritesAndFontsAreReported) {
  test::ScopedErrorKinds errors;
  // A refused font leaves the result as the call prepared it (the fixture's -999; the interpreter's 0).
  EXPECT_EQ(CallReal("font_add_sprite", {Real(99), Real(65), Real(0), Real(0)}), -999.0);
  EXPECT_EQ(CallReal("font_add_sprite_ext", {Real(-1), Str("A"), Real(0), Real(0)}), -999.0);
  EXPECT_EQ(CallReal("font_replace_sprite", {Real(42), Real(0), Real(65), Real(0), Real(0)}), 0.0);
  EXPECT_EQ(CallReal("font_replace_sprite_ext", {Real(0), Real(99), Str("A"), Real(0), Real(0)}), 0.0);
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{
                                "goes on: Trying to create font from non-existing sprite.",
                                "goes on: Trying to create font from non-existing sprite.",
                                "goes on: Trying to replace non-existing font.",
                                "goes on: Trying to replace font from non-existing sprite.",
                            }));
  // The game's font was left as it was by the refused replacement.
  EXPECT_EQ(Font_Get(0)->sprite, -1);
  // A font whose sprite is deleted draws nothing.
  const int32_t font = static_cast<int32_t>(CallReal("font_add_sprite_ext", {Real(0), Str("A"), Real(0), Real(0)}));
  CallReal("draw_set_font", {Real(font)});
  Sprite_Delete(0);
  CallReal("draw_text", {Real(0), Real(0), Str("A")});
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
