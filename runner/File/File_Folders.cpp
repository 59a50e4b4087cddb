#include "runner/File/File_Folders.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Core/Console.h"
#include "runner/Core/Core_Options.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"

namespace {

struct SAllowed {
  std::string path;
  bool prefix;
};

std::string g_saveArea;
std::optional<std::string> g_bundle;
std::vector<SAllowed> g_allowed[2];
bool g_workingDirectoryKnown = false;
std::string g_workingDirectory;
std::string g_tempDirectory;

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
  const std::string data = platform::FileSystem().DataFolder(roaming);
  g_saveArea = data.empty() ? std::string() : AsFolder(File_Join(data, File_SafeFolderName(projectName)).c_str());
  if (!g_saveArea.empty()) DebugConsole.Output("SavePrePend = %s\n", g_saveArea.c_str());
}

void File_SetSaveArea(const char* folder) { g_saveArea = AsFolder(folder); }

const std::string& File_SaveArea() { return g_saveArea; }

void File_SetGameFile(const char* gamePath) {
  if (gamePath == nullptr || *gamePath == '\0') {
    g_bundle.reset();
    return;
  }
  g_bundle = AsFolder(File_FolderPart(File_FullPath(gamePath)).c_str());
}

void File_SetBundle(const char* folder) { g_bundle = AsFolder(folder); }

const std::string& File_Bundle() {
  if (!g_bundle.has_value()) {
    const std::string program = File_FullPath(platform::FileSystem().ProgramPath().c_str());
    g_bundle = program.empty() ? std::string() : AsFolder(File_FolderPart(program).c_str());
  }
  return *g_bundle;
}

void File_Allow(FileAccessList list, const char* path, bool prefix) {
  const std::string full = File_FullPath(path);
  if (!full.empty()) g_allowed[static_cast<int>(list)].push_back({full, prefix});
}

bool File_IsAllowed(FileAccessList list, const std::string& path) {
  for (const SAllowed& entry : g_allowed[static_cast<int>(list)]) {
    if (entry.prefix ? File_IsInside(path, entry.path) : path == entry.path) return true;
  }
  return false;
}

void File_ResetFolders() {
  g_saveArea.clear();
  g_bundle.reset();
  for (std::vector<SAllowed>& list : g_allowed) list.clear();
}

void File_InitWorkingDirectory() {
  if (g_workingDirectoryKnown) return;
  const char* path = Options_GameFile();
  const std::string file = path != nullptr ? path : "";
  size_t cut = file.find_last_of('/');
  if (cut == std::string::npos) cut = file.find_last_of('\\');
  g_workingDirectory = cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
  g_workingDirectoryKnown = true;
  if (g_workingDirectory.empty()) return;
  const std::string rule(73, '#');
  DebugConsole.Output("%s\n", rule.c_str());
  DebugConsole.Output("####!!!!$$$$$$ pwd - %s\n", g_workingDirectory.c_str());
  DebugConsole.Output("%s\n", rule.c_str());
}

const char* File_WorkingDirectory() { return g_workingDirectoryKnown ? g_workingDirectory.c_str() : nullptr; }

void File_FreeWorkingDirectory() {
  g_workingDirectoryKnown = false;
  g_workingDirectory.clear();
  g_tempDirectory.clear();
}

const char* File_TempDirectory() {
  if (g_tempDirectory.empty()) {
    std::error_code error;
    g_tempDirectory = std::filesystem::temp_directory_path(error).string();
    if (error || g_tempDirectory.empty()) g_tempDirectory = "/tmp";
    if (g_tempDirectory.back() != '/') g_tempDirectory += '/';
  }
  return g_tempDirectory.c_str();
}

void File_SetTempDirectory(const char* path) { g_tempDirectory = path != nullptr ? path : ""; }
