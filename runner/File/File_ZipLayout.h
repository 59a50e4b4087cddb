// Where the entries of a zip archive held in memory lie, read from its central directory and local
// headers. libzip decodes the entries but does not say where their bytes are; this does, so that an
// archive whose entries share bytes (many entries made from one compressed run) can be refused before
// anything is unpacked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SZipEntryLayout {
  std::string name;  // as stored, undecoded
  uint64_t compressedSize = 0;
  uint64_t size = 0;   // the unpacked size the directory states
  uint64_t start = 0;  // the local header's first byte
  uint64_t end = 0;    // one past the entry's compressed data
};

enum class EZipLayout { Ok, NotWalkable, TooManyEntries, Overlapping };

// The entries in directory order. The end-of-directory record is the one whose comment runs to the
// end of the bytes (its 64-bit form when a locator precedes it). NotWalkable for records cut short, a
// signature missing, or a count, size or offset beyond the bytes; TooManyEntries, before anything is
// walked, when the directory counts more than `maxEntries`; Overlapping when two entries share a byte
// or an entry reaches into the directory.
EZipLayout File_ZipReadLayout(const uint8_t* data, size_t size, uint64_t maxEntries, std::vector<SZipEntryLayout>* out);
