// The ini reader's own rules: sections, comments, quotes, trailing blanks, values on the '=' line, the
// last definition winning, and atoi for numbers.
#include "runner/File/File_IniFile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/null/MemoryFileSystem.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/File/File_Testing.h"

namespace {

IniFile Parse(const char* text) {
  IniFile ini;
  EXPECT_TRUE(ini.OpenFromString(text));
  return ini;
}

TEST(IniFileTest, ReadsSectionsKeysAndValuesByItsRules) {
  const IniFile ini = Parse(
      "\xEF\xBB\xBF"
      "lost=before any section\n"
      "; a comment\n"
      "[MAIN]\r\n"
      "Plain = value with spaces   \r\n"
      "Commented=12 ; trailing comment\n"
      "Hash=a#b\n"
      "Quoted = \"  keeps ; blanks  \" ignored after\n"
      "Single='x\n"
      "Empty=\n"
      "Next=after empty\n"
      "Dup=first\n"
      "Dup=second\n"
      "  [Other] \n"
      "Key\t=\tother\n"
      "[Third]\n"
      "Late=1\n");
  EXPECT_EQ(ini.FindKey("MAIN", "lost"), nullptr);
  EXPECT_STREQ(ini.ReadString("MAIN", "Plain", "-"), "value with spaces");
  EXPECT_STREQ(ini.ReadString("MAIN", "Commented", "-"), "12");
  EXPECT_STREQ(ini.ReadString("MAIN", "Hash", "-"), "a");
  EXPECT_STREQ(ini.ReadString("MAIN", "Quoted", "-"), "  keeps ; blanks");
  EXPECT_STREQ(ini.ReadString("MAIN", "Single", "-"), "x");
  // An empty value drops its key: the next line's text does not become its value.
  EXPECT_EQ(ini.FindKey("MAIN", "Empty"), nullptr);
  EXPECT_STREQ(ini.ReadString("MAIN", "Next", "-"), "after empty");
  EXPECT_STREQ(ini.ReadString("MAIN", "Dup", "-"), "second");
  EXPECT_STREQ(ini.ReadString("Other", "Key", "-"), "other");
  EXPECT_STREQ(ini.ReadString("main", "Plain", "absent"), "absent");  // names are case-sensitive
  EXPECT_EQ(ini.ReadInt("Nope", "Key", 7), 7);
}

TEST(IniFileTest, ASectionNamedTwiceIsTwoSectionsAndTheLaterIsFound) {
  const IniFile ini = Parse("[A]\nk=1\nonly=first\n[A]\nk=2\n");
  EXPECT_EQ(ini.Sections().size(), 2u);
  EXPECT_EQ(ini.ReadInt("A", "k", 0), 2);
  EXPECT_EQ(ini.FindKey("A", "only"), nullptr);
}

TEST(IniFileTest, UnclosedSectionEndsTheText) {
  const IniFile ini = Parse("[A]\nk=1\n[B\nj=2\n");
  EXPECT_EQ(ini.ReadInt("A", "k", 0), 1);
  EXPECT_EQ(ini.Sections().size(), 1u);
  EXPECT_EQ(Parse("no header at all\nk=1\n").Sections().size(), 0u);
}

TEST(IniFileTest, IntegersReadAsAtoiDoes) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"42", 42},
               {"  -7", -7},
               {"+3", 3},
               {"12abc", 12},
               {"abc", 0},
               {"", 0},
               {"0x10", 0},
               {"2147483647", INT32_MAX},
               {"2147483648", INT32_MAX},
               {"-2147483648", INT32_MIN},
               {"-99999999999", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(Base_ParseIntPrefix(c.text), c.value) << c.text;
}

TEST(IniFileTest, MissingFileIsAnEmptyIni) {
  const IniFile ini("/nonexistent/folder/options.ini", false);
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_EQ(ini.FileName(), "/nonexistent/folder/options.ini");
}

// The file is read through the platform's file system (here one held in memory), whole and bounded.
TEST(IniFileTest, ReadsThroughTheFileSystemAndRefusesAHugeFile) {
  platform::ScopedMemoryFileSystem memory;
  memory.fs.AddFile("/game/options.ini", "[DEFAULT]\nDebug=1\n");
  EXPECT_EQ(IniFile("/game/options.ini", false).ReadInt("DEFAULT", "Debug", 0), 1);
  memory.fs.AddFile("/game/huge.ini", "[DEFAULT]\nDebug=1\n" + std::string(16u << 20, ';'));
  EXPECT_TRUE(IniFile("/game/huge.ini", false).Sections().empty());
}

}  // namespace
