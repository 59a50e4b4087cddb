// Whole-file reads and writes and the small operations, first on the memory file system (where any
// step can be made to fail), then on the real disk where symbolic links exist.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include <functional>
#include <string>

#include "platform/FileSystem.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/File/File_TestSupport.h"

namespace {

using test::kBundle;
using test::kSave;

// A whole-file read as text; nothing when the read gave no block.
std::optional<std::string> ReadText(uint8_t* (*read)(const char*, size_t, size_t*), const std::string& name,
                                    size_t limit = 1 << 20) {
  size_t size = 12345;
  uint8_t* block = read(name.c_str(), limit, &size);
  if (block == nullptr) {
    EXPECT_EQ(size, 12345u) << "a failed read leaves the size alone";
    return std::nullopt;
  }
  std::string text(reinterpret_cast<const char*>(block), size);
  MEM_FREE(block);
  return text;
}

class FileIO : public test::MemoryFileFixture {
 protected:
  // No temporary or open file is left behind.
  void ExpectTidy() {
    for (const std::string& path : fs.Paths()) EXPECT_EQ(path.find(".~tmp"), std::string::npos) << path;
    EXPECT_EQ(fs.OpenFiles(), 0);
  }
};

TEST_F(FileIO, WriteMakesTheFoldersAndReplacesWhole) {
  ASSERT_TRUE(File_WriteWhole("slots/one/game.sav", "first save", 10));
  EXPECT_EQ(fs.Contents(kSave + "slots/one/game.sav"), "first save");
  ASSERT_TRUE(File_WriteWhole("slots/one/game.sav", "2nd", 3));
  EXPECT_EQ(fs.Contents(kSave + "slots/one/game.sav"), "2nd");
  ASSERT_TRUE(File_WriteWhole("empty", nullptr, 0));
  EXPECT_EQ(fs.Contents(kSave + "empty"), "");
  EXPECT_EQ(ReadText(File_ReadWhole, "slots/one/game.sav"), "2nd");
  ExpectTidy();

  EXPECT_FALSE(File_WriteWhole("../outside", "x", 1));
  EXPECT_FALSE(fs.Contents("/home/outside").has_value());
  fs.AddFile(kSave + "blocker", "file");
  EXPECT_FALSE(File_WriteWhole("blocker/x.sav", "x", 1)) << "a file stands where a folder should be";
  EXPECT_FALSE(File_WriteWhole("slots", "x", 1)) << "a folder is not replaced by a file";
  EXPECT_EQ(fs.Contents(kSave + "blocker"), "file");
  ExpectTidy();
}

// Whatever step fails, the old file keeps its bytes and the temporary is gone.
TEST_F(FileIO, AFailedWriteLeavesTheOldFile) {
  const struct {
    const char* what;
    std::function<void(platform::MemoryFileSystem&)> fail;
  } failures[] = {
      {"disk full", [](platform::MemoryFileSystem& m) { m.freeBytes = 5; }},
      {"disk full at once", [](platform::MemoryFileSystem& m) { m.freeBytes = 0; }},
      {"sync fails", [](platform::MemoryFileSystem& m) { m.failSync = true; }},
      {"rename fails", [](platform::MemoryFileSystem& m) { m.failRename = true; }},
      {"read-only folder", [](platform::MemoryFileSystem& m) { m.readOnly = {kSave}; }},
  };
  const std::string path = kSave + "game.sav";
  for (const auto& f : failures) {
    fs.AddFile(path, "old bytes");
    fs.freeBytes = -1;
    fs.failSync = fs.failRename = false;
    fs.readOnly.clear();
    f.fail(fs);
    const std::string longer = "new bytes that are longer";
    EXPECT_FALSE(File_WriteWhole("game.sav", longer.data(), longer.size())) << f.what;
    EXPECT_EQ(fs.Contents(path), "old bytes") << f.what;
    ExpectTidy();
  }
}

// The temporaries of writers that died go at the next start, at any depth of the save area; names
// that only look like them, and one a live writer holds, stay. None is ever listed by a search.
TEST_F(FileIO, CrashTemporariesAreSweptAndNeverListed) {
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {"game.sav.~tmp0123abcd", true},
      {"slots/deep/er/x.~tmpffffffff", true},
      {"game.sav.~tmp0123abc", false},   // seven digits
      {"game.sav.~tmp0123abcg", false},  // not hex
      {"game.sav.~tmp0123ABCD", false},  // the writer's digits are lower case
      {".~tmp01234567", false},          // no file of its own
      {"held.sav.~tmp00000001", false},  // a live writer's
      {"game.sav", false},
  };
  for (const auto& c : cases) fs.AddFile(kSave + c.name, "x");
  fs.AddFolder(kSave + "folder.~tmp89abcdef");
  fs.AddFile("/home/user/outside.~tmp01234567", "x");
  EXPECT_EQ(File_FindNames("*", 16),
            (std::vector<std::string>{".~tmp01234567", "folder.~tmp89abcdef", "game.sav", "game.sav.~tmp0123ABCD",
                                      "game.sav.~tmp0123abc", "game.sav.~tmp0123abcg", "slots"}));
  const std::unique_ptr<platform::IFileHold> live = fs.Hold((kSave + "held.sav.~tmp00000001").c_str());
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(File_RemoveCrashTemporaries(kSave), 2);
  for (const auto& c : cases) EXPECT_EQ(fs.Contents(kSave + c.name).has_value(), !c.removed) << c.name;
  EXPECT_EQ(fs.Kind((kSave + "folder.~tmp89abcdef").c_str()), platform::FileKind::Folder);
  EXPECT_TRUE(fs.Contents("/home/user/outside.~tmp01234567").has_value()) << "only the save area is swept";
  EXPECT_EQ(File_RemoveCrashTemporaries(""), 0);
}

