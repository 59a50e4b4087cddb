#include "platform/null/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

std::string ParentOf(const std::string& key) {
  const size_t slash = key.rfind('/');
  return slash == 0 ? std::string("/") : key.substr(0, slash);
}

// True when `key` is `folder` or lies below it.
bool IsAtOrBelow(const std::string& key, const std::string& folder) {
  if (folder == "/") return true;
  return key.compare(0, folder.size(), folder) == 0 && (key.size() == folder.size() || key[folder.size()] == '/');
}

}  // namespace

class MemoryFile final : public IFile {
 public:
  MemoryFile(MemoryFileSystem* fs, std::shared_ptr<std::string> bytes, FileMode mode)
      : m_fs(fs), m_bytes(std::move(bytes)), m_mode(mode) {
    ++m_fs->m_openFiles;
  }
  ~MemoryFile() override { --m_fs->m_openFiles; }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int64_t Read(void* buffer, size_t size) override {
    if (m_mode == FileMode::WriteTruncate || m_mode == FileMode::Append || m_mode == FileMode::CreateNew) return -1;
    if (m_position >= m_bytes->size()) return 0;
    const size_t count = std::min(size, m_bytes->size() - m_position);
    std::memcpy(buffer, m_bytes->data() + m_position, count);
    m_position += count;
    m_fs->bytesRead += static_cast<int64_t>(count);
    return static_cast<int64_t>(count);
  }

  bool Write(const void* data, size_t size) override {
    if (m_mode == FileMode::Read || !m_fs->Survives()) return false;
    if (m_mode == FileMode::Append) m_position = m_bytes->size();
    const size_t oldSize = m_bytes->size();
    bool complete = true;
    if (m_fs->freeBytes >= 0) {
      // The disk fills up part way: what fits is stored, as a real short write would.
      const size_t room = oldSize + static_cast<size_t>(m_fs->freeBytes);
      if (m_position + size > room) {
        size = room > m_position ? room - m_position : 0;
        complete = false;
      }
    }
    if (size == 0) return complete;
    if (m_position + size > oldSize) m_bytes->resize(m_position + size, '\0');
    if (m_fs->freeBytes >= 0) m_fs->freeBytes -= static_cast<int64_t>(m_bytes->size() - oldSize);
    std::memcpy(m_bytes->data() + m_position, data, size);
    m_position += size;
    return complete;
  }

  bool Seek(int64_t offset, SeekFrom from) override {
    const int64_t base = from == SeekFrom::Start     ? 0
                         : from == SeekFrom::Current ? static_cast<int64_t>(m_position)
                                                     : static_cast<int64_t>(m_bytes->size());
    if (base + offset < 0) return false;
    m_position = static_cast<size_t>(base + offset);
    return true;
  }

  int64_t Tell() override { return static_cast<int64_t>(m_position); }
  int64_t Size() override { return static_cast<int64_t>(m_bytes->size()); }
  bool Flush(bool durable) override { return !(durable && (m_fs->failSync || !m_fs->Survives())); }

 private:
  MemoryFileSystem* m_fs;
  std::shared_ptr<std::string> m_bytes;
  FileMode m_mode;
  size_t m_position = 0;
};

MemoryFileSystem::MemoryFileSystem() { m_nodes["/"].folder = true; }

std::string MemoryFileSystem::Absolute(const char* path) const {
  const std::string whole = path[0] == '/' ? std::string(path) : m_current + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= whole.size()) {
    size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  return key.empty() ? std::string("/") : key;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& key) const {
  const auto found = m_nodes.find(key);
  return found == m_nodes.end() ? nullptr : &found->second;
}

bool MemoryFileSystem::ParentIsFolder(const std::string& key) const {
  const Node* parent = Find(ParentOf(key));
  return parent != nullptr && parent->folder;
}

