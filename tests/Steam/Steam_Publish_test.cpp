// Sharing cloud files and the publish chain: one or two shares, then the publish; a failed share ends
// the chain; one publish at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Steam/Steam_Services.h"
#include "runner/Steam/Steam_Testing.h"
#include "tests/Steam/Steam_TestSupport.h"

namespace {

class SteamPublishTest : public test::SteamFixture {};

TEST_F(SteamPublishTest, PublishChains) {
  const struct {
    const char* what;
    const char* preview;
    int32_t previewShare;  // the preview share's result
    std::vector<std::string> calls;
    const char* lines;
  } cases[] = {
      {"one share",
       "",
       1,
       {"FileShare level", "Publish level [] 480 Title Text 0 0"},
       "File share success\nworkshop publish success\n"},
      {"two shares",
       "shot",
       1,
       {"FileShare level", "FileShare shot", "Publish level [shot] 480 Title Text 0 0"},
       "File share success\nFile share success\nworkshop publish success\n"},
      {"failed share",
       "shot",
       9,
       {"FileShare level", "FileShare shot"},
       "File share success\nFile share failed with error: 9\n"},
  };
  for (const auto& c : cases) {
    Steam_ResetState();
    fake = test::FakeSteamBackend{};
    Steam_SetBackend(&fake);
    fake.cloud = {{"level", "L"}, {"shot", "S"}};
    fake.shareResults["shot"] = c.previewShare;
    Start();
    EXPECT_EQ(SteamWorkshop_Publish("level", c.preview, "Title", "Text"), 1) << c.what;
    // One publish at a time.
    EXPECT_EQ(SteamWorkshop_Publish("level", "", "Title", "Text"), 0) << c.what;
    Steam_Update();
    Steam_Update();
    EXPECT_EQ(fake.calls, c.calls) << c.what;
    EXPECT_EQ(
        console.text,
        std::string("workshop publish - uploading to cloud...\nWorkshop publish already in progress...\n") + c.lines)
        << c.what;
    // Over: a new publish may start.
    EXPECT_EQ(SteamWorkshop_Publish("level", "", "Title", "Text"), 1) << c.what;
    Steam_Shutdown();
  }
}

TEST_F(SteamPublishTest, RefusedPublishesAndShares) {
  Start();
  fake.cloud = {{"level", "L"}};
  EXPECT_EQ(SteamWorkshop_Publish("missing", "", "T", "D"), 0);
  EXPECT_EQ(SteamWorkshop_Publish("level", "nopreview", "T", "D"), 0);
  EXPECT_EQ(SteamCloud_Share("missing"), 0);
  fake.loggedOn = false;
  EXPECT_EQ(SteamWorkshop_Publish("level", "", "T", "D"), 0);
  EXPECT_EQ(SteamCloud_Share("level"), 0);
  EXPECT_EQ(console.text,
            "Write file \"missing\" to remote storage first\nWrite file \"nopreview\" to remote storage first\n"
            "File share failed: \"missing\" does not exist, must write first\n"
            "Workshop publish error - user must be logged on\nFile share failed: must be logged on\n");
  EXPECT_TRUE(fake.CallsStartingWith("FileShare").empty());
  fake.loggedOn = true;
  fake.shareResults["level"] = 2;
  console.text.clear();
  EXPECT_EQ(SteamCloud_Share("level"), 1);
  Steam_Update();
  EXPECT_EQ(console.text, "Uploading level to cloud...\nFile share failed with error: 2\n");
}

}  // namespace
