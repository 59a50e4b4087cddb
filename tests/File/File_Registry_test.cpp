// The registry built-ins' store: names without letter case, numbers stored as printed text.
#include "runner/File/File_Registry.h"
#include "runner/File/File_Testing.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistryStore, KeepsTextsUnderNamesOfAnyCase) {
  Registry_Clear();
  Registry_WriteString("Volume", "loud");
  EXPECT_EQ(Registry_ReadString("VOLUME"), "loud");
  EXPECT_TRUE(Registry_Exists("volume"));
  Registry_WriteReal("volume", 2.0);
  EXPECT_EQ(Registry_ReadString("Volume"), "2.000000");
  EXPECT_EQ(Registry_ReadReal("Volume"), 2.0);
  Registry_WriteString("name", "12abc");
  EXPECT_EQ(Registry_ReadReal("NAME"), 12.0);
  EXPECT_EQ(Registry_ReadString("missing"), "");
  EXPECT_EQ(Registry_ReadReal("missing"), 0.0);
  EXPECT_FALSE(Registry_Exists("missing"));
  Registry_WriteString(nullptr, "x");
  Registry_WriteString("empty", nullptr);
  EXPECT_TRUE(Registry_Exists("empty"));
  EXPECT_EQ(Registry_ReadString("empty"), "");
  Registry_Clear();
  EXPECT_FALSE(Registry_Exists("volume"));
}

}  // namespace
