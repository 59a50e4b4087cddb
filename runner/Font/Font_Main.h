// The font table: fonts by resource number with their names, filled from the FONT chunk, and the
// chunk's character table (its last 512 bytes: 256 16-bit character codes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/Font/Font_TrueType.h"
#include "runner/GameData/GameData_Format.h"

// One glyph of a sprite font: the frame that draws it, its pen advance and x offset.
struct SSpriteFontGlyph {
  uint16_t character;
  int16_t frame;
  int16_t advance;
  int16_t offset;
};

// A font as the table knows it: its name and where its record lies in the game data file, from which
// the resources area reads the rest.
class CFontCV {
 public:
  CFontCV() = default;
  virtual ~CFontCV();
  CFontCV(const CFontCV&) = delete;
  CFontCV& operator=(const CFontCV&) = delete;

  // Keeps the record's place and name and reads its face, size, style and character range; false when
  // they do not lie inside the file.
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);

  const char* name = nullptr;      // in the game data file
  uint32_t record = 0;             // offset of the FONT record in the game data file
  const char* faceName = nullptr;  // in the game data file; null when the record names none
  int32_t size = 0;
  bool bold = false;
  bool italic = false;
  int32_t first = 0;
  int32_t last = 0;

  // A font from a TrueType file (named as scripts name files): its glyphs come from the face and are
  // rendered into the cache on first use. A file that cannot be read or opened leaves a font without
  // glyphs, after a console line.
  void ConstructFromFile(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
  // A font whose glyphs are a sprite's frames, one per character of the UTF-8 text (as many as the
  // sprite has frames), plus a space when none of them is one. A missing sprite leaves an empty font.
  // Proportional glyphs are as wide as their frame's opaque extent; the others as the sprite.
  void ConstructFromSprite(int32_t spriteIndex, const char16_t* characters, size_t count, bool proportional,
                           int32_t separation);
  // Frees the own texture.
  void FreeTexture();
  // Rebuilds the own texture from the coverage map; a font without one (every game-data font, and a
  // TrueType font that failed to load) is left without an own texture.
  void UpdateTexture();
  // The cache texture of a TrueType font, made at the first need once a device exists; -1 without one.
  int32_t CacheTexture();
  // The character's place on the cache texture, rendering and uploading it first when needed; false
  // when the font has no such glyph. flush runs before a cell drawn from this frame is overwritten.
  bool CacheGlyph(uint16_t character, int32_t frame, const std::function<void()>& flush, int16_t* x, int16_t* y);

  std::unique_ptr<CTrueTypeFont> trueType;  // null for every other font
  std::string ownFaceName;                  // faceName points here for fonts made at run time
  int32_t sprite = -1;
  std::vector<SSpriteFontGlyph> spriteGlyphs;  // sorted by character; a sprite font's only
  int32_t lineHeight = 0;                      // a sprite font's: the sprite's height
  int32_t texture = -1;                        // the own texture
  std::vector<uint8_t> coverageMap;            // textureWidth x textureHeight coverage bytes, or empty
  int32_t textureWidth = 0, textureHeight = 0;
  uint32_t generation = 0;  // counts rebuilds, so views of the font know when to follow
};

// The FONT chunk walk. False (with the table left empty) when the chunk is malformed, including a chunk
// too short to end with the character table.
bool Font_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// A font from a TrueType file added to the table; its index.
int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// Rebuilds font `index` from a TrueType file in place; false when there is no such font.
bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// A sprite font added to the table; its index, or -1 (no slot) when the sprite does not exist. Its
// characters are the game's character table from entry `first` on, one per frame (an entry the table
// lacks stands for itself).
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
// The same with the characters given as UTF-8 text.
int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation);
// Rebuilds font `index` as a sprite font in place, its characters first, first + 1, ...; false when
// there is no such font or sprite (the font is then unchanged).
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation);
// Frees font `index`, leaving its slot empty; false when there is no such font.
bool Font_Delete(int32_t index);
// Empties the table (before a game data file is read, and at shut-down).
void Font_FreeAll();

bool Font_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CFontCV* Font_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Font_GetName(int32_t index);
// The first font named exactly `name`, or -1.
int32_t Font_Find(const char* name);
