#include "runner/File/File_Temp.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Base/Base_Common.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_State.h"
#include "runner/File/File_System.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr const char* kPrefix = "cv_ttt_";
constexpr int kMakeAttempts = 4;

std::string SystemTempBase() {
  std::string base = "/tmp";
  if (char* value = Common_GetEnv("TMPDIR")) {
    // A relative setting would put the folder wherever the game happens to run.
    if (value[0] == '/') base = File_Normalise(value);
    MEM_FREE(value);
  }
  return base;
}

// The prefix and a suffix of letters and digits, as the folder maker gives: nothing else is touched.
bool IsOurs(const std::string& name) {
  const size_t prefix = std::char_traits<char>::length(kPrefix);
  return name.size() > prefix && name.compare(0, prefix, kPrefix) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

int32_t File_RemoveStaleTempFolders(const std::string& base) {
  platform::IFileSystem& fs = platform::FileSystem();
  std::vector<platform::FolderEntry> entries;
  if (!fs.List(base.c_str(), &entries)) return 0;
  int32_t removed = 0;
  for (const platform::FolderEntry& entry : entries) {
    if (!entry.isFolder || entry.isLink || !entry.mine || !IsOurs(entry.name)) continue;
    const std::string path = File_Join(base, entry.name);
    // A run that is alive holds its folder; the hold of one that died went with it.
    const std::unique_ptr<platform::IFileHold> hold = fs.Hold(path.c_str());
    if (hold != nullptr && fs.RemoveTree(path.c_str())) ++removed;
  }
  return removed;
}

bool File_SetupTempFolder() {
  SFileState& f = File_State();
  if (!f.madeTempFolder.empty()) return true;
  platform::IFileSystem& fs = platform::FileSystem();
  const std::string base = SystemTempBase();
  File_RemoveStaleTempFolders(base);
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    const std::string made = fs.MakeUniqueFolder(base.c_str(), kPrefix);
    if (made.empty()) return false;
    f.tempFolderHold = fs.Hold(made.c_str());
    // No hold and no folder: another start's sweep took it between the two steps. No hold but the
    // folder stands: holds do not work here, and the folder is used without one.
    if (f.tempFolderHold == nullptr && fs.Kind(made.c_str()) != platform::FileKind::Folder) continue;
    f.madeTempFolder = File_Normalise(made);
    File_SetTempDirectory((f.madeTempFolder + "/").c_str());
    return true;
  }
  return false;
}

void File_RemoveTempFolder() {
  SFileState& f = File_State();
  if (f.madeTempFolder.empty()) return;
  File_RemoveTreeAt(f.madeTempFolder);
  f.tempFolderHold.reset();
  f.madeTempFolder.clear();
  File_SetTempDirectory(nullptr);
}

const std::string& File_TempFolder() { return File_State().madeTempFolder; }
