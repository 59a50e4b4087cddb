#include "runner/Achievement/Achievement_Cache.h"

#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
void AchievementCache_Add(int32_t kind, const char* name, uint32_t value);
void AchievementCache_Save();

namespace {

// A cache is a few kilobytes; anything far larger is not ours.
constexpr size_t kFileLimit = 64u << 20;
// Damaged copies kept side by side before a save gives up setting one more aside.
constexpr int32_t kDamagedCopies = 100;

std::string FileName() {
  std::string name = kAchievementPlayer;
  return name.append(kAchievementCacheSuffix);
}

uint32_t ReadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void WriteWord(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<SAchievementRequest> AchievementCache_Parse(const uint8_t* data, size_t size, bool* whole);

namespace {

// What could not be read may still be worth something to someone: the damaged file's bytes go to
// "<path>.damaged", or the first of ".damaged1", ".damaged2" ... that is free, never over an earlier
// copy. True when they are aside, or when the file is no longer damaged (another instance of the game
// has replaced it since it was read).
bool KeepDamagedAside(const std::string& path) {
  size_t size = 0;
  uint8_t* data = File_ReadWholeAt(path.c_str(), kFileLimit, &size);
  if (data == nullptr) {
    if (File_WhyUnread(path.c_str(), kFileLimit).empty()) return true;
    // A file that cannot be read at all (one past the bound, say) goes aside whole, by its name alone.
    platform::IFileSystem& fs = platform::FileSystem();
    for (int32_t n = 0; n < kDamagedCopies; ++n) {
      const std::string aside = path + ".damaged" + (n > 0 ? std::to_string(n) : std::string());
      if (fs.RenameNew(path.c_str(), aside.c_str())) return true;
      if (fs.Kind(aside.c_str()) == platform::FileKind::None) break;
    }
    return false;
  }
  bool whole = false;
  AchievementCache_Parse(data, size, &whole);
  bool kept = whole;
  for (int32_t n = 0; !kept && n < kDamagedCopies; ++n) {
    const std::string aside = path + ".damaged" + (n > 0 ? std::to_string(n) : std::string());
    kept = File_CreateWholeAt(aside.c_str(), data, size);
    // Anything but a name in use (a full disk, say) would fail at every other name too.
    if (!kept && platform::FileSystem().Kind(aside.c_str()) == platform::FileKind::None) break;
  }
  MEM_FREE(data);
  return kept;
}

}  // namespace

std::vector<SAchievementRequest> AchievementCache_Parse(const uint8_t* data, size_t size, bool* whole) {
  std::vector<SAchievementRequest> out;
  size_t at = 0;
  while (at < size && out.size() < kAchievementCacheMaxEntries) {
    if (size - at < 4) break;
    const auto kind = static_cast<int32_t>(ReadWord(data + at));
    const uint8_t* name = data + at + 4;
    const void* nul = std::memchr(name, 0, size - at - 4);
    if (nul == nullptr) break;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - name);
    const size_t valueAt = at + 4 + length + 1;
    if (size - valueAt < 4) break;
    SAchievementRequest entry;
    entry.kind = kind;
    entry.name.assign(reinterpret_cast<const char*>(name), length);
    entry.value = ReadWord(data + valueAt);
    out.push_back(std::move(entry));
    at = valueAt + 4;
  }
  if (whole != nullptr) *whole = at == size;
  return out;
}

std::vector<uint8_t> AchievementCache_Image(const std::vector<SAchievementRequest>& entries) {
  size_t size = 0;
  for (const SAchievementRequest& e : entries) size += e.name.size() + 9;
  std::vector<uint8_t> out;
  out.reserve(size);
  for (const SAchievementRequest& e : entries) {
    WriteWord(&out, static_cast<uint32_t>(e.kind));
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    WriteWord(&out, e.value);
  }
  return out;
}

void AchievementCache_Load() {
  SAchievementState& s = Achievement_State();
  if (!s.entries.empty()) return;
  std::string path;
  if (!File_ResolveSave(FileName().c_str(), &path)) return;
  size_t size = 0;
  uint8_t* data = File_ReadWholeAt(path.c_str(), kFileLimit, &size);
  if (data == nullptr) {
    // A cache that is there but cannot be read is damaged too: a save sets it aside rather than
    // writing the new entries alone over it.
    const std::string why = File_WhyUnread(path.c_str(), kFileLimit);
    if (!why.empty()) {
      DebugConsole.Output("Achievement cache %s is not read: %s; it is kept aside at the next save\n",
                          BaseUTF8_Shown(path).c_str(), why.c_str());
      s.damaged = true;
    }
    return;
  }
  // The entries read go in with one save at the end rather than one each, so that a run ended half-way
  // never leaves a cache cut short; a whole file already holds exactly them.
  bool whole = false;
  s.loading = true;
  for (const SAchievementRequest& e : AchievementCache_Parse(data, size, &whole)) {
    AchievementCache_Add(e.kind, e.name.c_str(), e.value);
  }
  s.loading = false;
  s.damaged = s.dirty = !whole;
  MEM_FREE(data);
  if (!whole) AchievementCache_Save();
}

void AchievementCache_Add(int32_t kind, const char* name, uint32_t value) {
  SAchievementState& s = Achievement_State();
  if (s.entries.size() >= kAchievementCacheMaxEntries) return;
  SAchievementRequest entry;
  entry.kind = kind;
  entry.name = name != nullptr ? name : "";
  entry.value = value;
  s.entries.push_back(std::move(entry));
  s.dirty = true;
  if (!s.loading) AchievementCache_Save();
}

void AchievementCache_Save() {
  SAchievementState& s = Achievement_State();
  std::string path;
  if (!File_ResolveSave(FileName().c_str(), &path)) return;
  // The damaged bytes are copied aside before the cache is replaced, and the cache is replaced in one
  // step: a crash anywhere leaves a cache holding every entry, and the bytes that could not be read.
  if (s.damaged && !KeepDamagedAside(path)) return;
  s.damaged = false;
  const std::vector<uint8_t> image = AchievementCache_Image(s.entries);
  s.dirty = !File_WriteWholeAt(path.c_str(), image.data(), image.size());
}

void AchievementCache_Step() {
  const SAchievementState& s = Achievement_State();
  if (!s.available || s.entries.empty()) return;
}

bool AchievementCloud_FileSave(const char* name, const char* description) {
  (void)description;  // handed to the platform's cloud-save hook, which this platform lacks
  std::string path;
  const bool inSave = File_ResolveSave(name, &path) && File_ExistsAt(path.c_str());
  if (!inSave && !(File_ResolveBundle(name, &path) && File_ExistsAt(path.c_str()))) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", BaseUTF8_Shown(name != nullptr ? name : "").c_str());
    return false;
  }
  size_t size = 0;
  uint8_t* data = File_ReadWholeAt(path.c_str(), kFileLimit, &size);
  if (data == nullptr) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", BaseUTF8_Shown(path).c_str());
    return false;
  }
  MEM_FREE(data);
  return true;
}