bool MemoryFileSystem::HasChildren(const std::string& key) const {
  const std::string prefix = key == "/" ? key : key + "/";
  auto next = m_nodes.lower_bound(prefix);
  if (next != m_nodes.end() && next->first == key) ++next;
  return next != m_nodes.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

bool MemoryFileSystem::Survives() {
  if (changesLeft < 0) return true;
  if (changesLeft == 0) return false;
  --changesLeft;
  return true;
}

bool MemoryFileSystem::IsReadOnly(const std::string& key) const {
  for (const std::string& path : readOnly) {
    if (IsAtOrBelow(key, Absolute(path))) return true;
  }
  return false;
}

std::unique_ptr<IFile> MemoryFileSystem::Open(const char* path, FileMode mode, bool) {
  if (path == nullptr || *path == '\0') return nullptr;
  // No owners here: a private log is an ordinary one.
  if (mode == FileMode::AppendPrivate) mode = FileMode::Append;
  const std::string key = Absolute(path);
  const Node* node = Find(key);
  if (node != nullptr && node->folder) return nullptr;
  if (mode == FileMode::Read) {
    const bool refused = std::find(unreadable.begin(), unreadable.end(), key) != unreadable.end();
    return node != nullptr && !refused ? std::make_unique<MemoryFile>(this, node->bytes, mode) : nullptr;
  }
  if (!Survives() || IsReadOnly(key) || (mode == FileMode::CreateNew && node != nullptr)) return nullptr;
  if (node == nullptr) {
    if (!ParentIsFolder(key)) return nullptr;
    Node& created = m_nodes[key];
    created.bytes = std::make_shared<std::string>();
    node = &created;
  }
  if (mode == FileMode::WriteTruncate) node->bytes->clear();
  return std::make_unique<MemoryFile>(this, node->bytes, mode);
}

FileKind MemoryFileSystem::Kind(const char* path) {
  if (path == nullptr || *path == '\0') return FileKind::None;
  const Node* node = Find(Absolute(path));
  if (node == nullptr) return FileKind::None;
  return node->folder ? FileKind::Folder : FileKind::File;
}

int64_t MemoryFileSystem::Size(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  const Node* node = Find(Absolute(path));
  return node != nullptr && !node->folder ? static_cast<int64_t>(node->bytes->size()) : -1;
}

bool MemoryFileSystem::MakeFolder(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const std::string key = Absolute(path);
  if (const Node* node = Find(key)) return node->folder;
  if (!ParentIsFolder(key) || IsReadOnly(key) || !Survives()) return false;
  m_nodes[key].folder = true;
  return true;
}

bool MemoryFileSystem::Rename(const char* from, const char* to) {
  if (failRename || from == nullptr || to == nullptr || *from == '\0' || *to == '\0' || !Survives()) return false;
  const std::string source = Absolute(from);
  const std::string target = Absolute(to);
  const Node* moving = Find(source);
  if (moving == nullptr || source == "/" || IsReadOnly(source) || IsReadOnly(target)) return false;
  if (source == target) return true;
  if (!ParentIsFolder(target) || (moving->folder && IsAtOrBelow(target, source))) return false;
  if (const Node* replaced = Find(target)) {
    // As rename(2): a file replaces a file, a folder replaces an empty folder.
    if (replaced->folder != moving->folder || (replaced->folder && HasChildren(target))) return false;
    m_nodes.erase(target);
  }
  std::vector<std::pair<std::string, Node>> moved;
  for (auto it = m_nodes.begin(); it != m_nodes.end();) {
    if (IsAtOrBelow(it->first, source)) {
      moved.emplace_back(target + it->first.substr(source.size()), it->second);
      it = m_nodes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, node] : moved) m_nodes[key] = node;
  return true;
}

bool MemoryFileSystem::RenameNew(const char* from, const char* to) {
  if (to == nullptr || *to == '\0' || Find(Absolute(to)) != nullptr) return false;
  const Node* moving = from != nullptr && *from != '\0' ? Find(Absolute(from)) : nullptr;
  return moving != nullptr && !moving->folder && Rename(from, to);
}

bool MemoryFileSystem::RemoveFile(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const std::string key = Absolute(path);
  const Node* node = Find(key);
  if (node == nullptr || node->folder || IsReadOnly(key) || !Survives()) return false;
  m_nodes.erase(key);
  return true;
}

bool MemoryFileSystem::RemoveFolder(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const std::string key = Absolute(path);
  const Node* node = Find(key);
  if (node == nullptr || !node->folder || key == "/" || HasChildren(key) || IsReadOnly(key) || !Survives()) {
    return false;
  }
  m_nodes.erase(key);
  return true;
}

bool MemoryFileSystem::List(const char* path, std::vector<FolderEntry>* entries) {
  entries->clear();
  if (path == nullptr || *path == '\0') return false;
  const std::string key = Absolute(path);
  const Node* node = Find(key);
  if (node == nullptr || !node->folder) return false;
  const std::string prefix = key == "/" ? key : key + "/";
  for (auto it = m_nodes.lower_bound(prefix); it != m_nodes.end(); ++it) {
    if (it->first == key) continue;
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    const std::string rest = it->first.substr(prefix.size());
    if (rest.find('/') == std::string::npos) {
      FolderEntry entry;
      entry.name = rest;
      entry.isFolder = it->second.folder;
      entry.readOnly = IsReadOnly(it->first);
      entries->push_back(std::move(entry));
    }
  }
  return true;
}

bool MemoryFileSystem::RemoveTree(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const std::string key = Absolute(path);
  const Node* node = Find(key);
  if (node == nullptr || !node->folder || key == "/" || !Survives()) return false;
  for (const auto& [other, unused] : m_nodes) {
    if (IsAtOrBelow(other, key) && IsReadOnly(other)) return false;
  }
  for (auto it = m_nodes.begin(); it != m_nodes.end();) {
    if (IsAtOrBelow(it->first, key)) {
      it = m_nodes.erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

std::string MemoryFileSystem::MakeUniqueFolder(const char* base, const char* prefix) {
  if (base == nullptr || *base == '\0' || prefix == nullptr) return std::string();
  const std::string folder = Absolute(base);
  const Node* parent = Find(folder);
  if (parent == nullptr || !parent->folder) return std::string();
  for (int n = 1;; ++n) {
    const std::string key = (folder == "/" ? "" : folder) + "/" + prefix + std::to_string(n);
    if (Find(key) != nullptr) continue;
    return MakeFolder(key.c_str()) ? key : std::string();
  }
}

class MemoryHold final : public IFileHold {
 public:
  MemoryHold(MemoryFileSystem* fs, std::string key) : m_fs(fs), m_key(std::move(key)) { m_fs->m_held.insert(m_key); }
  ~MemoryHold() override { m_fs->m_held.erase(m_key); }
  MemoryHold(const MemoryHold&) = delete;
  MemoryHold& operator=(const MemoryHold&) = delete;

 private:
  MemoryFileSystem* m_fs;
  std::string m_key;
};

std::unique_ptr<IFileHold> MemoryFileSystem::Hold(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  const std::string key = Absolute(path);
  if (Find(key) == nullptr || m_held.count(key) != 0) return nullptr;
  return std::make_unique<MemoryHold>(this, key);
}

void MemoryFileSystem::AddFolder(const std::string& path) {
  const std::string key = Absolute(path);
  for (size_t slash = key.find('/', 1);; slash = key.find('/', slash + 1)) {
    m_nodes[key.substr(0, slash)].folder = true;
    if (slash == std::string::npos) break;
  }
}

void MemoryFileSystem::AddFile(const std::string& path, const std::string& bytes) {
  const std::string key = Absolute(path);
  AddFolder(ParentOf(key));
  Node& node = m_nodes[key];
  node.folder = false;
  node.bytes = std::make_shared<std::string>(bytes);
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
  const Node* node = Find(Absolute(path));
  if (node == nullptr || node->folder) return std::nullopt;
  return *node->bytes;
}

std::vector<std::string> MemoryFileSystem::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [key, node] : m_nodes) paths.push_back(node.folder && key != "/" ? key + "/" : key);
  return paths;
}

}  // namespace platform
