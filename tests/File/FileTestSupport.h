// The file area on a file system held in memory: the game started from the user's home folder, its
// bundle in /opt/game and its save area under the user's data folder.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace test