TEST_F(FileIO, ReadsAreBoundedAndWhole) {
  fs.AddFile(kSave + "ten", "0123456789");
  fs.AddFile(kSave + "empty", "");
  EXPECT_EQ(ReadText(File_ReadWhole, "ten", 10), "0123456789");
  EXPECT_EQ(ReadText(File_ReadWhole, "ten", 9), std::nullopt) << "larger than the limit";
  EXPECT_EQ(ReadText(File_ReadWholeAt, kSave + "ten", 9), std::nullopt);

  size_t size = 99;
  uint8_t* block = File_ReadWhole("empty", 10, &size);
  ASSERT_NE(block, nullptr) << "an empty file is a file";
  EXPECT_EQ(size, 0u);
  EXPECT_GE(MemoryManager_GetSize(block), 1u);
  MEM_FREE(block);

  EXPECT_EQ(ReadText(File_ReadWhole, "missing"), std::nullopt);
  EXPECT_EQ(ReadText(File_ReadWhole, "../../../etc/passwd"), std::nullopt);
  EXPECT_EQ(ReadText(File_ReadWholeAt, kSave), std::nullopt) << "a folder";
  fs.AddFile(kBundle + "ten", "bundle");
  EXPECT_EQ(ReadText(File_ReadWhole, "ten"), "0123456789") << "the save area comes first";
  fs.AddFile(kBundle + "shipped", "bundle");
  EXPECT_EQ(ReadText(File_ReadWhole, "shipped"), "bundle");
  ExpectTidy();
}

