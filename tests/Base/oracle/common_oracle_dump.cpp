// Prints the random sequences and the UTF-8 forms that check_common.py compares with its own
// implementations, one item per line.
#include <cstdint>
#include <cstdio>
#include <string>

#include "runner/Base/Base_Random.h"
#include "runner/Base/Base_UTF8.h"

namespace {

constexpr int kDraws = 10000;

void PrintSequence(const char* label) {
  for (int i = 0; i < kDraws; ++i) std::printf("R %s %d %u\n", label, i, Random_Next32());
}

}  // namespace

int main() {
  // First, the state a fresh program starts with, before anything seeds it.
  PrintSequence("start");
  for (int32_t seed : {0, 1, 12345, -7}) {
    Random_SetSeed(seed);
    PrintSequence(std::to_string(seed).c_str());
  }

  std::string all;
  for (uint32_t cp = 0; cp <= 0xffff; ++cp) {
    if (cp >= 0xd800 && cp <= 0xdfff) continue;
    char buffer[4] = {};
    char* end = buffer;
    UTF8_Encode(&end, cp);
    const size_t size = static_cast<size_t>(end - buffer);
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
      char byte[3];
      std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(buffer[i]));
      hex += byte;
    }
    const char* cursor = buffer;
    const uint32_t decoded = UTF8_Decode(&cursor);
    std::printf("U %04x %s %d %04x %d\n", cp, hex.c_str(), UTF8_Length(buffer), decoded,
                static_cast<int>(cursor - buffer));
    if (cp != 0) all.append(buffer, size);
  }
  std::printf("L %d\n", UTF8_Length(all.c_str()));
  return 0;
}
