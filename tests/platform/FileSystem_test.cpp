// One contract for both file systems: the real one in a temporary folder and the one held in memory, so
// tests that run on the memory one prove something about the disk. Then what only the real one has
// (symbolic links, descriptors, the environment) and the memory one's failure switches.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/null/MemoryFileSystem.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::FileKind;
using platform::FileMode;
using platform::SeekFrom;

struct PosixBackend {
  platform::PosixFileSystem fs;
  test::TempDir dir;
  std::string Root() const { return dir.path(); }
};

struct MemoryBackend {
  platform::MemoryFileSystem fs;
  MemoryBackend() { fs.AddFolder("/work"); }
  std::string Root() const { return "/work"; }
};

template <class Backend>
class FileSystemContract : public testing::Test {
 protected:
  std::string P(const std::string& name) const { return backend.Root() + "/" + name; }

  bool Put(const std::string& name, const std::string& bytes, FileMode mode = FileMode::WriteTruncate) {
    auto file = fs.Open(P(name).c_str(), mode);
    return file != nullptr && file->Write(bytes.data(), bytes.size());
  }

  std::optional<std::string> Get(const std::string& name) {
    auto file = fs.Open(P(name).c_str(), FileMode::Read);
    if (file == nullptr) return std::nullopt;
    std::string bytes(static_cast<size_t>(file->Size()), '\0');
    if (file->Read(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return std::nullopt;
    return bytes;
  }

  std::vector<std::string> Listing(const std::string& name) {
    std::vector<platform::FolderEntry> entries;
    EXPECT_TRUE(fs.List(P(name).c_str(), &entries));
    std::vector<std::string> shown;
    for (const auto& entry : entries) shown.push_back(entry.name + (entry.isFolder ? "/" : ""));
    std::sort(shown.begin(), shown.end());
    return shown;
  }

  Backend backend;
  platform::IFileSystem& fs = backend.fs;
};

using Backends = testing::Types<PosixBackend, MemoryBackend>;
TYPED_TEST_SUITE(FileSystemContract, Backends);

TYPED_TEST(FileSystemContract, ReadSeekTellAndSize) {
  ASSERT_TRUE(this->Put("a.txt", "hello world"));
  auto file = this->fs.Open(this->P("a.txt").c_str(), FileMode::Read);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), 11);
  char buffer[16] = {};
  EXPECT_EQ(file->Read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_TRUE(file->Seek(1, SeekFrom::Current));
  EXPECT_EQ(file->Tell(), 6);
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 5) << "a read stops at the end";
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0);
  EXPECT_FALSE(file->Seek(-1, SeekFrom::Start));
  EXPECT_EQ(file->Tell(), 11) << "a refused seek leaves the position";
  EXPECT_TRUE(file->Seek(-5, SeekFrom::End));
  EXPECT_EQ(file->Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "wo");
  EXPECT_FALSE(file->Write("x", 1)) << "a file opened for reading takes no bytes";
  EXPECT_TRUE(file->Flush(false));
}

TYPED_TEST(FileSystemContract, OpenModes) {
  ASSERT_TRUE(this->Put("f", "0123456789"));
  ASSERT_TRUE(this->Put("f", "abc"));
  EXPECT_EQ(this->Get("f"), "abc") << "write-truncate empties the file";

  {
    auto file = this->fs.Open(this->P("f").c_str(), FileMode::Append);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Seek(0, SeekFrom::Start));
    EXPECT_TRUE(file->Write("de", 2));
    char c;
    EXPECT_EQ(file->Read(&c, 1), -1) << "an append-only file cannot be read";
  }
  EXPECT_EQ(this->Get("f"), "abcde") << "append writes at the end wherever the position was";

  {
    auto file = this->fs.Open(this->P("f").c_str(), FileMode::ReadWrite);
    ASSERT_NE(file, nullptr);
    char two[2];
    EXPECT_EQ(file->Read(two, 2), 2);
    EXPECT_TRUE(file->Write("XY", 2));
    EXPECT_TRUE(file->Flush(true));
  }
  EXPECT_EQ(this->Get("f"), "abXYe") << "read-write keeps the contents and writes in place";

  ASSERT_TRUE(this->Put("new", "n", FileMode::ReadWrite));
  EXPECT_EQ(this->Get("new"), "n") << "read-write makes a missing file";
  ASSERT_TRUE(this->Put("log", "1", FileMode::Append));
  ASSERT_TRUE(this->Put("log", "2", FileMode::Append));
  EXPECT_EQ(this->Get("log"), "12");

  EXPECT_EQ(this->fs.Open(this->P("missing").c_str(), FileMode::Read), nullptr);
  EXPECT_EQ(this->fs.Open(this->P("no/such/folder").c_str(), FileMode::WriteTruncate), nullptr);
  EXPECT_EQ(this->fs.Open("", FileMode::Read), nullptr);
  EXPECT_EQ(this->fs.Open(nullptr, FileMode::Read), nullptr);
  ASSERT_TRUE(this->fs.MakeFolder(this->P("d").c_str()));
  for (FileMode mode : {FileMode::Read, FileMode::WriteTruncate, FileMode::Append, FileMode::ReadWrite}) {
    EXPECT_EQ(this->fs.Open(this->P("d").c_str(), mode), nullptr) << "a folder is never opened as a file";
  }
  EXPECT_EQ(this->fs.Kind(this->P("d").c_str()), FileKind::Folder) << "and is left alone";
}

