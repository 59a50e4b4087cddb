#include "runner/File/File_Zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Core/Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_Slots.h"
#include "runner/Memory/MemoryManager.h"

namespace {

// Archives are read whole into memory first, so libzip never touches the disk itself.
constexpr size_t kArchiveLimit = size_t{1} << 31;
constexpr size_t kCopyChunk = 64 * 1024;

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The entry's place below the folder, or "" when it must not be written: absolute, with a drive, or
// climbing out.
std::string EntryPath(const char* rawName) {
  std::string name = File_TranslateSeparators(rawName);
  if (name.empty() || File_IsAbsolute(name)) return std::string();
  if (name.size() >= 2 && name[1] == ':') return std::string();
  const std::string normal = File_Normalise(name);
  if (normal == "." || normal == ".." || normal.rfind("../", 0) == 0) return std::string();
  return normal;
}

bool CopyEntry(zip_t* archive, zip_uint64_t index, const std::string& target) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(archive, index, 0), zip_fclose);
  if (entry == nullptr) return false;
  // Through a fresh temporary and a rename like every write of a user's file: a link, a hard link or a
  // pipe already at the name is replaced, never written through, and a damaged entry leaves the old file.
  std::vector<uint8_t> chunk(kCopyChunk);
  return File_WriteStreamedAt(
      target.c_str(),
      [&](platform::IFile* file) {
        for (;;) {
          const zip_int64_t got = zip_fread(entry.get(), chunk.data(), chunk.size());
          if (got < 0) return false;
          if (got == 0) return true;
          if (!file->Write(chunk.data(), static_cast<size_t>(got))) return false;
        }
      },
      /*makeFolders=*/false);
}

}  // namespace

int32_t File_UnzipBytes(const uint8_t* data, size_t size, const std::string& folder) {
  if (data == nullptr || size == 0 || folder.empty()) return 0;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source == nullptr) return 0;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(source);
    return 0;
  }
  int32_t written = 0;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (raw == nullptr || IsSymbolicLink(archive, index)) continue;
    const std::string rest = EntryPath(raw);
    if (rest.empty()) continue;
    std::string target;
    // The save resolver refuses a place reached through a link inside the save area.
    if (!File_ResolveSave(File_Join(folder, rest).c_str(), &target) || !File_IsInside(target, folder)) continue;
    const size_t length = std::char_traits<char>::length(raw);
    const bool isFolder = raw[length - 1] == '/' || raw[length - 1] == '\\';
    if (isFolder) {
      File_EnsureFolders(target + "/.");
      continue;
    }
    if (!File_EnsureFolders(target) || !CopyEntry(archive, index, target)) {
      DebugConsole.Output("UNZIP: Failed to write compressed file entry :o\n");
      continue;
    }
    ++written;
  }
  zip_discard(archive);
  return written;
}

int32_t File_Unzip(const char* zipName, const char* folderName) {
  std::string archivePath;
  if (!File_FindExisting(zipName, &archivePath, kFileShortPathLimit)) {
    File_ResolveSave(zipName, &archivePath, kFileShortPathLimit);
  }
  std::string folder;
  size_t size = 0;
  uint8_t* data = archivePath.empty() ? nullptr : File_ReadWholeAt(archivePath.c_str(), kArchiveLimit, &size);
  int32_t written = 0;
  if (data != nullptr && File_ResolveSave(folderName, &folder, kFileShortPathLimit)) {
    written = File_UnzipBytes(data, size, folder);
  }
  if (data == nullptr) DebugConsole.Output("Unable to open %s for decompression\n", archivePath.c_str());
  if (data != nullptr) MEM_FREE(data);
  return written;
}
