#include "runner/Sprite/Sprite_Main.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Console.h"
#include "runner/GameData/GameData.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_Load.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Sprite/Sprite_State.h"

namespace {

// Sizes and origins come from outside bytes: the differences are taken in 64 bits and the result
// converts as the x86 does.
int32_t CornerDistance(int64_t dx, int64_t dy) {
  const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
  return Base_TruncToInt32(std::ceil(std::sqrt(fx * fx + fy * fy)));
}

// The record's masks unpacked to one byte per pixel; false when they run past the file.
bool ReadMasks(const gamedata::View& file, uint64_t at, uint32_t count, int32_t width, int32_t height,
               std::vector<std::vector<uint8_t>>* out) {
  const uint64_t rowBytes = (static_cast<uint64_t>(width) + 7) / 8;
  const uint64_t maskBytes = rowBytes * static_cast<uint64_t>(height);
  // Checked by division first: the product of outside counts may not fit in 64 bits.
  if (maskBytes == 0 || count > UINT64_MAX / maskBytes || !file.Contains(at, maskBytes * count)) return false;
  const uint8_t* p = file.base() + at;
  out->assign(count, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height)));
  for (uint32_t m = 0; m < count; ++m, p += maskBytes) {
    uint8_t* dst = (*out)[m].data();
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row = p + rowBytes * static_cast<uint64_t>(y);
      for (int32_t x = 0; x < width; ++x) *dst++ = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
  return true;
}


}  // namespace

void CSprite::FreeOwn() {
  for (int32_t& t : textures) {
    if (t >= 0) Texture_Free(t);
    t = -1;
  }
  textures.clear();
  ownEntries.clear();
  bitmaps.clear();
}

void CSprite::Clear() {
  FreeOwn();
  entries.clear();
  m_collision = SSpriteMasks{};
  width = height = 1;
  transparent = true;
  smooth = false;
  preload = true;
  bboxMode = 0;
  precise = true;
  hasMasks = false;
  originX = originY = 0;
  bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
  frames = 0;
  radius = 0;
  kind = SPRITE_BITMAP;
  vector.reset();
  vectorFromGameData = false;
  SyncCollision();
}

bool CSprite::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t slot) {
  Clear();
  index = slot;
  record = recordOffset;
  int32_t f[15];
  for (int i = 0; i < 14; ++i) {
    if (!file.S32(recordOffset + 4ull + 4ull * static_cast<uint64_t>(i), &f[i])) return false;
  }
  width = f[0];
  height = f[1];
  bboxLeft = f[2];
  bboxRight = f[3];
  bboxBottom = f[4];
  bboxTop = f[5];
  transparent = f[6] != 0;
  smooth = f[7] != 0;
  preload = f[8] != 0;
  bboxMode = f[9];
  precise = f[10] != 0;
  originX = f[11];
  originY = f[12];
  const int32_t count = f[13];
  if (count < 0) {
    // Vector and skeleton data are read by their own areas; until then such a sprite has no frames.
    int32_t k = SPRITE_BITMAP;
    if (!file.S32(recordOffset + 64ull, &k)) return false;
    kind = k;
    frames = k == SPRITE_SKELETON ? kSkeletonFrameCount : 0;
    if (k == SPRITE_VECTOR && file.Contains(recordOffset + 72ull, 4)) {
      // The block runs to the end of the file at most; the bounded reader stops where it ends. A record
      // without a readable block stays a vector sprite with no frames.
      const size_t at = static_cast<size_t>(recordOffset) + 72;
      if (ParseVectorData(file.base() + at, file.size() - at, originX, originY, true)) return true;
    }
    SyncCollision();
    return true;
  }
  uint64_t at = recordOffset + 60ull;
  if (!file.Contains(at, 4ull * static_cast<uint64_t>(count) + 4)) return false;
  entries.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i, at += 4) file.U32(at, &entries[static_cast<size_t>(i)]);
  frames = count;
  // Every bitmap record gets its culling radius, with masks or without.
  ComputeRadius();
  int32_t maskCount = 0;
  file.S32(at, &maskCount);
  if (maskCount > 0 && width > 0 && height > 0) {
    std::vector<std::vector<uint8_t>> masks;
    if (!ReadMasks(file, at + 4, static_cast<uint32_t>(maskCount), width, height, &masks)) {
      Clear();
      return false;
    }
    m_collision.masks = std::move(masks);
    maskPerFrame = maskCount == count;
    hasMasks = true;
  }
  SyncCollision();
  return true;
}

