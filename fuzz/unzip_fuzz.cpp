// Feeds arbitrary bytes to the zip extractor, unpacking into a folder of a save area held in memory.
// Whatever the archive says, every file that exists afterwards either was there before or lies inside
// the target folder, and the count never exceeds the entries (files and folders) made there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/null/MemoryFileSystem.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Testing.h"
#include "runner/File/File_Zip.h"

namespace {

const std::string kSave = "/home/user/.local/share/Proj/";
const std::string kTarget = kSave + "out";

// Every file and every folder below `folder`, with their full paths.
void Walk(platform::IFileSystem& fs, const std::string& folder, std::vector<std::string>* files,
          std::vector<std::string>* folders) {
  std::vector<platform::FolderEntry> entries;
  if (!fs.List(folder.c_str(), &entries)) return;
  for (const platform::FolderEntry& entry : entries) {
    const std::string path = File_Join(folder, entry.name);
    if (entry.isFolder) {
      folders->push_back(path);
      Walk(fs, path, files, folders);
    } else {
      files->push_back(path);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMemoryFileSystem* memory = [] {
    CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
    auto* scoped = new platform::ScopedMemoryFileSystem;
    scoped->fs.programPath = "/opt/game/runner";
    scoped->fs.AddFile("/opt/game/data.win", "game");
    scoped->fs.AddFile(kSave + "keep.sav", "saved");
    scoped->fs.SetCurrentFolder("/home/user");
    File_SetSaveArea(kSave.c_str());
    return scoped;
  }();
  platform::MemoryFileSystem& fs = memory->fs;
  fs.AddFolder(kTarget);
  const int32_t written = File_UnzipBytes(data, size, kTarget + "/");

  std::vector<std::string> files, folders;
  Walk(fs, "/", &files, &folders);
  int32_t inside = 0;
  // A folder entry of the archive counts among those unpacked once made.
  for (const std::string& path : folders) {
    if (File_IsInside(path, kTarget + "/")) ++inside;
  }
  for (const std::string& path : files) {
    if (File_IsInside(path, kTarget + "/")) {
      ++inside;
    } else if (path != "/opt/game/data.win" && path != kSave + "keep.sav") {
      std::abort();  // written outside the target folder
    }
  }
  if (written < 0 || written > inside) std::abort();
  fs.RemoveTree(kTarget.c_str());
  return 0;
}
