// The sprite table: sprites by resource number with their names, filled from the SPRT chunk or made
// at run time. Each CSprite is the one owner of its sizes, box, frames and collision masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/GameData/GameData_Format.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_Bitmap32.h"
#include "runner/Sprite/Sprite_Mask.h"
#include "runner/Sprite/Sprite_Vector.h"

enum : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };
// The frame count a skeleton sprite reports.
constexpr int32_t kSkeletonFrameCount = 2147483647;

class CSprite {
 public:
  CSprite() { Clear(); }
  virtual ~CSprite() { FreeOwn(); }
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // Fills the sprite from its SPRT record; false when the record's fixed fields, frame table or masks
  // do not lie inside the file (the sprite is then left cleared).
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);
  // Back to the empty sprite: 1 x 1, transparent, preloaded, precise, no frames, masks or entries; its
  // place in the table (index, name, record) stays.
  void Clear();

  // Stored only in manual mode (2).
  void SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Modes 0..2 that differ from the current one; anything else is ignored.
  void SetBBoxMode(int32_t mode);
  // A change of the flag makes the masks of own frames again.
  void SetPrecise(bool flag);
  void SetOrigin(int32_t x, int32_t y);
  // The radius and, except in manual mode, the box (the full frame: a packed sprite's pixels are not
  // held here, so the automatic box of the record stays as loaded).
  void ComputeBoundingBox();
  // The largest distance from the origin to a frame corner, rounded up, in single precision.
  void ComputeRadius();
  // Copies `other` (a bitmap sprite) into this one; copying a sprite onto itself changes nothing.
  bool Assign(const CSprite& other);

  // Cuts a decoded strip into `count` frames (at least 1, at most one per column) and makes the sprite
  // of them: own bitmaps, textures and entries, the box and, when precise, the masks. With keep alpha
  // the pixels stay as they are; otherwise they are made opaque, then the background removed and the
  // edges smoothed as asked. The sprite is preloaded whatever `preload` says. False (sprite unchanged)
  // for an invalid image.
  bool LoadStrip(const CBitmap32& image, int32_t count, bool precise, bool removeBackground, bool smooth, bool preload,
                 int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // One frame made of a bitmap (the sprite cleared first): with keep alpha its pixels as they are, else
  // made opaque; then the background removed and the edges smoothed as asked.
  void CreateFromBitmap(const CBitmap32& bitmap, bool precise, bool removeBackground, bool smooth, bool preload,
                        int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // A frame appended, made as CreateFromBitmap makes it and scaled (nearest pixel) to the sprite's size;
  // a sprite without frames takes the bitmap's size. Nothing for a sprite of the game data file.
  void AddFromBitmap(const CBitmap32& bitmap, bool removeBackground, bool smooth, bool keepAlpha);
  // Appends the source's frames scaled to this sprite's size (a sprite without frames takes the
  // source's). Both must keep their own pixels, else it is reported and nothing changes. Merging a sprite
  // with itself doubles its frames once.
  void Merge(const CSprite& source);
  // Each frame's alpha lowered to the brightness of the source's frame i mod its count. Both must keep
  // their own pixels, else it is reported and nothing changes.
  void SetAlphaFromSprite(const CSprite& source);
  // Masks of one kind (0 precise: alpha above `tolerance` 0..255; 1 the box; 2 the ellipse and 3 the
  // diamond inscribed in it; others empty), one per frame; without separate masks every mask after the
  // first also holds the first. The box: modes 0 and 1 the whole frame, 2 the given one clamped to the
  // frame, others as it is. Nothing for a sprite without its own pixels.
  void SetCollisionMask(bool separate, int32_t mode, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t kind, int32_t tolerance);
  // Per-pixel masks from the own bitmaps' alpha (solid above 0), one per frame; none for a sprite that
  // is not precise, kept its background or has no own bitmaps.
  void CreateMasks();
  // Textures and entries made anew for the own bitmaps.
  void CreateTextures();
  // Reads each packed frame back from its texture page into an own bitmap of the entry's bounding size
  // (transparent black around the packed rows). False for a sprite that is not a bitmap sprite or at the
  // first frame that cannot be read, keeping the frames read before it.
  bool CopyFramesFromTexturePages();

  // The frame's texture page entry offset in the game data file (0: none); frames wrap both ways.
  uint32_t FrameEntry(int32_t frame) const;
  // The entry a frame draws from: its own entry, else the game data file's; null without frames.
  TexturePageEntry* Entry(int32_t frame);
  int32_t WrapFrame(int32_t frame) const;
  // The frame's extent: from its entry (target offset and source size; an own entry spans its whole
  // bitmap) when the sprite has entries, the vector bounds of a vector sprite, else the opaque pixels of
  // its own bitmap (inclusive); all 0 for a frame outside 0..frames-1.
  Bitmap32_Rect GetFrameBounds(int32_t frame);
  // The collision view the precise tests read; null when the sprite has no masks (solid frames).
  const SSpriteMasks* Masks() const { return hasMasks ? &m_collision : nullptr; }
  // Replaces the masks (each width x height bytes); false and nothing changed when a size differs.
  bool SetMasks(std::vector<std::vector<uint8_t>> masks);

  // Makes this a vector sprite from a whole vector block about the given origin; `fromGameData` keeps
  // the record's box for a sprite that is not precise. False, and the sprite as it was, for an empty,
  // cut or inconsistent block.
  bool ParseVectorData(const uint8_t* block, size_t size, int32_t xOrigin, int32_t yOrigin, bool fromGameData);
  // A ".qvs" file named by a script (found as other script files are), its whole content one block.
  bool LoadVectorFile(const char* file, int32_t xOrigin, int32_t yOrigin);
  // One frame of a vector sprite (nothing for other kinds); angle in degrees, colour 0xBBGGRR.
  void DrawVector(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                  float alpha, SVectorDrawStats* stats = nullptr) const;
  // The vector tiling: copies at every tile step across and down the view rectangle.
  void DrawTiledVector(int32_t frame, float x, float y, float xscale, float yscale, float viewX, float viewY,
                       float viewWidth, float viewHeight, uint32_t colour, float alpha) const;

  int32_t bboxMode = 0;
  int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
  int32_t frames = 0;
  int32_t width = 1, height = 1;
  int32_t originX = 0, originY = 0;
  int32_t radius = 0;
  bool precise = true;
  bool hasMasks = false;
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  bool maskPerFrame = true;
  int32_t kind = SPRITE_BITMAP;
  std::vector<uint32_t> entries;             // per frame: TPAG record offsets in the game data file (0: none)
  std::vector<CBitmap32> bitmaps;            // own frames, for sprites made at run time
  std::vector<int32_t> textures;             // one per own bitmap, -1 when none
  std::vector<TexturePageEntry> ownEntries;  // one per own bitmap, over its texture
  std::unique_ptr<SVectorData> vector;       // a vector sprite's shapes and timeline
  bool vectorFromGameData = false;

  int32_t index = -1;
  const char* name = nullptr;  // the table's name block, not a copy
  uint32_t record = 0;         // offset of the SPRT record in the game data file (0: made at run time)

 private:
  void SyncCollision();
  void FreeOwn();
  SSpriteMasks m_collision;
};

// The SPRT chunk walk. False (with the table left empty) when the chunk is malformed.
bool Sprite_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Empties the table (before a game data file is read, and at shut-down).
void Sprite_FreeAll();

int32_t Sprite_Count();
bool Sprite_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CSprite* Sprite_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Sprite_GetName(int32_t index);
// The first sprite named exactly `name`, or -1.
int32_t Sprite_Find(const char* name);
// Appends a sprite made at run time (the table takes it) under `name`; its index.
int32_t Sprite_Add(CSprite* sprite, const char* name);
// Frees the sprite and empties its slot; false when there is none.
bool Sprite_Delete(int32_t index);

// An empty sprite appended as "__newsprite<index>"; its index.
int32_t Sprite_AddEmpty();
// sprite_create_from_screen / _surface: an empty sprite appended, then made from the grabbed rectangle of
// the current target or the surface; the new index either way (the sprite stays empty when nothing of
// the rectangle is left after clipping).
int32_t Sprite_CreateFromScreen(int32_t x, int32_t y, int32_t w, int32_t h, bool precise, bool removeBackground,
                                bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
int32_t Sprite_CreateFromSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, bool precise,
                                 bool removeBackground, bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin,
                                 bool keepAlpha);
// sprite_add_from_screen / _surface: a frame appended from the grabbed rectangle; nothing when none.
void Sprite_AddFromScreen(int32_t sprite, int32_t x, int32_t y, int32_t w, int32_t h, bool removeBackground,
                          bool smooth, bool keepAlpha);
void Sprite_AddFromSurface(int32_t sprite, int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h,
                           bool removeBackground, bool smooth, bool keepAlpha);

// The draws of a vector sprite (true) through the vector renderer; false, drawing nothing, for any other
// sprite. Angle in degrees, colour 0xBBGGRR, alpha 0..1; the stretched one nothing for a size not above 0.
bool Sprite_DrawIfVector(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha);
bool Sprite_DrawStretchedIfVector(int32_t sprite, int32_t frame, float x, float y, float w, float h, uint32_t colour,
                                  float alpha);
// Tiled across and down the current view area.
bool Sprite_DrawTiledIfVector(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                              uint32_t colour, float alpha);
// Whether a file name names a vector sprite (".qvs", any letter case).
bool Sprite_IsVectorFile(const char* file);
// sprite_add: a new sprite "__newsprite<index>" cut from the named image file; its index, or -1 (and no
// slot) when the name is null or the file gives no image.
int32_t Sprite_AddFromFile(const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth,
                           bool preload, int32_t xOrigin, int32_t yOrigin);
// sprite_replace: the same into an existing sprite; false, and the sprite as it was, when it fails.
bool Sprite_ReplaceFromFile(int32_t index, const char* file, int32_t frames, bool precise, bool removeBackground,
                            bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin);

// sprite_save: the frame's own pixels as a PNG file in the save area. False, with the console line,
// when the sprite keeps no pixels for the frame (a sprite of the game data file), and when the file
// cannot be written.
bool Sprite_SaveFrame(int32_t index, int32_t frame, const char* file);
// sprite_save_strip: every frame side by side in one PNG file; nothing for a sprite without frames.
bool Sprite_SaveStrip(int32_t index, const char* file);
// sprite_duplicate: a copy appended as "__newsprite<index>"; -1 when the sprite does not exist.
int32_t Sprite_Duplicate(int32_t index);
