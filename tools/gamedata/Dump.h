// A readable listing of a game data file: the chunk table and every record we understand. Every read
// goes through the bounds-checked view, so a damaged file gives messages, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct DumpResult {
  std::string text;                 // the listing, as far as it could be read
  std::vector<std::string> errors;  // empty for a sound file
};

// A damaged file can make many lists share one record and multiply the work; the listing stops (with an
// error) once it has made this many reads or grown this large.
struct DumpLimits {
  uint64_t reads = 50'000'000;
  size_t textBytes = size_t{256} << 20;
};

DumpResult Dump(const uint8_t* data, size_t size, const DumpLimits& limits = {});

}  // namespace gamedata
