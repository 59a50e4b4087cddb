// The string built-ins as scripts call them: their names, counts and order; how each row reads its
// arguments (kind checks, rounding or truncation) and whether it answers the null string or the empty
// text; the two error reports. The text work itself is tested in tests/Base.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/Base/Base_CaseMap.h"
#include "runner/Base/Base_Strings.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/Function/Function_StringBuiltinsSupport.h"
#include "tests/support/DateTestSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using stringtest::Arg;
using Text = std::optional<std::string>;
const Text kNull = std::nullopt;

TEST(StringRegistration, RegistersTheRowsInOrderWithTheirCounts) {
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"real", 1},           {"string", 1},
      {"string_format", 3},  {"chr", 1},
      {"ansi_char", 1},      {"ord", 1},
      {"string_length", 1},  {"string_pos", 2},
      {"string_copy", 3},    {"string_char_at", 2},
      {"string_ord_at", 2},  {"string_byte_length", 1},
      {"string_byte_at", 2}, {"string_set_byte_at", 3},
      {"string_delete", 3},  {"string_insert", 3},
      {"string_lower", 1},   {"string_upper", 1},
      {"string_repeat", 2},  {"string_letters", 1},
      {"string_digits", 1},  {"string_lettersdigits", 1},
      {"string_replace", 3}, {"string_replace_all", 3},
      {"string_count", 2},
  };
  const regtest::Table registered = regtest::RegisteredBy(Function_RegisterString);
  EXPECT_EQ(registered, expected);
}

class StringBuiltinsTest : public ::testing::Test {
 protected:
  stringtest::StringBuiltins builtins;
  test::ScopedTestHost host;
  test::ScopedErrorRecorder errors;
  test::ScopedConsoleCapture console;
};

// Row by row: which answer is the null string and which the empty text, with the kind and count
// checks of the rows that make them.
TEST_F(StringBuiltinsTest, NullStringOrEmptyTextRowByRow) {
  struct Case {
    const char* name;
    std::vector<Arg> args;
    Text expected;
  };
  const Arg null = Arg::NullText();
  std::vector<Case> cases;
  cases.push_back({"string", {null}, ""});
  cases.push_back({"string_format", {"keep"}, "keep"});
  cases.push_back({"string_format", {null}, kNull});
  cases.push_back({"chr", {0}, ""});
  cases.push_back({"ansi_char", {0}, ""});
  cases.push_back({"string_copy", {"abc", 1, 1}, "a"});
  cases.push_back({"string_copy", {null, 1, 1}, kNull});
  cases.push_back({"string_copy", {"abc", "1", 1}, kNull});
  cases.push_back({"string_char_at", {"abc", 4}, kNull});
  cases.push_back({"string_char_at", {"abc", "1"}, kNull});
  cases.push_back({"string_char_at", {null, 1}, kNull});
  cases.push_back({"string_set_byte_at", {null, 1, 65}, kNull});
  cases.push_back({"string_set_byte_at", {"abc", "1", 65}, "abc"});
  cases.push_back({"string_set_byte_at", {7, 1, 65}, kNull});
  cases.push_back({"string_delete", {null, 1, 1}, kNull});
  cases.push_back({"string_delete", {"", 1, 1}, ""});
  cases.push_back({"string_insert", {"", "abc", 1}, "abc"});
  cases.push_back({"string_insert", {null, "abc", 1}, kNull});
  cases.push_back({"string_insert", {"x", null, 1}, kNull});
  cases.push_back({"string_lower", {null}, kNull});
  cases.push_back({"string_lower", {""}, ""});
  cases.push_back({"string_upper", {5}, kNull});
  cases.push_back({"string_repeat", {"ab", 0}, kNull});
  cases.push_back({"string_repeat", {"", 2}, kNull});
  cases.push_back({"string_letters", {"123"}, ""});
  cases.push_back({"string_letters", {""}, kNull});
  cases.push_back({"string_letters", {5}, kNull});
  cases.push_back({"string_digits", {"a1b2"}, "12"});
  cases.push_back({"string_digits", {12}, kNull});
  cases.push_back({"string_lettersdigits", {"--"}, ""});
  cases.push_back({"string_lettersdigits", {5}, kNull});
  cases.push_back({"string_replace", {null, "a", "b"}, kNull});
  cases.push_back({"string_replace", {"", "a", "b"}, ""});
  cases.push_back({"string_replace_all", {"abc", null, "x"}, "abc"});
  cases.push_back({"string_replace_all", {"abab", "ab", null}, ""});
  for (Case& c : cases) {
    std::string shown = c.name;
    for (const Arg& a : c.args) shown += " " + stringtest::Describe(a.value);
    EXPECT_EQ(builtins.Text(c.name, std::move(c.args)), c.expected) << shown;
  }
  EXPECT_TRUE(errors.errors.empty());
}

