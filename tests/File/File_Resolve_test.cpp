// The resolvers and the known folders they read.
#include <gtest/gtest.h>

#include <string>

#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_Testing.h"
#include "tests/File/File_TestSupport.h"

namespace {

using test::kBundle;
using test::kSave;

class FileResolve : public test::MemoryFileFixture {
 protected:
  // The resolver's result, "" when refused (and then `out` must be empty too).
  static std::string Save(const char* name, size_t limit = kFilePathLimit) {
    std::string out = "stale";
    const bool ok = File_ResolveSave(name, &out, limit);
    EXPECT_EQ(ok, !out.empty()) << (name ? name : "(null)");
    return out;
  }
  static std::string Bundle(const char* name, size_t limit = kFilePathLimit) {
    std::string out = "stale";
    const bool ok = File_ResolveBundle(name, &out, limit);
    EXPECT_EQ(ok, !out.empty()) << (name ? name : "(null)");
    return out;
  }
};

TEST_F(FileResolve, NamesFromScripts) {
  const std::string refused;
  const struct {
    std::string name;
    std::string save;
    std::string bundle;
  } cases[] = {
      {"x.sav", kSave + "x.sav", kBundle + "x.sav"},
      {"dir/x.sav", kSave + "dir/x.sav", kBundle + "dir/x.sav"},
      {"a/../b.sav", kSave + "b.sav", kBundle + "b.sav"},
      {".//a///b", kSave + "a/b", kBundle + "a/b"},
      {"a\\b.sav", kSave + "a/b.sav", kBundle + "a/b.sav"},
      {".", kSave, kBundle},
      {"../x", refused, refused},
      {"..\\x", refused, refused},
      {"a/../../x", refused, refused},
      // Absolute paths: in the save area, in the current folder, in the bundle, elsewhere.
      {kSave + "sub/y", kSave + "sub/y", kBundle + ".local/share/Proj/sub/y"},
      {"/home/user/notes.txt", kSave + "notes.txt", kBundle + "notes.txt"},
      {"\\home\\user\\notes.txt", kSave + "notes.txt", kBundle + "notes.txt"},
      {"/opt/game/data/level.bin", kSave + "data/level.bin", "/opt/game/data/level.bin"},
      {"/etc/passwd", refused, refused},
      {"/home/user/../../etc/passwd", refused, refused},
      {"/home/userX/f", refused, refused},  // a longer name is no folder of the current one
      {"/Home/user/f", refused, refused},   // letter case counts
      {"", refused, refused},
      {std::string(3000, 'a'), refused, refused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Save(c.name.c_str()), c.save) << c.name.substr(0, 60);
    EXPECT_EQ(Bundle(c.name.c_str()), c.bundle) << c.name.substr(0, 60);
  }
}

TEST_F(FileResolve, RefusalsAreLoggedWithTheFullPath) {
  EXPECT_EQ(Save("../../../etc/passwd"), "");
  EXPECT_EQ(console.text, "Error! not allowing save with filename '/etc/passwd'\n");
  console.text.clear();
  EXPECT_EQ(Save(nullptr), "");
  EXPECT_EQ(Bundle(nullptr), "");
  EXPECT_EQ(Bundle("/etc/passwd"), "");
  EXPECT_EQ(console.text, "") << "null, and every bundle refusal, are silent";
}

TEST_F(FileResolve, AResultTooLongForTheCallerIsRefusedNotCut) {
  const std::string save = kSave + "x";
  const std::string bundle = kBundle + "x";
  // The limit counts the terminating zero, as the caller's buffer would.
  EXPECT_EQ(Save("x", save.size() + 1), save);
  EXPECT_EQ(Save("x", save.size()), "");
  EXPECT_EQ(Bundle("x", bundle.size() + 1), bundle);
  EXPECT_EQ(Bundle("x", bundle.size()), "");
  EXPECT_EQ(Save(std::string(kFileShortPathLimit, 'n').c_str(), kFileShortPathLimit), "");
}

TEST_F(FileResolve, WithoutASaveAreaNothingIsWritable) {
  File_SetSaveArea(nullptr);
  EXPECT_EQ(Save("x.sav"), "");
  EXPECT_NE(console.text.find("not allowing save with filename '/home/user/x.sav'"), std::string::npos) << console.text;
  EXPECT_EQ(Bundle("x.sav"), kBundle + "x.sav");
}

// Wherever the game was started from, an accepted write lands in the save area: a current folder of
// "/" moves every absolute path below it rather than letting it out.
TEST_F(FileResolve, AcceptedWritesStayInTheSaveArea) {
  for (const char* current : {"/", "/opt/game", "/home/user/.local/share/Proj", "/home/user/.local"}) {
    fs.AddFolder(current);
    fs.SetCurrentFolder(current);
    for (const char* name : {"x", "../x", "../../../x", "/etc/passwd", "/opt/game/a/../b", "a/b/../../../c"}) {
      const std::string result = Save(name);
      if (!result.empty()) {
        EXPECT_TRUE(File_IsInside(result, kSave)) << current << " + " << name << " = " << result;
      }
    }
  }
  fs.SetCurrentFolder("/");
  EXPECT_EQ(Save("/etc/passwd"), kSave + "etc/passwd");
  EXPECT_EQ(Save(kSave.c_str()), kSave.substr(0, kSave.size() - 1)) << "the save area is not moved below itself";
}

TEST_F(FileResolve, AllowedLocationsMatchWholeComponentsWithCase) {
  EXPECT_EQ(Save("/media/usb/pick.sav"), "");
  File_Allow(FileAccessList::Write, "/media/usb/pick.sav", false);
  File_Allow(FileAccessList::Write, "/mnt/shared\\", true);
  console.text.clear();
  EXPECT_EQ(Save("/media/usb/pick.sav"), "/media/usb/pick.sav");
  EXPECT_EQ(Save("/media/usb/./pick.sav"), "/media/usb/pick.sav");
  EXPECT_EQ(Save("/media/usb/pick.sav2"), "") << "an exact entry admits that path only";
  EXPECT_EQ(Save("/mnt/shared/d/x"), "/mnt/shared/d/x");
  EXPECT_EQ(Save("/mnt/sharedX/y"), "") << "a folder entry ends at a separator";
  EXPECT_EQ(Save("/mnt/Shared/y"), "");
  EXPECT_EQ(Save("/mnt/shared/../x"), "");
  EXPECT_EQ(Bundle("/media/usb/pick.sav"), "") << "the write list gives no reading";
  File_Allow(FileAccessList::Read, "/media/usb/pick.sav", false);
  EXPECT_EQ(Bundle("/media/usb/pick.sav"), "/media/usb/pick.sav");

  // A listed file in the current folder still goes to the save area, with a warning.
  File_Allow(FileAccessList::Write, "/home/user/picked.sav", false);
  console.text.clear();
  EXPECT_EQ(Save("picked.sav"), kSave + "picked.sav");
  EXPECT_EQ(console.text, "Warning! Save location - redirected to: '" + kSave + "picked.sav'\n");
}

TEST_F(FileResolve, ReadsTakeTheSaveAreaThenTheBundle) {
  fs.AddFile(kBundle + "both", "b");
  fs.AddFile(kSave + "both", "s");
  fs.AddFile(kBundle + "shipped", "b");
  fs.AddFolder(kSave + "folder");
  fs.AddFolder(kBundle + "folder");
  std::string out;
  EXPECT_TRUE(File_ResolveRead("both", &out));
  EXPECT_EQ(out, kSave + "both") << "what the game wrote overrides what it shipped";
  EXPECT_TRUE(File_ResolveRead("shipped", &out));
  EXPECT_EQ(out, kBundle + "shipped");
  EXPECT_FALSE(File_ResolveRead("folder", &out)) << "a folder is no file to read";
  EXPECT_FALSE(File_ResolveRead("missing", &out));
  EXPECT_EQ(out, "");
}

TEST_F(FileResolve, KnownFolders) {
  EXPECT_EQ(File_SafeFolderName("My/Game\\2"), "My_Game_2");
  EXPECT_EQ(File_SafeFolderName(".."), "_..");
  EXPECT_EQ(File_SafeFolderName(""), "_");
  EXPECT_EQ(File_SafeFolderName(nullptr), "_");

  console.text.clear();
  File_SetSaveAreaFor("My/Game", false);
  EXPECT_EQ(File_SaveArea(), "/home/user/.local/share/My_Game/");
  EXPECT_EQ(console.text, "SavePrePend = /home/user/.local/share/My_Game/\n");
  File_SetSaveAreaFor("..", true);
  EXPECT_EQ(File_SaveArea(), "/home/user/.config/_../") << "the name can never climb";
  fs.dataFolder = "/data//";
  File_SetSaveAreaFor("P", false);
  EXPECT_EQ(File_SaveArea(), "/data/P/");
  fs.dataFolder = "";
  File_SetSaveAreaFor("P", false);
  EXPECT_EQ(File_SaveArea(), "") << "no data folder, no save area";
  File_SetSaveArea("saves\\other");
  EXPECT_EQ(File_SaveArea(), "/home/user/saves/other/") << "a relative folder starts at the current one";

  File_SetGameFile("games/g.win");
  EXPECT_EQ(File_Bundle(), "/home/user/games/");
  File_SetGameFile("/g.win");
  EXPECT_EQ(File_Bundle(), "/");
  File_SetGameFile(nullptr);
  EXPECT_EQ(File_Bundle(), "/opt/game/") << "built-in game data: the program's folder";
  File_SetBundle("/b/../c");
  EXPECT_EQ(File_Bundle(), "/c/");
}

}  // namespace
