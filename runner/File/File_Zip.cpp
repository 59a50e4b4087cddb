#include "runner/File/File_Zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/SharedLibrary.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_Slots.h"
#include "runner/File/File_ZipLayout.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// libzip, bound on the first archive unpacked: mapping it and the libcrypto it brings at the start was a
// tenth of an empty program's page faults. Without the library no archive can be unpacked.
struct SZipApi {
  decltype(&::zip_discard) zip_discard;
  decltype(&::zip_error_fini) zip_error_fini;
  decltype(&::zip_error_init) zip_error_init;
  decltype(&::zip_fclose) zip_fclose;
  decltype(&::zip_file_get_external_attributes) zip_file_get_external_attributes;
  decltype(&::zip_fopen_index) zip_fopen_index;
  decltype(&::zip_fread) zip_fread;
  decltype(&::zip_get_name) zip_get_name;
  decltype(&::zip_get_num_entries) zip_get_num_entries;
  decltype(&::zip_open_from_source) zip_open_from_source;
  decltype(&::zip_source_buffer_create) zip_source_buffer_create;
  decltype(&::zip_source_free) zip_source_free;
  decltype(&::zip_stat_index) zip_stat_index;
};
SZipApi g_zipApi{};

#define ZIP_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_zipApi, "", member)
const platform::LibrarySymbol kZipSymbols[] = {
    ZIP_SYMBOL(zip_discard),
    ZIP_SYMBOL(zip_error_fini),
    ZIP_SYMBOL(zip_error_init),
    ZIP_SYMBOL(zip_fclose),
    ZIP_SYMBOL(zip_file_get_external_attributes),
    ZIP_SYMBOL(zip_fopen_index),
    ZIP_SYMBOL(zip_fread),
    ZIP_SYMBOL(zip_get_name),
    ZIP_SYMBOL(zip_get_num_entries),
    ZIP_SYMBOL(zip_open_from_source),
    ZIP_SYMBOL(zip_source_buffer_create),
    ZIP_SYMBOL(zip_source_free),
    ZIP_SYMBOL(zip_stat_index),
};
#undef ZIP_SYMBOL
constinit platform::SharedLibrary g_zipLibrary("libzip.so.4", kZipSymbols, std::size(kZipSymbols));


// Archives are read whole into memory first, so libzip never touches the disk itself.
constexpr size_t kArchiveLimit = size_t{1} << 31;
constexpr size_t kCopyChunk = 64 * 1024;

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (g_zipApi.zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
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

// Writes the entry's bytes, never more than the `size` the directory states: one byte past it and the
// entry is a lie (false with *lied set); fewer, or a CRC that does not match, and it is damaged (false).
// Either way nothing is written.
bool CopyEntry(zip_t* archive, zip_uint64_t index, uint64_t size, const std::string& target, bool* lied) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(g_zipApi.zip_fopen_index(archive, index, 0),
                                                          g_zipApi.zip_fclose);
  if (entry == nullptr) return false;
  // Through a fresh temporary and a rename like every write of a user's file: a link, a hard link or a
  // pipe already at the name is replaced, never written through, and a damaged entry leaves the old file.
  std::vector<uint8_t> chunk(kCopyChunk);
  return File_WriteStreamedAt(
      target.c_str(),
      [&](platform::IFile* file) {
        uint64_t left = size;
        for (;;) {
          // Asking for one byte past the stated end is how a longer entry shows itself.
          const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), left + 1));
          const zip_int64_t got = g_zipApi.zip_fread(entry.get(), chunk.data(), want);
          if (got < 0) return false;
          if (static_cast<uint64_t>(got) > left) {
            *lied = true;
            return false;
          }
          if (got == 0) {
            if (left == 0) return true;
            // Fewer bytes than the entry states: damaged, and the old file stays.
            DebugConsole.Output("read underflow detected\n");
            return false;
          }
          left -= static_cast<uint64_t>(got);
          if (!file->Write(chunk.data(), static_cast<size_t>(got))) return false;
        }
      },
      /*makeFolders=*/false);
}

