// The layout of the game data file ("FORM" container), shared by the loader and by our writer, and a
// bounds-checked view of a loaded container that every chunk reader reads through: an offset, count or
// string that points outside the file is refused, never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gamedata {

// A chunk tag as the u32 its four ASCII bytes make when read little-endian.
constexpr uint32_t Tag(const char (&t)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) | static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}

inline constexpr uint32_t kTagFORM = Tag("FORM");
inline constexpr uint32_t kTagGEN8 = Tag("GEN8");
inline constexpr uint32_t kTagGEN7 = Tag("GEN7");
inline constexpr uint32_t kTagGENL = Tag("GENL");
inline constexpr uint32_t kTagOPTN = Tag("OPTN");
inline constexpr uint32_t kTagEXTN = Tag("EXTN");
inline constexpr uint32_t kTagSOND = Tag("SOND");
inline constexpr uint32_t kTagAGRP = Tag("AGRP");
inline constexpr uint32_t kTagSPRT = Tag("SPRT");
inline constexpr uint32_t kTagBGND = Tag("BGND");
inline constexpr uint32_t kTagPATH = Tag("PATH");
inline constexpr uint32_t kTagSCPT = Tag("SCPT");
inline constexpr uint32_t kTagSHDR = Tag("SHDR");
inline constexpr uint32_t kTagFONT = Tag("FONT");
inline constexpr uint32_t kTagTMLN = Tag("TMLN");
inline constexpr uint32_t kTagOBJT = Tag("OBJT");
inline constexpr uint32_t kTagROOM = Tag("ROOM");
inline constexpr uint32_t kTagDAFL = Tag("DAFL");
inline constexpr uint32_t kTagTPAG = Tag("TPAG");
inline constexpr uint32_t kTagCODE = Tag("CODE");
inline constexpr uint32_t kTagVARI = Tag("VARI");
inline constexpr uint32_t kTagFUNC = Tag("FUNC");
inline constexpr uint32_t kTagSTRG = Tag("STRG");
inline constexpr uint32_t kTagTXTR = Tag("TXTR");
inline constexpr uint32_t kTagAUDO = Tag("AUDO");
inline constexpr uint32_t kTagHELP = Tag("HELP");
inline constexpr uint32_t kTagSTAT = Tag("STAT");
// The debug-information file's chunks.
inline constexpr uint32_t kTagDBGI = Tag("DBGI");
inline constexpr uint32_t kTagINST = Tag("INST");

// GEN8 words (u32 each, from the start of the chunk data).
namespace gen8 {
inline constexpr int kVersionWord = 0;  // bits 8-15 version, bits 0-7 debug byte
inline constexpr int kFileName = 1;
inline constexpr int kConfigName = 2;
inline constexpr int kLastInstanceId = 3;
inline constexpr int kLastTileId = 4;
inline constexpr int kGameId = 5;
inline constexpr int kProjectName = 10;
inline constexpr int kWindowWidth = 15;   // version >= 8
inline constexpr int kWindowHeight = 16;  // version >= 8
inline constexpr int kWindowFlags = 17;   // version >= 8
inline constexpr int kDisplayName = 25;   // version >= 10
inline constexpr int kValue64 = 26;       // version >= 11, two words
inline constexpr int kOptionBits = 28;    // version >= 12, two words
inline constexpr int kSteamAppId = 30;    // version >= 13
inline constexpr int kWord31 = 31;        // version >= 14
inline constexpr int kCurrentVersion = 14;

// The word holding the room-order count for a header version.
constexpr int RoomOrderWord(int version) {
  if (version <= 7) return 9;
  if (version == 10) return 26;
  if (version == 11) return 28;
  if (version == 12) return 30;
  if (version == 13) return 31;
  if (version == 14) return 32;
  return 25;  // 8, 9 and 15 onwards
}

inline constexpr uint32_t kFlagSaveRoaming = 0x2000;
inline constexpr uint32_t kFlagSteam = 0x1000;
inline constexpr uint32_t kFlagBorderless = 0x4000;
inline constexpr uint32_t kFlagResizable = 0x40;
inline constexpr uint32_t kFlagShowCursor = 0x20;
inline constexpr uint32_t kFlagSoftwareVertexProcessing = 0x04;
}  // namespace gen8

// Object event rows of an OBJT record (event types).
enum EventType : int32_t {
  EV_CREATE = 0,
  EV_DESTROY = 1,
  EV_ALARM = 2,
  EV_STEP = 3,
  EV_COLLISION = 4,
  EV_KEYBOARD = 5,
  EV_MOUSE = 6,
  EV_OTHER = 7,
  EV_DRAW = 8,
  EV_KEYPRESS = 9,
  EV_KEYRELEASE = 10,
  EV_TRIGGER = 11,  // the spare row
  EV_ROW_COUNT = 12,
};
inline constexpr int32_t EV_TIMELINE_MOMENT = 100000;

// An action record is 17 words; the runner reads only the code index.
inline constexpr int kActionWords = 17;
inline constexpr int kActionCodeIndexWord = 8;

