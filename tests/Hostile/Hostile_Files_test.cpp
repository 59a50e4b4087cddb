// A hostile local user against the save area and the whole-file routines, on the real disk: links
// planted in the save area, pipes and devices where files are expected, and a writer killed half way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Termination.h"
#include "platform/posix/PosixFileSystem.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Testing.h"
#include "runner/File/File_Zip.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Testing.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class HostileFiles : public testing::Test {
 public:
  HostileFiles() {
    File_ResetFolders();
    std::filesystem::create_directories(dir.File("save"));
    std::filesystem::create_directories(dir.File("bundle"));
    std::filesystem::create_directories(dir.File("outside"));
    File_SetSaveArea(dir.File("save").c_str());
    File_SetBundle(dir.File("bundle").c_str());
  }
  ~HostileFiles() override { File_ResetFolders(); }

  std::string Save(const std::string& name) const { return dir.File("save/" + name); }
  std::string Outside(const std::string& name) const { return dir.File("outside/" + name); }
  void Put(const std::string& path, const std::string& text) const {
    ASSERT_TRUE(File_WriteWholeAt(path.c_str(), text.data(), text.size(), false)) << path;
  }

  test::TempDir dir;
  test::ScopedConsoleCapture console;
};

// The whole read of a script's file, or "(none)".
std::string ReadWhole(const std::string& name) {
  size_t size = 0;
  uint8_t* block = File_ReadWhole(name.c_str(), 1 << 20, &size);
  if (block == nullptr) return "(none)";
  std::string text(reinterpret_cast<const char*>(block), size);
  MEM_FREE(block);
  return text;
}