void CSprite::SyncCollision() {
  m_collision.width = width;
  m_collision.height = height;
  m_collision.originX = originX;
  m_collision.originY = originY;
  m_collision.frames = frames;
}

void CSprite::ComputeRadius() {
  const int64_t w = width, h = height, xo = originX, yo = originY;
  const int32_t a = CornerDistance(xo, yo);
  const int32_t b = CornerDistance(w - xo, yo);
  const int32_t c = CornerDistance(xo, h - yo);
  const int32_t d = CornerDistance(w - xo, h - yo);
  radius = std::max(std::max(a, b), std::max(c, d));
}

void CSprite::ComputeBoundingBox() {
  ComputeRadius();
  if (bboxMode == 2) return;
  if (bboxMode == 1 || !transparent) {
    bboxLeft = bboxTop = 0;
    bboxRight = width - 1;
    bboxBottom = height - 1;
  } else if (frames == 0) {
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
  } else if (kind == SPRITE_VECTOR && vector != nullptr) {
    bboxLeft = Base_TruncToInt32(vector->minX);
    bboxRight = Base_TruncToInt32(vector->maxX);
    bboxTop = Base_TruncToInt32(vector->minY);
    bboxBottom = Base_TruncToInt32(vector->maxY);
  } else if (!bitmaps.empty()) {
    // Widened by each frame's opaque pixels; with none anywhere it stays inverted and hits nothing.
    bboxLeft = width - 1;
    bboxTop = height - 1;
    bboxRight = bboxBottom = 0;
    for (const CBitmap32& b : bitmaps) {
      Bitmap32_Rect* r = b.GetOpaqueBounds();
      if (r != nullptr && r->left <= r->right && r->top <= r->bottom) {
        bboxLeft = std::min(bboxLeft, r->left);
        bboxTop = std::min(bboxTop, r->top);
        bboxRight = std::max(bboxRight, r->right);
        bboxBottom = std::max(bboxBottom, r->bottom);
      }
      MemoryManager_Free(r);
    }
  }
}

// The preload option travels with the others but a sprite made from a file is always preloaded.
bool CSprite::LoadStrip(const CBitmap32& image, int32_t count, bool makePrecise, bool removeBackground,
                        bool smoothEdges, bool /*preload*/, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  CBitmap32 whole = image.IsValid() ? CBitmap32::CreateCopy(image) : CBitmap32();
  // An image without a frame leaves the sprite as it was, so a failed replace loses nothing.
  if (!whole.IsValid()) {
    DebugConsole.Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return false;
  }
  if (!keepAlpha) {
    uint32_t* p = whole.GetPixels();
    const size_t n = static_cast<size_t>(whole.GetWidth()) * static_cast<size_t>(whole.GetHeight());
    for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
    if (removeBackground) {
      whole.RemoveBackground();
      if (smoothEdges) whole.SmoothEdges();
    }
  }
  Clear();
  // More frames than columns would make frames of no width.
  const int32_t n = std::clamp(count, 1, whole.GetWidth());
  width = whole.GetWidth() / n;
  height = whole.GetHeight();
  for (int32_t i = 0; i < n; ++i) bitmaps.push_back(CBitmap32::CreateFromPart(whole, i * width, 0, width, height));
  frames = n;
  transparent = removeBackground;
  smooth = smoothEdges;
  preload = true;
  precise = makePrecise;
  originX = xOrigin;
  originY = yOrigin;
  bboxMode = 0;
  CreateTextures();
  ComputeBoundingBox();
  CreateMasks();
  SyncCollision();
  return true;
}

