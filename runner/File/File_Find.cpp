#include "runner/File/File_Find.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_State.h"

// Defined below, used before.
bool File_MaskMatches(const char* pattern, const char* name);

namespace {

constexpr int32_t kFolderBit = 16;
constexpr int32_t kAttributeMask = 0x37;

bool Matches(const char* p, const char* n) {
  // Iterative with one back-track point: linear in practice, never exponential.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n != '\0') {
    if (*p == '?' || (*p != '*' && *p == *n)) {
      ++p;
      ++n;
    } else if (*p == '*') {
      star = p++;
      resume = n;
    } else if (star != nullptr) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

int32_t Attributes(const platform::FolderEntry& entry) {
  int32_t bits = entry.isFolder ? kFolderBit : 32;
  if (entry.readOnly) bits |= 1;
  if (!entry.name.empty() && entry.name[0] == '.') bits |= 2;
  return bits & kAttributeMask;
}

bool Taken(int32_t found, int32_t wanted) {
  if ((found & kFolderBit) != 0) return (wanted & kFolderBit) != 0;
  if ((wanted & ~kFolderBit) == 0) return true;
  return (wanted & found) != 0;
}

void AddOnce(std::vector<std::string>* names, const std::string& name) {
  if (name == "." || name == "..") return;
  if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
}

void FindSearch(const std::string& resolvedMask, int32_t attributes, std::vector<std::string>* names) {
  if (resolvedMask.empty()) return;
  const std::string folder = File_FolderPart(resolvedMask);
  const std::string pattern = File_NamePart(resolvedMask);
  std::vector<platform::FolderEntry> entries;
  if (folder.empty() || !platform::FileSystem().List(folder.c_str(), &entries)) return;
  // Folders list in no set order: names come back sorted, so a search is the same on every disk.
  std::sort(entries.begin(), entries.end(),
            [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
  for (const platform::FolderEntry& entry : entries) {
    // A writer's temporary is no file of the game's, finished or not.
    if (!entry.isFolder && File_IsWriteTemporary(entry.name)) continue;
    if (File_MaskMatches(pattern.c_str(), entry.name.c_str()) && Taken(Attributes(entry), attributes)) {
      AddOnce(names, entry.name);
    }
  }
}

}  // namespace

bool File_MaskMatches(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  if (std::strcmp(pattern, "*.*") == 0) return true;
  return Matches(pattern, name);
}

std::vector<std::string> File_FindNames(const char* mask, int32_t attributes) {
  std::vector<std::string> names;
  std::string path;
  if (File_ResolveSave(mask, &path, kFileShortPathLimit)) FindSearch(path, attributes, &names);
  if (File_ResolveBundle(mask, &path, kFileShortPathLimit)) FindSearch(path, attributes, &names);
  return names;
}

std::string File_FindFirst(const char* mask, int32_t attributes) {
  SFileFind& find = File_State().find;
  find = SFileFind{};
  find.names = File_FindNames(mask, attributes);
  if (find.names.empty()) return std::string();
  find.active = true;
  return find.names[0];
}

std::string File_FindNext() {
  SFileFind& find = File_State().find;
  if (!find.active) return std::string();
  ++find.index;
  return find.index < find.names.size() ? find.names[find.index] : std::string();
}

void File_FindClose() { File_State().find = SFileFind{}; }
