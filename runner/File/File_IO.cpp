#include "runner/File/File_IO.h"

#include <random>

#include "platform/FileSystem.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr int kTemporaryAttempts = 8;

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

uint8_t* File_ReadWholeAt(const char* path, size_t limit, size_t* size) {
  if (path == nullptr || *path == '\0') return nullptr;
  const std::unique_ptr<platform::IFile> file = platform::FileSystem().Open(path, platform::FileMode::Read);
  if (file == nullptr) return nullptr;
  const int64_t length = file->Size();
  if (length < 0 || static_cast<uint64_t>(length) > limit) return nullptr;
  const size_t count = static_cast<size_t>(length);
  auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(count > 0 ? count : 1, __FILE__, __LINE__, false));
  // A file that changed size while it was read is not what its size promised: no block.
  uint8_t extra = 0;
  if (file->Read(block, count) != length || file->Read(&extra, 1) != 0) {
    MEM_FREE(block);
    return nullptr;
  }
  if (size != nullptr) *size = count;
  return block;
}

bool File_WriteWholeAt(const char* path, const void* data, size_t size, bool makeFolders) {
  if (data == nullptr && size > 0) return false;
  return File_WriteStreamedAt(
      path, [&](platform::IFile* file) { return file->Write(data, size); }, makeFolders);
}

bool File_WriteStreamedAt(const char* path, const std::function<bool(platform::IFile*)>& fill, bool makeFolders) {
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
    temporary = target + Base_FormatString(".~tmp%08x", static_cast<unsigned>(random()));
    file = fs.Open(temporary.c_str(), platform::FileMode::CreateNew, /*noFollow=*/true);
  }
  if (file == nullptr) return false;
  bool ok = fill(file.get()) && file->Flush(/*durable=*/true);
  file.reset();
  // The old file is replaced only by bytes known to be on the disk, so a crash leaves one or the other;
  // the folder is flushed too, or the rename itself may not survive one. A folder of the save area
  // swapped for a link while the bytes were written is caught just before the rename.
  ok = ok && StillInSaveArea(target) && fs.Rename(temporary.c_str(), target.c_str());
  if (!ok) {
    fs.RemoveFile(temporary.c_str());
    return false;
  }
  // The new file is in place whatever the folder's flush says: false now would claim the old one stayed.
  const std::string folder = File_FolderPart(target);
  fs.SyncFolder(folder.empty() ? "." : folder.c_str());
  return true;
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
  return File_ResolveSave(from, &source) && File_ResolveSave(to, &target) && IsFile(source) &&
         platform::FileSystem().Rename(source.c_str(), target.c_str());
}
