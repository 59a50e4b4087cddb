// The text work of the string built-ins: each function's main cases, its null-versus-empty answers,
// and texts that are not clean UTF-8 (cut or overlong sequences), which must never be read past their
// NUL. Valid UTF-8 is also compared with Python's str in tests/Function.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runner/Base/Base_Strings.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

using Text = std::optional<std::string>;  // nullopt: the null string
const Text kNull = std::nullopt;

// Takes a result block: its text, or nullopt for null.
Text Own(char* block) {
  if (block == nullptr) return kNull;
  std::string text(block);
  MEM_FREE(block);
  return text;
}

// A heap copy of exactly these bytes and the NUL, so ASan sees a read past the terminator; null for
// the null string.
class Exact {
 public:
  explicit Exact(const Text& text) {
    if (text) m_bytes.assign(text->c_str(), text->c_str() + text->size() + 1);
  }
  const char* get() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

 private:
  std::vector<char> m_bytes;
};

std::string Show(const Text& t) { return t ? testing::PrintToString(*t) : "<null>"; }

TEST(Strings, ReplaceFindsCharactersLeftToRightAndNeverRescansInsertedText) {
  struct Case {
    Text text, sub, with;
    bool all;
    Text expected;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", false, "a+b-c"},
      {"a-b-c", "-", "+", true, "a+b+c"},
      {"aaa", "a", "aa", true, "aaaaaa"},
      {"aaaa", "aa", "b", true, "bb"},
      {"abc", "", "x", true, "abc"},
      {"abc", kNull, "x", true, "abc"},
      {"abc", "zz", "x", true, "abc"},
      {"a-b", "-", kNull, true, "ab"},
      {"", "a", "b", true, ""},
      {kNull, "a", "b", true, kNull},
      // Deleting the whole text leaves the empty text, not the text unchanged.
      {"aaa", "a", "", true, ""},
      {"a", "a", kNull, false, ""},
      {"gr\xc3\xbc\xc3\x9f"
       "e gr\xc3\xbc\xc3\x9f"
       "e",
       "\xc3\x9f", "ss", true, "gr\xc3\xbcsse gr\xc3\xbcsse"},
      // Not clean UTF-8: characters are compared, not bytes. The overlong E0 81 81 is an 'A'; a cut C3 at
      // the end is U+00C0; a lone C3 is no match for the C3 that starts U+00E9.
      {"x\xe0\x81\x81y", "A", "-", true, "x-y"},
      {"x\xc3", "\xc3\x80", "!", true, "x!"},
      {"\xc3\xa9", "\xc3", "!", true, "\xc3\xa9"},
  };
  for (const Case& c : cases) {
    Exact text(c.text), sub(c.sub), with(c.with);
    EXPECT_EQ(Own(Base_StringReplace(text.get(), sub.get(), with.get(), c.all)), c.expected)
        << Show(c.text) << " " << Show(c.sub) << " -> " << Show(c.with) << (c.all ? " all" : " first");
  }
}

TEST(Strings, PosCountsCharactersAndCountCountsOverlappingBytes) {
  struct Case {
    Text sub, text;
    int32_t pos, count;
  };
  const Case cases[] = {
      {"c", "abc", 3, 1},
      {"", "abc", 0, 0},
      {"b", "", 0, 0},
      {kNull, "abc", 0, 0},
      {"b", kNull, 0, 0},
      {"aa", "aaaa", 1, 3},
      {"l", "h\xc3\xa9llo", 3, 2},
      {"\xe2\x82\xac", "1\xe2\x82\xac 2\xe2\x82\xac", 2, 2},
      // Bytes for count: the second byte of U+00E9 occurs once; as a character it is no 'A9' at all.
      {"\xa9", "\xc3\xa9", 0, 1},
      {"A", "\xe0\x81\x81", 1, 0},
  };
  for (const Case& c : cases) {
    Exact sub(c.sub), text(c.text);
    EXPECT_EQ(Base_StringPos(sub.get(), text.get()), c.pos) << Show(c.sub) << " in " << Show(c.text);
    EXPECT_EQ(Base_StringCount(sub.get(), text.get()), c.count) << Show(c.sub) << " in " << Show(c.text);
  }
}

