// The background table: backgrounds by resource number with their names, filled from the BGND chunk.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_Bitmap32.h"

// A background: its name, flags, size and the texture page entry it draws from.
class CBackground {
 public:
  CBackground() = default;
  virtual ~CBackground() { FreeOwn(); }
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  // Fills the background from its BGND record; its size is its texture page entry's bounding size (0 x 0
  // without an entry). False when the record, its name or its entry do not lie inside the file.
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);

  const char* name = nullptr;  // in the game data file
  uint32_t record = 0;         // offset of the BGND record in the game data file
  bool transparent = false;
  bool smooth = false;
  bool preload = true;
  uint32_t entry = 0;  // TPAG record offset in the game data file (0: none)
  int32_t width = 0;
  int32_t height = 0;
  CBitmap32 bitmap;  // own pixels, for backgrounds made at run time
  int32_t texture = -1;
  TexturePageEntry ownEntry{};

  // Makes the background of the bitmap: its own pixels and texture. Wider or higher than the largest
  // texture side, it becomes an opaque red placeholder of the clamped size (with a console line).
  void CreateFromBitmap(const CBitmap32& image, bool removeBackground, bool smooth, bool preload, bool keepAlpha);
  // Copies `other`: flags, size, entry and own pixels (with a texture of its own). Copying a
  // background onto itself changes nothing.
  void Assign(const CBackground& other);
  // A w x h background (sides of at least 1) of one colour, or of the gradient between two (the bitmap
  // layer's kinds), opaque, neither transparent nor smooth. Made here rather than read, it keeps any size
  // a bitmap may have; past the bitmap bound it is left without pixels (0 x 0).
  void CreateColour(int32_t w, int32_t h, uint32_t colour, bool preload);
  void CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind, bool preload);
  // Each pixel's alpha lowered to the brightness of the other's pixel. Both must keep their own pixels,
  // else a console line and nothing changes.
  void SetAlphaFromBackground(const CBackground& other);
  // The entry it draws from: its own, else the game data file's; null when it has none.
  TexturePageEntry* Entry();
  // Reads its packed pixels back from the texture page into an own bitmap (alpha kept) with its own
  // texture, and stops drawing from the page. False, changing nothing, for a background that already
  // holds its own pixels or when the page cannot be read.
  bool CopyFromTexturePage();

 private:
  void FreeOwn();
  // A texture and own entry made anew for the own bitmap.
  void MakeOwnTexture();
  // Takes a bitmap made for it (a colour or a gradient) as its own pixels, with the flags of such one.
  void TakeMadeBitmap(CBitmap32 made, bool preload);
};

// The BGND chunk walk. False (with the table left empty) when the chunk is malformed.
bool Background_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Empties the table (before a game data file is read, and at shut-down).
void Background_FreeAll();

int32_t Background_Count();
bool Background_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CBackground* Background_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Background_GetName(int32_t index);
// The first background named exactly `name`, or -1.
int32_t Background_Find(const char* name);
// background_add: a new background "__newbackground<index>" from the named image file; its index, or -1
// (and no slot) when the name is null or the file gives no image.
int32_t Background_AddFromFile(const char* file, bool removeBackground, bool smooth, bool preload);
// background_replace: the same into an existing background; false, and it stays as it was, on failure.
bool Background_ReplaceFromFile(int32_t index, const char* file, bool removeBackground, bool smooth, bool preload);
// An empty background appended as "__newbackground<index>"; its index.
int32_t Background_AddEmpty();
// background_create_*: an empty background appended, then made as asked; the new index either way (a
// grab that leaves nothing after clipping leaves the background empty).
int32_t Background_CreateFromScreen(int32_t x, int32_t y, int32_t w, int32_t h, bool removeBackground, bool smooth,
                                    bool preload, bool keepAlpha);
int32_t Background_CreateFromSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, bool removeBackground,
                                     bool smooth, bool preload, bool keepAlpha);
int32_t Background_CreateColour(int32_t w, int32_t h, uint32_t colour, bool preload);
int32_t Background_CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind, bool preload);
// background_duplicate: a copy appended as "__newbackground<index>"; -1 when it does not exist.
int32_t Background_Duplicate(int32_t index);
// background_assign: false when the source is missing or the target is no slot of the table; an
// emptied slot takes a new background.
bool Background_Assign(int32_t to, int32_t from);
// background_save: its own pixels as a PNG file in the save area. False, with the console line, when
// it keeps none (a background of the game data file), and when the file cannot be written.
bool Background_Save(int32_t index, const char* file);
// Frees the background and empties its slot; false when there is none.
bool Background_Delete(int32_t index);

// A background's size: its own, unless a lookup is installed (tests describe backgrounds that way).
using BackgroundSizeFn = bool (*)(int32_t index, int32_t* width, int32_t* height);
// False (sizes untouched) when the background does not exist.
bool Background_GetSize(int32_t index, int32_t* width, int32_t* height);
