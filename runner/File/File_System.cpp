#include "runner/File/File_System.h"

#include <string_view>

#include "platform/FileSystem.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_Slots.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// Copies are held whole in memory.
constexpr size_t kCopyLimit = size_t{1} << 31;

platform::FileKind KindAt(const std::string& path) { return platform::FileSystem().Kind(path.c_str()); }

size_t LastPathSeparator(const std::string& text) { return text.find_last_of("/\\"); }

}  // namespace

bool File_Exists(const char* name) {
  std::string path;
  return File_FindExisting(name, &path, kFileShortPathLimit);
}

int32_t File_Copy(const char* name, const char* newName) {
  std::string source;
  size_t size = 0;
  uint8_t* data = nullptr;
  if (File_FindExisting(name, &source, kFileShortPathLimit)) data = File_ReadWholeAt(source.c_str(), kCopyLimit, &size);
  if (data == nullptr) {
    DebugConsole.Output("Unable to open source file %s\n", BaseUTF8_Shown(name != nullptr ? name : "").c_str());
    return -1;
  }
  std::string target;
  const bool written =
      File_ResolveSave(newName, &target, kFileShortPathLimit) && File_WriteWholeAt(target.c_str(), data, size);
  MEM_FREE(data);
  if (!written) {
    DebugConsole.Output("Unable to open destination file %s\n",
                        BaseUTF8_Shown(newName != nullptr ? newName : "").c_str());
    return -1;
  }
  return 0;
}

bool File_DirectoryExists(const char* name) {
  std::string path;
  if (File_ResolveSave(name, &path, kFileShortPathLimit) && KindAt(path) == platform::FileKind::Folder) return true;
  return File_ResolveBundle(name, &path, kFileShortPathLimit) && KindAt(path) == platform::FileKind::Folder;
}

bool File_DirectoryCreate(const char* name) {
  std::string path;
  if (!File_ResolveSave(name, &path, kFileShortPathLimit)) return false;
  // The folder itself counts as a folder on the way to a name below it.
  return File_EnsureFolders(path + "/.") && KindAt(path) == platform::FileKind::Folder;
}

bool File_RemoveTreeAt(const std::string& path) {
  if (path.empty() || !File_IsAbsolute(path) || File_Normalise(path) != path || path == "/") return false;
  const std::string& save = File_SaveArea();
  if (!save.empty() && File_Normalise(save) == path) return false;
  platform::IFileSystem& fs = platform::FileSystem();
  if (fs.IsLink(path.c_str()) || fs.Kind(path.c_str()) != platform::FileKind::Folder) return false;
  return fs.RemoveTree(path.c_str());
}

bool File_DirectoryDestroy(const char* name) {
  std::string path;
  if (name == nullptr || *name == '\0' || !File_ResolveSave(name, &path, kFileShortPathLimit)) return false;
  return File_RemoveTreeAt(path);
}

int32_t File_GetAttributes(const char* name) {
  std::string path;
  if (!File_ResolveSave(name, &path, kFileShortPathLimit) || KindAt(path) == platform::FileKind::None) {
    if (!File_ResolveBundle(name, &path, kFileShortPathLimit) || KindAt(path) == platform::FileKind::None) return 0;
  }
  std::vector<platform::FolderEntry> entries;
  const std::string leaf = File_NamePart(path);
  if (!platform::FileSystem().List(File_FolderPart(path).c_str(), &entries)) return 0;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.name != leaf) continue;
    int32_t bits = entry.isFolder ? 16 : 32;
    if (entry.readOnly) bits |= 1;
    if (!entry.name.empty() && entry.name[0] == '.') bits |= 2;
    return bits;
  }
  return 0;
}

std::string File_NameOf(const char* name) {
  const std::string text = name != nullptr ? name : "";
  const size_t at = LastPathSeparator(text);
  return at == std::string::npos ? text : text.substr(at + 1);
}

std::string File_DirOf(const char* name) {
  const std::string text = name != nullptr ? name : "";
  const size_t at = LastPathSeparator(text);
  if (at == std::string::npos || at == 0) return std::string();
  return File_TranslateSeparators(text.substr(0, at).c_str());
}

std::string File_PathOf(const char* name) {
  std::string dir = File_DirOf(name);
  if (dir.empty()) {
    std::string path;
    if (File_FindExisting(name, &path, kFileShortPathLimit)) dir = File_DirOf(path.c_str());
  }
  return dir.empty() ? dir : dir + "/";
}

std::string File_DirWithoutSeparator(const char* name) {
  std::string dir = File_PathOf(name);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string File_DriveOf(const char*) { return std::string(); }

std::string File_ExtOf(const char* name) {
  const std::string leaf = File_NameOf(name);
  const size_t dot = leaf.rfind('.');
  return dot == std::string::npos ? std::string() : leaf.substr(dot);
}

std::string File_ChangeExt(const char* name, const char* ext) {
  if (name == nullptr || ext == nullptr) return std::string();
  const std::string text = name;
  const size_t separator = LastPathSeparator(text);
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
    return *ext != '\0' && *ext != '.' ? text + "." + ext : text + ext;
  }
  return text.substr(0, dot) + ext;
}
