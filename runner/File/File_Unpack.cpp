#include "runner/File/File_Unpack.h"

#include <vector>

#include "platform/FileSystem.h"
#include "runner/File/File_Path.h"

bool File_MoveFlatFile(const std::string& folder, const std::string& name) {
  if (name.find('@') == std::string::npos) return false;
  std::vector<std::string> levels;
  size_t start = 0;
  for (;;) {
    const size_t at = name.find('@', start);
    levels.push_back(name.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  for (const std::string& level : levels) {
    if (level.empty() || level == "." || level == ".." || level.find_first_of("/\\") != std::string::npos) return false;
  }
  platform::IFileSystem& fs = platform::FileSystem();
  std::string path = folder;
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    path = File_Join(path, levels[i]);
    // A link on the way could lead the file out of the folder.
    if (fs.IsLink(path.c_str()) || !fs.MakeFolder(path.c_str())) return false;
  }
  path = File_Join(path, levels.back());
  return fs.RenameNew(File_Join(folder, name).c_str(), path.c_str());
}

int File_UnpackFlatFiles(const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  if (folder.empty() || !platform::FileSystem().List(folder.c_str(), &entries)) return 0;
  int moved = 0;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.isFolder || entry.isLink || entry.readOnly || !entry.mine) continue;
    if (entry.name.empty() || entry.name[0] == '.') continue;  // hidden
    if (File_MoveFlatFile(folder, entry.name)) ++moved;
  }
  return moved;
}
