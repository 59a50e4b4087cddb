// The content build's readers: any text as a manifest and, when it is one, as the source of each of
// its rooms, then the numbering and checks. Refusals are ContentErrors; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/content/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first blank-line-separated part is the manifest, the rest the source of every room.
  const size_t split = text.find("\n\n");
  const std::string manifest = text.substr(0, split), room = split == std::string::npos ? "" : text.substr(split + 2);
  try {
    const content::Manifest m = content::ParseManifest("fuzz.manifest", manifest);
    std::vector<content::RoomLayout> rooms;
    for (const content::RoomItem& r : m.rooms) rooms.push_back(content::ParseRoom(m, r, "fuzz.room", room));
    content::NumberAndCheck(m, rooms);
    content::PlanCode(m, rooms);
  } catch (const content::ContentError&) {
  }
  return 0;
}
