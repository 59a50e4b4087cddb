// Feeds arbitrary bytes to the achievement cache reader: whatever it keeps, written back and read
// again, gives the same entries, and the image written is a prefix of the input that holds them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runner/Achievement/Achievement_Cache.h"
#include "runner/Achievement/Achievement_Testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto entries = AchievementCache_Parse(data, size);
  if (entries.size() > kAchievementCacheMaxEntries) std::abort();
  const auto image = AchievementCache_Image(entries);
  if (image.size() > size || (!image.empty() && std::memcmp(image.data(), data, image.size()) != 0)) std::abort();
  const auto again = AchievementCache_Parse(image.data(), image.size());
  if (again.size() != entries.size()) std::abort();
  for (size_t i = 0; i < again.size(); ++i) {
    if (again[i].kind != entries[i].kind || again[i].name != entries[i].name || again[i].value != entries[i].value) {
      std::abort();
    }
  }
  return 0;
}
