// The game's options as the OPTN chunk gave them (or their defaults), read by the display, the room
// drawing, the frame loop and the debug panel; they live in Core_State().options. "Every error aborts"
// and "uninitialised variables are errors" live with the run state.
#pragma once

#include <cstdint>

// Bits of the items that are carried in the chunk but not used by this runner, at their new-layout
// flag positions (the old layout's words are mapped onto the same bits).
namespace optn_unused {
inline constexpr uint32_t kBit1 = 1u << 1;
inline constexpr uint32_t kBit3 = 1u << 3;
inline constexpr uint32_t kBits5And6 = 3u << 5;
inline constexpr uint32_t kBit8 = 1u << 8;
inline constexpr uint32_t kBits10To14 = 0x1Fu << 10;
inline constexpr uint32_t kBit16 = 1u << 16;
inline constexpr uint32_t kBit17 = 1u << 17;
inline constexpr uint32_t kBit18 = 1u << 18;
inline constexpr uint32_t kBit20 = 1u << 20;
inline constexpr uint32_t kBit23 = 1u << 23;
inline constexpr uint32_t kBits24And25 = 3u << 24;
inline constexpr uint32_t kAll =
    kBit1 | kBit3 | kBits5And6 | kBit8 | kBits10To14 | kBit16 | kBit17 | kBit18 | kBit20 | kBit23 | kBits24And25;
inline constexpr uint32_t kDefaults = kBits10To14 | kBit16;
}  // namespace optn_unused

struct SGameOptions {
  // Used by the runner.
  bool newAudio = false;
  bool showCursor = true;
  uint32_t windowColour = 0xFFFFFF;
  bool changeDisplayMode = false;
  int32_t colourDepth = 0;
  int32_t resolution = 0;
  int32_t frequency = 0;
  bool fullScreenKeySwitch = true;
  bool freezeOnLostFocus = false;

  // Carried and kept, not used.
  bool fullScreen = false;
  int32_t scale = 100;
  int32_t valueWord = 0;
  int32_t priority = 0;
  int32_t secondValueWord = 255;
  uint32_t imageOffset = 0;  // from the start of the container; 0 for none
  uint32_t unusedFlags = optn_unused::kDefaults;

  // The game's named constants (memory-manager copies; an entry is null when the file gave no text).
  int32_t constantCount = 0;
  char** constantNames = nullptr;
  char** constantValues = nullptr;
  // "VersionMajor" and "VersionMinor" among the constants, as numbers.
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
};