// Upper and lower case follow the user's default locale: the C locale maps ASCII only.
TEST_F(StringBuiltinsTest, CaseFollowsTheUsersLocale) {
  const struct {
    const char* lang;
    const char* name;
    const char* text;
    const char* expected;
  } cases[] = {
      {"C", "string_upper", "h\xc3\xa9llo", "H\xc3\xa9LLO"},
      {"C", "string_lower", "H\xc3\x89LLO", "h\xc3\x89llo"},
      {"C.UTF-8", "string_upper", "h\xc3\xa9llo", "H\xc3\x89LLO"},
      {"C.UTF-8", "string_lower", "H\xc3\x89LLO", "h\xc3\xa9llo"},
  };
  for (const auto& c : cases) {
    const test::ScopedEnv all("LC_ALL", nullptr), ctype("LC_CTYPE", nullptr), lang("LANG", c.lang);
    EXPECT_EQ(builtins.Text(c.name, {c.text}), c.expected) << c.lang << " " << c.name;
  }
}

TEST_F(StringBuiltinsTest, RowsThatCheckTheirArgumentsAnswerMinusOneOrZero) {
  EXPECT_EQ(builtins.Real("string_ord_at", {"abc", 2}), 'b');
  EXPECT_EQ(builtins.Real("string_ord_at", {"abc", 4}), -1);
  EXPECT_EQ(builtins.Real("string_ord_at", {"abc"}), -1);
  EXPECT_EQ(builtins.Real("string_ord_at", {3, 1}), -1);
  EXPECT_EQ(builtins.Real("string_byte_at", {"\xc3\xa9", 1}), -61);
  EXPECT_EQ(builtins.Real("string_byte_at", {"abc", 9}), 'c');
  EXPECT_EQ(builtins.Real("string_byte_at", {"abc", "1"}), 0);
  EXPECT_EQ(builtins.Real("string_byte_at", {Arg::NullText(), 1}), 0);
  // string_digits wants exactly one argument; the others only their kinds.
  EXPECT_EQ(builtins.Text("string_digits", {"a1", "b2"}), kNull);
  EXPECT_EQ(builtins.Text("string_copy", {"abc", 1}), kNull);
  EXPECT_EQ(builtins.Text("string_char_at", {"abc", 1, 1}), kNull);
}

TEST_F(StringBuiltinsTest, PositionsRoundHalvesToEvenWhereTheRowsSaySoAndTruncateElsewhere) {
  EXPECT_EQ(builtins.Text("string_copy", {"abcdef", 2.5, 2}), "bc");
  EXPECT_EQ(builtins.Text("string_copy", {"abcdef", 3.5, 2}), "de");
  EXPECT_EQ(builtins.Text("string_char_at", {"abcdef", 1.5}), "b");
  EXPECT_EQ(builtins.Text("string_delete", {"abcdef", 2.5, 1.5}), "adef");
  EXPECT_EQ(builtins.Text("string_insert", {"-", "abc", 1.5}), "a-bc");
  EXPECT_EQ(builtins.Text("string_repeat", {"ab", 2.5}), "abab");
  EXPECT_EQ(builtins.Text("string_repeat", {"ab", 3.5}), "abababab");
  EXPECT_EQ(builtins.Text("ansi_char", {65.5}), "B");
  EXPECT_EQ(builtins.Text("chr", {65.9}), "A");
  EXPECT_EQ(builtins.Text("chr", {-0.5}), "");
  EXPECT_EQ(builtins.Text("chr", {std::nan("")}), "");  // the indefinite integer keeps no low bits
  EXPECT_EQ(builtins.Text("string_set_byte_at", {"abc", 1.5, 66.9}), "aBc");
  // A NaN count is the indefinite integer, a negative count: nothing is copied.
  EXPECT_EQ(builtins.Text("string_copy", {"abc", 1, std::nan("")}), "");
}