void CSprite::CreateTextures() {
  for (int32_t t : textures) {
    if (t >= 0) Texture_Free(t);
  }
  textures.clear();
  ownEntries.clear();
  for (const CBitmap32& b : bitmaps) {
    int32_t bytes = 0;
    uint32_t* pixels = nullptr;
    b.GetPixelData(&bytes, &pixels);
    const int32_t t = pixels != nullptr ? Texture_CreateFromPixels(b.GetWidth(), b.GetHeight(), pixels, bytes) : -1;
    textures.push_back(t);
    TexturePageEntry e{};
    e.sourceWidth = e.targetWidth = e.boundingWidth = static_cast<int16_t>(b.GetWidth());
    e.sourceHeight = e.targetHeight = e.boundingHeight = static_cast<int16_t>(b.GetHeight());
    e.texture = static_cast<int16_t>(t);
    ownEntries.push_back(e);
  }
}

void CSprite::CreateMasks() {
  m_collision.masks.clear();
  hasMasks = false;
  // A sprite that kept its background is solid over its whole frame.
  if (!precise || !transparent || kind != SPRITE_BITMAP || frames <= 0 || bitmaps.empty()) return;
  for (const CBitmap32& b : bitmaps) {
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const uint32_t* p = b.GetPixels();
    if (p != nullptr && b.GetWidth() == width && b.GetHeight() == height) {
      for (size_t i = 0; i < mask.size(); ++i) mask[i] = (p[i] >> 24) != 0 ? 1 : 0;
    }
    m_collision.masks.push_back(std::move(mask));
  }
  hasMasks = true;
  maskPerFrame = true;
}

TexturePageEntry* CSprite::Entry(int32_t frame) {
  if (frames <= 0) return nullptr;
  if (!ownEntries.empty()) {
    const auto f = static_cast<size_t>(WrapFrame(frame));
    return f < ownEntries.size() ? &ownEntries[f] : nullptr;
  }
  return GraphicsTexturePage_AtOffset(GameData_Container(), FrameEntry(frame));
}

Bitmap32_Rect CSprite::GetFrameBounds(int32_t frame) {
  Bitmap32_Rect r{0, 0, 0, 0};
  if (frame < 0 || frame >= frames) return r;
  // Packed and own frames alike: an own entry covers its whole bitmap.
  if (!entries.empty() || !ownEntries.empty()) {
    const TexturePageEntry* e = Entry(frame);
    if (e != nullptr) r = {e->targetX, e->targetY, e->targetX + e->sourceWidth, e->targetY + e->sourceHeight};
    return r;
  }
  if (vector != nullptr) {
    const SVectorFrame& f = vector->frames[static_cast<size_t>(frame)];
    return {Base_TruncToInt32(f.minX), Base_TruncToInt32(f.minY), Base_TruncToInt32(f.maxX), Base_TruncToInt32(f.maxY)};
  }
  if (static_cast<size_t>(frame) < bitmaps.size()) {
    Bitmap32_Rect* b = bitmaps[static_cast<size_t>(frame)].GetOpaqueBounds();
    r = *b;
    MEM_FREE(b);
  }
  return r;
}

void CSprite::SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (bboxMode != 2) return;
  bboxLeft = left;
  bboxTop = top;
  bboxRight = right;
  bboxBottom = bottom;
}

void CSprite::SetBBoxMode(int32_t mode) {
  if (static_cast<uint32_t>(mode) > 2 || mode == bboxMode) return;
  bboxMode = mode;
  ComputeBoundingBox();
}

void CSprite::SetPrecise(bool flag) {
  if (flag == precise) return;
  precise = flag;
  // Packed frames keep the masks of the game data file, which could not be made again.
  if (kind == SPRITE_BITMAP && !bitmaps.empty()) CreateMasks();
}

void CSprite::SetOrigin(int32_t x, int32_t y) {
  originX = x;
  originY = y;
  ComputeRadius();
  SyncCollision();
}

bool CSprite::Assign(const CSprite& other) {
  if (&other == this) return true;
  if (other.kind != SPRITE_BITMAP) return false;
  Clear();
  width = other.width;
  height = other.height;
  bboxLeft = other.bboxLeft;
  bboxTop = other.bboxTop;
  bboxRight = other.bboxRight;
  bboxBottom = other.bboxBottom;
  transparent = other.transparent;
  smooth = other.smooth;
  preload = other.preload;
  bboxMode = other.bboxMode;
  precise = other.precise;
  originX = other.originX;
  originY = other.originY;
  frames = other.frames;
  radius = other.radius;
  maskPerFrame = other.maskPerFrame;
  entries = other.entries;
  for (const CBitmap32& b : other.bitmaps) bitmaps.push_back(CBitmap32::CreateCopy(b));
  SyncCollision();
  if (!bitmaps.empty()) {
    CreateTextures();
    CreateMasks();
  } else {
    // The masks of packed frames came with the game data file and cannot be made again here.
    hasMasks = other.hasMasks;
    m_collision.masks = other.m_collision.masks;
  }
  return true;
}

