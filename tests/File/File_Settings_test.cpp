// The program's settings: the environment over the user's file over the file beside the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runner/File/File_Settings.h"
#include "runner/File/File_Testing.h"
#include "tests/File/File_TestSupport.h"

namespace {

constexpr const char* kEnv = "CORVALEN_TEST_SETTING";
const std::string kUserFile = "/home/user/.config/corvalen/test.ini";
const std::string kBundleFile = test::kBundle + "test.ini";

class SettingsTest : public test::MemoryFileFixture {
 protected:
  SettingsTest() { unsetenv(kEnv); }
  ~SettingsTest() override { unsetenv(kEnv); }
  std::optional<std::string> Read() { return File_ReadSetting(kEnv, "test.ini", "Url"); }
};

TEST_F(SettingsTest, EnvironmentThenUserFileThenBundle) {
  EXPECT_EQ(Read(), std::nullopt);
  fs.AddFile(kBundleFile, "[Service]\nUrl=https://bundle\n");
  EXPECT_EQ(Read(), "https://bundle");
  fs.AddFile(kUserFile, "Url = https://user \n");
  EXPECT_EQ(Read(), "https://user");
  setenv(kEnv, "https://env", 1);
  EXPECT_EQ(Read(), "https://env");
  // An empty value is a value: the user blanks the setting out.
  setenv(kEnv, "", 1);
  EXPECT_EQ(Read(), "");
  unsetenv(kEnv);
  fs.AddFile(kUserFile, "Url=\n");
  EXPECT_EQ(Read(), "");
  // A user file without the key leaves it to the bundle's.
  fs.AddFile(kUserFile, "Other=1\n");
  EXPECT_EQ(Read(), "https://bundle");
}

TEST_F(SettingsTest, OversizedFileIsNotRead) {
  fs.AddFile(kBundleFile, "Url=https://bundle\n");
  fs.AddFile(kUserFile, "Url=https://user\n" + std::string(kSettingsFileLimit, '#'));
  EXPECT_EQ(Read(), "https://bundle");
}

TEST(SettingsTextTest, Lines) {
  const struct {
    const char* text;
    std::optional<std::string> value;
  } cases[] = {
      {"Url=a", "a"},
      {"\r\n; Url=comment\r\n# Url=comment\r\n[Url=section]\r\nUrl=b\r\n", "b"},
      {"UrlX=c\nurl=d\n", std::nullopt},
      {"Url=first\nUrl=second\n", "first"},
      {"Url==x=y", "=x=y"},
      {"  Url\t=\t spaced  \t", "spaced"},
      {"Url", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(File_SettingFromText(c.text, "Url"), c.value) << c.text;
}

}  // namespace