TEST(Strings, CopyTakesCharactersAndRefusesAStartPastTheEnd) {
  struct Case {
    Text text;
    int32_t index, count;
    bool inside;
    Text expected;
  };
  const Case cases[] = {
      {"abcdef", 2, 3, true, "bcd"},
      {"abc", 0, 2, true, "ab"},
      {"abc", -5, 1, true, "a"},
      {"abc", 4, 1, true, ""},
      {"abc", 5, 1, false, ""},
      {"abc", 2, 10, true, "bc"},
      {"abc", 2, -1, true, ""},
      {"h\xc3\xa9llo", 2, 2, true, "\xc3\xa9l"},
      {std::string("ab\xe2\x82", 4), 3, 1, true, std::string("\xe2\x82", 2)},
      {"abc", INT32_MAX, INT32_MAX, false, ""},
      {"abc", INT32_MIN, 2, true, "ab"},  // the indefinite integer of a NaN index counts as 1
      {kNull, 1, 1, true, kNull},
  };
  for (const Case& c : cases) {
    Exact text(c.text);
    char* out = nullptr;
    EXPECT_EQ(Base_StringCopy(text.get(), c.index, c.count, &out), c.inside) << Show(c.text) << " " << c.index;
    EXPECT_EQ(Own(out), c.expected) << Show(c.text) << " " << c.index << " " << c.count;
  }
}

TEST(Strings, CharactersAndBytesAtAPosition) {
  struct Case {
    Text text;
    int32_t index;
    Text charAt;
    int32_t ordAt, byteAt;
  };
  const Case cases[] = {
      {"abc", 0, "a", 'a', 'a'},       {"abc", 3, "c", 'c', 'c'},
      {"abc", 4, kNull, -1, 'c'},      {"\xc3\xa9z", 1, "\xc3\xa9", 0xe9, -61},
      {"\xc3\xa9z", 2, "z", 'z', -87}, {std::string("a\xe2", 2), 2, std::string("\xe2", 1), 0x2000, -30},
      {"", 1, kNull, -1, 0},           {kNull, 1, kNull, -1, 0},
  };
  for (const Case& c : cases) {
    Exact text(c.text);
    EXPECT_EQ(Own(Base_StringCharAt(text.get(), c.index)), c.charAt) << Show(c.text) << " " << c.index;
    EXPECT_EQ(Base_StringOrdAt(text.get(), c.index), c.ordAt) << Show(c.text) << " " << c.index;
    EXPECT_EQ(Base_StringByteAt(text.get(), text.get() != nullptr ? std::strlen(text.get()) : 0, c.index), c.byteAt)
        << Show(c.text) << " " << c.index;
  }
}

TEST(Strings, SetByteAtChangesACopyWithinTheBytesOnly) {
  struct Case {
    Text text;
    int32_t pos;
    uint8_t byte;
    bool inside;
    Text expected;
  };
  const Case cases[] = {
      {"abc", 2, 'X', true, "aXc"},  {"abc", 3, 0xe9, true, "ab\xe9"}, {"abc", 0, 'X', false, "abc"},
      {"abc", 4, 'X', false, "abc"}, {"", 1, 'X', false, ""},          {kNull, 1, 'X', true, kNull},
  };
  for (const Case& c : cases) {
    Exact text(c.text);
    char* out = nullptr;
    EXPECT_EQ(Base_StringSetByteAt(text.get(), c.pos, c.byte, &out), c.inside) << Show(c.text) << " " << c.pos;
    EXPECT_EQ(Own(out), c.expected) << Show(c.text) << " " << c.pos;
  }
}