// Why an archive whose directory could be walked must not be unpacked at all, or null: first by the
// directory's own account, before libzip spends anything on it, then (LibraryRefusal) because libzip
// reads that directory otherwise, entry for entry.
const char* LayoutRefusal(EZipLayout shape, const std::vector<SZipEntryLayout>& layout) {
  if (shape == EZipLayout::TooManyEntries) return "too many entries";
  if (shape == EZipLayout::Overlapping) return "entries share bytes";
  uint64_t total = 0;
  for (const SZipEntryLayout& e : layout) {
    total += std::min<uint64_t>(e.size, kZipMaxBytes + 1);
    if (total > kZipMaxBytes) return "too many bytes unpacked";
  }
  return nullptr;
}

const char* LibraryRefusal(zip_t* archive, const std::vector<SZipEntryLayout>& layout) {
  if (g_zipApi.zip_get_num_entries(archive, 0) != static_cast<zip_int64_t>(layout.size()))
    return "its directory is ambiguous";
  for (size_t i = 0; i < layout.size(); ++i) {
    zip_stat_t stat;
    if (g_zipApi.zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &stat) != 0 || stat.name == nullptr ||
        layout[i].name != stat.name || stat.size != layout[i].size || stat.comp_size != layout[i].compressedSize) {
      return "its directory is ambiguous";
    }
  }
  return nullptr;
}

}  // namespace

int32_t File_UnzipBytes(const uint8_t* data, size_t size, const std::string& folder) {
  if (data == nullptr || size == 0 || folder.empty()) return 0;
  std::vector<SZipEntryLayout> layout;
  const EZipLayout shape = File_ZipReadLayout(data, size, kZipMaxEntries, &layout);
  // Bytes without a directory to walk are no archive, as libzip would find too.
  if (shape == EZipLayout::NotWalkable) return 0;
  std::string missing;
  if (!g_zipLibrary.Ready(&missing)) {
    DebugConsole.Output("UNZIP: %s\n", missing.c_str());
    return 0;
  }
  const char* why = LayoutRefusal(shape, layout);
  zip_t* archive = nullptr;
  if (why == nullptr) {
    zip_error_t error;
    g_zipApi.zip_error_init(&error);
    zip_source_t* source = g_zipApi.zip_source_buffer_create(data, size, 0, &error);
    // The stricter open also compares every local header with its directory record.
    archive = source != nullptr ? g_zipApi.zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    g_zipApi.zip_error_fini(&error);
    if (archive == nullptr) {
      if (source != nullptr) g_zipApi.zip_source_free(source);
      return 0;
    }
    why = LibraryRefusal(archive, layout);
  }
  if (why != nullptr) {
    DebugConsole.Output("UNZIP: archive refused: %s\n", why);
    if (archive != nullptr) g_zipApi.zip_discard(archive);
    return 0;
  }
  int32_t written = 0;
  const zip_int64_t count = g_zipApi.zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = static_cast<zip_uint64_t>(i);
    const char* raw = g_zipApi.zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (raw == nullptr || IsSymbolicLink(archive, index)) continue;
    const std::string rest = EntryPath(raw);
    if (rest.empty()) continue;
    std::string target;
    // The save resolver refuses a place reached through a link inside the save area.
    if (!File_ResolveSave(File_Join(folder, rest).c_str(), &target) || !File_IsInside(target, folder)) continue;
    const size_t length = std::char_traits<char>::length(raw);
    const bool isFolder = raw[length - 1] == '/' || raw[length - 1] == '\\';
    if (isFolder) {
      // A folder entry counts as an entry unpacked once its folder is there.
      if (File_EnsureFolders(target + "/.")) ++written;
      continue;
    }
    zip_stat_t stat;
    bool lied = false;
    if (g_zipApi.zip_stat_index(archive, index, 0, &stat) != 0 || !File_EnsureFolders(target) ||
        !CopyEntry(archive, index, stat.size, target, &lied)) {
      if (lied) {
        // The rest of an archive that lies about one entry is not trusted either.
        DebugConsole.Output("UNZIP: archive refused: an entry is not the size it states\n");
        break;
      }
      DebugConsole.Output("UNZIP: Failed to write compressed file entry :o\n");
      continue;
    }
    ++written;
  }
  g_zipApi.zip_discard(archive);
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
  if (data == nullptr)
    DebugConsole.Output("Unable to open %s for decompression\n", BaseUTF8_Shown(archivePath).c_str());
  if (data != nullptr) MEM_FREE(data);
  return written;
}
