// Text in a TrueType font added at run time, read back from the GL device: glyphs reach the screen with
// FreeType's own coverage, and a glyph queued before its cache cell is reused in the same frame still
// shows its own pixels.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Code/Code_Value.h"
#include "runner/Font/Font_Main.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Text/Text_Draw.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/TextFixture.h"

namespace {

using test::Real;
using test::Str;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TrueTypeText : public test::TextGame {
 protected:
  void SetUp() override {
    memory.fs.AddFolder("/home/user");
    memory.fs.AddFolder(test::kBundle);
    memory.fs.SetCurrentFolder("/home/user");
    File_ResetFolders();
    File_SetSaveAreaFor("Proj", false);
    File_SetGameFile("/opt/game/game.win");
    std::ifstream in(kDejaVu, std::ios::binary);
    memory.fs.AddFile(test::kBundle + "sans.ttf",
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    Start();
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, kDejaVu, 0, &face);
  }
  void TearDown() override {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    test::TextGame::TearDown();
    File_ResetFolders();
  }

  // FreeType's coverage of a character at a pixel size, placed as the font places it from a pen at
  // (x, y): checks every pixel of its box against the white-on-black screen.
  void ExpectGlyphAt(uint16_t c, int32_t size, int x, int y) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    FT_Load_Char(face, c, FT_LOAD_DEFAULT);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int left = x + Font_TrueTypeCeil(face->glyph->metrics.horiBearingX);
    const int top = y + Font_TrueTypeCeil(face->size->metrics.ascender - face->glyph->metrics.horiBearingY);
    int64_t covered = 0;
    for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
      for (int col = 0; col < static_cast<int>(bm.width); ++col) {
        const int px = left + col, py = top + r;
        if (px < 0 || py < 0 || px >= 64 || py >= 48) continue;
        const int a = bm.buffer[r * bm.pitch + col];
        const int green = static_cast<int>((Pixel(px, py) >> 8) & 0xFF);
        EXPECT_NEAR(green, a, 3) << "character " << c << " at " << px << "," << py;
        covered += a;
      }
    }
    EXPECT_GT(covered, 255 * 4) << c;
  }

  platform::ScopedMemoryFileSystem memory;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

TEST_F(TrueTypeText, AddedFontDrawsFreeTypesCoverage) {
  const int32_t font = Font_Add("sans.ttf", 20, false, false, 32, 127);
  ASSERT_GE(font, 0);
  EXPECT_STREQ(Font_Get(font)->faceName, "sans.ttf");
  Text_SetFont(font);
  Clear(test::kBlack);
  Draw_SetColour(0xFFFFFF);
  CallReal("draw_text", {Real(3), Real(5), Str("Hg")});
  GR_Batch_Flush();
  FT_Set_Pixel_Sizes(face, 0, 20);
  FT_Load_Char(face, 'H', FT_LOAD_DEFAULT);
  const int hAdvance = Font_TrueTypeCeil(face->glyph->metrics.horiAdvance);
  ExpectGlyphAt('H', 20, 3, 5);
  ExpectGlyphAt('g', 20, 3 + hAdvance, 5);
  EXPECT_EQ(Pixel(1, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(CallReal("string_width", {Str("Hg")}), hAdvance + Font_Get(font)->trueType->Lookup('g')->advance);
}

TEST_F(TrueTypeText, GlyphsQueuedBeforeTheirCellIsReusedInTheFrameStillShow) {
  const int32_t font = Font_Add("sans.ttf", 16, false, false, 32, 127);
  ASSERT_GE(font, 0);
  const CTrueTypeFont& tt = *Font_Get(font)->trueType;
  Text_SetFont(font);
  Clear(test::kBlack);
  Draw_SetColour(0xFFFFFF);
  CallReal("draw_text", {Real(2), Real(2), Str("W")});  // queued, not yet drawn
  // More distinct characters than the cache has cells, off screen: 'W''s cell is reused this frame.
  std::u16string many;
  for (const TrueTypeGlyph& g : tt.Glyphs())
    if (g.character >= 0xA0 && many.size() < static_cast<size_t>(tt.CellCount()) + 10) many += g.character;
  ASSERT_GT(many.size(), static_cast<size_t>(tt.CellCount()));
  std::string utf8;
  for (char16_t c : many) {
    if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  CallReal("draw_text", {Real(-100000), Real(-100000), Str(utf8.c_str())});
  EXPECT_EQ(tt.Lookup('W')->x, -1);  // evicted
  CallReal("draw_text", {Real(30), Real(20), Str("A")});
  GR_Batch_Flush();
  ExpectGlyphAt('W', 16, 2, 2);
  ExpectGlyphAt('A', 16, 30, 20);
}

// A font made at run time has no page entry: font_get_texture names its own texture by id (none when
// its file could not be read), and font_get_uvs covers the whole texture.
TEST_F(TrueTypeText, FontsMadeAtRunTimeHandOutTheirOwnTexture) {
  const struct {
    const char* file;
    bool texture;
  } cases[] = {{"sans.ttf", true}, {"absent.ttf", false}};
  for (const auto& c : cases) {
    const int32_t font = Font_Add(c.file, 16, false, false, 32, 127);
    ASSERT_GE(font, 0);
    SValue handle = Call("font_get_texture", {Real(font)});
    ASSERT_EQ(CodeValue_Kind(&handle), static_cast<uint32_t>(VALUE_PTR)) << c.file;
    const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(handle.ptr));
    if (c.texture) {
      EXPECT_TRUE(Texture_Exists(id)) << c.file;
    } else {
      EXPECT_EQ(id, -1) << c.file;
    }
    SValue uvs = Call("font_get_uvs", {Real(font)});
    ASSERT_EQ(CodeValue_Kind(&uvs), static_cast<uint32_t>(VALUE_ARRAY)) << c.file;
    std::vector<double> reals;
    for (int32_t i = 0; i < uvs.arr->rows[0].length; ++i) reals.push_back(uvs.arr->rows[0].items[i].val);
    EXPECT_EQ(reals, (std::vector<double>{0, 0, 1, 1})) << c.file;
  }
}

TEST_F(TrueTypeText, MissingFileGivesAnEmptyFontThatDrawsNothing) {
  const int32_t font = Font_Add("absent.ttf", 16, false, false, 32, 127);
  ASSERT_GE(font, 0);
  EXPECT_NE(console.text.find("unable to find font file absent.ttf"), std::string::npos);
  Text_SetFont(font);
  Clear(test::kBlack);
  Draw_SetColour(0xFFFFFF);
  CallReal("draw_text", {Real(2), Real(2), Str("WWW")});
  GR_Batch_Flush();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
  EXPECT_EQ(CallReal("string_width", {Str("WWW")}), 0);
  // Replacing rebuilds it in place and the text view follows.
  ASSERT_TRUE(Font_Replace(font, "sans.ttf", 16, false, false, 32, 127));
  EXPECT_GT(CallReal("string_width", {Str("WWW")}), 20);
  EXPECT_TRUE(Font_Delete(font));
  EXPECT_FALSE(Font_Delete(font));
  EXPECT_FALSE(Font_Replace(font, "sans.ttf", 16, false, false, 32, 127));
}

}  // namespace