TYPED_TEST(FileSystemContract, KindsSizesAndFolders) {
  ASSERT_TRUE(this->Put("file", "12345"));
  EXPECT_EQ(this->fs.Kind(this->P("file").c_str()), FileKind::File);
  EXPECT_EQ(this->fs.Kind(this->backend.Root().c_str()), FileKind::Folder);
  EXPECT_EQ(this->fs.Kind(this->P("none").c_str()), FileKind::None);
  EXPECT_EQ(this->fs.Kind(nullptr), FileKind::None);
  EXPECT_EQ(this->fs.Size(this->P("file").c_str()), 5);
  EXPECT_EQ(this->fs.Size(this->backend.Root().c_str()), -1);
  EXPECT_EQ(this->fs.Size(this->P("none").c_str()), -1);

  EXPECT_TRUE(this->fs.MakeFolder(this->P("sub").c_str()));
  EXPECT_TRUE(this->fs.MakeFolder(this->P("sub").c_str())) << "a folder already there is fine";
  EXPECT_FALSE(this->fs.MakeFolder(this->P("file").c_str())) << "a file stands there";
  EXPECT_FALSE(this->fs.MakeFolder(this->P("a/b").c_str())) << "one level at a time";
  ASSERT_TRUE(this->Put("sub/inner", "i"));
  EXPECT_FALSE(this->fs.RemoveFolder(this->P("sub").c_str())) << "not empty";
  EXPECT_FALSE(this->fs.RemoveFile(this->P("sub").c_str())) << "a folder is not a file";
  EXPECT_FALSE(this->fs.RemoveFolder(this->P("file").c_str()));
  EXPECT_TRUE(this->fs.RemoveFile(this->P("sub/inner").c_str()));
  EXPECT_FALSE(this->fs.RemoveFile(this->P("sub/inner").c_str())) << "already gone";
  EXPECT_TRUE(this->fs.RemoveFolder(this->P("sub").c_str()));
  EXPECT_EQ(this->fs.Kind(this->P("sub").c_str()), FileKind::None);
}

TYPED_TEST(FileSystemContract, RenameReplacesFilesAndMovesFolders) {
  ASSERT_TRUE(this->Put("old", "new bytes"));
  ASSERT_TRUE(this->Put("target", "old bytes"));
  EXPECT_TRUE(this->fs.Rename(this->P("old").c_str(), this->P("target").c_str()));
  EXPECT_EQ(this->Get("target"), "new bytes");
  EXPECT_EQ(this->fs.Kind(this->P("old").c_str()), FileKind::None);
  EXPECT_FALSE(this->fs.Rename(this->P("old").c_str(), this->P("other").c_str())) << "no source";

  ASSERT_TRUE(this->fs.MakeFolder(this->P("from").c_str()));
  ASSERT_TRUE(this->Put("from/x", "x"));
  EXPECT_TRUE(this->fs.Rename(this->P("from").c_str(), this->P("to").c_str()));
  EXPECT_EQ(this->Get("to/x"), "x") << "a folder moves with what it holds";
  EXPECT_FALSE(this->fs.Rename(this->P("target").c_str(), this->P("to").c_str())) << "a file does not replace a folder";
  EXPECT_EQ(this->Get("target"), "new bytes");
}

