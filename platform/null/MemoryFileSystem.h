// A file system held in memory, for tests: folders and files under "/", a settable current folder,
// data folders and program path, and switches that make a write, a sync or a rename fail the way a
// full or read-only disk would, so a test can see what a failure leaves behind. There are no symbolic
// links, so `noFollow` changes nothing here. Open files refer back to it: it must outlive them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

class MemoryFileSystem final : public IFileSystem {
 public:
  MemoryFileSystem();

  std::unique_ptr<IFile> Open(const char* path, FileMode mode, bool noFollow = false) override;
  FileKind Kind(const char* path) override;
  int64_t Size(const char* path) override;
  bool MakeFolder(const char* path) override;
  bool Rename(const char* from, const char* to) override;
  bool RenameNew(const char* from, const char* to) override;
  bool RemoveFile(const char* path) override;
  bool RemoveFolder(const char* path) override;
  bool List(const char* path, std::vector<FolderEntry>* entries) override;
  bool IsLink(const char*) override { return false; }
  bool RemoveTree(const char* path) override;
  // "<base>/<prefix>1", "<prefix>2", ... skipping names in use.
  std::string MakeUniqueFolder(const char* base, const char* prefix) override;
  // One hold per path at a time, whoever asks.
  std::unique_ptr<IFileHold> Hold(const char* path) override;
  std::string CurrentFolder() override { return m_current; }
  std::string DataFolder(bool roaming) override { return roaming ? roamingFolder : dataFolder; }
  std::string ProgramPath() override { return programPath; }

  // Set-up and inspection for tests; both make the missing folders on the way.
  void AddFolder(const std::string& path);
  void AddFile(const std::string& path, const std::string& bytes);
  // A file's bytes; nothing when there is no file at the path.
  std::optional<std::string> Contents(const std::string& path) const;
  // Every path held, folders with a final '/', in order.
  std::vector<std::string> Paths() const;
  void SetCurrentFolder(const std::string& path) { m_current = Absolute(path); }
  int32_t OpenFiles() const { return m_openFiles; }

  std::string dataFolder = "/home/user/.local/share";
  std::string roamingFolder = "/home/user/.config";
  std::string programPath = "/opt/game/runner";
  // Bytes that writes may still add to files; a write past it stores what fits and fails (a full
  // disk). -1: no limit.
  int64_t freeBytes = -1;
  bool failSync = false;    // a durable flush fails
  bool failRename = false;  // every rename fails
  // Paths (with everything below them) that nothing may create, change or remove.
  std::vector<std::string> readOnly;
  // Files that are there but cannot be opened for reading (as one its user may not read).
  std::vector<std::string> unreadable;
  // Bytes every read of every file has handed out so far.
  int64_t bytesRead = 0;
  // Changes that may still happen before the program "dies": each change (opening a file to write, a
  // write, a durable flush, making a folder, a rename, a removal) uses one; at 0 that change and every
  // later one fails, leaving the disk as a crash just before it would. -1: no limit.
  int64_t changesLeft = -1;

 private:
  friend class MemoryFile;
  friend class MemoryHold;
  struct Node {
    bool folder = false;
    std::shared_ptr<std::string> bytes;  // shared with open files, which outlive a removal
  };
  std::string Absolute(const char* path) const;
  std::string Absolute(const std::string& path) const { return Absolute(path.c_str()); }
  const Node* Find(const std::string& key) const;
  bool ParentIsFolder(const std::string& key) const;
  bool HasChildren(const std::string& key) const;
  bool IsReadOnly(const std::string& key) const;
  // Uses one of `changesLeft`; false once there are none.
  bool Survives();

  std::map<std::string, Node> m_nodes;
  std::string m_current = "/";
  int32_t m_openFiles = 0;
  std::set<std::string> m_held;
};

// Installs a MemoryFileSystem for its lifetime.
class ScopedMemoryFileSystem {
 public:
  ScopedMemoryFileSystem() : m_previous(FileSystem_Set(&fs)) {}
  ~ScopedMemoryFileSystem() { FileSystem_Set(m_previous); }
  ScopedMemoryFileSystem(const ScopedMemoryFileSystem&) = delete;
  ScopedMemoryFileSystem& operator=(const ScopedMemoryFileSystem&) = delete;
  MemoryFileSystem fs;

 private:
  IFileSystem* m_previous;
};

}  // namespace platform
