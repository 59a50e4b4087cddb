#include "runner/File/File_Path.h"

#include <vector>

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
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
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
