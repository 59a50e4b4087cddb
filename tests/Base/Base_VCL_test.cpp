#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "runner/Base/Base_VCL.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace {

static_assert(!std::is_copy_constructible_v<VCLString> && !std::is_copy_assignable_v<VCLString>);

class VCLTest : public ::testing::Test {
 protected:
  void SetUp() override { m_blocks = MemoryManager_BlocksInUse(); }
  void TearDown() override { EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks); }

 private:
  int64_t m_blocks = 0;
};

TEST_F(VCLTest, TrimCutsBlanksAndControlBytesButKeepsUtf8Ends) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"  h\xc3\xa9llo\t\n", "h\xc3\xa9llo"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {" \xe2\x82\xac ", "\xe2\x82\xac"},
      {"a b", "a b"},
      {"\x01\x1f x \x7f", "x \x7f"},
      {"", ""},
      {"   \t\r\n", ""},
      {"x", "x"},
  };
  for (const Case& c : cases) {
    VCLString holder;
    VCL_Trim(holder, c.text);
    ASSERT_FALSE(holder.IsNull()) << testing::PrintToString(c.text);
    EXPECT_TRUE(MemoryManager_IsManaged(holder.c_str()));
    EXPECT_EQ(std::string(holder.c_str()), c.expected) << testing::PrintToString(c.text);
  }
}

TEST_F(VCLTest, TrimReusesALargeEnoughBlockAndAcceptsItsOwnText) {
  VCLString holder;
  holder.Assign("a much longer text than what follows");
  const char* block = holder.c_str();
  VCL_Trim(holder, "  short ");
  EXPECT_EQ(holder.c_str(), block);
  EXPECT_STREQ(holder.c_str(), "short");

  holder.Assign("  self  ");
  VCL_Trim(holder, holder.c_str());
  EXPECT_STREQ(holder.c_str(), "self");
  VCL_Trim(holder, holder.c_str() + 2);
  EXPECT_STREQ(holder.c_str(), "lf");
}

TEST_F(VCLTest, NullTextLeavesTheHolderNull) {
  VCLString holder;
  holder.Assign("something");
  VCL_Trim(holder, nullptr);
  EXPECT_TRUE(holder.IsNull());
  EXPECT_EQ(holder.c_str(), nullptr);
}

TEST_F(VCLTest, OwnershipMovesAndIsReleased) {
  VCLString a;
  a.Assign("text");
  VCLString b(std::move(a));
  EXPECT_TRUE(a.IsNull());
  EXPECT_STREQ(b.c_str(), "text");

  VCLString c;
  c.Assign("replaced");
  c = std::move(b);
  EXPECT_STREQ(c.c_str(), "text");

  char* released = c.Release();
  EXPECT_TRUE(c.IsNull());
  VCLString d;
  d.Adopt(released);
  EXPECT_STREQ(d.c_str(), "text");
}

}  // namespace
