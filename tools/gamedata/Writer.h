// Our writer of game data files ("FORM" containers). It builds the file from plain descriptions: tests
// make their fixtures with it and the game's build makes its data file with it. Records refer to strings
// and to other records by handle; Build() lays the chunks out, interns every string once in STRG and
// patches all offsets in a final pass. It refuses, with a clear message, to build a file the runner would
// misread (ids below the placed ones, code indices past the code table, unordered moments...).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runner/GameData/GameData_Format.h"

namespace gamedata {

// Thrown by Writer::Build when the description cannot make a sound file.
class WriterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GEN8. Word 0 carries the version (always 14 from this writer) and the debug byte.
struct HeaderDef {
  int version = gen8::kCurrentVersion;
  uint8_t debugByte = 1;  // bit 0 set: debug disabled
  std::string fileName;
  std::string configName = "Default";
  std::optional<uint32_t> lastInstanceId;  // unset: the largest placed id, at least 100000
  std::optional<uint32_t> lastTileId;      // unset: the largest tile id, at least 10000000
  uint32_t gameId = 0;
  std::array<uint32_t, 4> keptWords{};  // words 6-9
  std::string projectName;
  uint32_t windowWidth = 640;
  uint32_t windowHeight = 480;
  uint32_t windowFlags = gen8::kFlagShowCursor;
  std::string displayName;
  uint64_t value64 = 0;
  uint64_t optionBits = ~0ull;  // bit value 4: the game uses gamepads
  uint32_t steamAppId = 0;
  uint32_t word31 = 0;
  std::optional<std::vector<int32_t>> roomOrder;  // unset: every room in index order
};

// OPTN, new layout. Flag bits are the optn::kFlag* constants.
struct OptionsDef {
  uint32_t layoutVersion = 2;  // the runner rejects anything else; settable so tests can check that
  uint32_t flags = optn::kDefaultFlags;
  int32_t scale = 100;
  uint32_t windowColour = 0xFFFFFF;
  int32_t colourDepth = 0;
  int32_t resolution = 0;
  int32_t frequency = 0;
  int32_t valueWord = 0;
  int32_t priority = 0;
  uint32_t secondValue = 255;
  std::vector<std::pair<std::string, std::string>> constants;  // {name, value}
};

struct ScriptDef {
  std::string name;
  int32_t codeIndex = 0;
};

struct EventDef {
  int32_t type = EV_CREATE;
  int32_t subtype = 0;
  int32_t codeIndex = 0;
};

struct PhysicsDef {
  bool enabled = false;
  bool sensor = false;
  int32_t shape = 1;  // 0 circle, 1 and 2 polygon
  float density = 0.5f;
  float restitution = 0.1f;
  int32_t group = 0;
  float linearDamping = 0.1f;
  float angularDamping = 0.1f;
  float friction = 0.2f;
  bool awake = true;
  bool kinematic = false;
  std::vector<std::pair<float, float>> points;  // circle: point 0 centre, x of point 1 the radius
};

// Events may be listed in any order; they are written per row with subtypes descending, the order the
// compiled code table follows.
struct ObjectDef {
  std::string name;
  int32_t sprite = -1;
  bool visible = true;
  bool solid = false;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -100;
  int32_t mask = -1;
  PhysicsDef physics;
  std::vector<EventDef> events;
};

struct MomentDef {
  int32_t time = 0;
  int32_t codeIndex = -1;  // -1: a moment without action
};

// Moments are written in ascending time; two moments at one time are refused.
struct TimelineDef {
  std::string name;
  std::vector<MomentDef> moments;
};

struct RoomBackgroundDef {
  bool visible = false;
  bool foreground = false;
  int32_t background = -1;
  int32_t x = 0;
  int32_t y = 0;
  bool htiled = true;
  bool vtiled = true;
  int32_t hspeed = 0;
  int32_t vspeed = 0;
  bool stretch = false;
};

struct RoomViewDef {
  bool visible = false;
  int32_t viewX = 0, viewY = 0, viewW = 640, viewH = 480;
  int32_t portX = 0, portY = 0, portW = 640, portH = 480;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t follow = -1;
};

struct RoomInstanceDef {
  int32_t x = 0;
  int32_t y = 0;
  int32_t object = 0;
  int32_t id = 100001;
  int32_t creationCode = -1;
  float xscale = 1.0f;
  float yscale = 1.0f;
  uint32_t colour = 0xFFFFFFFF;  // low 24 bits blend 0xBBGGRR, high 8 bits alpha
  float rotation = 0.0f;
};

struct RoomTileDef {
  int32_t x = 0;
  int32_t y = 0;
  int32_t background = 0;
  int32_t left = 0, top = 0, width = 16, height = 16;
  int32_t depth = 1000000;
  int32_t id = 10000001;
  float xscale = 1.0f;
  float yscale = 1.0f;
  uint32_t colour = 0xFFFFFFFF;
};

// Up to 8 backgrounds and 8 views; missing ones are written with the room defaults.
struct RoomDef {
  std::string name;
  std::string caption;
  int32_t width = 640;
  int32_t height = 480;
  int32_t speed = 30;
  bool persistent = false;
  uint32_t colour = 0xC0C0C0;
  bool showColour = true;
  int32_t creationCode = -1;
  bool viewsEnabled = false;
  bool clearViewBackground = false;
  bool clearDisplayBuffer = true;
  std::vector<RoomBackgroundDef> backgrounds;
  std::vector<RoomViewDef> views;
  std::vector<RoomInstanceDef> instances;
  std::vector<RoomTileDef> tiles;
  bool physicsWorld = false;
  float gravityX = 0.0f;
  float gravityY = 10.0f;
  float pixelsToMetres = 0.1f;
};

// Eleven signed 16-bit fields; `texture` is the index of a page in the TXTR chunk.
struct TexturePageEntryDef {
  int16_t sourceX = 0, sourceY = 0, sourceW = 0, sourceH = 0;
  int16_t targetX = 0, targetY = 0, targetW = 0, targetH = 0;
  int16_t boundingW = 0, boundingH = 0;
  int16_t texture = 0;
};

struct TexturePageDef {
  uint32_t flags = 0;
  std::vector<uint8_t> image;  // PNG bytes or a "RAW " block
};

// A bitmap sprite (kind 0) names its frames by texture page entry index (-1: no entry) and carries
// masks of width x height bytes, 0 or 1 each, which are packed to bits. Kinds 1 (vector) and 2
// (skeleton) make an extended record whose kind data is written as given.
struct SpriteDef {
  std::string name;
  int32_t width = 1;
  int32_t height = 1;
  int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  int32_t bboxMode = 0;
  bool precise = false;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  std::vector<int32_t> frames;
  std::vector<std::vector<uint8_t>> masks;
  int32_t kind = 0;
  uint32_t extendedWord60 = 0;
  uint32_t extendedWord68 = 0;
  std::vector<uint8_t> kindData;
};

struct BackgroundDef {
  std::string name;
  bool transparent = false;
  bool smooth = false;
  bool preload = true;
  int32_t texturePageEntry = -1;
};

struct PathPointDef {
  float x = 0.0f;
  float y = 0.0f;
  float speed = 100.0f;
};

struct PathDef {
  std::string name;
  int32_t kind = 0;
  bool closed = true;
  int32_t precision = 4;
  std::vector<PathPointDef> points;
};

struct GlyphDef {
  uint16_t character = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t advance = 0;
  int16_t offset = 0;
  std::vector<std::pair<int16_t, int16_t>> kerning;  // {other character, amount}
};

// Glyphs are written in character order; two glyphs for one character are refused.
struct FontDef {
  std::string name;
  std::string faceName;
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  uint16_t first = 32;
  uint8_t charset = 0;     // 0: not given
  int32_t antialias = -1;  // -1: not given; else 0..254
  int32_t last = 128;
  int32_t texturePageEntry = -1;
  float xscale = 1.0f;
  float yscale = 1.0f;
  std::vector<GlyphDef> glyphs;
};

// A sound record. Kind 100: an Ogg file beside the game, named by `fileName`; 101: a WAV image in AUDO
// entry `waveIndex`; 102 and 103: an Ogg image in AUDO.
struct SoundDef {
  std::string name;
  int32_t kind = 101;
  std::string type = ".wav";  // the extension with its dot
  std::string fileName;
  int32_t effects = 0;
  float volume = 1.0f;
  float pan = 0.0f;
  int32_t group = 0;
  int32_t waveIndex = -1;
};

// Extension packages (EXTN): files of functions scripts call by id. A file of kind 1 is an external
// library, 2 script source, 4 another kind whose functions do nothing.
struct ExtensionFunctionDef {
  std::string name;
  int32_t id = 0;
  int32_t kindCode = 12;
  int32_t returnKind = 2;         // 1 text, else real
  std::string externalName;       // the name inside the library; empty: none
  std::vector<int32_t> argKinds;  // 1 text, else real
};

struct ExtensionFileDef {
  std::string fileName;
  std::string initFunction;
  std::string finalFunction;
  int32_t kind = 1;
  std::vector<ExtensionFunctionDef> functions;
};

struct ExtensionPackageDef {
  std::string name;
  std::string tag;
  std::string note;
  std::vector<ExtensionFileDef> files;
};

// One entry of the compiled-function table, in the table's order.
struct CodeTableEntry {
  std::string name;
  int32_t codeIndex = -1;
};

// An "audiogroup%d.dat" file: "FORM", the rest's length, and one AUDO chunk whose list of file images
// (each a 32-bit length and the image) is offset from the file's start.
std::vector<uint8_t> AudioGroupFile(const std::vector<std::vector<uint8_t>>& images);

// A "RAW " page image: width, height, a zero word, then each pixel (given as 0xAARRGGBB) stored R, G, B,
// A as the file keeps them.
std::vector<uint8_t> RawPageImage(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

// The kind data of a skeleton sprite (kind 2): the lengths of the skeleton text, the atlas text and the
// page image, the page's width and height, then the two texts scrambled and the page image (PNG).
std::vector<uint8_t> SkeletonKindData(const std::string& json, const std::string& atlas,
                                      const std::vector<uint8_t>& page, int32_t pageWidth, int32_t pageHeight);

class Writer {
 public:
  Writer();

  void SetHeader(const HeaderDef& header) { m_header = header; }
  void SetOptions(const OptionsDef& options) { m_options = options; }
  // The number of entries of the compiled-function table: every code index must lie below it.
  void SetCodeCount(int32_t count) { m_codeCount = count; }
  // Require the code indices to run 0, 1, 2... in the compiled-function table's order (CodeTable()).
  void SetRequireCanonicalCodeOrder(bool on) { m_canonicalOrder = on; }

  // Each Add* returns the new entry's index in its chunk's list.
  int32_t AddScript(const ScriptDef& script);
  int32_t AddObject(const ObjectDef& object);
  int32_t AddTimeline(const TimelineDef& timeline);
  int32_t AddRoom(const RoomDef& room);
  int32_t AddSprite(const SpriteDef& sprite);
  int32_t AddBackground(const BackgroundDef& background);
  int32_t AddPath(const PathDef& path);
  int32_t AddFont(const FontDef& font);
  int32_t AddTexturePageEntry(const TexturePageEntryDef& entry);
  int32_t AddTexturePage(const TexturePageDef& page);
  int32_t AddSound(const SoundDef& sound);
  int32_t AddExtension(const ExtensionPackageDef& package);
  // A whole file image (WAV or Ogg) in the AUDO chunk; returns its entry index.
  int32_t AddAudio(std::vector<uint8_t> image);
  // An audio group of the AGRP chunk (group 0 is the data file's own); returns its index.
  int32_t AddAudioGroup(const std::string& name);
  // An empty slot (offset 0) in the list of a list chunk: SCPT, OBJT, TMLN, ROOM, SPRT, BGND, PATH,
  // FONT, TPAG, TXTR, SOND or AUDO.
  int32_t AddEmptySlot(uint32_t tag);
  void SetFontCharacterTable(const std::array<uint16_t, 256>& table) { m_fontTable = table; }

  // A chunk written as given. A standard tag replaces the chunk this writer would make, in its place;
  // any other tag is written after the standard chunks, in the order added.
  void AddRawChunk(uint32_t tag, std::vector<uint8_t> bytes);
  // Leave a chunk out (e.g. OPTN, to test the defaults) or write a list chunk that has no entries.
  void Omit(uint32_t tag);
  void Include(uint32_t tag);

  // The compiled-function table's entries in their order: scripts in SCPT order, object events object
  // by object (rows ascending, subtypes descending), then each room of the room order with its creation
  // code and its instances' creation codes, then time line moments. Each entry carries the code index
  // the description gave it.
  std::vector<CodeTableEntry> CodeTable() const;

  // The file; throws WriterError when the description would make a file the runner misreads.
  std::vector<uint8_t> Build() const;
  // The same without exceptions: false and the message on refusal.
  bool TryBuild(std::vector<uint8_t>* out, std::string* error) const;

 private:
  template <typename T>
  using Slots = std::vector<std::optional<T>>;

  HeaderDef m_header;
  OptionsDef m_options;
  int32_t m_codeCount = -1;
  bool m_canonicalOrder = false;
  Slots<ScriptDef> m_scripts;
  Slots<ObjectDef> m_objects;
  Slots<TimelineDef> m_timelines;
  Slots<RoomDef> m_rooms;
  Slots<SpriteDef> m_sprites;
  Slots<BackgroundDef> m_backgrounds;
  Slots<PathDef> m_paths;
  Slots<FontDef> m_fonts;
  Slots<TexturePageEntryDef> m_tpag;
  Slots<TexturePageDef> m_txtr;
  Slots<SoundDef> m_sounds;
  Slots<ExtensionPackageDef> m_extensions;
  Slots<std::vector<uint8_t>> m_audio;
  Slots<std::string> m_audioGroups;
  std::optional<std::array<uint16_t, 256>> m_fontTable;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_raw;
  std::vector<uint32_t> m_omitted;
  std::vector<uint32_t> m_included;

  friend class WriterBuild;
};

// Finds a chunk in a built file: the offset and length of its data. False when absent or malformed.
bool FindChunk(const std::vector<uint8_t>& file, uint32_t tag, uint32_t* dataOffset, uint32_t* dataLength);

// The four characters of a tag.
std::string TagName(uint32_t tag);

}  // namespace gamedata
