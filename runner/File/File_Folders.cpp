#include "runner/File/File_Folders.h"

#include <filesystem>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Options.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_State.h"

namespace {

// An absolute, normalised folder with its final '/'; "" when it cannot be made absolute.
std::string AsFolder(const char* folder) {
  std::string full = File_FullPath(folder);
  if (!full.empty() && full.back() != '/') full += '/';
  return full;
}

}  // namespace

std::string File_SafeFolderName(const char* projectName) {
  std::string out;
  for (const char* p = projectName; p != nullptr && *p != '\0'; ++p) {
    out.push_back(*p == '/' || *p == '\\' ? '_' : *p);
  }
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out;
}

void File_SetSaveAreaFor(const char* projectName, bool roaming) {
  SFileState& f = File_State();
  const std::string data = platform::FileSystem().DataFolder(roaming);
  f.saveArea = data.empty() ? std::string() : AsFolder(File_Join(data, File_SafeFolderName(projectName)).c_str());
  if (!f.saveArea.empty()) DebugConsole.Output("SavePrePend = %s\n", f.saveArea.c_str());
}

void File_SetSaveArea(const char* folder) { File_State().saveArea = AsFolder(folder); }

const std::string& File_SaveArea() { return File_State().saveArea; }

void File_SetGameFile(const char* gamePath) {
  SFileState& f = File_State();
  if (gamePath == nullptr || *gamePath == '\0') {
    f.bundle.reset();
    return;
  }
  f.bundle = AsFolder(File_FolderPart(File_FullPath(gamePath)).c_str());
}

void File_SetBundle(const char* folder) { File_State().bundle = AsFolder(folder); }

const std::string& File_Bundle() {
  SFileState& f = File_State();
  if (!f.bundle.has_value()) {
    const std::string program = File_FullPath(platform::FileSystem().ProgramPath().c_str());
    f.bundle = program.empty() ? std::string() : AsFolder(File_FolderPart(program).c_str());
  }
  return *f.bundle;
}

void File_Allow(FileAccessList list, const char* path, bool prefix) {
  SFileState& f = File_State();
  const std::string full = File_FullPath(path);
  if (!full.empty()) f.allowed[static_cast<int>(list)].push_back({full, prefix});
}

bool File_IsAllowed(FileAccessList list, const std::string& path) {
  SFileState& f = File_State();
  for (const SAllowed& entry : f.allowed[static_cast<int>(list)]) {
    if (entry.prefix ? File_IsInside(path, entry.path) : path == entry.path) return true;
  }
  return false;
}

void File_ResetFolders() {
  SFileState& f = File_State();
  f.saveArea.clear();
  f.bundle.reset();
  for (std::vector<SAllowed>& list : f.allowed) list.clear();
}

void File_InitWorkingDirectory() {
  SFileState& f = File_State();
  if (f.workingDirectoryKnown) return;
  const char* path = CoreOptions_GameFile();
  const std::string file = path != nullptr ? path : "";
  size_t cut = file.find_last_of('/');
  if (cut == std::string::npos) cut = file.find_last_of('\\');
  f.workingDirectory = cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
  f.workingDirectoryKnown = true;
  if (f.workingDirectory.empty()) return;
  const std::string rule(73, '#');
  DebugConsole.Output("%s\n", rule.c_str());
  DebugConsole.Output("####!!!!$$$$$$ pwd - %s\n", f.workingDirectory.c_str());
  DebugConsole.Output("%s\n", rule.c_str());
}

const char* File_WorkingDirectory() {
  const SFileState& f = File_State();
  return f.workingDirectoryKnown ? f.workingDirectory.c_str() : nullptr;
}

void File_FreeWorkingDirectory() {
  SFileState& f = File_State();
  f.workingDirectoryKnown = false;
  f.workingDirectory.clear();
  f.tempDirectory.clear();
}

const char* File_TempDirectory() {
  SFileState& f = File_State();
  if (f.tempDirectory.empty()) {
    std::error_code error;
    f.tempDirectory = std::filesystem::temp_directory_path(error).string();
    if (error || f.tempDirectory.empty()) f.tempDirectory = "/tmp";
    if (f.tempDirectory.back() != '/') f.tempDirectory += '/';
  }
  return f.tempDirectory.c_str();
}

void File_SetTempDirectory(const char* path) { File_State().tempDirectory = path != nullptr ? path : ""; }