TEST_F(FileIO, ExistsRemoveAndRenameGoThroughTheResolvers) {
  fs.AddFile(kSave + "a.sav", "a");
  fs.AddFile(kBundle + "b.dat", "b");
  fs.AddFile("/home/user/victim", "v");  // lies in the current folder, outside the save area
  fs.AddFolder(kSave + "folder");
  EXPECT_TRUE(File_SaveFileExists("a.sav"));
  EXPECT_FALSE(File_SaveFileExists("b.dat"));
  EXPECT_TRUE(File_BundleFileExists("b.dat"));
  EXPECT_FALSE(File_BundleFileExists("a.sav"));
  EXPECT_FALSE(File_SaveFileExists("folder"));

  EXPECT_FALSE(File_Remove("/home/user/victim")) << "moved into the save area, where it is not";
  EXPECT_FALSE(File_Remove("../user/victim"));
  EXPECT_FALSE(File_Remove("folder"));
  EXPECT_FALSE(File_Remove("."));
  EXPECT_EQ(fs.Contents("/home/user/victim"), "v");
  EXPECT_TRUE(fs.Kind((kSave + "folder").c_str()) == platform::FileKind::Folder);

  EXPECT_FALSE(File_Rename("a.sav", "/etc/a.sav"));
  EXPECT_FALSE(File_Rename("b.dat", "c.dat")) << "only the save area's files";
  EXPECT_TRUE(File_Rename("a.sav", "c.sav"));
  EXPECT_EQ(fs.Contents(kSave + "c.sav"), "a");
  EXPECT_TRUE(File_Remove("c.sav"));
  EXPECT_FALSE(File_SaveFileExists("c.sav"));
  EXPECT_EQ(fs.Contents(kBundle + "b.dat"), "b");
}

// ---- On the real disk ------------------------------------------------------------------------------

class FileIOOnDisk : public testing::Test {
 protected:
  FileIOOnDisk() {
    File_ResetFolders();
    File_SetSaveArea(dir.File("save").c_str());
    File_SetBundle(dir.File("bundle").c_str());
  }
  ~FileIOOnDisk() override { File_ResetFolders(); }
  test::TempDir dir;
  test::ScopedConsoleCapture console;
};

TEST_F(FileIOOnDisk, WritesReachTheDiskAndReadBack) {
  ASSERT_TRUE(File_WriteWhole((dir.File("save") + "/deep/er/x.sav").c_str(), "on disk", 7));
  EXPECT_EQ(test::ReadFile(dir.File("save/deep/er/x.sav")), "on disk");
  EXPECT_EQ(ReadText(File_ReadWhole, dir.File("save/deep/er/x.sav")), "on disk");
  std::vector<std::string> names;  // no temporary left beside it
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("save/deep/er"))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"x.sav"});
}

// A link planted in the save area never carries a write out of it.
TEST_F(FileIOOnDisk, LinksInTheLastComponentAreNotWrittenThrough) {
  const std::string victim = dir.File("victim");
  ASSERT_TRUE(File_WriteWholeAt(victim.c_str(), "keep", 4));
  const std::string save = dir.File("save");
  ASSERT_TRUE(File_EnsureFolders(save + "/x"));
  ASSERT_EQ(symlink(victim.c_str(), (save + "/link.sav").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), (save + "/other.sav.~tmp").c_str()), 0);

  // A link at the old fixed temporary's name is never used: temporaries are fresh names made
  // exclusively.
  EXPECT_TRUE(File_WriteWhole((save + "/other.sav").c_str(), "evil", 4));
  EXPECT_EQ(test::ReadFile(save + "/other.sav"), "evil");
  // A link at the file's own name may lead anywhere: the save resolver refuses it.
  EXPECT_FALSE(File_WriteWhole((save + "/link.sav").c_str(), "new", 3));
  EXPECT_EQ(test::ReadFile(victim), "keep");
  // Written directly (a path the runner chose), the link is replaced by the new file, not followed.
  EXPECT_TRUE(File_WriteWholeAt((save + "/link.sav").c_str(), "new", 3));
  EXPECT_EQ(test::ReadFile(victim), "keep");
  EXPECT_EQ(test::ReadFile(save + "/link.sav"), "new");
  char target[16];
  EXPECT_EQ(readlink((save + "/link.sav").c_str(), target, sizeof target), -1) << "no longer a link";
}

}  // namespace