TEST(Strings, DeleteAndInsertWorkInCharacters) {
  struct DeleteCase {
    Text text;
    int32_t index, count;
    Text expected;
  };
  const DeleteCase deletes[] = {
      {"abcdef", 3, 2, "abef"},       {"abcdef", 3, 0, "abcdef"},   {"abcdef", 7, 1, "abcdef"},
      {"abcdef", 0, 1, "abcdef"},     {"abcdef", 5, 99, "abcd"},    {"abcdef", 1, INT32_MAX, ""},
      {"h\xc3\xa9llo", 2, 1, "hllo"}, {"abc", INT32_MIN, 1, "abc"}, {kNull, 1, 1, kNull},
  };
  for (const DeleteCase& c : deletes) {
    Exact text(c.text);
    EXPECT_EQ(Own(Base_StringDelete(text.get(), c.index, c.count)), c.expected)
        << Show(c.text) << " " << c.index << " " << c.count;
  }
  struct InsertCase {
    Text sub, text;
    int32_t index;
    Text expected;
  };
  const InsertCase inserts[] = {
      {"XY", "abc", 2, "aXYbc"}, {"XY", "abc", 0, "XYabc"}, {"XY", "abc", 10, "abcXY"},
      {"XY", "abc", 4, "abcXY"}, {"", "abc", 2, "abc"},     {"!", "\xc3\xa9t\xc3\xa9", 3, "\xc3\xa9t!\xc3\xa9"},
      {"XY", "", 1, "XY"},       {kNull, "abc", 1, kNull},  {"XY", kNull, 1, kNull},
  };
  for (const InsertCase& c : inserts) {
    Exact sub(c.sub), text(c.text);
    EXPECT_EQ(Own(Base_StringInsert(sub.get(), text.get(), c.index)), c.expected)
        << Show(c.sub) << " into " << Show(c.text) << " at " << c.index;
  }
}

TEST(Strings, RepeatAndKeepGiveTheNullStringForNothingToWorkOn) {
  EXPECT_EQ(Own(Base_StringRepeat("ab", 2)), "abab");
  EXPECT_EQ(Own(Base_StringRepeat("ab", 1)), "ab");
  EXPECT_EQ(Own(Base_StringRepeat("ab", 0)), kNull);
  EXPECT_EQ(Own(Base_StringRepeat("", 3)), kNull);
  EXPECT_EQ(Own(Base_StringRepeat(nullptr, 3)), kNull);
  EXPECT_EQ(Own(Base_StringRepeat("xyz", 100000)).value_or("").size(), 300000u);

  struct Case {
    Text text;
    Text letters, digits, both;
  };
  const Case cases[] = {
      {"a1b2", "ab", "12", "a1b2"}, {"123", "", "123", "123"},    {"h\xc3\xa9 Z-9!", "hZ", "9", "hZ9"},
      {"", kNull, kNull, kNull},    {kNull, kNull, kNull, kNull},
  };
  for (const Case& c : cases) {
    Exact text(c.text);
    EXPECT_EQ(Own(Base_StringKeep(text.get(), EStringsKeep::Letters)), c.letters) << Show(c.text);
    EXPECT_EQ(Own(Base_StringKeep(text.get(), EStringsKeep::Digits)), c.digits) << Show(c.text);
    EXPECT_EQ(Own(Base_StringKeep(text.get(), EStringsKeep::LettersDigits)), c.both) << Show(c.text);
  }
}

TEST(Strings, ChrAnsiCharAndOrd) {
  const std::pair<int32_t, std::string> chr[] = {
      {65, "A"},
      {0, ""},
      {233, "\xc3\xa9"},
      {127, "\x7f"},
      {-1, "\x7f"},
      {-128, ""},
      {-63, "A"},
      {2047, "\xdf\xbf"},
      {0x20ac, "\xe2\x82\xac"},
      {0x10041, "\xe0\x81\x81"},
      {0x10000, "\xe0\x80\x80"},
      {INT32_MIN, ""},  // the indefinite integer of NaN
  };
  for (const auto& [x, bytes] : chr) EXPECT_EQ(Own(Base_StringChr(x)), bytes) << x;

  const std::pair<int32_t, std::string> ansi[] = {{65, "A"}, {0, ""}, {233, "\xe9"}, {256 + 66, "B"}, {-1, "\xff"}};
  for (const auto& [x, bytes] : ansi) EXPECT_EQ(Own(Base_StringAnsiChar(x)), bytes) << x;

  EXPECT_EQ(Base_StringOrd("A"), 65u);
  EXPECT_EQ(Base_StringOrd("\xe2\x82\xac!"), 0x20acu);
  EXPECT_EQ(Base_StringOrd(""), 0u);
  EXPECT_EQ(Base_StringOrd(nullptr), 0u);
  Exact cut(std::string("\xe9", 1));  // ansi_char(233): a lead byte the NUL cuts
  EXPECT_EQ(Base_StringOrd(cut.get()), 0x9000u);
}

