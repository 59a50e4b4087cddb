// Counted texts: what they hold, sharing and release in any order, appending in place or into a copy.
#include "runner/Code/Code_Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace {

class CodeText : public ::testing::Test {
 protected:
  void SetUp() override { m_blocks = MemoryManager_BlocksInUse(); }
  void TearDown() override { EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked"; }

 private:
  int64_t m_blocks = 0;
};

TEST_F(CodeText, MakersHoldTheBytesTheirLengthAndCharacters) {
  struct Case {
    std::string bytes;
    int32_t characters;
  };
  const Case cases[] = {{"", 0}, {"plain", 5}, {"\xc3\xa9t\xc3\xa9", 3}, {"a\xe2", 2}};
  for (const Case& c : cases) {
    char* made = Code_TextFrom(c.bytes.data(), c.bytes.size());
    char* dup = Code_TextDup(c.bytes.c_str());
    char* block = static_cast<char*>(MEM_ALLOC(c.bytes.size() + 1));
    std::memcpy(block, c.bytes.c_str(), c.bytes.size() + 1);
    char* adopted = Code_TextAdopt(block);
    char* roomy = static_cast<char*>(MEM_ALLOC(c.bytes.size() + 64));  // taken in place
    std::memcpy(roomy, c.bytes.c_str(), c.bytes.size() + 1);
    char* adoptedInPlace = Code_TextAdopt(roomy);
    for (char* text : {made, dup, adopted, adoptedInPlace}) {
      EXPECT_EQ(std::string(text), c.bytes);
      EXPECT_EQ(Code_TextLength(text), c.bytes.size());
      EXPECT_EQ(Code_TextCharacters(text), c.characters) << c.bytes;
      EXPECT_EQ(Code_TextHolders(text), 1);
      Code_TextRelease(text);
    }
  }
  EXPECT_EQ(Code_TextDup(nullptr), nullptr);
  EXPECT_EQ(Code_TextAdopt(nullptr), nullptr);
  EXPECT_EQ(Code_TextLength(nullptr), 0u);
  EXPECT_EQ(Code_TextCharacters(nullptr), 0);
  Code_TextRelease(nullptr);
  char* joined = Code_TextConcat("ab", nullptr);
  EXPECT_STREQ(joined, "ab");
  Code_TextRelease(joined);
}

// Three holders let go in each of the six orders: the block goes with the last, never before.
TEST_F(CodeText, EveryOrderOfReleaseFreesOnceWithTheLastHolder) {
  std::vector<int> order{0, 1, 2};
  do {
    const int64_t before = MemoryManager_BlocksInUse();
    SValue holders[3] = {CodeValue_Undefined(), CodeValue_Undefined(), CodeValue_Undefined()};
    CodeValue_SetString(&holders[0], "shared by three");
    Value_CopyShared(&holders[1], &holders[0]);
    Value_Copy(&holders[2], &holders[1]);
    EXPECT_EQ(Code_TextHolders(holders[0].str), 3);
    for (int i = 0; i < 3; ++i) {
      for (int j = i; j < 3; ++j) EXPECT_STREQ(holders[order[j]].str, "shared by three");
      Value_Free(&holders[order[i]]);
    }
    EXPECT_EQ(MemoryManager_BlocksInUse(), before);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(CodeText, AppendWritesInPlaceOnlyForASoleHolder) {
  char* text = Code_TextDup("ab");
  text = Code_TextAppend(text, "cd", 2);  // grows into a block with room to spare
  char* grown = text;
  text = Code_TextAppend(text, "ef", 2);
  EXPECT_EQ(text, grown);
  EXPECT_STREQ(text, "abcdef");
  EXPECT_EQ(Code_TextLength(text), 6u);

  char* other = Code_TextShare(text);
  text = Code_TextAppend(text, "!", 1);
  EXPECT_NE(text, other);
  EXPECT_STREQ(other, "abcdef");  // the other holder keeps what it had
  EXPECT_EQ(Code_TextHolders(other), 1);
  EXPECT_STREQ(text, "abcdef!");

  text = Code_TextAppend(text, text, Code_TextLength(text));  // a text after itself
  EXPECT_STREQ(text, "abcdef!abcdef!");
  Code_TextRelease(other);
  Code_TextRelease(text);

  char* fresh = Code_TextAppend(nullptr, "new", 3);
  EXPECT_STREQ(fresh, "new");
  Code_TextRelease(fresh);
}

// The character count follows appends: exact while both parts are single bytes, counted again otherwise.
TEST_F(CodeText, CharacterCountFollowsAppends) {
  struct Case {
    const char* start;
    const char* tail;
    int32_t characters;
  };
  const Case cases[] = {{"abc", "de", 5}, {"abc", "\xc3\xa9", 4}, {"\xc3\xa9", "x", 2}, {"a\xc3", "\xa9", 2}};
  for (const Case& c : cases) {
    char* text = Code_TextDup(c.start);
    Code_TextCharacters(text);
    text = Code_TextAppend(text, c.tail, std::strlen(c.tail));
    EXPECT_EQ(Code_TextCharacters(text), c.characters) << c.start << " + " << c.tail;
    Code_TextRelease(text);
  }
}

// Skipping characters gives what a walk from the start gives, in any order of places: forward (where
// the last place found is walked on from), backward, past the end, on single-byte texts and on texts
// with cut or malformed sequences.
TEST_F(CodeText, SkipFindsWhatAWalkFromTheStartFinds) {
  const std::string texts[] = {"plain ascii",
                               "\xc3\xa9t\xc3\xa9 \xe2\x82\xac!\xc3\xa9\xc3\xa9\xc3\xa9",
                               "a\xc3z\xe2\x82",
                               "\xc3",
                               "\x80\xc3\xa9\xbf\xbf\xe2\x82\xacz",
                               ""};
  const int64_t places[] = {0, 1, 2, 3, 3, 5, 4, 1, 7, 100, 6, -2, 2, 8, 9, 10, 11, 12, 0, 12, 11, 9, 7, 6, 10, 8, 5};
  for (const std::string& bytes : texts) {
    char* text = Code_TextDup(bytes.c_str());
    for (int64_t n : places) EXPECT_EQ(Code_TextSkip(text, n), BaseUTF8_Skip(text, n)) << bytes << " after " << n;
    // An append past the last place found leaves the walk right.
    text = Code_TextAppend(text, "\xc3\xa9x", 3);
    for (int64_t n : places) EXPECT_EQ(Code_TextSkip(text, n), BaseUTF8_Skip(text, n)) << bytes << " + after " << n;
    Code_TextRelease(text);
  }
  EXPECT_EQ(Code_TextSkip(nullptr, 3), nullptr);
}

}  // namespace
