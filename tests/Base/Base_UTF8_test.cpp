#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Base/Base_Testing.h"
#include "runner/Base/Base_UTF8.h"

namespace {

// A heap copy of exactly the bytes given plus the NUL, so ASan sees any read past the terminator.
std::vector<char> Exact(const std::string& bytes) {
  return std::vector<char>(bytes.c_str(), bytes.c_str() + bytes.size() + 1);
}

TEST(UTF8, DecodeTakesTheLengthFromTheLeadByte) {
  struct Case {
    std::string bytes;
    uint32_t cp;
    size_t advance;
  };
  const Case cases[] = {
      {"A", 0x41, 1},
      {"\x7f", 0x7f, 1},
      {"\xc3\xa9", 0xe9, 2},
      {"\xdf\xbf", 0x7ff, 2},
      {"\xe2\x82\xac", 0x20ac, 3},
      {"\xef\xbf\xbf", 0xffff, 3},
      // Four-byte leads are three-byte leads: (0xf0 << 12) keeps nothing of the lead in 16 bits.
      {"\xf0\x9f\x98\x80", 0x07d8, 3},
      // Continuation bytes are not checked.
      {"\xc3"
       "A",
       0xc1, 2},
      // A sequence cut by the NUL keeps what was there and stops on the NUL.
      {std::string("\xc3", 1), 0xc0, 1},
      {std::string("\xe2", 1), 0x2000, 1},
      {std::string("\xe2\x82", 2), 0x2080, 2},
      {std::string("\xf0\x9f", 2), 0x07c0, 2},
  };
  for (const Case& c : cases) {
    std::vector<char> text = Exact(c.bytes);
    const char* cursor = text.data();
    EXPECT_EQ(UTF8_Decode(&cursor), c.cp) << testing::PrintToString(c.bytes);
    EXPECT_EQ(static_cast<size_t>(cursor - text.data()), c.advance) << testing::PrintToString(c.bytes);
  }
}

TEST(UTF8, EncodeWritesOneToThreeBytesOfTheLow16Bits) {
  struct Case {
    uint32_t cp;
    std::string bytes;
  };
  const Case cases[] = {
      {0, std::string(1, '\0')}, {0x41, "A"},         {0x7f, "\x7f"},          {0x80, "\xc2\x80"},
      {0xe9, "\xc3\xa9"},        {0x7ff, "\xdf\xbf"}, {0x800, "\xe0\xa0\x80"}, {0xffff, "\xef\xbf\xbf"},
      {0x1f600, "\xef\x98\x80"}, {0x10041, "A"},
  };
  for (const Case& c : cases) {
    char buffer[8];
    std::memset(buffer, 0x55, sizeof buffer);
    char* cursor = buffer;
    UTF8_Encode(&cursor, c.cp);
    EXPECT_EQ(std::string(buffer, cursor), c.bytes) << std::hex << c.cp;
    EXPECT_EQ(buffer[c.bytes.size()], 0x55) << "wrote past the character";
  }
}

TEST(UTF8, LengthCountsCharactersAndStopsAtTheNul) {
  struct Case {
    std::string bytes;
    int length;
  };
  const Case cases[] = {
      {"", 0},
      {"hello", 5},
      {"h\xc3\xa9llo", 5},
      {"\xe2\x82\xac"
       "uro",
       4},
      // Three-byte character, then the stray 0x80 starts a two-byte one that the NUL cuts.
      {"\xf0\x9f\x98\x80", 2},
      {std::string("ab\xe2", 3), 3},
  };
  for (const Case& c : cases) {
    std::vector<char> text = Exact(c.bytes);
    EXPECT_EQ(UTF8_Length(text.data()), c.length) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(UTF8_Length(nullptr), 0);
}

TEST(UTF8, CompareNGivesTheFirstDifferenceWithinN) {
  struct Case {
    const char* a;
    const char* b;
    int n;
    int expected;
  };
  const Case cases[] = {
      {"abc", "abc", 3, 0},
      {"abc", "abd", 3, 'c' - 'd'},
      {"abc", "abd", 2, 0},
      {"ab", "ab", 10, 0},
      {"ab", "abc", 3, -'c'},
      {"abc", "ab", 5, 'c'},
      {"", "", 4, 0},
      {"", "x", 1, -'x'},
      {"abc", "xyz", 0, 0},
      {"abc", "xyz", -3, 0},
      {"\xc3\xa9", "e", 1, 0xe9 - 'e'},
      {"\xe2\x82\xac", "\xc3\xa9", 1, 0x20ac - 0xe9},
      {"x\xe2\x82\xac",
       "x\xe2\x82\xac"
       "y",
       2, 0},
      {"x\xe2\x82\xac",
       "x\xe2\x82\xac"
       "y",
       3, -'y'},
      // Three-byte E0 80 80 decodes to 0 but is a character, not the end of the text.
      {"\xe0\x80\x80"
       "a",
       "\xe0\x80\x80"
       "b",
       2, 'a' - 'b'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UTF8_CompareN(c.a, c.b, c.n), c.expected)
        << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b) << " n=" << c.n;
  }
}

TEST(UTF8, EncodeThenDecodeRoundTripsTheWholeBmp) {
  // The byte forms themselves are checked against Python's codec by the oracle test.
  for (uint32_t cp = 1; cp <= 0xffff; ++cp) {
    char buffer[4] = {};
    char* end = buffer;
    UTF8_Encode(&end, cp);
    const char* cursor = buffer;
    ASSERT_EQ(UTF8_Decode(&cursor), cp);
    ASSERT_EQ(cursor, end);
  }
}

TEST(UTF8, EncodeThreeWritesThreeBytesWhateverTheSize) {
  const std::pair<uint32_t, std::string> cases[] = {
      {0x41, "\xe0\x81\x81"}, {0, "\xe0\x80\x80"}, {0x20ac, "\xe2\x82\xac"}, {0x10041, "\xe0\x81\x81"}};
  for (const auto& [cp, bytes] : cases) {
    char buffer[4] = {};
    char* cursor = buffer;
    BaseUTF8_EncodeThree(&cursor, cp);
    EXPECT_EQ(std::string(buffer, cursor), bytes) << std::hex << cp;
  }
}

TEST(UTF8, SkipStopsOnTheNulAndTakesCutSequencesAsOneCharacter) {
  struct Case {
    std::string bytes;
    int64_t n;
    size_t offset;
  };
  const Case cases[] = {
      {"h\xc3\xa9llo", 2, 3},
      {"h\xc3\xa9llo", 0, 0},
      {"h\xc3\xa9llo", -4, 0},
      {"h\xc3\xa9llo", 99, 6},
      {std::string("ab\xe2\x82", 4), 3, 4},  // the cut euro sign is the third character
      {std::string("\xc3", 1), 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<char> text = Exact(c.bytes);
    EXPECT_EQ(static_cast<size_t>(BaseUTF8_Skip(text.data(), c.n) - text.data()), c.offset)
        << testing::PrintToString(c.bytes) << " n=" << c.n;
  }
}

TEST(UTF8, ShortestFormsAreExactlyWhatEncodeWrites) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain", true},
      {"h\xc3\xa9 \xe2\x82\xac \xef\xbf\xbf \xed\xa0\x80", true},
      {"\xc0\x81", false},      // overlong two-byte form
      {"\xe0\x81\x81", false},  // overlong three-byte form
      {"\xc3"
       "A",
       false},                      // no continuation byte
      {"\xf0\x9f\x98\x80", false},  // four-byte sequences are not ours
      {"\x80", false},
      {std::string("a\xc3", 2), false},  // cut by the NUL
      {std::string("a\xe2\x82", 3), false},
  };
  for (const auto& [bytes, shortest] : cases) {
    std::vector<char> text = Exact(bytes);
    EXPECT_EQ(BaseUTF8_IsShortest(text.data()), shortest) << testing::PrintToString(bytes);
  }
  // Every code point as Encode writes it.
  for (uint32_t cp = 1; cp <= 0xffff; ++cp) {
    char buffer[4] = {};
    char* end = buffer;
    UTF8_Encode(&end, cp);
    ASSERT_TRUE(BaseUTF8_IsShortest(buffer)) << std::hex << cp;
  }
}