TYPED_TEST(FileSystemContract, ListsOneLevel) {
  ASSERT_TRUE(this->fs.MakeFolder(this->P("top").c_str()));
  ASSERT_TRUE(this->fs.MakeFolder(this->P("top/inner").c_str()));
  ASSERT_TRUE(this->Put("top/a.txt", "a"));
  ASSERT_TRUE(this->Put("top/inner/deep", "d"));
  ASSERT_TRUE(this->Put("top-sibling", "s"));
  EXPECT_EQ(this->Listing("top"), (std::vector<std::string>{"a.txt", "inner/"}));
  EXPECT_EQ(this->Listing("top/inner"), (std::vector<std::string>{"deep"}));
  std::vector<platform::FolderEntry> entries;
  EXPECT_FALSE(this->fs.List(this->P("top/a.txt").c_str(), &entries));
  EXPECT_FALSE(this->fs.List(this->P("none").c_str(), &entries));
}

TYPED_TEST(FileSystemContract, KnownFoldersAreAbsolute) {
  const std::string current = this->fs.CurrentFolder();
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current[0], '/');
  EXPECT_EQ(this->fs.Kind(current.c_str()), FileKind::Folder);
  for (bool roaming : {false, true}) {
    const std::string data = this->fs.DataFolder(roaming);
    if (!data.empty()) {
      EXPECT_EQ(data[0], '/');
      EXPECT_NE(data.back(), '/');
    }
  }
  EXPECT_EQ(this->fs.ProgramPath()[0], '/');
}

// ---- The real file system only ---------------------------------------------------------------------

class PosixFileSystemTest : public testing::Test {
 protected:
  platform::PosixFileSystem fs;
  test::TempDir dir;
};

TEST_F(PosixFileSystemTest, NoFollowRefusesALinkAsTheLastComponent) {
  const std::string victim = dir.File("victim");
  const std::string link = dir.File("link");
  ASSERT_TRUE(fs.Open(victim.c_str(), FileMode::WriteTruncate)->Write("keep", 4));
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  for (FileMode mode : {FileMode::Read, FileMode::WriteTruncate, FileMode::Append, FileMode::ReadWrite}) {
    EXPECT_EQ(fs.Open(link.c_str(), mode, /*noFollow=*/true), nullptr);
  }
  EXPECT_EQ(test::ReadFile(victim), "keep");
  // Without the option a link is followed, and everything else looks through it too.
  EXPECT_NE(fs.Open(link.c_str(), FileMode::Read), nullptr);
  EXPECT_EQ(fs.Kind(link.c_str()), FileKind::File);
  EXPECT_EQ(fs.Size(link.c_str()), 4);
  // Removing a link removes the link, never what it points at.
  EXPECT_TRUE(fs.RemoveFile(link.c_str()));
  EXPECT_EQ(test::ReadFile(victim), "keep");
}

TEST_F(PosixFileSystemTest, ListingNeverTakesALinkForAFolder) {
  ASSERT_TRUE(fs.MakeFolder(dir.File("real").c_str()));
  ASSERT_EQ(symlink("/", dir.File("to-root").c_str()), 0);
  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(fs.List(dir.path().c_str(), &entries));
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) EXPECT_EQ(entry.isFolder, entry.name == "real") << entry.name;
}

TEST_F(PosixFileSystemTest, DescriptorsAreClosedOnExecAndOnDestruction) {
  const std::string path = dir.File("f");
  std::string real;
  auto FindDescriptor = [&]() {
    DIR* fds = opendir("/proc/self/fd");
    int found = -1;
    while (const dirent* entry = readdir(fds)) {
      char target[4096];
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
      if (length > 0 && std::string(target, static_cast<size_t>(length)) == real) found = std::atoi(entry->d_name);
    }
    closedir(fds);
    return found;
  };
  {
    auto file = fs.Open(path.c_str(), FileMode::WriteTruncate);
    ASSERT_NE(file, nullptr);
    real = std::filesystem::canonical(path).string();
    const int fd = FindDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  }
  EXPECT_EQ(FindDescriptor(), -1);
}

TEST_F(PosixFileSystemTest, OwnPathAndCurrentFolder) {
  EXPECT_EQ(std::filesystem::path(fs.ProgramPath()).filename(), "test_platform");
  EXPECT_EQ(fs.Kind(fs.ProgramPath().c_str()), FileKind::File);
  EXPECT_EQ(fs.CurrentFolder(), std::filesystem::current_path().string());
}