TEST(Strings, ToRealReadsTheNumberTheTrimmedAsciiTextStartsWith) {
  struct Case {
    Text text;
    double value;
  };
  const Case cases[] = {
      {" 12.5kg ", 12.5},
      {"1e3", 1000.0},
      {"abc", 0.0},
      {"", 0.0},
      {"0x10", 0.0},
      {"\t\x01 -7", -7.0},
      {"1\xc3\xa9"
       "2",
       12.0},
      {"\xe2\x82\xac"
       "5",
       5.0},
      {" \x1f ", 0.0},
      {"- 5", 0.0},
      {"+.25e1x", 2.5},
      {"inf", 0.0},
      {"nan", 0.0},
      {kNull, 0.0},
      {"1e400", HUGE_VAL},
  };
  for (const Case& c : cases) {
    Exact text(c.text);
    EXPECT_EQ(Base_StringToReal(text.get()), c.value) << Show(c.text);
  }
}

// The builders a count, a width or every occurrence can ask for far more than their arguments hold
// refuse a result past the bound before making it; one no longer than its text is never refused.
TEST(Strings, BuiltResultsPastTheBoundAreRefused) {
  const std::string sixMegabytes(6 << 20, 'a');
  const std::string aMegabyte(1 << 20, '=');
  const struct {
    const char* what;
    std::function<char*(bool*)> build;
  } refused[] = {
      {"a byte a billion times", [](bool* t) { return Base_StringRepeat("a", 1000000000, t); }},
      {"one past the bound", [](bool* t) { return Base_StringRepeat("ab", int32_t{kStringsMaxBuilt / 2 + 1}, t); }},
      {"every byte of six megabytes made a megabyte long",
       [&](bool* t) { return Base_StringReplace(sixMegabytes.c_str(), "a", aMegabyte.c_str(), true, t); }},
      {"a field of four billion", [](bool* t) { return Base_StringFormatFixed(1, int64_t{1} << 32, 0, t); }},
      {"two billion decimals", [](bool* t) { return Base_StringFormatFixed(1, 0, 2000000000, t); }},
  };
  for (const auto& c : refused) {
    bool tooLong = false;
    EXPECT_EQ(Own(c.build(&tooLong)), kNull) << c.what;
    EXPECT_TRUE(tooLong) << c.what;
  }
  bool tooLong = false;
  EXPECT_EQ(Own(Base_StringReplace(sixMegabytes.c_str(), "aa", "b", true, &tooLong)).value_or("").size(), 3u << 20);
  EXPECT_EQ(Own(Base_StringRepeat("abc", 5, &tooLong)), "abcabcabcabcabc");  // doubled copies, cut to the count
  EXPECT_FALSE(tooLong);
}

TEST(Strings, FormatFixedTakesAnyWidth) {
  EXPECT_EQ(Own(Base_StringFormatFixed(3.14159, 5, 2)), " 3.14");
  EXPECT_EQ(Own(Base_StringFormatFixed(3.14159, 2, 2)), "3.14");
  EXPECT_EQ(Own(Base_StringFormatFixed(-2.5, -7, 1)), "-2.5   ");
  EXPECT_EQ(Own(Base_StringFormatFixed(2.5, 0, 0)), "2");   // halves to even, as the C library rounds
  EXPECT_EQ(Own(Base_StringFormatFixed(3.7, 1, -3)), "4");  // no digits for a negative count
  const Text wide = Own(Base_StringFormatFixed(1.0, 1000, 2));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), 1000u);
  EXPECT_EQ(wide->substr(996), "1.00");
  EXPECT_EQ(wide->find_first_not_of(' '), 996u);
  const Text huge = Own(Base_StringFormatFixed(1e300, 0, 2));
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->size(), 304u);  // 301 digits, the point and two decimals
}

}  // namespace
