// Whole files and the few file operations the built-ins need, all through the platform's file system.
// The plain forms take a script's name and pass it through a resolver first; the "At" forms take a path
// the runner itself chose or was given on its command line (the game file, logs, recordings) and must
// never see a script's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"

// Makes every missing folder on the way to the file `path` names (not the file itself). False when one
// cannot be made or a file stands where a folder should be.
bool File_EnsureFolders(const std::string& path);

// Room for the bytes of a file read whole: grown, it is not zeroed first, as the read fills it at once
// (zeroing a large file's room costs as much as reading it).
template <typename T>
struct FileUnzeroedAllocator : std::allocator<T> {
  FileUnzeroedAllocator() noexcept = default;
  template <typename U>
  FileUnzeroedAllocator(const FileUnzeroedAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using FileBytes = std::vector<uint8_t, FileUnzeroedAllocator<uint8_t>>;

// The whole file in a new memory-manager block that the caller frees (a 1-byte block for an empty
// file), its size in `*size`. Null, `*size` untouched, when there is no regular file (a device or a
// pipe is refused without waiting), it cannot be read whole, or it is larger than `limit` bytes.
uint8_t* File_ReadWholeAt(const char* path, size_t limit, size_t* size);
// The same read into `*bytes` (replaced), with no other copy of the file made on the way; false, and
// `*bytes` empty, where File_ReadWholeAt gives null.
bool File_ReadWholeInto(const char* path, size_t limit, FileBytes* bytes);
// Why a whole-file read of `path` bounded by `limit` gave nothing, in plain words for a console line
// ("it is larger than 16 MiB", "it cannot be read"); empty when nothing is there, so nothing can be
// lost by writing a new file at the name.
std::string File_WhyUnread(const char* path, size_t limit);
// Replaces the file with `size` bytes, or leaves it as it was: the bytes go to a temporary file beside
// it ("<path>.~tmp" and eight hex digits, created exclusively, so nothing already there is followed or
// written, and held while it is written, so a sweep at another start leaves it alone), are flushed to the disk, the temporary is renamed over the file and the folder is flushed.
// The file's folders are made first unless `makeFolders` is false (then a missing folder fails the
// write). On any failure the temporary is removed and the result is false.
bool File_WriteWholeAt(const char* path, const void* data, size_t size, bool makeFolders = true);
// The same replacement with the bytes written by `fill` into the temporary (false from it fails the
// write), for files too large to hold whole.
bool File_WriteStreamedAt(const char* path, const std::function<bool(platform::IFile*)>& fill, bool makeFolders = true);
// As File_WriteWholeAt, but only where nothing is at the name yet: false, and nothing there changed,
// when something is. The name never holds a part of the bytes.
bool File_CreateWholeAt(const char* path, const void* data, size_t size);
// Whether a file name (the last component) has the form of the writer's temporaries.
bool File_IsWriteTemporary(const std::string& name);
// Removes the temporaries that writers which died left below `folder` (no link is followed; one a
// live writer holds stays); the count removed.
int32_t File_RemoveCrashTemporaries(const std::string& folder);
// Whether a regular file is at the path (following symbolic links).
bool File_ExistsAt(const char* path);
// A file opened for streaming (a log, a recording); null when it cannot be opened.
std::unique_ptr<platform::IFile> File_OpenAt(const char* path, platform::FileMode mode);
// Renames a file, replacing one already at `to`.
bool File_RenameAt(const char* from, const char* to);

// A script's file read whole: from the save area when the file is there, else from the bundle.
uint8_t* File_ReadWhole(const char* name, size_t limit, size_t* size);
// A script's file written whole (as File_WriteWholeAt) into the save area.
bool File_WriteWhole(const char* name, const void* data, size_t size);

// Whether a script's name is a file, in the save area or in the bundle.
bool File_SaveFileExists(const char* name);
bool File_BundleFileExists(const char* name);
// Removes a file of the save area (never a folder).
bool File_Remove(const char* name);
// Renames a file of the save area to another name there, replacing a file already there.
bool File_Rename(const char* from, const char* to);