// OPTN, new layout: words from the start of the chunk data, and the flag bits the runner reads.
namespace optn {
inline constexpr uint32_t kNewLayoutMarker = 0x80000000u;  // word 0: any negative value
inline constexpr uint32_t kLayoutVersion = 2;              // word 1
inline constexpr int kFlagsWord = 2;
inline constexpr int kScaleWord = 4;
inline constexpr int kWindowColourWord = 5;
inline constexpr int kColourDepthWord = 6;
inline constexpr int kResolutionWord = 7;
inline constexpr int kFrequencyWord = 8;
inline constexpr int kValueWord = 9;
inline constexpr int kPriorityWord = 10;
inline constexpr int kImageOffsetWord = 13;
inline constexpr int kSecondValueWord = 14;
inline constexpr int kConstantCountWord = 15;  // then {name, value} string pairs
inline constexpr int kOldConstantCountWord = 35;
inline constexpr uint32_t kFlagFullScreen = 1u << 0;
inline constexpr uint32_t kFlagNewAudio = 1u << 2;
inline constexpr uint32_t kFlagShowCursor = 1u << 4;
inline constexpr uint32_t kFlagChangeDisplayMode = 1u << 7;
inline constexpr uint32_t kFlagFullScreenKey = 1u << 9;
inline constexpr uint32_t kFlagFreezeInactive = 1u << 15;
inline constexpr uint32_t kFlagErrorsAbort = 1u << 21;
inline constexpr uint32_t kFlagUnsetVariablesAreErrors = 1u << 22;
// The runner's defaults: show cursor, full-screen key, and the unused bits 10-14 and 16 on.
inline constexpr uint32_t kDefaultFlags = kFlagShowCursor | kFlagFullScreenKey | (0x1Fu << 10) | (1u << 16);
}  // namespace optn

// Record sizes in words (header version above 5; OBJT's physics block grows at version 9).
namespace rec {
inline constexpr int kObjectFixedWords = 20;  // words 0-19 before the points
inline constexpr int kRoomWords = 22;
inline constexpr int kRoomBackgroundWords = 10;
inline constexpr int kRoomViewWords = 14;
inline constexpr int kRoomInstanceWords = 9;
inline constexpr int kRoomTileWords = 12;
inline constexpr int kRoomLayerCount = 8;  // backgrounds and views read per room
inline constexpr uint32_t kRoomFlagViewsEnabled = 1;
inline constexpr uint32_t kRoomFlagClearViewBackground = 2;
inline constexpr uint32_t kRoomFlagNoClearDisplayBuffer = 4;
inline constexpr int kSpriteFixedWords = 15;  // words 0-14, then frames (or -1 and the extended part)
inline constexpr int kSpriteExtendedDataOffset = 72;
inline constexpr int kFontFixedWords = 11;  // words 0-10, then the glyph offsets
inline constexpr int kGlyphBytes = 16;      // then kerning pairs of 4 bytes
inline constexpr uint32_t kFontCharacterTableBytes = 512;
inline constexpr int kTexturePageEntryBytes = 22;
}  // namespace rec

// A read-only, bounds-checked view of a whole container. Offsets are from the first byte of "FORM".
class View {
 public:
  View() = default;
  View(const uint8_t* base, size_t size) : m_base(base), m_size(size) {}

  const uint8_t* base() const { return m_base; }
  size_t size() const { return m_size; }
  bool Contains(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

  // The u32 at an offset; false when it does not lie wholly inside the container.
  bool U32(uint64_t offset, uint32_t* out) const {
    if (!Contains(offset, 4)) return false;
    std::memcpy(out, m_base + offset, 4);  // the format is little-endian, as is every target we build for
    return true;
  }
  bool S32(uint64_t offset, int32_t* out) const {
    uint32_t u;
    if (!U32(offset, &u)) return false;
    *out = static_cast<int32_t>(u);
    return true;
  }
  bool F32(uint64_t offset, float* out) const {
    uint32_t u;
    if (!U32(offset, &u)) return false;
    std::memcpy(out, &u, 4);
    return true;
  }

  // A string field: 0 gives *out = null (no string) and true; an offset whose NUL-terminated text
  // does not end inside the container gives false.
  bool String(uint32_t offset, const char** out) const {
    if (offset == 0) {
      *out = nullptr;
      return true;
    }
    if (offset >= m_size) return false;
    if (std::memchr(m_base + offset, 0, m_size - offset) == nullptr) return false;
    *out = reinterpret_cast<const char*>(m_base + offset);
    return true;
  }

  // A record's name: as String, but the text must end within kNameLimit bytes. Names are identifiers
  // and file names, copied for every record that refers to one: a long one shared by many records
  // would cost its length each time.
  static constexpr size_t kNameLimit = 1024;
  bool Name(uint32_t offset, const char** out) const {
    if (offset == 0) {
      *out = nullptr;
      return true;
    }
    if (offset >= m_size) return false;
    const size_t room = m_size - offset < kNameLimit ? m_size - offset : kNameLimit;
    if (std::memchr(m_base + offset, 0, room) == nullptr) return false;
    *out = reinterpret_cast<const char*>(m_base + offset);
    return true;
  }

  // A list at an offset: its count, checked so that the count's offsets lie inside the container.
  bool ListCount(uint64_t offset, uint32_t* count) const {
    if (!U32(offset, count)) return false;
    return Contains(offset + 4, static_cast<uint64_t>(*count) * 4);
  }
  // Entry i of a list whose count was checked: the record offset (0 = empty slot).
  uint32_t ListEntry(uint64_t offset, uint32_t i) const {
    uint32_t entry = 0;
    U32(offset + 4 + static_cast<uint64_t>(i) * 4, &entry);
    return entry;
  }

 private:
  const uint8_t* m_base = nullptr;
  size_t m_size = 0;
};

}  // namespace gamedata
