// Case mapping follows the user's default locale as the environment names it (LC_ALL, then LC_CTYPE,
// then LANG), and never switches the process locale to get there.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runner/Base/Base_CaseMap.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/DateTestSupport.h"

namespace {

std::optional<std::string> Own(char* block) {
  if (block == nullptr) return std::nullopt;
  std::string text(block);
  MEM_FREE(block);
  return text;
}

TEST(CaseMap, MapsByTheUsersLocaleWithoutTouchingTheProcessLocale) {
  const struct {
    const char* all;
    const char* ctype;
    const char* lang;
    const char* upper;  // of "straße été ж i"
    const char* lower;  // of "ÉTÉ Σ K(Kelvin) I"
  } cases[] = {
      {"C.UTF-8", nullptr, nullptr,
       "STRA\xc3\x9f"
       "E \xc3\x89T\xc3\x89 \xd0\x96 I",
       "\xc3\xa9t\xc3\xa9 \xcf\x83 k i"},
      {nullptr, "C.UTF-8", "C",
       "STRA\xc3\x9f"
       "E \xc3\x89T\xc3\x89 \xd0\x96 I",
       "\xc3\xa9t\xc3\xa9 \xcf\x83 k i"},
      {nullptr, nullptr, "C.UTF-8",
       "STRA\xc3\x9f"
       "E \xc3\x89T\xc3\x89 \xd0\x96 I",
       "\xc3\xa9t\xc3\xa9 \xcf\x83 k i"},
      // The C locale maps ASCII only; so does a locale the C library does not have.
      {"C", nullptr, "C.UTF-8",
       "STRA\xc3\x9f"
       "E \xc3\xa9T\xc3\xa9 \xd0\xb6 I",
       "\xc3\x89t\xc3\x89 \xce\xa3 \xe2\x84\xaa i"},
      {nullptr, nullptr, nullptr,
       "STRA\xc3\x9f"
       "E \xc3\xa9T\xc3\xa9 \xd0\xb6 I",
       "\xc3\x89t\xc3\x89 \xce\xa3 \xe2\x84\xaa i"},
      {"xx_NOWHERE.UTF-8", nullptr, nullptr,
       "STRA\xc3\x9f"
       "E \xc3\xa9T\xc3\xa9 \xd0\xb6 I",
       "\xc3\x89t\xc3\x89 \xce\xa3 \xe2\x84\xaa i"},
  };
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const locale_t threadLocale = uselocale(static_cast<locale_t>(0));
  for (const auto& c : cases) {
    const test::ScopedEnv all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang);
    const std::string where =
        std::string(c.all ? c.all : "-") + "/" + (c.ctype ? c.ctype : "-") + "/" + (c.lang ? c.lang : "-");
    EXPECT_EQ(Own(Base_CaseMapUpper("stra\xc3\x9f"
                                    "e \xc3\xa9t\xc3\xa9 \xd0\xb6 i")),
              c.upper)
        << where;
    EXPECT_EQ(Own(Base_CaseMapLower("\xc3\x89T\xc3\x89 \xce\xa3 \xe2\x84\xaa I")), c.lower) << where;
  }
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), threadLocale);
}

// The locale is looked up again after any change to the environment between two maps, however made:
// a value set over another, a name taken out, a name put in, each after maps in an unchanged one.
TEST(CaseMap, EveryChangeToTheEnvironmentBetweenMapsIsSeen) {
  const test::ScopedEnv all("LC_ALL", nullptr), ctype("LC_CTYPE", nullptr), lang("LANG", nullptr);
  const std::string text = "\xc3\xa9t\xc3\xa9";
  const std::string mapped = "\xc3\x89T\xc3\x89", ascii = "\xc3\xa9T\xc3\xa9";
  const auto upper = [&] { return Own(Base_CaseMapUpper(text.c_str())); };
  static char putLang[] = "LANG=C.UTF-8";
  const struct {
    const char* step;
    void (*change)();
    std::string expected;
  } steps[] = {
      {"LC_CTYPE set", [] { setenv("LC_CTYPE", "C.UTF-8", 1); }, mapped},
      {"LC_CTYPE set over", [] { setenv("LC_CTYPE", "C", 1); }, ascii},
      {"LC_CTYPE set back", [] { setenv("LC_CTYPE", "C.UTF-8", 1); }, mapped},
      {"LC_CTYPE taken out", [] { unsetenv("LC_CTYPE"); }, ascii},
      {"LANG put in", [] { putenv(putLang); }, mapped},
      {"LC_ALL set ahead of LANG", [] { setenv("LC_ALL", "C", 1); }, ascii},
      {"LC_ALL taken out", [] { unsetenv("LC_ALL"); }, mapped},
  };
  EXPECT_EQ(upper(), ascii);
  for (const auto& s : steps) {
    s.change();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(upper(), s.expected) << s.step;
  }
  unsetenv("LANG");
}

TEST(CaseMap, NullEmptyAndSequencesThatAreNotCharactersOfTheirOwn) {
  EXPECT_EQ(Own(Base_CaseMapUpper(nullptr)), std::nullopt);
  EXPECT_EQ(Own(Base_CaseMapLower("")), "");
  // A lead byte that the NUL cuts decodes to U+00C0 (C3) or U+0140 (C5); it keeps its one byte rather
  // than growing into a character the text never had. An overlong 'a' stays as it is, too.
  const std::vector<char> cut = {'a', '\xc3', '\0'};
  EXPECT_EQ(Own(Base_CaseMapLower(cut.data())), std::string("a\xc3"));
  const std::vector<char> cutUpper = {'a', '\xc5', '\0'};
  EXPECT_EQ(Own(Base_CaseMapUpper(cutUpper.data())), std::string("A\xc5"));
  EXPECT_EQ(Own(Base_CaseMapUpper("\xc1\xa1"
                                  "b")),
            "\xc1\xa1"
            "B");
}

}  // namespace