// string_delete by character places, in a text of single-byte characters and in one of longer ones: the
// same cut, each range clipped to the text and one outside it leaving the text whole.
TEST_F(StringBuiltinsTest, DeletesCutByCharacterPlaces) {
  const struct {
    const char* text;
    double index, count;
    const char* expected;
  } kCases[] = {
      {"hello world", 1, 6, "world"},
      {"hello", 5, 1, "hell"},
      {"hello", 2, 100, "h"},
      {"hello", 0, 2, "hello"},
      {"hello", 6, 1, "hello"},
      {"hello", 2, 0, "hello"},
      {"hello", 2, -1, "hello"},
      {"", 1, 1, ""},
      {"h\xc3\xa9llo", 2, 1, "hllo"},
      {"h\xc3\xa9llo", 1, 3, "lo"},
      {"h\xc3\xa9llo", 6, 1, "h\xc3\xa9llo"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(builtins.Text("string_delete", {c.text, c.index, c.count}), c.expected)
        << c.text << " " << c.index << " " << c.count;
  }
}

TEST_F(StringBuiltinsTest, OnlyTheTwoOutOfBoundsCasesReportAndTheGameGoesOn) {
  EXPECT_EQ(builtins.Text("string_copy", {"abc", 4, 1}), "");
  EXPECT_TRUE(console.text.empty()) << console.text;
  EXPECT_EQ(builtins.Text("string_copy", {"abc", 5.4, 1}), "");
  EXPECT_NE(console.text.find("string_copy(abc, 5, 1): Index is out of bounds"), std::string::npos) << console.text;
  console.text.clear();
  EXPECT_EQ(builtins.Text("string_set_byte_at", {"abc", 4, 65}), "abc");
  EXPECT_NE(console.text.find("string_set_byte_at : index beyond end of string"), std::string::npos) << console.text;
  ASSERT_EQ(host.errorBoxCanIgnore.size(), 2u);
  EXPECT_TRUE(host.errorBoxCanIgnore[0] && host.errorBoxCanIgnore[1]);  // ordinary errors, not fatal
  EXPECT_TRUE(errors.errors.empty());
}

// A result past the builders' bound is the null string and an ordinary error, not a run that stalls
// for seconds or ends the program for want of memory.
TEST_F(StringBuiltinsTest, ResultsPastTheTextBoundAreAnOrdinaryError) {
  const std::string aMegabyte(1 << 20, 'a');
  const struct {
    const char* name;
    std::vector<Arg> args;
  } cases[] = {
      {"string_repeat", {"a", 1e9}},
      {"string_format", {1, 2147483647, 2147483647}},
      {"string_replace_all", {aMegabyte.c_str(), "a", aMegabyte.c_str()}},
  };
  for (const auto& c : cases) {
    console.text.clear();
    EXPECT_EQ(builtins.Text(c.name, c.args), kNull) << c.name;
    EXPECT_NE(console.text.find(std::string(c.name) + ": the result would pass 256 MiB"), std::string::npos)
        << console.text;
  }
  ASSERT_EQ(host.errorBoxCanIgnore.size(), 3u);
  EXPECT_TRUE(host.errorBoxCanIgnore[0] && host.errorBoxCanIgnore[1] && host.errorBoxCanIgnore[2]);
}

TEST_F(StringBuiltinsTest, StringFormatReadsNumbersThroughTheCheckedConversions) {
  EXPECT_EQ(builtins.Text("string_format", {3.14159, 3, 2}), " 3.14");
  EXPECT_EQ(builtins.Text("string_format", {3.14159, 3.9, 2.9}), " 3.14");  // truncated
  EXPECT_EQ(builtins.Text("string_format", {-1.5, -6, 1}), "-1.5 ");
  // Far past the 255 characters a fixed buffer would have held.
  const Text wide = builtins.Text("string_format", {1, 400, 0});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), 400u);
  EXPECT_EQ(wide->back(), '1');
  EXPECT_TRUE(errors.errors.empty());
  SValue undefined = CodeValue_Undefined();
  EXPECT_EQ(builtins.Text("string_format", {Arg::Of(undefined), 2, 0}), " 0");
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0], "string_format argument 1 incorrect type expecting a Number");
}