// Each case plants something in the save area, then a script writes a name there: the file outside
// keeps its bytes whatever the write answers, and the answer says what happened.
TEST_F(HostileFiles, WritesNeverLeaveTheSaveArea) {
  struct Case {
    const char* what;
    std::function<void(const HostileFiles&)> plant;
    const char* name;  // the script's name, below the save area
    bool written;
  };
  const Case cases[] = {
      {"a link to a folder outside",
       [](const HostileFiles& t) { ASSERT_EQ(symlink(t.dir.File("outside").c_str(), t.Save("dir").c_str()), 0); },
       "dir/victim.txt", false},
      {"a link to a file outside",
       [](const HostileFiles& t) {
         ASSERT_EQ(symlink(t.Outside("victim.txt").c_str(), t.Save("link.txt").c_str()), 0);
       },
       "link.txt", false},
      {"a link to a folder outside, deeper down",
       [](const HostileFiles& t) {
         std::filesystem::create_directories(t.Save("a/b"));
         ASSERT_EQ(symlink(t.dir.File("outside").c_str(), t.Save("a/b/c").c_str()), 0);
       },
       "a/b/c/victim.txt", false},
      // The old fixed temporary name, planted as a link: temporaries are fresh and exclusive now.
      {"a link at the temporary's old name",
       [](const HostileFiles& t) {
         ASSERT_EQ(symlink(t.Outside("victim.txt").c_str(), t.Save("game.sav.~tmp").c_str()), 0);
       },
       "game.sav", true},
      {"a hard link at the file's name",
       [](const HostileFiles& t) { ASSERT_EQ(link(t.Outside("victim.txt").c_str(), t.Save("hard.sav").c_str()), 0); },
       "hard.sav", true},
      {"a pipe at the temporary's old name",
       [](const HostileFiles& t) { ASSERT_EQ(mkfifo(t.Save("piped.sav.~tmp").c_str(), 0600), 0); }, "piped.sav", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(Outside("victim.txt"), "precious");
    c.plant(*this);
    const std::string name = Save(c.name);
    EXPECT_EQ(File_WriteWhole(name.c_str(), "evil", 4), c.written);
    EXPECT_EQ(test::ReadFile(Outside("victim.txt")), "precious");
    if (c.written) {
      struct stat st {};
      ASSERT_EQ(lstat(name.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(test::ReadFile(name), "evil");
    }
  }
}

// Unpacking an archive over things planted at its entries' names replaces them: a hard link to a file
// outside is not written through, a pipe is not waited on.
TEST_F(HostileFiles, UnpackingReplacesWhatIsPlantedAtTheNames) {
  ASSERT_EQ(test::RunPython(dir.path(), R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + "/bundle/pack.zip", "w") as z:
    z.writestr("victim.txt", b"zipped")
    z.writestr("pipe.txt", b"piped")
print("made")
)",
                            {dir.path()}),
            "made\n");
  Put(Outside("victim.txt"), "precious");
  std::filesystem::create_directories(Save("out"));
  ASSERT_EQ(link(Outside("victim.txt").c_str(), Save("out/victim.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(Save("out/pipe.txt").c_str(), 0600), 0);

  EXPECT_EQ(File_Unzip("pack.zip", "out"), 2);
  EXPECT_EQ(test::ReadFile(Outside("victim.txt")), "precious");
  EXPECT_EQ(test::ReadFile(Save("out/victim.txt")), "zipped");
  struct stat st {};
  ASSERT_EQ(lstat(Save("out/pipe.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(test::ReadFile(Save("out/pipe.txt")), "piped");
}

// Readers take regular files only: a pipe with no writer, a device that never ends and a folder are
// refused at once (each case would hang or exhaust memory otherwise), a file over the limit too.
TEST_F(HostileFiles, ReadsTakeRegularFilesOnly) {
  ASSERT_EQ(mkfifo(Save("pipe.txt").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Outside("zero").c_str()), 0);
  std::filesystem::create_directories(Save("folder.txt"));
  Put(Save("big.txt"), std::string(2 << 20, 'x'));
  Put(Save("fine.txt"), "fine");

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadWhole(Save("pipe.txt")), "(none)");
  EXPECT_EQ(ReadWhole(Save("folder.txt")), "(none)");
  EXPECT_EQ(ReadWhole(Save("big.txt")), "(none)");
  EXPECT_EQ(ReadWhole(Save("fine.txt")), "fine");
  size_t size = 0;
  for (const char* path : {"/dev/zero", "/dev/null"}) {
    EXPECT_EQ(File_ReadWholeAt(path, 1 << 20, &size), nullptr) << path;
  }
  EXPECT_EQ(File_ReadWholeAt(Outside("zero").c_str(), 1 << 20, &size), nullptr);
  EXPECT_EQ(File_ReadWholeAt(Save("pipe.txt").c_str(), 1 << 20, &size), nullptr);
  // Not a timing test: a blocked open would never come back at all.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A saved game's name too long for the resolvers is refused, never opened as given from the working
// folder (where a file of that name may well exist).
TEST_F(HostileFiles, AnOverLongSaveNameIsRefusedNotOpenedAsGiven) {
  const std::string level(200, 'd');
  std::string relative;
  for (int i = 0; i < 12; ++i) relative += level + "/";
  std::filesystem::create_directories(dir.File(relative));
  relative += "game.sav";
  Put(dir.File(relative), "a save from elsewhere");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const bool loaded = Game_Load(relative.c_str());
  std::filesystem::current_path(previous);
  EXPECT_FALSE(loaded);
  EXPECT_NE(console.text.find("WARNING: Game load failed"), std::string::npos) << console.text;
}

// The real file system, with `halfway` run in the middle of every write: between the two halves of
// the bytes, after the first is on the disk.
class HalfwayFileSystem final : public platform::IFileSystem {
 public:
  explicit HalfwayFileSystem(std::function<void()> halfway) : m_halfway(std::move(halfway)) {}
  std::unique_ptr<platform::IFile> Open(const char* path, platform::FileMode mode, bool noFollow) override {
    std::unique_ptr<platform::IFile> file = m_real.Open(path, mode, noFollow);
    if (file == nullptr || mode == platform::FileMode::Read) return file;
    return std::make_unique<Halfway>(std::move(file), m_halfway);
  }
  platform::FileKind Kind(const char* path) override { return m_real.Kind(path); }
  int64_t Size(const char* path) override { return m_real.Size(path); }
  bool MakeFolder(const char* path) override { return m_real.MakeFolder(path); }
  bool Rename(const char* from, const char* to) override { return m_real.Rename(from, to); }
  bool RenameNew(const char* from, const char* to) override { return m_real.RenameNew(from, to); }
  bool SyncFolder(const char* path) override { return m_real.SyncFolder(path); }
  std::string RealPath(const char* path) override { return m_real.RealPath(path); }
  bool RemoveFile(const char* path) override { return m_real.RemoveFile(path); }
  bool RemoveFolder(const char* path) override { return m_real.RemoveFolder(path); }
  bool List(const char* path, std::vector<platform::FolderEntry>* entries) override {
    return m_real.List(path, entries);
  }
  bool IsLink(const char* path) override { return m_real.IsLink(path); }
  bool RemoveTree(const char* path) override { return m_real.RemoveTree(path); }
  std::string MakeUniqueFolder(const char* base, const char* prefix) override {
    return m_real.MakeUniqueFolder(base, prefix);
  }
  std::unique_ptr<platform::IFileHold> Hold(const char* path) override { return m_real.Hold(path); }
  std::string CurrentFolder() override { return m_real.CurrentFolder(); }
  std::string DataFolder(bool roaming) override { return m_real.DataFolder(roaming); }
  std::string ProgramPath() override { return m_real.ProgramPath(); }

 private:
  class Halfway final : public platform::IFile {
   public:
    Halfway(std::unique_ptr<platform::IFile> inner, std::function<void()> halfway)
        : m_inner(std::move(inner)), m_halfway(std::move(halfway)) {}
    int64_t Read(void* buffer, size_t size) override { return m_inner->Read(buffer, size); }
    bool Write(const void* data, size_t size) override {
      const bool first = m_inner->Write(data, size / 2) && m_inner->Flush(true);
      m_halfway();
      return first && m_inner->Write(static_cast<const char*>(data) + size / 2, size - size / 2);
    }
    bool Seek(int64_t offset, platform::SeekFrom from) override { return m_inner->Seek(offset, from); }
    int64_t Tell() override { return m_inner->Tell(); }
    int64_t Size() override { return m_inner->Size(); }
    bool Flush(bool durable) override { return m_inner->Flush(durable); }

   private:
    std::unique_ptr<platform::IFile> m_inner;
    std::function<void()> m_halfway;
  };
  platform::PosixFileSystem m_real;
  std::function<void()> m_halfway;
};

// A writer killed in the middle of a save leaves the old file whole: the half-written bytes are in a
// temporary that never replaced it.
TEST_F(HostileFiles, AWriterKilledMidWriteLeavesTheOldFileWhole) {
  const std::string old(1 << 16, 'o');
  const std::string target = Save("slot.sav");
  Put(target, old);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // Half the bytes are in the temporary: tell the parent, and wait for the end.
    HalfwayFileSystem stalling([&] {
      const char ready = 1;
      (void)!write(fds[1], &ready, 1);
      for (;;) pause();
    });
    platform::FileSystem_Set(&stalling);
    const std::string fresh(1 << 20, 'n');
    File_WriteWhole(target.c_str(), fresh.data(), fresh.size());
    _exit(3);  // never reached: the write stalls until killed
  }
  close(fds[1]);
  char ready = 0;
  ASSERT_EQ(read(fds[0], &ready, 1), 1) << "the writer never began";
  close(fds[0]);
  // Another instance starting now leaves the live writer's temporary alone, and lists nothing of it.
  EXPECT_EQ(File_RemoveCrashTemporaries(dir.File("save")), 0);
  EXPECT_EQ(File_FindNames("*", 0), std::vector<std::string>{"slot.sav"});
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(test::ReadFile(target), old);
  // The killed writer's temporary is there, half written, and nothing else has changed.
  int temporaries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("save"))) {
    const std::string name = entry.path().filename().string();
    if (name == "slot.sav") continue;
    EXPECT_EQ(name.rfind("slot.sav.~tmp", 0), 0u) << name;
    EXPECT_EQ(entry.file_size(), (1u << 20) / 2);
    ++temporaries;
  }
  EXPECT_EQ(temporaries, 1);
  // The next save still works beside the leftover, and the next start removes it.
  EXPECT_TRUE(File_WriteWhole(target.c_str(), "next", 4));
  EXPECT_EQ(test::ReadFile(target), "next");
  EXPECT_EQ(File_RemoveCrashTemporaries(dir.File("save")), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("save")), {}), 1);
}

// A write past the process's file-size limit fails like any other (the signal that would end the
// program is ignored), and the old file stays.
TEST_F(HostileFiles, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
  const std::string target = Save("slot.sav");
  Put(target, "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::Termination_Install(1);
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const std::string fresh(4096, 'n');
    _exit(File_WriteWhole(target.c_str(), fresh.data(), fresh.size()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write claimed success";
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("save")), {}), 1) << "a temporary was left";
}

// A folder of the save area swapped for a link to a folder outside while the bytes are written: the
// rename that would have put the file outside is refused.
TEST_F(HostileFiles, AFolderSwappedForALinkMidWriteIsCaughtBeforeTheRename) {
  std::filesystem::create_directories(Save("slots"));
  // The attacker also moves the half-written temporary outside, so that the rename by name finds it.
  HalfwayFileSystem swapping([&] {
    std::filesystem::rename(Save("slots"), Save("slots-moved"));
    std::filesystem::create_directory_symlink(dir.File("outside"), Save("slots"));
    for (const auto& entry : std::filesystem::directory_iterator(Save("slots-moved"))) {
      std::filesystem::rename(entry.path(), Outside(entry.path().filename().string()));
    }
  });
  platform::IFileSystem* previous = platform::FileSystem_Set(&swapping);
  const bool written = File_WriteWhole(Save("slots/one.sav").c_str(), "evil bytes", 10);
  platform::FileSystem_Set(previous);
  EXPECT_FALSE(written);
  EXPECT_FALSE(std::filesystem::exists(Outside("one.sav")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("outside"))) << "the temporary is removed";
  // Unswapped, the same write goes through.
  std::filesystem::remove(Save("slots"));
  std::filesystem::rename(Save("slots-moved"), Save("slots"));
  EXPECT_TRUE(File_WriteWhole(Save("slots/one.sav").c_str(), "good", 4));
  EXPECT_EQ(test::ReadFile(Save("slots/one.sav")), "good");
}

}  // namespace