// Sets (or, for null, clears) an environment variable for its lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST_F(PosixFileSystemTest, DataFolderFollowsTheXdgRules) {
  struct Case {
    const char* home;
    const char* data;
    const char* config;
    const char* cache;
    const char* expectLocal;
    const char* expectRoaming;
    const char* expectCache;
  };
  const Case cases[] = {
      {"/home/u", nullptr, nullptr, nullptr, "/home/u/.local/share", "/home/u/.config", "/home/u/.cache"},
      {"/home/u", "/xdg/data/", "/xdg/config", "/xdg/cache/", "/xdg/data", "/xdg/config", "/xdg/cache"},
      {"/home/u", "relative/data", "", "rel", "/home/u/.local/share", "/home/u/.config",
       "/home/u/.cache"},  // relative: ignored
      {nullptr, "/xdg/data", nullptr, nullptr, "/xdg/data", "", ""},
      {"", nullptr, nullptr, nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv home("HOME", c.home);
    ScopedEnv data("XDG_DATA_HOME", c.data);
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    ScopedEnv cache("XDG_CACHE_HOME", c.cache);
    EXPECT_EQ(fs.DataFolder(false), c.expectLocal) << (c.home ? c.home : "(no HOME)");
    EXPECT_EQ(fs.DataFolder(true), c.expectRoaming) << (c.home ? c.home : "(no HOME)");
    EXPECT_EQ(fs.CacheFolder(), c.expectCache) << (c.home ? c.home : "(no HOME)");
  }
}

TEST(FileSystemAccessor, RealUntilReplaced) {
  platform::IFileSystem* real = &platform::FileSystem();
  EXPECT_NE(dynamic_cast<platform::PosixFileSystem*>(real), nullptr);
  {
    platform::ScopedMemoryFileSystem memory;
    EXPECT_EQ(&platform::FileSystem(), &memory.fs);
  }
  EXPECT_EQ(&platform::FileSystem(), real);
}

// ---- The memory file system's failure switches ----------------------------------------------------

TEST(MemoryFileSystemTest, SwitchesFailTheWayADiskWould) {
  platform::MemoryFileSystem fs;
  fs.AddFile("/d/f", "old");
  fs.freeBytes = 4;
  {
    auto file = fs.Open("/d/f", FileMode::WriteTruncate);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->Write("123456", 6)) << "the disk fills part way";
    EXPECT_EQ(fs.OpenFiles(), 1);
  }
  EXPECT_EQ(fs.Contents("/d/f"), "1234") << "what fitted is kept, as a short write leaves it";
  EXPECT_EQ(fs.OpenFiles(), 0);
  fs.freeBytes = -1;

  fs.failSync = true;
  EXPECT_TRUE(fs.Open("/d/f", FileMode::Append)->Flush(false));
  EXPECT_FALSE(fs.Open("/d/f", FileMode::Append)->Flush(true));
  fs.failSync = false;

  fs.failRename = true;
  EXPECT_FALSE(fs.Rename("/d/f", "/d/g"));
  fs.failRename = false;

  fs.readOnly = {"/d"};
  EXPECT_EQ(fs.Open("/d/f", FileMode::WriteTruncate), nullptr);
  EXPECT_EQ(fs.Open("/d/new", FileMode::Append), nullptr);
  EXPECT_NE(fs.Open("/d/f", FileMode::Read), nullptr);
  EXPECT_FALSE(fs.MakeFolder("/d/sub"));
  EXPECT_FALSE(fs.RemoveFile("/d/f"));
  EXPECT_FALSE(fs.Rename("/d/f", "/f"));
  EXPECT_TRUE(fs.MakeFolder("/dx")) << "a read-only folder covers whole components only";
  EXPECT_EQ(fs.Contents("/d/f"), "1234");
}

TEST(MemoryFileSystemTest, RelativePathsStartAtTheCurrentFolder) {
  platform::MemoryFileSystem fs;
  fs.AddFolder("/game/data");
  fs.SetCurrentFolder("/game");
  ASSERT_TRUE(fs.Open("data/../x", FileMode::WriteTruncate)->Write("x", 1));
  EXPECT_EQ(fs.Contents("/game/x"), "x");
  EXPECT_EQ(fs.CurrentFolder(), "/game");
}

}  // namespace