TEST(UTF8, MatchAtComparesCodePoints) {
  struct Case {
    std::string text;
    std::string sub;
    int end;  // -1: no match
  };
  const Case cases[] = {
      {"abc", "ab", 2},
      {"abc", "abc", 3},
      {"ab", "abc", -1},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t", 3},
      // The same code points written otherwise still match, and the match covers the text's bytes.
      {"\xe0\x81\x81"
       "b",
       "Ab", 4},
      {std::string("x\xc3", 2), "x\xc3\x80", 2},  // a cut sequence decodes to U+00C0
      {"\xc3\xa9", "e", -1},
  };
  for (const Case& c : cases) {
    std::vector<char> text = Exact(c.text);
    std::vector<char> sub = Exact(c.sub);
    const char* end = BaseUTF8_MatchAt(text.data(), sub.data());
    EXPECT_EQ(end == nullptr ? -1 : static_cast<int>(end - text.data()), c.end)
        << testing::PrintToString(c.text) << " / " << testing::PrintToString(c.sub);
  }
}

// Console text: C0, DEL and C1 controls and every byte outside well-formed UTF-8 (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past U+10FFFF) are escaped;
// every other character stays as it is.
TEST(UTF8, ShownTextEscapesControlsAndBytesThatAreNoUtf8) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"a\r\nb\tc\\d", "a\\r\\nb\\tc\\\\d"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},          // C1 CSI, well formed
      {"\xc2\xa0", "\xc2\xa0"},  // U+00A0 is no control
      {"\x9b"
       "2J",
       "\\x9b2J"},                                   // a lone continuation byte
      {"\xc0\x9b", "\\xc0\\x9b"},                    // overlong
      {"\xe0\x82\x9b", "\\xe0\\x82\\x9b"},           // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"cut \xe2\x82", "cut \\xe2\\x82"},            // a sequence the text ends inside
  };
  for (const auto& c : cases) EXPECT_EQ(BaseUTF8_Shown(c.text), c.shown) << testing::PrintToString(c.text);
}

}  // namespace
