#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_Common.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace {

char* ManagedText(const char* text, size_t capacity) {
  auto* block = static_cast<char*>(MEM_ALLOC(capacity));
  std::strcpy(block, text);
  return block;
}

std::string TakeText(char* block) {
  std::string text = block ? block : "<null>";
  MEM_FREE(block);
  return text;
}

// Every case must leave no block behind: the join frees what it replaces.
class StringConcat : public ::testing::Test {
 protected:
  void SetUp() override { m_blocks = MemoryManager_BlocksInUse(); }
  void TearDown() override { EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks); }

 private:
  int64_t m_blocks = 0;
};

TEST_F(StringConcat, JoinsWithoutBlockSkippingNullAndEmpty) {
  struct Case {
    std::vector<const char*> texts;
    const char* expected;
  };
  const Case cases[] = {
      {{"a", "", "b"}, "ab"},
      {{nullptr, "x", nullptr, "yz"}, "xyz"},
      {{"h\xc3\xa9", "llo"}, "h\xc3\xa9llo"},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "12345678910"},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r"},
       "abcdefghijklmnopqr"},
  };
  for (const Case& c : cases) {
    char* joined = Common_StringConcat(nullptr, c.texts.data(), c.texts.size());
    ASSERT_NE(joined, nullptr) << c.expected;
    EXPECT_TRUE(MemoryManager_IsManaged(joined));
    EXPECT_EQ(TakeText(joined), c.expected);
  }
}

TEST_F(StringConcat, OnlyEmptyTextsGiveNullAndLeaveTheBlock) {
  EXPECT_EQ(Common_StringConcat(nullptr, {"", nullptr, ""}), nullptr);
  EXPECT_EQ(Common_StringConcat(nullptr, {}), nullptr);
  char* block = ManagedText("keep", 5);
  EXPECT_EQ(Common_StringConcat(block, {"", nullptr}), nullptr);
  EXPECT_STREQ(block, "keep");
  MEM_FREE(block);
}

TEST_F(StringConcat, AppendsToTheBlockThatIsTheFirstText) {
  // Too small: the block moves, and the texts that were the block follow it.
  char* small = ManagedText("ab", 3);
  EXPECT_EQ(TakeText(Common_StringConcat(small, {small, "-", small})), "ab-ab");

  // Large enough: joined in place.
  char* large = ManagedText("ab", 64);
  char* joined = Common_StringConcat(large, {large, "cd", large + 1});
  EXPECT_EQ(joined, large);
  EXPECT_EQ(TakeText(joined), "abcdb");
}

TEST_F(StringConcat, BlockReadAfterItsStartIsOverwrittenGoesToAFreshBlock) {
  // The block is not the first text: writing "x" at its start would destroy what is read next.
  char* block = ManagedText("ab", 64);
  EXPECT_EQ(TakeText(Common_StringConcat(block, {"x", block})), "xab");

  // An empty first text leaves the block as the first joined text, which is fine in place.
  char* first = ManagedText("ab", 64);
  char* joined = Common_StringConcat(first, {"", first, "!"});
  EXPECT_EQ(joined, first);
  EXPECT_EQ(TakeText(joined), "ab!");
}

TEST_F(StringConcat, BlockThatIsNoTextIsOverwritten) {
  char* block = ManagedText("old text", 64);
  char* joined = Common_StringConcat(block, {"new"});
  EXPECT_EQ(joined, block);
  EXPECT_EQ(TakeText(joined), "new");
}

TEST(GetEnv, CopiesTheValueIntoAManagedBlock) {
  ASSERT_EQ(setenv("CORVALEN_TEST_GETENV", "wert \xc3\xa9", 1), 0);
  char* value = Common_GetEnv("CORVALEN_TEST_GETENV");
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(MemoryManager_IsManaged(value));
  EXPECT_STREQ(value, "wert \xc3\xa9");
  MEM_FREE(value);

  ASSERT_EQ(setenv("CORVALEN_TEST_GETENV", "", 1), 0);
  value = Common_GetEnv("CORVALEN_TEST_GETENV");
  ASSERT_NE(value, nullptr) << "set but empty is not unset";
  EXPECT_STREQ(value, "");
  MEM_FREE(value);

  ASSERT_EQ(unsetenv("CORVALEN_TEST_GETENV"), 0);
  EXPECT_EQ(Common_GetEnv("CORVALEN_TEST_GETENV"), nullptr);
  EXPECT_EQ(Common_GetEnv(nullptr), nullptr);
}

TEST(WideToNarrow, KeepsTheLowByteOfEachUnit) {
  char* narrow = Common_WideToNarrow(u"Hi\u00e9\u0141\u20ac");
  ASSERT_NE(narrow, nullptr);
  EXPECT_TRUE(MemoryManager_IsManaged(narrow));
  EXPECT_STREQ(narrow, "Hi\xe9\x41\xac");
  MEM_FREE(narrow);

  narrow = Common_WideToNarrow(u"");
  EXPECT_STREQ(narrow, "");
  MEM_FREE(narrow);
  EXPECT_EQ(Common_WideToNarrow(nullptr), nullptr);
}

TEST(MathFloat, FloorAndSinglePrecisionRemainder) {
  EXPECT_EQ(Math_FloorF(-1.5f), -2.0f);
  EXPECT_EQ(Math_FloorF(2.0f), 2.0f);
  EXPECT_EQ(Math_FloorF(2.999f), 2.0f);
  EXPECT_TRUE(std::isnan(Math_FloorF(NAN)));

  EXPECT_EQ(Math_FModF(5.5f, 2.0f), 1.5f);
  EXPECT_EQ(Math_FModF(-5.5f, 2.0f), -1.5f);
  // 0.1f is 0.100000001490116..., so the float remainder differs from the double one (0.0999...95).
  EXPECT_EQ(Math_FModF(1.0f, 0.1f), 0.099999986588954925537109375f);
  EXPECT_NE(static_cast<double>(Math_FModF(1.0f, 0.1f)), std::fmod(1.0, 0.1));
  EXPECT_TRUE(std::isnan(Math_FModF(1.0f, 0.0f)));
}

}  // namespace
