#include "platform/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

class PosixFile final : public IFile {
 public:
  explicit PosixFile(int fd) : m_fd(fd) {}
  ~PosixFile() override { close(m_fd); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int64_t Read(void* buffer, size_t size) override {
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
      const ssize_t got = read(m_fd, out + done, size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return -1;
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
  }

  bool Write(const void* data, size_t size) override {
    const auto* in = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t put = write(m_fd, in, size);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      in += put;
      size -= static_cast<size_t>(put);
    }
    return true;
  }

  bool Seek(int64_t offset, SeekFrom from) override {
    const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
    return lseek(m_fd, static_cast<off_t>(offset), whence) >= 0;
  }

  int64_t Tell() override { return lseek(m_fd, 0, SEEK_CUR); }

  int64_t Size() override {
    struct stat st {};
    return fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  }

  bool Flush(bool durable) override {
    // Nothing is buffered here: a write is with the system as soon as it returns.
    if (!durable) return true;
    int result;
    do {
      result = fsync(m_fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

 private:
  int m_fd;
};

}  // namespace

std::unique_ptr<IFile> PosixFileSystem::Open(const char* path, FileMode mode, bool noFollow) {
  if (path == nullptr || *path == '\0') return nullptr;
  int flags = O_CLOEXEC;
  mode_t permissions = 0666;
  switch (mode) {
    // Non-blocking only while opening: a FIFO would otherwise wait for a writer that may never come.
    case FileMode::Read: flags |= O_RDONLY | O_NONBLOCK; break;
    case FileMode::WriteTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case FileMode::ReadWrite: flags |= O_RDWR | O_CREAT; break;
    case FileMode::AppendPrivate:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      permissions = 0600;
      break;
    case FileMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
  }
  if (noFollow) flags |= O_NOFOLLOW;
  int fd;
  do {
    fd = open(path, flags, permissions);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  // A folder opens for reading on Linux, and every read of it then fails; a device or a pipe read
  // whole never ends or blocks.
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (mode == FileMode::Read && !S_ISREG(st.st_mode)) ||
      (mode == FileMode::Read && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd);
}

FileKind PosixFileSystem::Kind(const char* path) {
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0) return FileKind::None;
  if (S_ISREG(st.st_mode)) return FileKind::File;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  return FileKind::Other;
}

int64_t PosixFileSystem::Size(const char* path) {
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool PosixFileSystem::MakeFolder(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  if (mkdir(path, 0777) == 0) return true;
  return errno == EEXIST && Kind(path) == FileKind::Folder;
}

bool PosixFileSystem::Rename(const char* from, const char* to) {
  return from != nullptr && to != nullptr && rename(from, to) == 0;
}

bool PosixFileSystem::RenameNew(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return false;
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return link(from, to) == 0 && unlink(from) == 0;
}

bool PosixFileSystem::SyncFolder(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  close(fd);
  return result == 0;
}

std::string PosixFileSystem::RealPath(const char* path) {
  if (path == nullptr || *path == '\0') return std::string();
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return std::string();
  std::string out = resolved;
  std::free(resolved);
  return out;
}

bool PosixFileSystem::RemoveFile(const char* path) { return path != nullptr && unlink(path) == 0; }

bool PosixFileSystem::RemoveFolder(const char* path) { return path != nullptr && rmdir(path) == 0; }

bool PosixFileSystem::List(const char* path, std::vector<FolderEntry>* entries) {
  entries->clear();
  if (path == nullptr) return false;
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // The entry itself, not what a link points to.
    struct stat st {};
    const bool known = fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    FolderEntry out;
    out.name = entry->d_name;
    out.isFolder = known ? S_ISDIR(st.st_mode) : entry->d_type == DT_DIR;
    out.isLink = known ? S_ISLNK(st.st_mode) : entry->d_type == DT_LNK;
    out.readOnly = known && !out.isLink && (st.st_mode & S_IWUSR) == 0;
    out.mine = known && st.st_uid == geteuid();
    entries->push_back(std::move(out));
  }
  closedir(dir);
  return true;
}

bool PosixFileSystem::IsLink(const char* path) {
  struct stat st {};
  return path != nullptr && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

// Empties the folder open as `fd` (which this closes) and everything below it.
bool EmptyFolder(int fd) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  bool ok = true;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  for (const std::string& name : names) {
    struct stat st {};
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      // A folder the user may not write cannot lose its entries until it may.
      if ((st.st_mode & S_IWUSR) == 0) fchmodat(fd, name.c_str(), (st.st_mode & 07777) | S_IRWXU, 0);
      const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0 || !EmptyFolder(child) || unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
        ok = false;
        break;
      }
    } else if (unlinkat(fd, name.c_str(), 0) != 0) {
      ok = false;
      break;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

bool PosixFileSystem::RemoveTree(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat st {};
  if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & S_IWUSR) == 0) chmod(path, (st.st_mode & 07777) | S_IRWXU);
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  return EmptyFolder(fd) && rmdir(path) == 0;
}

std::string PosixFileSystem::MakeUniqueFolder(const char* base, const char* prefix) {
  if (base == nullptr || *base == '\0' || prefix == nullptr) return std::string();
  std::string pattern = base;
  while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  pattern += std::string(pattern == "/" ? "" : "/") + prefix + "XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

namespace {

class PosixHold final : public IFileHold {
 public:
  explicit PosixHold(int fd) : m_fd(fd) {}
  ~PosixHold() override { close(m_fd); }
  PosixHold(const PosixHold&) = delete;
  PosixHold& operator=(const PosixHold&) = delete;

 private:
  int m_fd;
};

}  // namespace

std::unique_ptr<IFileHold> PosixFileSystem::Hold(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  // Non-blocking: a pipe at the name must not wait for a writer.
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixHold>(fd);
}

std::string PosixFileSystem::CurrentFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.c_str();
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

std::string XdgFolder(const char* variable, const char* underHome) {
  const char* xdg = std::getenv(variable);
  std::string folder;
  // The XDG rules ignore a relative setting.
  if (xdg != nullptr && *xdg == '/') {
    folder = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folder = std::string(home) + underHome;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string PosixFileSystem::DataFolder(bool roaming) {
  return roaming ? XdgFolder("XDG_CONFIG_HOME", "/.config") : XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string PosixFileSystem::CacheFolder() { return XdgFolder("XDG_CACHE_HOME", "/.cache"); }

std::string PosixFileSystem::ProgramPath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return std::string();
    // A result that fills the buffer may have been cut: try again with more room.
    if (static_cast<size_t>(length) < buffer.size()) return buffer.substr(0, static_cast<size_t>(length));
    if (buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

namespace {
PosixFileSystem g_realFileSystem;
IFileSystem* g_fileSystem = &g_realFileSystem;
}  // namespace

IFileSystem& FileSystem() { return *g_fileSystem; }

IFileSystem* FileSystem_Set(IFileSystem* fileSystem) {
  IFileSystem* previous = g_fileSystem;
  g_fileSystem = fileSystem != nullptr ? fileSystem : &g_realFileSystem;
  return previous;
}

}  // namespace platform
