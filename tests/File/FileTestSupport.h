// The file area on a file system held in memory: the game started from the user's home folder, its
// bundle in /opt/game and its save area under the user's data folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/null/MemoryFileSystem.h"
#include "runner/File/File_Folders.h"
#include "tests/support/TestSupport.h"

namespace test {

inline const std::string kSave = "/home/user/.local/share/Proj/";
inline const std::string kBundle = "/opt/game/";

class MemoryFileFixture : public testing::Test {
 protected:
  MemoryFileFixture() {
    memory.fs.AddFolder("/home/user");
    memory.fs.AddFolder(kBundle);
    memory.fs.SetCurrentFolder("/home/user");
    File_ResetFolders();
    File_SetSaveAreaFor("Proj", false);
    File_SetGameFile("/opt/game/game.win");
    console.text.clear();
  }
  ~MemoryFileFixture() override { File_ResetFolders(); }

  platform::ScopedMemoryFileSystem memory;
  platform::MemoryFileSystem& fs = memory.fs;
  ScopedConsoleCapture console;
};

// Runs `write` once under each way a disk write can fail part way (the disk fills up, the sync fails,
// the rename fails), with the failure's name; the file system works again afterwards.
inline void ForEachWriteFailure(platform::MemoryFileSystem& fs, const std::function<void(const char*)>& write) {
  const struct {
    const char* what;
    void (*fail)(platform::MemoryFileSystem&);
  } failures[] = {
      {"disk full", [](platform::MemoryFileSystem& m) { m.freeBytes = 16; }},
      {"sync fails", [](platform::MemoryFileSystem& m) { m.failSync = true; }},
      {"rename fails", [](platform::MemoryFileSystem& m) { m.failRename = true; }},
  };
  for (const auto& f : failures) {
    f.fail(fs);
    write(f.what);
    fs.freeBytes = -1;
    fs.failSync = fs.failRename = false;
  }
}

}  // namespace test
