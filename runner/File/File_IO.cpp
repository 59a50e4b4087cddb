#include "runner/File/File_IO.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr int kTemporaryAttempts = 8;
constexpr const char* kTemporaryMark = ".~tmp";
constexpr size_t kTemporaryDigits = 8;
// A save area is a few levels deep; a walk never goes further than this.
constexpr int kSweepDepth = 32;

// For a path in the save area: its folder, resolved on the disk, is still the same place below the
// save area's own resolved folder (no component became a link since the name was resolved).
bool StillInSaveArea(const std::string& target) {
  const std::string& save = File_SaveArea();
  if (save.empty() || !File_IsInside(target, save)) return true;
  platform::IFileSystem& fs = platform::FileSystem();
  const std::string folder = File_FolderPart(target);
  const auto trimmed = [](std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  };
  const std::string realSave = trimmed(fs.RealPath(save.c_str()));
  const std::string realFolder = trimmed(fs.RealPath(folder.c_str()));
  if (realSave.empty() || realFolder.empty()) return false;
  const std::string rest = File_IsInside(folder, save) ? File_RestBelow(folder, save) : std::string();
  return realFolder == (rest.empty() ? realSave : trimmed(File_Join(realSave, rest)));
}

bool IsFile(const std::string& path) { return platform::FileSystem().Kind(path.c_str()) == platform::FileKind::File; }

int32_t SweepTemporaries(const std::string& folder, int depth) {
  platform::IFileSystem& fs = platform::FileSystem();
  std::vector<platform::FolderEntry> entries;
  if (depth > kSweepDepth || !fs.List(folder.c_str(), &entries)) return 0;
  int32_t removed = 0;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.isLink) continue;
    const std::string path = File_Join(folder, entry.name);
    if (entry.isFolder) {
      removed += SweepTemporaries(path, depth + 1);
    } else if (File_IsWriteTemporary(entry.name)) {
      // Held: a writer that is still alive (another instance of the game) is using it.
      const std::unique_ptr<platform::IFileHold> hold = fs.Hold(path.c_str());
      if (hold != nullptr && fs.RemoveFile(path.c_str())) ++removed;
    }
  }
  return removed;
}

std::function<bool(platform::IFile*)> WritesAll(const void* data, size_t size) {
  return [data, size](platform::IFile* file) { return file->Write(data, size); };
}

// The bytes `fill` writes go to a new temporary beside `path`, then to the disk, then to the name:
// over what is there (`replace`), or only when nothing is.
bool WriteThroughTemporary(const char* path, const std::function<bool(platform::IFile*)>& fill, bool makeFolders,
                           bool replace);

}  // namespace

