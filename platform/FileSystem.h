// Files and folders. The runner reaches the disk only through this, so tests can swap in a tree held in
// memory and make any step fail. Paths are UTF-8; '/' is the only separator here (the runner's file
// area translates the others). Relative paths are taken from the current folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class FileMode {
  Read,           // the file must exist
  WriteTruncate,  // created when missing, emptied when not
  Append,         // created when missing; every write goes to the end
  ReadWrite,      // created when missing, contents kept, position at the start
  AppendPrivate,  // as Append, but a file it creates is readable and writable by its owner only
  CreateNew,      // written only; created, and refused when anything (a file, a link) is at the name
};

enum class SeekFrom { Start, Current, End };
// A C library seek origin (SEEK_SET, SEEK_CUR, SEEK_END), as libraries that read through callbacks
// give it.
inline SeekFrom SeekFrom_Origin(int origin) {
  return origin == SEEK_SET ? SeekFrom::Start : origin == SEEK_CUR ? SeekFrom::Current : SeekFrom::End;
}

enum class FileKind {
  None,  // nothing there (or the path cannot be looked at)
  File,  // a regular file
  Folder,
  Other,  // a device, pipe or socket
};

// An open file; closed when destroyed.
class IFile {
 public:
  virtual ~IFile() = default;
  // Reads up to `size` bytes; the count read (less at the end of the file, 0 there), -1 on an error.
  virtual int64_t Read(void* buffer, size_t size) = 0;
  // Writes every byte or reports failure (some bytes may have been written before it).
  virtual bool Write(const void* data, size_t size) = 0;
  // False (the position unchanged) when the result would lie before the start.
  virtual bool Seek(int64_t offset, SeekFrom from) = 0;
  virtual int64_t Tell() = 0;
  virtual int64_t Size() = 0;
  // Hands written bytes to the system; `durable` waits until they are on the disk.
  virtual bool Flush(bool durable) = 0;
};

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a symbolic link is never a folder here, whatever it points at
  bool isLink = false;    // the entry itself is a symbolic link
  bool readOnly = false;  // its owner may not write it
  bool mine = true;       // the entry belongs to the user running the program
};

// A hold on a file or folder, kept while this lives. The system ends it with the process however the
// process ends, so a hold nobody has marks a leftover of a process that is gone.
class IFileHold {
 public:
  virtual ~IFileHold() = default;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Null when the file cannot be opened, or names a folder. Read opens regular files only, and never
  // waits for a pipe's writer. With `noFollow` a symbolic link as the last component is refused rather
  // than followed.
  virtual std::unique_ptr<IFile> Open(const char* path, FileMode mode, bool noFollow = false) = 0;
  // What the path names, following symbolic links.
  virtual FileKind Kind(const char* path) = 0;
  // The size of a regular file; -1 for anything else.
  virtual int64_t Size(const char* path) = 0;
  // Makes one folder (its parent must exist). True when the folder is there afterwards.
  virtual bool MakeFolder(const char* path) = 0;
  // Renames a file or folder, replacing a file already at `to`.
  virtual bool Rename(const char* from, const char* to) = 0;
  // Renames a file in one step that fails when anything is at `to`: nothing already there is replaced.
  virtual bool RenameNew(const char* from, const char* to) = 0;
  // Makes a folder's entries (a rename into it) durable; true where there is nothing to wait for.
  virtual bool SyncFolder(const char*) { return true; }
  // The path with every symbolic link and "."/".." resolved, for an existing file or folder; empty
  // when it cannot be resolved. Where links do not exist, the path as given.
  virtual std::string RealPath(const char* path) { return path != nullptr ? path : ""; }
  // Removes a file (or a symbolic link itself); never a folder.
  virtual bool RemoveFile(const char* path) = 0;
  // Removes a folder that is empty.
  virtual bool RemoveFolder(const char* path) = 0;
  // The entries of a folder, without "." and "..", in no particular order. False when it is no folder.
  virtual bool List(const char* path, std::vector<FolderEntry>* entries) = 0;
  // True when the path's last component is a symbolic link itself (not followed).
  virtual bool IsLink(const char* path) = 0;
  // Removes a folder and everything below it without following a symbolic link anywhere: a link is
  // removed as itself, and a `path` that is a link is refused. False (part may be gone) on a failure.
  virtual bool RemoveTree(const char* path) = 0;
  // Makes a new folder, private to the user, named `prefix` and a unique suffix inside `base`, in one
  // step that cannot meet a folder made by someone else; its path, or empty on failure.
  virtual std::string MakeUniqueFolder(const char* base, const char* prefix) = 0;
  // Takes the hold on an existing file or folder (never through a symbolic link); null when another
  // hold has it, or it cannot be opened.
  virtual std::unique_ptr<IFileHold> Hold(const char* path) = 0;
  // The absolute current folder; empty when unknown.
  virtual std::string CurrentFolder() = 0;
  // The per-user data folder (the roaming one for settings that follow the user), without a final
  // '/'; empty when there is none.
  virtual std::string DataFolder(bool roaming) = 0;
  // The per-user cache folder, for what the runner may lose and make again, without a final '/'; empty
  // when there is none.
  virtual std::string CacheFolder() { return std::string(); }
  // The running program's own file; empty when unknown.
  virtual std::string ProgramPath() = 0;
};

// The file system in force: the real one until something installs another.
IFileSystem& FileSystem();
// Installs a file system and returns the previous one; null restores the real one.
IFileSystem* FileSystem_Set(IFileSystem* fileSystem);

}  // namespace platform