TEST_F(StringBuiltinsTest, RealReturnsARealAsItIsAndReadsTheTextOfAnythingElse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(builtins.Real("real", {nan})));
  EXPECT_TRUE(std::signbit(builtins.Real("real", {-0.0})));
  EXPECT_EQ(builtins.Real("real", {" 12.5kg "}), 12.5);
  EXPECT_EQ(builtins.Real("real", {"1e3"}), 1000.0);
  EXPECT_EQ(builtins.Real("real", {"0x10"}), 0.0);
  EXPECT_EQ(builtins.Real("real", {Arg::NullText()}), 0.0);
  SValue big = CodeValue_Undefined();
  CodeValue_SetInt64(&big, INT64_C(1) << 60);
  EXPECT_EQ(builtins.Real("real", {Arg::Of(big)}), std::ldexp(1.0, 60));
  EXPECT_EQ(builtins.Real("real", {Arg::Of(CodeValue_Undefined())}), 0.0);
  EXPECT_EQ(builtins.Real("real", {}), 0.0);  // padded: an undefined value
}

TEST_F(StringBuiltinsTest, StringGivesTheTextOfAnyValue) {
  const std::pair<double, const char*> reals[] = {
      {5, "5"},
      {5.5, "5.50"},
      {-0.25, "-0.25"},
      {1.0 / 3, "0.33"},
      {-0.0, "0"},
      {2.999, "3.00"},
      {-0.001, "-0.00"},
      {1e20, "100000000000000000000.00"},
      {std::nan(""), "NaN"},
  };
  for (const auto& [x, text] : reals) EXPECT_EQ(builtins.Text("string", {x}), text) << x;
  EXPECT_EQ(builtins.Text("string", {Arg::Of(CodeValue_Undefined())}), "undefined");
  SValue array = CodeValue_Undefined();
  for (int32_t i = 0; i < 3; ++i) CodeValue_SetReal(Value_ElementForWrite(&array, i), i + 1);
  EXPECT_EQ(builtins.Text("string", {Arg::Of(array)}), "{ { 1,2,3 },  }");
}

