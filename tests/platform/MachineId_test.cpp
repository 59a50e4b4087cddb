// The machine id one program sees: stable here, and not shared with a program of another id.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/MachineId.h"

namespace {

TEST(MachineId, StablePerApplicationAndDifferentAcrossApplications) {
  constexpr uint8_t kFirst[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  constexpr uint8_t kSecond[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  const std::string first = platform::MachineId_ForApplication(kFirst);
  if (first.empty()) GTEST_SKIP() << "this machine offers no machine id";
  ASSERT_EQ(first.size(), 32u);
  for (char c : first) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << first;
  EXPECT_EQ(platform::MachineId_ForApplication(kFirst), first);
  EXPECT_NE(platform::MachineId_ForApplication(kSecond), first);
}

}  // namespace