bool CSprite::CopyFramesFromTexturePages() {
  if (kind != SPRITE_BITMAP) return false;
  for (int32_t f = 0; f < frames; ++f) {
    const TexturePageEntry* e = GraphicsTexturePage_AtOffset(GameData_Container(), FrameEntry(f));
    CBitmap32 frame =
        e != nullptr ? Graphics_GrabTextureRect(e->texture, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight,
                                                e->boundingWidth, e->boundingHeight, e->targetX, e->targetY)
                     : CBitmap32();
    // The frames read so far stay.
    if (!frame.IsValid()) return false;
    bitmaps.push_back(std::move(frame));
  }
  return true;
}

int32_t CSprite::WrapFrame(int32_t frame) const {
  if (frames <= 0) return 0;
  int32_t f = frame % frames;
  return f < 0 ? f + frames : f;
}

uint32_t CSprite::FrameEntry(int32_t frame) const {
  if (frames <= 0 || entries.empty()) return 0;
  const auto f = static_cast<size_t>(WrapFrame(frame));
  return f < entries.size() ? entries[f] : 0;
}

bool CSprite::SetMasks(std::vector<std::vector<uint8_t>> masks) {
  const size_t size = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  for (const std::vector<uint8_t>& m : masks) {
    if (m.size() != size) return false;
  }
  hasMasks = !masks.empty();
  maskPerFrame = masks.size() == static_cast<size_t>(frames);
  m_collision.masks = std::move(masks);
  SyncCollision();
  return true;
}

bool Sprite_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  CResourceTable<CSprite>& sprites = Sprite_State().sprites;
  if (!sprites.Load(file, dataOffset, dataLength, "SPRT")) return false;
  for (int32_t i = 0; i < sprites.Count(); ++i) {
    if (CSprite* sprite = sprites.Get(i)) {
      sprite->index = i;
      sprite->name = sprites.NameBlock(i);
    }
  }
  return true;
}

void Sprite_FreeAll() { Sprite_State().sprites.Free(); }

int32_t Sprite_Count() { return Sprite_State().sprites.Count(); }
bool Sprite_Exists(int32_t index) { return Sprite_State().sprites.Exists(index); }
CSprite* Sprite_Get(int32_t index) { return Sprite_State().sprites.Get(index); }
const char* Sprite_GetName(int32_t index) { return Sprite_State().sprites.GetName(index); }
int32_t Sprite_Find(const char* name) { return Sprite_State().sprites.Find(name); }

int32_t Sprite_Add(CSprite* sprite, const char* name) {
  CResourceTable<CSprite>& sprites = Sprite_State().sprites;
  const int32_t i = sprites.Add(sprite, name);
  sprite->index = i;
  sprite->name = sprites.NameBlock(i);
  return i;
}

bool Sprite_Delete(int32_t index) { return Sprite_State().sprites.Delete(index); }

int32_t Sprite_AddFromFile(const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth,
                           bool preload, int32_t xOrigin, int32_t yOrigin) {
  if (file == nullptr) return -1;
  if (Sprite_IsVectorFile(file)) {
    auto* sprite = new CSprite();
    if (!sprite->LoadVectorFile(file, xOrigin, yOrigin)) {
      delete sprite;
      return -1;
    }
    const std::string name = "__newsprite" + std::to_string(Sprite_Count());
    return Sprite_Add(sprite, name.c_str());
  }
  const CBitmap32 image = Image_LoadBitmapFile(file, ImageFallback::Png);
  if (!image.IsValid()) return -1;
  auto* sprite = new CSprite();
  if (!sprite->LoadStrip(image, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin,
                         !removeBackground)) {
    delete sprite;
    return -1;
  }
  const std::string name = "__newsprite" + std::to_string(Sprite_Count());
  return Sprite_Add(sprite, name.c_str());
}

