// Case mapping uses its own C.UTF-8 tables: it maps beyond ASCII while the process stays in the "C"
// locale (where glibc's towupper maps ASCII only), and it never switches the process locale. The whole
// BMP is compared with Python's str in tests/Function.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "runner/Base/Base_CaseMap.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

std::optional<std::string> Own(char* block) {
  if (block == nullptr) return std::nullopt;
  std::string text(block);
  MEM_FREE(block);
  return text;
}

TEST(CaseMap, MapsBeyondAsciiWithoutTouchingTheProcessLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const locale_t threadLocale = uselocale(static_cast<locale_t>(0));
  EXPECT_EQ(Own(Base_CaseMapUpper("stra\xc3\x9f"
                                  "e \xc3\xa9t\xc3\xa9 \xd0\xb6 i")),
            "STRA\xc3\x9f"
            "E \xc3\x89T\xc3\x89 \xd0\x96 I");
  EXPECT_EQ(Own(Base_CaseMapLower("\xc3\x89T\xc3\x89 \xce\xa3 \xe2\x84\xaa I")), "\xc3\xa9t\xc3\xa9 \xcf\x83 k i");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), threadLocale);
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
