// The registry built-ins' store: names without letter case, numbers stored as printed text.
#include "runner/File/File_Registry.h"
#include "runner/File/File_Testing.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistryStore, KeepsTextsUnderNamesOfAnyCase) {
  FileRegistry_Clear();
  FileRegistry_WriteString("Volume", "loud");
  EXPECT_EQ(FileRegistry_ReadString("VOLUME"), "loud");
  EXPECT_TRUE(Registry_Exists("volume"));
  FileRegistry_WriteReal("volume", 2.0);
  EXPECT_EQ(FileRegistry_ReadString("Volume"), "2.000000");
  EXPECT_EQ(FileRegistry_ReadReal("Volume"), 2.0);
  FileRegistry_WriteString("name", "12abc");
  EXPECT_EQ(FileRegistry_ReadReal("NAME"), 12.0);
  EXPECT_EQ(FileRegistry_ReadString("missing"), "");
  EXPECT_EQ(FileRegistry_ReadReal("missing"), 0.0);
  EXPECT_FALSE(Registry_Exists("missing"));
  FileRegistry_WriteString(nullptr, "x");
  FileRegistry_WriteString("empty", nullptr);
  EXPECT_TRUE(Registry_Exists("empty"));
  EXPECT_EQ(FileRegistry_ReadString("empty"), "");
  FileRegistry_Clear();
  EXPECT_FALSE(Registry_Exists("volume"));
}

}  // namespace
