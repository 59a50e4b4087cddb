// The real file system through POSIX calls. Every descriptor is opened close-on-exec, so a process the
// runner starts inherits none of its files.
#pragma once

#include "platform/FileSystem.h"

namespace platform {

class PosixFileSystem final : public IFileSystem {
 public:
  std::unique_ptr<IFile> Open(const char* path, FileMode mode, bool noFollow = false) override;
  FileKind Kind(const char* path) override;
  int64_t Size(const char* path) override;
  bool MakeFolder(const char* path) override;
  bool Rename(const char* from, const char* to) override;
  // renameat2 with RENAME_NOREPLACE; where the file system lacks it, a hard link and an unlink.
  bool RenameNew(const char* from, const char* to) override;
  bool SyncFolder(const char* path) override;
  std::string RealPath(const char* path) override;
  bool RemoveFile(const char* path) override;
  bool RemoveFolder(const char* path) override;
  bool List(const char* path, std::vector<FolderEntry>* entries) override;
  bool IsLink(const char* path) override;
  // Walks by descriptors (openat with O_NOFOLLOW, unlinkat), so a folder swapped for a link while the
  // walk runs is not followed either. A folder the user may not write is made writable first.
  bool RemoveTree(const char* path) override;
  // mkdtemp: mode 0700.
  std::string MakeUniqueFolder(const char* base, const char* prefix) override;
  // flock on a descriptor of its own: the holds of one process also exclude each other.
  std::unique_ptr<IFileHold> Hold(const char* path) override;
  std::string CurrentFolder() override;
  // XDG_DATA_HOME (XDG_CONFIG_HOME when roaming) when it is absolute, else ~/.local/share (~/.config).
  std::string DataFolder(bool roaming) override;
  // XDG_CACHE_HOME when it is absolute, else ~/.cache.
  std::string CacheFolder() override;
  // From /proc/self/exe.
  std::string ProgramPath() override;
};

}  // namespace platform
