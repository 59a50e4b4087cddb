// Feeds arbitrary names to the resolvers, started from several current folders. Whatever the name, an
// accepted write lies in the save area and an accepted read in the bundle (no extra locations are
// allowed here), the result is already normalised, and it fits the caller's room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/null/MemoryFileSystem.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"

namespace {

const char* const kCurrentFolders[] = {"/", "/home/user", "/opt/game", "/home/user/.local/share/Proj/sub", "/opt"};
const std::string kSave = "/home/user/.local/share/Proj/";
const std::string kBundle = "/opt/game/";

void Check(bool ok, const std::string& result, const std::string& folder, size_t limit) {
  if (!ok) {
    if (!result.empty()) std::abort();
    return;
  }
  if (!File_IsInside(result, folder) || result.size() >= limit) std::abort();
  // Nothing is left for the file system to interpret: no ".", "..", repeated or backward separators.
  std::string bare = result;
  if (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  if (File_Normalise(bare) != bare || bare.find('\\') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMemoryFileSystem* memory = [] {
    CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
    auto* scoped = new platform::ScopedMemoryFileSystem;
    scoped->fs.programPath = kBundle + "runner";
    File_SetSaveArea(kSave.c_str());
    return scoped;
  }();
  if (size == 0) return 0;
  memory->fs.SetCurrentFolder(kCurrentFolders[data[0] % (sizeof kCurrentFolders / sizeof kCurrentFolders[0])]);
  const size_t limit = (data[0] & 0x80) != 0 ? kFileShortPathLimit : 64;
  const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string out;
  Check(File_ResolveSave(name.c_str(), &out, limit), out, kSave, limit);
  Check(File_ResolveBundle(name.c_str(), &out, limit), out, kBundle, limit);
  return 0;
}
