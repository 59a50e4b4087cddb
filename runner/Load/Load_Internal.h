// The loader's own state and the container walk shared by its files; nothing outside runner/Load uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "runner/GameData/GameData_State.h"
#include "runner/Load/Load.h"

namespace loader {


// The four tag characters as text, for the log: bytes outside printable ASCII read as '?'.
struct STagName {
  char text[5];
};
STagName Load_TagName(uint32_t tag);

// Checks that the bytes are a sound container: at least the 8-byte head, the "FORM" tag (either byte
// order), a length word equal to the size less 8, and chunks that tile the rest exactly. False with the
// reason otherwise.
bool Load_CheckContainer(const gamedata::View& file, std::string* reason);

// Calls fn(tag, dataOffset, dataLength) for every chunk of a container Load_CheckContainer accepted.
template <typename Fn>
void Load_ForEachChunk(const gamedata::View& file, Fn&& fn) {
  uint64_t position = 8;
  while (position + 8 <= file.size()) {
    uint32_t tag = 0, length = 0;
    file.U32(position, &tag);
    file.U32(position + 4, &length);
    fn(tag, static_cast<uint32_t>(position + 8), length);
    position += 8 + static_cast<uint64_t>(length);
  }
}

// Reads the GEN8 words into the state's header (and its room order). False when the chunk is too short
// for its version or a string or the room order lies outside the file.
bool Load_ReadHeader(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// STRG and CODE as the pre-scan notes them; false when malformed.
bool Load_ReadStrings(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool Load_ReadCodeList(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);

// "Failed to load the game: <reason>" on the debug console and in a message box; kept as the last error.
void Load_ReportFailure(const std::string& reason);

}  // namespace loader
