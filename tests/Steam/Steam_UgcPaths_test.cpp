// Names from scripts that the workshop hands to the client: a download destination lands in the save
// area and a content folder or preview file is found in the save area or the bundle; a name that is
// absolute or climbs with ".." is refused before the client sees it, whatever lies at its end.
#include <gtest/gtest.h>

#include <string>

#include "runner/DS/DS_State.h"
#include "runner/Steam/Steam_Ugc.h"
#include "tests/Steam/Steam_TestSupport.h"

namespace {

class SteamUgcPathsTest : public test::SteamFixture {
 protected:
  SteamUgcPathsTest() {
    fs.AddFolder("/etc");
    fs.AddFile("/etc/passwd", "root");
    fs.AddFolder(test::kSave + "levels");
    fs.AddFile(test::kSave + "shot.png", "png");
    fs.AddFolder(test::kBundle + "content");
    fs.AddFile(test::kBundle + "cover.png", "png");
  }
};

TEST_F(SteamUgcPathsTest, DownloadsStayInTheSaveArea) {
  const struct {
    const char* name;
    const char* path;  // what the client is given; null: refused
  } cases[] = {
      {"level.bin", "level.bin"}, {"maps/a.bin", "maps/a.bin"},
      {"../x", nullptr},          {"../../home/user/.bashrc", nullptr},
      {"maps/../../x", nullptr},  {"maps\\..\\..\\x", nullptr},
      {"/etc/passwd", nullptr},   {"", nullptr},
  };
  Start();
  for (const auto& c : cases) {
    fake.calls.clear();
    console.text.clear();
    const double id = SteamUgc_Download(9, c.name);
    if (c.path != nullptr) {
      EXPECT_GE(id, 0) << c.name;
      EXPECT_EQ(fake.calls, (std::vector<std::string>{"Download 9 " + test::kSave + c.path + " 0"})) << c.name;
    } else {
      EXPECT_EQ(id, -1) << c.name;
      EXPECT_TRUE(fake.calls.empty()) << c.name;
    }
  }
  console.text.clear();
  SteamUgc_Download(9, "../x");
  EXPECT_EQ(console.text, "Error! not allowing save with filename '../x'\n");
  Steam_Update();
  EXPECT_TRUE(Steam_State().itemCalls.empty());
}

TEST_F(SteamUgcPathsTest, ContentFoldersAndPreviewsAreFoundOnlyInTheSaveAreaOrBundle) {
  const struct {
    bool content;  // else a preview file
    const char* name;
    std::string path;  // empty: not found
  } cases[] = {
      {true, "levels", test::kSave + "levels"},
      {true, "content", test::kBundle + "content"},
      {true, "shot.png", ""},  // a file is not a folder
      {true, "missing", ""},
      {true, "../../../../etc", ""},
      {true, "/etc", ""},
      {false, "shot.png", test::kSave + "shot.png"},
      {false, "cover.png", test::kBundle + "cover.png"},
      {false, "levels", ""},  // a folder is not a file
      {false, "/etc/passwd", ""},
      {false, "levels/../../../../../etc/passwd", ""},
  };
  Start();
  const uint64_t update = SteamUgc_StartItemUpdate(480, 1);
  for (const auto& c : cases) {
    fake.calls.clear();
    console.text.clear();
    const double ok = c.content ? SteamUgc_SetItemContent(update, c.name) : SteamUgc_SetItemPreview(update, c.name);
    if (!c.path.empty()) {
      EXPECT_EQ(ok, 1) << c.name;
      EXPECT_EQ(fake.calls, (std::vector<std::string>{(c.content ? "SetItemContent " : "SetItemPreview ") + c.path}))
          << c.name;
      EXPECT_EQ(console.text, c.content ? "Found content directory: " + c.path + "\nSetItemContent result=1\n"
                                        : "found preview file: " + c.path + "\nSetItemPreview result=1\n");
    } else {
      EXPECT_EQ(ok, 0) << c.name;
      EXPECT_TRUE(fake.calls.empty()) << c.name;
      EXPECT_EQ(console.text, std::string(c.content ? "ERROR:failed to find content directory "
                                                    : "ERROR:failed to find preview file ") +
                                  c.name + "\n");
    }
  }
}

}  // namespace
