// The lexical path helpers: each row is a path as a script or the start-up might give it.
#include <gtest/gtest.h>

#include <string>

#include "runner/File/File_Path.h"

namespace {

TEST(FilePath, NormaliseIsLexical) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/a/b/c", "/a/b/c"},
      {"/a//b///c/", "/a/b/c"},
      {"/a/./b/.", "/a/b"},
      {"/a/b/../c", "/a/c"},
      {"/a/../../../x", "/x"},
      {"/..", "/"},
      {"/", "/"},
      {"a/../b", "b"},
      {"../x", "../x"},
      {"a/../../x", "../x"},
      {"../../x", "../../x"},
      {"a/..", "."},
      {"./", "."},
      {"", ""},
      {"a\\..\\b", "b"},
      {"..a/b..", "..a/b.."},
      {"/a/.../b", "/a/.../b"},
  };
  for (const auto& c : cases) EXPECT_EQ(File_Normalise(c.in), c.out) << c.in;
}

TEST(FilePath, SeparatorsJoinAndParts) {
  EXPECT_EQ(File_TranslateSeparators("a\\b/c\\"), "a/b/c/");
  EXPECT_EQ(File_TranslateSeparators(nullptr), "");
  EXPECT_EQ(File_Join("/save/", "x"), "/save/x");
  EXPECT_EQ(File_Join("/save", "x"), "/save/x");
  EXPECT_EQ(File_Join("/save", "/abs"), "/abs");
  EXPECT_EQ(File_Join("", "x"), "x");
  EXPECT_EQ(File_Join("/save", ""), "/save");
  EXPECT_TRUE(File_IsAbsolute("\\x"));
  EXPECT_FALSE(File_IsAbsolute(""));

  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } parts[] = {
      {"a/b/c.txt", "a/b", "c.txt"}, {"/c", "/", "c"}, {"c", "", "c"}, {"a/", "a", ""}, {"a\\b", "a", "b"},
  };
  for (const auto& p : parts) {
    EXPECT_EQ(File_FolderPart(p.path), p.folder) << p.path;
    EXPECT_EQ(File_NamePart(p.path), p.name) << p.path;
  }
}

TEST(FilePath, InsideComparesWholeComponentsWithCase) {
  const struct {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"/a/b/c", "/a/b", true}, {"/a/b/c", "/a/b/", true}, {"/a/b", "/a/b/", true},
      {"/a/bc", "/a/b", false}, {"/a/bc", "/a/b/", false}, {"/A/b/c", "/a/b", false},
      {"/a", "/a/b", false},    {"/x", "/", true},         {"/x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(File_IsInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
  EXPECT_EQ(File_RestBelow("/a/b/c/d", "/a/b/"), "c/d");
  EXPECT_EQ(File_RestBelow("/a/b", "/a/b/"), "");
  EXPECT_EQ(File_RestBelow("/x/y", "/"), "x/y");
}

// The older rule, which the save-path forwarder still answers with.
TEST(FilePath, OlderNameRuleIsKept) {
  for (const char* name : {"x.sav", "a/b.sav", "..a/b..png", "a/.../b", ""}) {
    EXPECT_TRUE(File_NameStaysInside(name)) << name;
  }
  for (const char* name : {"/x", "\\x", "../x", "..\\x", "a/..", "a/../b", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(File_NameStaysInside(name)) << (name ? name : "(null)");
  }
}

}  // namespace
