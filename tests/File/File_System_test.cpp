// Files and folders of the scripts as wholes: tests, copies, folders, the recursive removal with its
// refusals, searches with attribute filters, the temporary folder, and the file-name splitters.
#include "runner/File/File_System.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "runner/File/File_Find.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Temp.h"
#include "runner/File/File_Testing.h"
#include "runner/File/File_Unpack.h"
#include "tests/File/File_TestSupport.h"

namespace {

using test::kBundle;
using test::kSave;

class FileSystemMemory : public test::MemoryFileFixture {};

TEST(FileNames, SplitLexicallyWithEitherSeparatorAndAnswerWithSlashes) {
  const struct {
    const char* name;
    const char* leaf;
    const char* dir;
    const char* ext;
  } cases[] = {
      {"a/b/c.txt", "c.txt", "a/b", ".txt"},
      {"a\\b\\c.tar.gz", "c.tar.gz", "a/b", ".gz"},
      {"c", "c", "", ""},
      {"/c.x", "c.x", "", ".x"},
      {"dir.d/file", "file", "dir.d", ""},
      {"a/.hidden", ".hidden", "a", ".hidden"},
      {"trailing/", "", "trailing", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(File_NameOf(c.name), c.leaf) << c.name;
    EXPECT_EQ(File_DirOf(c.name), c.dir) << c.name;
    EXPECT_EQ(File_ExtOf(c.name), c.ext) << c.name;
    EXPECT_EQ(File_DriveOf(c.name), "") << c.name;
  }
  const struct {
    const char* name;
    const char* ext;
    const char* out;
  } changes[] = {
      {"save", "txt", "save.txt"},          {"save", ".txt", "save.txt"},     {"save", "", "save"},
      {"save.dat", "txt", "savetxt"},       {"save.dat", ".txt", "save.txt"}, {"a.b/save", "txt", "a.b/save.txt"},
      {"a.b\\save.x", ".y", "a.b\\save.y"},
  };
  for (const auto& c : changes) EXPECT_EQ(File_ChangeExt(c.name, c.ext), c.out) << c.name << " " << c.ext;
  EXPECT_EQ(File_ChangeExt(nullptr, "x"), "");
}

TEST_F(FileSystemMemory, PathsOfBareNamesComeFromWhereTheFileIs) {
  fs.AddFile(kSave + "here.sav", "");
  fs.AddFile(kBundle + "there.dat", "");
  EXPECT_EQ(File_PathOf("here.sav"), kSave);
  EXPECT_EQ(File_PathOf("there.dat"), kBundle);
  EXPECT_EQ(File_PathOf("nowhere"), "");
  EXPECT_EQ(File_PathOf("a\\b\\c"), "a/b/");
  EXPECT_EQ(File_DirWithoutSeparator("here.sav"), kSave.substr(0, kSave.size() - 1));
}

TEST_F(FileSystemMemory, BundleFilesAreSeenButOnlyTheSaveAreaChanges) {
  fs.AddFile(kBundle + "only-bundle.txt", "b");
  EXPECT_TRUE(File_Exists("only-bundle.txt"));
  EXPECT_FALSE(File_Remove("only-bundle.txt"));
  EXPECT_EQ(File_Copy("only-bundle.txt", "copies/copy.txt"), 0);
  EXPECT_EQ(fs.Contents(kSave + "copies/copy.txt"), "b");
  EXPECT_EQ(fs.Contents(kBundle + "only-bundle.txt"), "b");
  EXPECT_EQ(File_Copy("missing", "x"), -1);
  EXPECT_NE(console.text.find("Unable to open source file missing\n"), std::string::npos);
  EXPECT_EQ(File_Copy("only-bundle.txt", "/etc/x"), -1);
  EXPECT_NE(console.text.find("Unable to open destination file /etc/x\n"), std::string::npos);

  EXPECT_TRUE(File_DirectoryCreate("one/two"));
  EXPECT_TRUE(File_DirectoryExists("one/two"));
  EXPECT_FALSE(File_DirectoryCreate("/usr/x"));
  fs.AddFolder(kBundle + "levels");
  EXPECT_TRUE(File_DirectoryExists("levels"));
  EXPECT_FALSE(File_DirectoryDestroy("levels")) << "the bundle's folders stay";
  EXPECT_EQ(fs.Kind((kBundle + "levels").c_str()), platform::FileKind::Folder);
}

TEST_F(FileSystemMemory, DestroyRefusesEmptyRootAndTheSaveAreaItself) {
  fs.AddFile(kSave + "keep.sav", "k");
  for (const char* name : {"", ".", "./", "a/..", "/", "..", "../..", kSave.c_str(), "/home/user/.local/share/Proj"}) {
    EXPECT_FALSE(File_DirectoryDestroy(name)) << "'" << name << "'";
  }
  EXPECT_FALSE(File_DirectoryDestroy(nullptr));
  EXPECT_FALSE(File_DirectoryDestroy("keep.sav")) << "a file is no folder";
  EXPECT_EQ(fs.Contents(kSave + "keep.sav"), "k");
  EXPECT_FALSE(File_RemoveTreeAt(""));
  EXPECT_FALSE(File_RemoveTreeAt("/"));
  EXPECT_FALSE(File_RemoveTreeAt("relative"));
  EXPECT_FALSE(File_RemoveTreeAt("/home/user/../user"));
}

TEST_F(FileSystemMemory, SearchesListEachNameOnceSaveAreaFirst) {
  fs.AddFile(kSave + "lvl/a.lvl", "");
  fs.AddFile(kSave + "lvl/b.lvl", "");
  fs.AddFile(kBundle + "lvl/b.lvl", "");
  fs.AddFile(kBundle + "lvl/c.lvl", "");
  fs.AddFile(kBundle + "lvl/notes.txt", "");
  fs.AddFolder(kBundle + "lvl/sub.lvl");
  EXPECT_EQ(File_FindNames("lvl/*.lvl", 0), (std::vector<std::string>{"a.lvl", "b.lvl", "c.lvl"}));
  EXPECT_EQ(File_FindNames("lvl\\*.lvl", 16), (std::vector<std::string>{"a.lvl", "b.lvl", "c.lvl", "sub.lvl"}));
  EXPECT_EQ(File_FindNames("lvl/?.lvl", 0), (std::vector<std::string>{"a.lvl", "b.lvl", "c.lvl"}));
  EXPECT_EQ(File_FindNames("lvl/*.*", 0).size(), 4u);
  EXPECT_TRUE(File_FindNames("/etc/*", 0).empty());

  EXPECT_EQ(File_FindFirst("lvl/*.lvl", 0), "a.lvl");
  EXPECT_EQ(File_FindNext(), "b.lvl");
  EXPECT_EQ(File_FindNext(), "c.lvl");
  EXPECT_EQ(File_FindNext(), "");
  File_FindClose();
  EXPECT_EQ(File_FindNext(), "") << "no search runs";
  EXPECT_EQ(File_FindFirst("nothing*", 0), "");
}

TEST(FileMask, WildcardsMatchByTheirRules) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "x", true},         {"*.*", "noext", true},      {"*.txt", "a.txt", true}, {"*.txt", "a.TXT", false},
      {"a?c", "abc", true},     {"a?c", "ac", false},        {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false},
      {"exact", "exact", true}, {"exact", "exactly", false}, {"**", "", true},         {"*a", "bbb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(File_MaskMatches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// ---- On the real disk, with trees made by Python's os module ----------------------------------------

class FileSystemOnDisk : public testing::Test {
 protected:
  FileSystemOnDisk() {
    File_ResetFolders();
    File_SetSaveArea(dir.File("save").c_str());
    File_SetBundle(dir.File("bundle").c_str());
  }
  ~FileSystemOnDisk() override { File_ResetFolders(); }
  std::string Python(const std::string& program) { return test::RunPython(dir.path(), program, {dir.path()}); }

  test::TempDir dir;
  test::ScopedConsoleCapture console;
};

TEST_F(FileSystemOnDisk, DestroyRemovesNestedFoldersAndReadOnlyFilesButNoLinkedTree) {
  ASSERT_EQ(Python(R"(
import os, stat, sys
root = sys.argv[1]
for d in ["save/tree/a/b", "save/tree/ro", "outside/precious", "save/other"]:
    os.makedirs(os.path.join(root, d))
for f in ["save/tree/a/b/f.txt", "save/tree/top.txt", "save/tree/ro/locked.txt", "outside/precious/p.txt"]:
    open(os.path.join(root, f), "w").write("x")
os.chmod(os.path.join(root, "save/tree/ro/locked.txt"), stat.S_IRUSR)
os.chmod(os.path.join(root, "save/tree/ro"), stat.S_IRUSR | stat.S_IXUSR)
os.symlink(os.path.join(root, "outside"), os.path.join(root, "save/tree/a/link"))
os.symlink(os.path.join(root, "outside"), os.path.join(root, "save/linked"))
print("made")
)"),
            "made\n");
  EXPECT_FALSE(File_DirectoryDestroy("linked")) << "a link to a folder is never walked";
  EXPECT_FALSE(File_DirectoryDestroy("linked/precious")) << "nor a folder reached through one";
  EXPECT_FALSE(File_WriteWhole("linked/precious/p.txt", "y", 1)) << "no write passes a link out";
  EXPECT_FALSE(File_WriteWhole("tree/a/link/new.txt", "y", 1));
  EXPECT_TRUE(File_DirectoryDestroy("tree"));
  EXPECT_EQ(Python(R"(
import os, sys
root = sys.argv[1]
print(sorted(os.listdir(os.path.join(root, "save"))), sorted(os.listdir(os.path.join(root, "outside/precious"))))
)"),
            "['linked', 'other'] ['p.txt']\n");
}

TEST_F(FileSystemOnDisk, SearchFiltersByAttributes) {
  ASSERT_EQ(Python(R"(
import os, stat, sys
root = sys.argv[1]
os.makedirs(os.path.join(root, "save/d/folder"))
os.makedirs(os.path.join(root, "bundle/d"))
for f in ["save/d/plain.txt", "save/d/.hidden", "bundle/d/plain.txt", "bundle/d/ro.txt"]:
    open(os.path.join(root, f), "w").write("x")
os.chmod(os.path.join(root, "bundle/d/ro.txt"), stat.S_IRUSR)
print("made")
)"),
            "made\n");
  EXPECT_EQ(File_FindNames("d/*", 0), (std::vector<std::string>{".hidden", "plain.txt", "ro.txt"}));
  EXPECT_EQ(File_FindNames("d/*", 16), (std::vector<std::string>{".hidden", "folder", "plain.txt", "ro.txt"}));
  EXPECT_EQ(File_FindNames("d/*", 1), (std::vector<std::string>{"ro.txt"}));
  EXPECT_EQ(File_FindNames("d/*", 2), (std::vector<std::string>{".hidden"}));
  EXPECT_EQ(File_GetAttributes("d/folder"), 16);
  EXPECT_EQ(File_GetAttributes("d/ro.txt"), 33);
}

// Flat files: each '@' a folder level, the folders made on the way; names that would leave the folder,
// hidden and read-only files, folders and links stay where they are, and nothing is replaced.
TEST_F(FileSystemOnDisk, FlatFilesMoveIntoTheFoldersTheirNamesGive) {
  ASSERT_EQ(Python(R"(
import os, stat, sys
root = os.path.join(sys.argv[1], "w")
os.makedirs(os.path.join(root, "kept"))
os.makedirs(os.path.join(sys.argv[1], "outside"))
for f in ["plain.txt", "a@b.txt", "x@y@z.txt", ".h@i.txt", "ro@r.txt", "..@up.txt", "a@@b.txt", "t@",
          "kept@old.txt", "kept/old.txt", "l@in.txt", "dir@sub"]:
    if f == "dir@sub": os.makedirs(os.path.join(root, f)); continue
    open(os.path.join(root, f), "w").write(f)
os.chmod(os.path.join(root, "ro@r.txt"), stat.S_IRUSR)
os.symlink(os.path.join(sys.argv[1], "outside"), os.path.join(root, "l"))
print("made")
)"),
            "made\n");
  const std::string w = dir.File("w");
  EXPECT_EQ(File_UnpackFlatFiles(w), 2);
  struct Row {
    const char* path;
    const char* text;  // "" when nothing is there
  };
  const Row rows[] = {
      {"plain.txt", "plain.txt"},
      {"a/b.txt", "a@b.txt"},
      {"a@b.txt", ""},
      {"x/y/z.txt", "x@y@z.txt"},
      {"x@y@z.txt", ""},
      {".h@i.txt", ".h@i.txt"},
      {"ro@r.txt", "ro@r.txt"},
      {"ro/r.txt", ""},
      {"..@up.txt", "..@up.txt"},
      {"../up.txt", ""},
      {"a@@b.txt", "a@@b.txt"},
      {"t@", "t@"},
      {"kept@old.txt", "kept@old.txt"},
      {"kept/old.txt", "kept/old.txt"},
      {"l@in.txt", "l@in.txt"},
      {"../outside/in.txt", ""},
  };
  for (const Row& row : rows) {
    const std::string path = w + "/" + row.path;
    if (*row.text == '\0') {
      EXPECT_FALSE(std::filesystem::exists(path)) << row.path;
    } else {
      EXPECT_EQ(test::ReadFile(path), row.text) << row.path;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(w + "/dir@sub"));
}

TEST_F(FileSystemOnDisk, TheTemporaryFolderIsPrivateAndGoesWithEverythingInIt) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  ASSERT_TRUE(File_SetupTempFolder());
  const std::string temp = File_TempFolder();
  EXPECT_EQ(temp.rfind(dir.path() + "/cv_ttt_", 0), 0u) << temp;
  EXPECT_EQ(std::string(File_TempDirectory()), temp + "/");
  struct stat st {};
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(File_WriteWholeAt((temp + "/deep/file").c_str(), "x", 1));
  File_RemoveTempFolder();
  EXPECT_NE(access(temp.c_str(), F_OK), 0);
  EXPECT_TRUE(File_TempFolder().empty());
  if (old != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

// At start the folders of runs that died go; a live run's (held), a link, a file and names outside the
// pattern stay, and so does what a link points to.
TEST_F(FileSystemOnDisk, StaleTemporaryFoldersAreRemovedAtStartAndLiveOnesKept) {
  namespace fs = std::filesystem;
  const fs::path base = dir.File("tmp");
  for (const char* folder : {"cv_ttt_dead01/inner", "cv_ttt_Live02", "cv_ttt_x.y", "other", "target"}) {
    fs::create_directories(base / folder);
  }
  std::ofstream(base / "cv_ttt_dead01/inner/file") << "x";
  std::ofstream(base / "target/precious") << "x";
  std::ofstream(base / "cv_ttt_file") << "x";
  fs::create_directory_symlink(base / "target", base / "cv_ttt_link01");
  const std::unique_ptr<platform::IFileHold> live = platform::FileSystem().Hold((base / "cv_ttt_Live02").c_str());
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(File_RemoveStaleTempFolders(base.string()), 1);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(base)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"cv_ttt_Live02", "cv_ttt_file", "cv_ttt_link01", "cv_ttt_x.y", "other",
                                            "target"}));
  EXPECT_TRUE(fs::exists(base / "target/precious"));
  // This run's own folder is held while it lives: another start's sweep leaves it.
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", base.c_str(), 1);
  ASSERT_TRUE(File_SetupTempFolder());
  EXPECT_EQ(File_RemoveStaleTempFolders(base.string()), 0);
  EXPECT_TRUE(fs::is_directory(File_TempFolder()));
  File_RemoveTempFolder();
  if (old != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