bool Sprite_ReplaceFromFile(int32_t index, const char* file, int32_t frames, bool precise, bool removeBackground,
                            bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin) {
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr || file == nullptr) return false;
  if (Sprite_IsVectorFile(file)) return sprite->LoadVectorFile(file, xOrigin, yOrigin);
  const CBitmap32 image = Image_LoadBitmapFile(file, ImageFallback::Png);
  return image.IsValid() && sprite->LoadStrip(image, frames, precise, removeBackground, smooth, preload, xOrigin,
                                              yOrigin, !removeBackground);
}

namespace {

// The pixel words 0xAARRGGBB as bytes R, G, B, A.
std::vector<uint8_t> RgbaBytes(const uint32_t* words, size_t count) {
  std::vector<uint8_t> out(count * 4);
  for (size_t i = 0; i < count; ++i) {
    out[i * 4] = static_cast<uint8_t>(words[i] >> 16);
    out[i * 4 + 1] = static_cast<uint8_t>(words[i] >> 8);
    out[i * 4 + 2] = static_cast<uint8_t>(words[i]);
    out[i * 4 + 3] = static_cast<uint8_t>(words[i] >> 24);
  }
  return out;
}

}  // namespace

bool Sprite_SaveFrame(int32_t index, int32_t frame, const char* file) {
  const CSprite* s = Sprite_Get(index);
  if (s == nullptr) return false;
  if (s->kind != SPRITE_BITMAP || frame < 0 || frame >= s->frames || static_cast<size_t>(frame) >= s->bitmaps.size() ||
      !s->bitmaps[static_cast<size_t>(frame)].IsValid()) {
    DebugConsole.Output("sprite_save() failed - no bitmap data available\n");
    return false;
  }
  const CBitmap32& b = s->bitmaps[static_cast<size_t>(frame)];
  const std::vector<uint8_t> rgba =
      RgbaBytes(b.GetPixels(), static_cast<size_t>(b.GetWidth()) * static_cast<size_t>(b.GetHeight()));
  return Image_WritePNGFile(file, rgba.data(), b.GetWidth(), b.GetHeight());
}

bool Sprite_SaveStrip(int32_t index, const char* file) {
  const CSprite* s = Sprite_Get(index);
  if (s == nullptr || s->frames <= 0) return false;
  if (s->bitmaps.size() < static_cast<size_t>(s->frames)) {
    DebugConsole.Output("sprite_save_strip() failed - Missing bitmap data\n");
    return false;
  }
  const size_t w = static_cast<size_t>(s->width), h = static_cast<size_t>(s->height);
  const size_t stripWidth = w * static_cast<size_t>(s->frames);
  std::vector<uint32_t> strip(stripWidth * h, 0xFF000000u);
  for (size_t f = 0; f < static_cast<size_t>(s->frames); ++f) {
    const CBitmap32& b = s->bitmaps[f];
    if (!b.IsValid() || static_cast<size_t>(b.GetWidth()) != w || static_cast<size_t>(b.GetHeight()) != h) {
      DebugConsole.Output("sprite_save_strip() failed - Missing bitmap data\n");
      return false;
    }
    for (size_t y = 0; y < h; ++y) std::memcpy(&strip[y * stripWidth + f * w], b.GetPixels() + y * w, w * 4);
  }
  const std::vector<uint8_t> rgba = RgbaBytes(strip.data(), strip.size());
  return Image_WritePNGFile(file, rgba.data(), static_cast<int32_t>(stripWidth), s->height);
}

int32_t Sprite_Duplicate(int32_t index) {
  const CSprite* s = Sprite_Get(index);
  if (s == nullptr) return -1;
  auto* copy = new CSprite();
  copy->Assign(*s);
  // A copy of a packed sprite takes its frames' pixels, so that it can be changed and saved; it then
  // draws from textures of its own.
  if (copy->bitmaps.empty() && !copy->entries.empty() && copy->CopyFramesFromTexturePages()) {
    copy->entries.clear();
    copy->CreateTextures();
  }
  const std::string name = "__newsprite" + std::to_string(Sprite_Count());
  return Sprite_Add(copy, name.c_str());
}
