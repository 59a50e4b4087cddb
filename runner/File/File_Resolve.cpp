#include "runner/File/File_Resolve.h"

#include "platform/FileSystem.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"

namespace {

bool ResolveRefuse(std::string* out, const std::string& shown) {
  DebugConsole.Output("Error! not allowing save with filename '%s'\n", BaseUTF8_Shown(shown).c_str());
  out->clear();
  return false;
}

// `folder` (with its final '/') followed by the part of `path` below `from`.
std::string Rebase(const std::string& path, const std::string& from, const std::string& folder) {
  return folder + File_RestBelow(path, from);
}

bool ResolveFits(const std::string& path, size_t limit) { return path.size() < limit; }

std::string CurrentFolder() { return File_Normalise(platform::FileSystem().CurrentFolder()); }

// True when a component of `path` below `folder` is a symbolic link: following it would leave the
// folder behind whatever the text of the path says.
bool PassesThroughLink(const std::string& path, const std::string& folder) {
  platform::IFileSystem& fs = platform::FileSystem();
  const std::string rest = File_RestBelow(path, folder);
  std::string at = folder;
  if (!at.empty() && at.back() == '/') at.pop_back();
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    at += "/" + rest.substr(start, end - start);
    if (fs.IsLink(at.c_str())) return true;
    if (fs.Kind(at.c_str()) == platform::FileKind::None) return false;  // nothing further exists
    start = end + 1;
  }
  return false;
}

bool IsPlainFile(const std::string& path) {
  return platform::FileSystem().Kind(path.c_str()) == platform::FileKind::File;
}

}  // namespace

std::string File_FullPath(const char* path) {
  const std::string name = File_TranslateSeparators(path);
  if (name.empty()) return name;
  if (File_IsAbsolute(name)) return File_Normalise(name);
  const std::string current = CurrentFolder();
  if (!File_IsAbsolute(current)) return std::string();
  return File_Normalise(File_Join(current, name));
}

bool File_ResolveSave(const char* name, std::string* out, size_t limit) {
  out->clear();
  if (name == nullptr) return false;
  const std::string full = File_FullPath(name);
  const std::string& save = File_SaveArea();
  if (full.empty() || save.empty()) return ResolveRefuse(out, full.empty() ? std::string(name) : full);
  const std::string current = CurrentFolder();
  const std::string& bundle = File_Bundle();
  const bool listed = File_IsAllowed(FileAccessList::Write, full);
  std::string result;
  // The save area comes first: a full path into it must not be moved below it again when the save
  // area itself lies inside the current folder or the bundle.
  if (File_IsInside(full, save)) {
    result = full;
  } else if (File_IsInside(full, current)) {
    result = Rebase(full, current, save);
  } else if (File_IsInside(full, bundle)) {
    result = Rebase(full, bundle, save);
  } else if (listed) {
    *out = full;
    return ResolveFits(full, limit) ? true : ResolveRefuse(out, full);
  } else {
    return ResolveRefuse(out, full);
  }
  if (!ResolveFits(result, limit) || PassesThroughLink(result, save)) return ResolveRefuse(out, full);
  if (listed) DebugConsole.Output("Warning! Save location - redirected to: '%s'\n", BaseUTF8_Shown(result).c_str());
  *out = result;
  return true;
}

bool File_ResolveBundle(const char* name, std::string* out, size_t limit) {
  out->clear();
  if (name == nullptr) return false;
  const std::string full = File_FullPath(name);
  if (full.empty()) return false;
  const std::string current = CurrentFolder();
  const std::string& bundle = File_Bundle();
  std::string result;
  if (File_IsInside(full, bundle)) {
    result = full;
  } else if (!bundle.empty() && File_IsInside(full, current)) {
    result = Rebase(full, current, bundle);
  } else if (File_IsAllowed(FileAccessList::Read, full)) {
    result = full;
  } else {
    return false;
  }
  if (!ResolveFits(result, limit)) return false;
  *out = result;
  return true;
}

bool File_LiesWhereScriptsWrite(const std::string& path) {
  platform::IFileSystem& fs = platform::FileSystem();
  const std::string real = fs.RealPath(path.c_str());
  auto inside = [&](const std::string& folder) {
    if (folder.empty()) return false;
    const std::string realFolder = fs.RealPath(folder.c_str());
    return File_IsInside(path, folder) || (!real.empty() && !realFolder.empty() && File_IsInside(real, realFolder));
  };
  const std::string temp = File_TempDirectory();
  return inside(File_SaveArea()) || inside(temp.empty() ? temp : File_Normalise(temp)) ||
         File_IsAllowed(FileAccessList::Write, path) || (!real.empty() && File_IsAllowed(FileAccessList::Write, real));
}

bool File_ResolveRead(const char* name, std::string* out, size_t limit) {
  if (File_ResolveSave(name, out, limit) && IsPlainFile(*out)) return true;
  if (File_ResolveBundle(name, out, limit) && IsPlainFile(*out)) return true;
  out->clear();
  return false;
}
