// The file area's mutable state: the save area, the bundle, the extra allowed locations, the working
// and temporary folders, the scripts' open files, their file search, their open ini file and their
// registry store.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/File/File_IniFile.h"
#include "runner/File/File_Record.h"
#include "runner/File/File_TextReader.h"

// One extra allowed location: a path, or (prefix) everything below a folder.
struct SAllowed {
  std::string path;
  bool prefix;
};

// Slots 1 to 31 are given out; 0 never is (for text slots it is the single older file).
inline constexpr int32_t kFileSlotCount = 32;

struct SFileBinarySlot {
  bool open = false;
  int32_t mode = 0;  // 0 read, 1 write, 2 read and write, other values read and write without bytes
  std::string name;  // the resolved path
  std::unique_ptr<FileRecord> record;
};

struct SFileTextSlot {
  int32_t state = 0;  // 0 closed, 1 reading, 2 writing
  std::string name;
  std::unique_ptr<FileRecord> record;      // while writing
  std::unique_ptr<FileTextReader> reader;  // while reading
};

// A script's file search: the names found, the one handed out last, and whether a search runs.
struct SFileFind {
  std::vector<std::string> names;
  size_t index = 0;
  bool active = false;
};

// A registry entry; names are matched without letter case.
struct SRegistryEntry {
  std::string name;
  std::optional<std::string> value;
};

struct SFileState {
  // Folders: the save area and the bundle (absolute, normalised, with a final '/'; the bundle is the
  // program's folder until one is set), and the allowed lists by FileAccessList.
  std::string saveArea;
  std::optional<std::string> bundle;
  std::vector<SAllowed> allowed[2];
  // The game file's folder once looked up, and the temporary folder handed to scripts (with its final
  // '/'; empty while there is none).
  bool workingDirectoryKnown = false;
  std::string workingDirectory;
  std::string tempDirectory;
  // The temporary folder this process made (removed at exit); empty when none was made. Held while it
  // lives, so another instance's start-up sweep knows it is in use.
  std::string madeTempFolder;
  std::unique_ptr<platform::IFileHold> tempFolderHold;

  std::array<SFileBinarySlot, kFileSlotCount> binarySlots;
  std::array<SFileTextSlot, kFileSlotCount> textSlots;
  bool singleFileAtEnd = false;  // the single older file's end flag: a read met the end
  SFileFind find;
  std::unique_ptr<IniFile> ini;  // the ini file of the ini built-ins, or none
  std::vector<SRegistryEntry> registry;
  bool chooserMissingSaid = false;  // the console was told that no file chooser can be shown
};

namespace detail {
extern SFileState fileState;
}  // namespace detail
inline SFileState& File_State() { return detail::fileState; }
// Every folder forgotten, both allowed lists emptied, open files dropped unsaved, as at start-up.
void File_ResetState();