// The rows that cut, search and map a text read its held length and character count, where the plain
// text functions walk it: over texts of every shape (single-byte, multi-byte, cut and stray sequences)
// and every place around them, each one held once so its walk cursor moves from call to call, the two
// give the same texts, and a cut or mapped text counts the characters a walk counts.
TEST_F(StringBuiltinsTest, CutsSearchesAndCaseMapsAgreeWithTheTextWalks) {
  const std::string texts[] = {"the quick brown",
                               "\xc3\xa9t\xc3\xa9 \xe2\x82\xac!\xc3\xa9",
                               "a\xc3z\xe2\x82",
                               "\xc3",
                               "\x80\xc3\xa9\xbf\xbf\xe2\x82\xacz",
                               "AbC\xc3\x89\xc3\xa9\xc4\xb1\xc9\x90 Z",
                               ""};
  // A block's text as a value shows it; the block is freed.
  const auto own = [](char* block) -> Text {
    Text out;
    if (block != nullptr) out = std::string(block);
    if (block != nullptr) MemoryManager_Free(block);
    return out;
  };
  for (const std::string& bytes : texts) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    SValue held = CodeValue_Undefined();
    CodeValue_SetString(&held, bytes.c_str());
    const auto shared = [&held] {
      SValue v = CodeValue_Undefined();
      Value_Copy(&v, &held);
      return Arg::Of(v);
    };
    const int32_t characters = UTF8_Length(bytes.c_str());
    for (int32_t index = -1; index <= characters + 2; ++index) {
      for (int32_t count = -1; count <= characters + 2; ++count) {
        char* expected = nullptr;
        Base_StringCopy(bytes.c_str(), index, count, &expected);
        SValue part = builtins.Call("string_copy", {shared(), index, count});
        ASSERT_EQ(CodeValue_Kind(&part), VALUE_STRING);
        EXPECT_EQ(part.str != nullptr ? Text(part.str) : kNull, own(expected)) << index << " " << count;
        const int32_t partCharacters = part.str != nullptr ? UTF8_Length(part.str) : 0;
        EXPECT_EQ(builtins.Real("string_length", {Arg::Of(part)}), partCharacters) << index << " " << count;
      }
      EXPECT_EQ(builtins.Text("string_char_at", {shared(), index}),
                own(Base_StringCharAt(BaseUTF8_Skip(bytes.c_str(), std::max(index, 1) - 1), 1)))
          << index;
    }
    for (size_t from = 0; from <= bytes.size(); ++from) {
      for (size_t n = 1; from + n <= bytes.size() && n <= 4; ++n) {
        const std::string sub = bytes.substr(from, n);
        EXPECT_EQ(builtins.Real("string_pos", {sub, shared()}), Base_StringPos(sub.c_str(), bytes.c_str()))
            << testing::PrintToString(sub);
      }
    }
    EXPECT_EQ(builtins.Real("string_pos", {"q", shared()}), Base_StringPos("q", bytes.c_str()));
    for (const bool upper : {false, true}) {
      const Text expected = own(upper ? Base_CaseMapUpper(bytes.c_str()) : Base_CaseMapLower(bytes.c_str()));
      SValue mapped = builtins.Call(upper ? "string_upper" : "string_lower", {shared()});
      ASSERT_EQ(CodeValue_Kind(&mapped), VALUE_STRING);
      EXPECT_EQ(Text(mapped.str), expected) << upper;
      EXPECT_EQ(builtins.Real("string_length", {Arg::Of(mapped)}), UTF8_Length(expected->c_str())) << upper;
    }
    Value_Free(&held);
  }
}

// Rows that read a text look at the kind first: a real, an integer or a pointer is never taken for a
// text pointer, whatever its payload (a checking build would stop on such a read).
TEST_F(StringBuiltinsTest, NoOtherKindIsReadAsAText) {
  SValue ptr = CodeValue_Undefined();
  CodeValue_SetPtr(&ptr, reinterpret_cast<void*>(uintptr_t{0x10}));
  SValue int64 = CodeValue_Undefined();
  CodeValue_SetInt64(&int64, 0x10);
  const double bits = std::bit_cast<double>(uint64_t{0x10});
  for (const SValue& v : {ptr, int64}) {
    EXPECT_EQ(builtins.Real("string_length", {Arg::Of(v)}), 0);
    EXPECT_EQ(builtins.Real("ord", {Arg::Of(v)}), 0);
    EXPECT_EQ(builtins.Text("string_upper", {Arg::Of(v)}), kNull);
    EXPECT_EQ(builtins.Text("string_replace_all", {Arg::Of(v), "a", "b"}), kNull);
  }
  EXPECT_EQ(builtins.Real("string_byte_length", {bits}), 0);
  EXPECT_EQ(builtins.Real("string_pos", {bits, bits}), 0);
  EXPECT_EQ(builtins.Real("string_count", {"a", bits}), 0);
  EXPECT_EQ(builtins.Text("string_insert", {bits, "abc", 1}), kNull);
  EXPECT_EQ(builtins.Text("string_delete", {bits, 1, 1}), kNull);
  EXPECT_EQ(builtins.Text("string_lower", {bits}), kNull);
  EXPECT_EQ(builtins.Text("string_replace", {"abc", bits, "x"}), "abc");
  EXPECT_EQ(builtins.Text("chr", {"A"}), "");  // and a text is no number
}

}  // namespace
