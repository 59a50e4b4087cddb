// Laying text out into lines and measuring it, with a real font record from the game data writer:
// '#' and its escape, CR/LF pairs, wrapping at spaces, words wider than the width, early ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Text/Text_Testing.h"
#include "tests/support/TextFixture.h"

namespace {

using test::Real;
using test::Str;

class TextLayout : public test::TextGame {
 protected:
  void SetUp() override { Start(&recording); }

  std::vector<std::u16string> Lines(const char* text, int32_t width) {
    TextLines list;
    Text_Layout(text, width, &list);
    std::vector<std::u16string> out;
    for (const char16_t* line : list.lines) out.emplace_back(line);
    return out;
  }

  platform::gfx::RecordingDevice recording{64, 48};
};

struct LayoutCase {
  const char* text;
  int32_t width;
  std::vector<std::u16string> lines;
};

// Advances of the test font: a 7, b 7, c 5, W 15, space 4; other characters have no glyph (0).
TEST_F(TextLayout, LinesFollowBreaksHashesAndWrapping) {
  const LayoutCase cases[] = {
      {"a#b", -1, {u"a", u"b"}},
      {"a\\#b", -1, {u"a#b"}},
      {"\\\\#", -1, {u"\\#"}},
      {"a\r\nb", -1, {u"a", u"\nb"}},  // one break; the LF starts the next line
      {"a\n\rb", -1, {u"a", u"\rb"}},
      {"a\r\rb", -1, {u"a", u"", u"b"}},
      {"a\nb", -1, {u"a", u"b"}},
      {"\r", -1, {u""}},
      {"#", -1, {u""}},
      {"ab\r", -1, {u"ab"}},  // no empty line after a final break
      {"", -1, {}},
      {"a\nb", 100, {u"a\nb"}},           // wrapping: a line feed is an ordinary character
      {"aaa bbb", 45, {u"aaa", u"bbb"}},  // just below the whole width of 46
      {"aaa bbb", 46, {u"aaa bbb"}},
      {"ab ab ab", 30, {u"ab", u"ab", u"ab"}},
      {"aWbWa", 20, {u"aWbWa"}},        // a word wider than the width stays whole
      {"aa  bb", 18, {u"aa", u" bb"}},  // skipped spaces stay at the start of the next line
      {"aa#bb", 100, {u"aa", u"bb"}},
      {"abc", 0, {}},        // nothing fits: no lines
      {"a#Wa", 10, {u"a"}},  // the rest is dropped once a character does not fit
      {"  ", 10, {}},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(Lines(c.text, c.width), c.lines) << "text '" << c.text << "' width " << c.width;
  }
}

TEST_F(TextLayout, UTF8DecodesToOneUnitPerCharacter) {
  EXPECT_EQ(Lines("\xD0\x96"
                  "a#\xD0\x96",
                  -1),
            (std::vector<std::u16string>{u"\u0416a", u"\u0416"}));
  EXPECT_EQ(CallReal("string_width", {Str("\xD0\x96"
                                          "a")}),
            16.0);
}

TEST_F(TextLayout, StringWidthAndHeightMeasureTheLaidOutLines) {
  EXPECT_EQ(CallReal("string_height", {Str("")}), 0.0);
  EXPECT_EQ(CallReal("string_height", {Str("x")}), 12.0);  // a line without glyphs is still a line
  EXPECT_EQ(CallReal("string_height", {Str("a#b#c")}), 36.0);
  EXPECT_EQ(CallReal("string_height_ext", {Str("a#b"), Real(20), Real(-1)}), 32.0);
  EXPECT_EQ(CallReal("string_width", {Str("ab#W")}), 15.0);
  EXPECT_EQ(CallReal("string_width", {Str("ab")}), 14.0);
  EXPECT_EQ(CallReal("string_width_ext", {Str("aWbWa"), Real(-1), Real(20)}), 51.0);
  EXPECT_EQ(CallReal("string_width_ext", {Str("abc"), Real(-1), Real(0)}), 0.0);
  EXPECT_EQ(CallReal("string_height_ext", {Str("abc"), Real(-1), Real(0)}), 0.0);
  EXPECT_EQ(CallReal("string_height_ext", {Str("a#Wa"), Real(-1), Real(10)}), 12.0);
  // Widths are rounded halves to even: 44.5 gives 44, below the 46 of the one line; 45.5 gives 46.
  EXPECT_EQ(CallReal("string_height_ext", {Str("aaa bbb"), Real(10), Real(44.5)}), 22.0);
  EXPECT_EQ(CallReal("string_height_ext", {Str("aaa bbb"), Real(10), Real(45.5)}), 12.0);
  EXPECT_EQ(CallReal("string_width", {Real(120)}), 12.0);  // a number is measured as its text "120"
  // A separation too large for the height's int is clamped, not wrapped round to a negative height.
  EXPECT_EQ(CallReal("string_height_ext", {Str("a#b#c"), Real(2e9), Real(-1)}), 2147483647.0);
}

TEST_F(TextLayout, AFontThatDoesNotExistFallsBackToTheBuiltInFont) {
  CallReal("draw_set_font", {Real(7)});
  EXPECT_EQ(Text_GetFont(), -1);
  EXPECT_EQ(CallReal("string_width", {Str("abc")}), 27.0);  // 9 per character
  EXPECT_EQ(CallReal("string_height", {Str("a")}), 12.0);
  CallReal("draw_set_font", {Real(0.7)});  // floored: font 0
  EXPECT_EQ(Text_GetFont(), 0);
  EXPECT_EQ(CallReal("string_width", {Str("abc")}), 19.0);
}

TEST_F(TextLayout, AlignmentsOutsideTheirRangeStoreLeftAndTop) {
  const std::pair<double, int32_t> cases[] = {{0, 0}, {1, 1}, {2.9, 2}, {3, 0}, {5, 0}, {-1, 0}, {-0.5, 0}};
  for (const auto& [value, stored] : cases) {
    CallReal("draw_set_halign", {Real(value)});
    CallReal("draw_set_valign", {Real(value)});
    EXPECT_EQ(Text_GetHAlign(), stored) << value;
    EXPECT_EQ(Text_GetVAlign(), stored) << value;
  }
}

}  // namespace
