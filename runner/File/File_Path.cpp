#include "runner/File/File_Path.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// `folder` without its final separators, the root kept as "/".
std::string WithoutFinalSeparator(const std::string& folder) {
  size_t length = folder.size();
  while (length > 1 && folder[length - 1] == '/') --length;
  return folder.substr(0, length);
}

}  // namespace

std::string File_TranslateSeparators(const char* path) {
  std::string out = path != nullptr ? path : "";
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool File_IsAbsolute(const std::string& path) { return !path.empty() && IsSeparator(path[0]); }

std::string File_Join(const std::string& folder, const std::string& name) {
  if (File_IsAbsolute(name) || folder.empty()) return name;
  if (name.empty()) return folder;
  return IsSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

std::string File_Normalise(const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = File_IsAbsolute(path);
  // Built in one pass: `out` holds the kept parts joined by '/' (after the root's '/' when absolute),
  // `kept` counts them and `rising` the ".." a relative path starts with, which no ".." takes back.
  std::string out;
  out.reserve(path.size() + 1);
  if (absolute) out += '/';
  const size_t root = out.size();
  size_t kept = 0;
  size_t rising = 0;
  for (size_t start = 0; start <= path.size();) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const size_t length = end - start;
    const char* part = path.data() + start;
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      if (kept > rising) {
        out.resize(--kept == 0 ? root : out.rfind('/'));
      } else if (!absolute) {
        out += kept++ > 0 ? "/.." : "..";
        ++rising;
      }
    } else if (length > 0 && !(length == 1 && part[0] == '.')) {
      if (kept++ > 0) out += '/';
      out.append(part, length);
    }
    start = end + 1;
  }
  return out.empty() ? std::string(".") : out;
}

std::string File_FolderPart(const std::string& path) {
  const size_t at = LastSeparator(path);
  if (at == std::string::npos) return std::string();
  return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

std::string File_NamePart(const std::string& path) {
  const size_t at = LastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

bool File_IsInside(const std::string& path, const std::string& folder) {
  const std::string base = WithoutFinalSeparator(folder);
  if (base.empty()) return false;
  if (path.compare(0, base.size(), base) != 0) return false;
  return path.size() == base.size() || base == "/" || path[base.size()] == '/';
}

std::string File_RestBelow(const std::string& path, const std::string& folder) {
  const std::string base = WithoutFinalSeparator(folder);
  if (path.size() <= base.size()) return std::string();
  return path.substr(base == "/" ? 1 : base.size() + 1);
}

bool File_NameStaysInside(const char* name) {
  if (name == nullptr || IsSeparator(name[0])) return false;
  const char* part = name;
  for (const char* p = name;; ++p) {
    if (IsSeparator(*p) || *p == '\0') {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == '\0') return true;
      part = p + 1;
    }
  }
}