bool File_EnsureFolders(const std::string& path) {
  platform::IFileSystem& fs = platform::FileSystem();
  const std::string folder = File_FolderPart(path);
  if (folder.empty()) return true;
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string level = folder.substr(0, slash);
    const platform::FileKind kind = fs.Kind(level.c_str());
    if (kind != platform::FileKind::Folder && (kind != platform::FileKind::None || !fs.MakeFolder(level.c_str()))) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

namespace {

// Reads the whole regular file at `path` into the room `place` gives for its size; false when there is
// no such file, it is larger than `limit` or it changed size while it was read.
template <typename Place>
bool ReadWhole(const char* path, size_t limit, Place place) {
  if (path == nullptr || *path == '\0') return false;
  const std::unique_ptr<platform::IFile> file = platform::FileSystem().Open(path, platform::FileMode::Read);
  if (file == nullptr) return false;
  const int64_t length = file->Size();
  if (length < 0 || static_cast<uint64_t>(length) > limit) return false;
  const size_t count = static_cast<size_t>(length);
  uint8_t* room = place(count);
  // A file that changed size while it was read is not what its size promised.
  uint8_t extra = 0;
  return file->Read(room, count) == length && file->Read(&extra, 1) == 0;
}

}  // namespace

uint8_t* File_ReadWholeAt(const char* path, size_t limit, size_t* size) {
  uint8_t* block = nullptr;
  size_t count = 0;
  const bool read = ReadWhole(path, limit, [&](size_t n) {
    count = n;
    block = static_cast<uint8_t*>(MemoryManager_Alloc(n > 0 ? n : 1, __FILE__, __LINE__, false));
    return block;
  });
  if (!read) {
    if (block != nullptr) MEM_FREE(block);
    return nullptr;
  }
  if (size != nullptr) *size = count;
  return block;
}

bool File_ReadWholeInto(const char* path, size_t limit, FileBytes* bytes) {
  bytes->clear();
  const bool read = ReadWhole(path, limit, [&](size_t n) {
    bytes->resize(n);
    return bytes->data();
  });
  if (!read) {
    bytes->clear();
    bytes->shrink_to_fit();
  }
  return read;
}

std::string File_WhyUnread(const char* path, size_t limit) {
  platform::IFileSystem& fs = platform::FileSystem();
  if (path == nullptr || fs.Kind(path) == platform::FileKind::None) return std::string();
  const int64_t size = fs.Size(path);
  if (size >= 0 && static_cast<uint64_t>(size) > limit) {
    return limit >= (size_t{1} << 20) ? Base_FormatString("it is larger than %zu MiB", limit >> 20)
                                      : Base_FormatString("it is larger than %zu bytes", limit);
  }
  return "it cannot be read";
}

bool File_WriteWholeAt(const char* path, const void* data, size_t size, bool makeFolders) {
  return (data != nullptr || size == 0) && WriteThroughTemporary(path, WritesAll(data, size), makeFolders, true);
}

bool File_CreateWholeAt(const char* path, const void* data, size_t size) {
  return (data != nullptr || size == 0) && WriteThroughTemporary(path, WritesAll(data, size), true, false);
}

bool File_WriteStreamedAt(const char* path, const std::function<bool(platform::IFile*)>& fill, bool makeFolders) {
  return WriteThroughTemporary(path, fill, makeFolders, true);
}

namespace {

bool WriteThroughTemporary(const char* path, const std::function<bool(platform::IFile*)>& fill, bool makeFolders,
                           bool replace) {
  if (path == nullptr || *path == '\0') return false;
  const std::string target = path;
  if (makeFolders && !File_EnsureFolders(target)) return false;
  platform::IFileSystem& fs = platform::FileSystem();
  // A fresh name, created exclusively: whatever already stands at a temporary name (a planted link, a
  // hard link to someone's file, a pipe, a leftover of a crash) is neither written through nor waited
  // on.
  std::random_device random;
  std::string temporary;
  std::unique_ptr<platform::IFile> file;
  for (int attempt = 0; attempt < kTemporaryAttempts && file == nullptr; ++attempt) {
    temporary = target + kTemporaryMark + Base_FormatString("%08x", static_cast<unsigned>(random()));
    file = fs.Open(temporary.c_str(), platform::FileMode::CreateNew, /*noFollow=*/true);
  }
  if (file == nullptr) return false;
  // Where holds do not work the write goes on without one: a sweep removes only what it could hold.
  const std::unique_ptr<platform::IFileHold> hold = fs.Hold(temporary.c_str());
  bool ok = fill(file.get()) && file->Flush(/*durable=*/true);
  file.reset();
  // The old file is replaced only by bytes known to be on the disk, so a crash leaves one or the other;
  // the folder is flushed too, or the rename itself may not survive one. A folder of the save area
  // swapped for a link while the bytes were written is caught just before the rename.
  ok = ok && StillInSaveArea(target) &&
       (replace ? fs.Rename(temporary.c_str(), target.c_str()) : fs.RenameNew(temporary.c_str(), target.c_str()));
  if (!ok) {
    fs.RemoveFile(temporary.c_str());
    return false;
  }
  // The new file is in place whatever the folder's flush says: false now would claim the old one stayed.
  const std::string folder = File_FolderPart(target);
  fs.SyncFolder(folder.empty() ? "." : folder.c_str());
  return true;
}

}  // namespace

bool File_IsWriteTemporary(const std::string& name) {
  const size_t mark = name.size() - std::min(name.size(), kTemporaryDigits + std::strlen(kTemporaryMark));
  if (mark == 0 || name.compare(mark, std::strlen(kTemporaryMark), kTemporaryMark) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(mark + std::strlen(kTemporaryMark)), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

int32_t File_RemoveCrashTemporaries(const std::string& folder) {
  return folder.empty() ? 0 : SweepTemporaries(folder, 0);
}

bool File_ExistsAt(const char* path) { return path != nullptr && IsFile(path); }

std::unique_ptr<platform::IFile> File_OpenAt(const char* path, platform::FileMode mode) {
  if (path == nullptr || *path == '\0') return nullptr;
  return platform::FileSystem().Open(path, mode);
}

bool File_RenameAt(const char* from, const char* to) {
  return from != nullptr && to != nullptr && platform::FileSystem().Rename(from, to);
}

uint8_t* File_ReadWhole(const char* name, size_t limit, size_t* size) {
  std::string path;
  return File_ResolveRead(name, &path) ? File_ReadWholeAt(path.c_str(), limit, size) : nullptr;
}

bool File_WriteWhole(const char* name, const void* data, size_t size) {
  std::string path;
  return File_ResolveSave(name, &path) && File_WriteWholeAt(path.c_str(), data, size);
}

bool File_SaveFileExists(const char* name) {
  std::string path;
  return File_ResolveSave(name, &path) && IsFile(path);
}

bool File_BundleFileExists(const char* name) {
  std::string path;
  return File_ResolveBundle(name, &path) && IsFile(path);
}

bool File_Remove(const char* name) {
  std::string path;
  return File_ResolveSave(name, &path) && IsFile(path) && platform::FileSystem().RemoveFile(path.c_str());
}

bool File_Rename(const char* from, const char* to) {
  std::string source;
  std::string target;
  // A file already under the new name is kept: the rename fails, as the C library's does on the
  // game's own platform, rather than losing what that file held.
  return File_ResolveSave(from, &source) && File_ResolveSave(to, &target) && IsFile(source) &&
         platform::FileSystem().RenameNew(source.c_str(), target.c_str());
}
