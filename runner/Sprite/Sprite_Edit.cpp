// Sprites changed at run time from bitmaps: frames made from screen and surface grabs, merging, alpha
// from another sprite, and collision masks of a chosen kind.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

CBitmap32 OwnBitmap(const CBitmap32& bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  CBitmap32 own = CBitmap32::CreateCopy(bitmap);
  if (!own.IsValid()) return own;
  if (!keepAlpha) {
    uint32_t* p = own.GetPixels();
    const size_t n = static_cast<size_t>(own.GetWidth()) * static_cast<size_t>(own.GetHeight());
    for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
  }
  // Edges are smoothed only where the background was taken away: a kept alpha stays as grabbed.
  if (removeBackground) {
    own.RemoveBackground();
    if (smooth) own.SmoothEdges();
  }
  return own;
}

// The pixels that one mask kind makes solid in the box (inclusive), the frame's pixels given for kind 0.
void FillMask(std::vector<uint8_t>* mask, int32_t width, int32_t height, const CBitmap32* frame, int32_t kind,
              int32_t tolerance, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (kind == 0) {
    const uint32_t* p = frame != nullptr ? frame->GetPixels() : nullptr;
    if (p == nullptr || frame->GetWidth() != width || frame->GetHeight() != height) return;
    // Scripts give the tolerance as an alpha 0..255, so it is compared with the alpha byte.
    for (size_t i = 0; i < mask->size(); ++i) {
      if (static_cast<int32_t>(p[i] >> 24) > tolerance) (*mask)[i] = 1;
    }
    return;
  }
  std::fill(mask->begin(), mask->end(), 0);
  const int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = cx - left + 0.5, ry = cy - top + 0.5;
  // The box is walked only where it lies on the frame.
  for (int32_t py = std::max(top, 0); py <= std::min(bottom, height - 1); ++py) {
    for (int32_t px = std::max(left, 0); px <= std::min(right, width - 1); ++px) {
      bool solid = kind == 1;
      if ((kind == 2 || kind == 3) && rx > 0 && ry > 0) {
        const double dx = (px - cx) / rx, dy = (py - cy) / ry;
        solid = kind == 2 ? dx * dx + dy * dy < 1.0 : std::abs(dx) + std::abs(dy) < 1.0;
      }
      if (solid) (*mask)[static_cast<size_t>(py) * width + px] = 1;
    }
  }
}

// The frames come from the game data file's pages: there are no pixels here to change.
bool PagedFrames(const CSprite& s) { return !s.entries.empty() || (s.frames > 0 && s.bitmaps.empty()); }

}  // namespace

void CSprite::CreateFromBitmap(const CBitmap32& bitmap, bool makePrecise, bool removeBackground, bool smoothEdges,
                               bool preloadIt, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  Clear();
  record = 0;
  CBitmap32 own = OwnBitmap(bitmap, removeBackground, smoothEdges, keepAlpha);
  if (!own.IsValid()) return;
  width = own.GetWidth();
  height = own.GetHeight();
  bitmaps.push_back(std::move(own));
  frames = 1;
  transparent = removeBackground;
  smooth = smoothEdges;
  preload = preloadIt;
  precise = makePrecise;
  originX = xOrigin;
  originY = yOrigin;
  bboxMode = 0;
  DebugConsole.Output("Init Texture\n");
  CreateTextures();
  DebugConsole.Output("Init local TPE\n");
  DebugConsole.Output("Compute Bounding Box\n");
  ComputeBoundingBox();
  DebugConsole.Output("Create Mask\n");
  CreateMasks();
  SyncCollision();
}

void CSprite::AddFromBitmap(const CBitmap32& bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha) {
  if (PagedFrames(*this)) return;
  CBitmap32 own = OwnBitmap(bitmap, removeBackground, smoothEdges, keepAlpha);
  if (!own.IsValid()) return;
  if (frames == 0) {
    width = own.GetWidth();
    height = own.GetHeight();
  }
  own.Resize(width, height);
  bitmaps.push_back(std::move(own));
  frames = static_cast<int32_t>(bitmaps.size());
  CreateTextures();
  ComputeBoundingBox();
  CreateMasks();
  SyncCollision();
}

void CSprite::Merge(const CSprite& source) {
  if (PagedFrames(*this))
    return Code_ReportError("sprite_merge() requires the destination sprite to have been duplicated");
  if (PagedFrames(source)) return Code_ReportError("sprite_merge() requires the source sprite to have been duplicated");
  if (frames == 0) {
    width = source.width;
    height = source.height;
  }
  // Copied before the table grows: the source may be this sprite.
  std::vector<CBitmap32> added;
  added.reserve(source.bitmaps.size());
  for (const CBitmap32& b : source.bitmaps) {
    added.push_back(CBitmap32::CreateCopy(b));
    added.back().Resize(width, height);
  }
  for (CBitmap32& b : added) bitmaps.push_back(std::move(b));
  frames = static_cast<int32_t>(bitmaps.size());
  CreateTextures();
  ComputeBoundingBox();
  CreateMasks();
  SyncCollision();
}

void CSprite::SetAlphaFromSprite(const CSprite& source) {
  if (source.frames <= 0) return;
  if (PagedFrames(*this)) {
    return Code_ReportError("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
  }
  if (PagedFrames(source) || source.bitmaps.empty()) {
    return Code_ReportError("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
  }
  for (size_t i = 0; i < bitmaps.size(); ++i) bitmaps[i].SetAlphaFromBitmap(source.bitmaps[i % source.bitmaps.size()]);
  CreateTextures();
}

void CSprite::SetCollisionMask(bool separate, int32_t mode, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t maskKind, int32_t tolerance) {
  if (kind != SPRITE_BITMAP || PagedFrames(*this)) return;
  if (mode == 0 || mode == 1) {
    bboxLeft = bboxTop = 0;
    bboxRight = width - 1;
    bboxBottom = height - 1;
  } else if (mode == 2) {
    bboxLeft = std::clamp(left, 0, std::max(width - 1, 0));
    bboxRight = std::clamp(right, 0, std::max(width - 1, 0));
    bboxTop = std::clamp(top, 0, std::max(height - 1, 0));
    bboxBottom = std::clamp(bottom, 0, std::max(height - 1, 0));
  }
  const size_t size = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  std::vector<std::vector<uint8_t>> masks;
  for (int32_t i = 0; i < frames; ++i) {
    // Without separate masks, mask i starts from mask 0 and adds frame i.
    std::vector<uint8_t> mask = !separate && i > 0 ? masks[0] : std::vector<uint8_t>(size, 0);
    const CBitmap32* frame = static_cast<size_t>(i) < bitmaps.size() ? &bitmaps[static_cast<size_t>(i)] : nullptr;
    FillMask(&mask, width, height, frame, maskKind, tolerance, bboxLeft, bboxTop, bboxRight, bboxBottom);
    masks.push_back(std::move(mask));
  }
  SetMasks(std::move(masks));
  SyncCollision();
}

int32_t Sprite_AddEmpty() {
  const std::string name = "__newsprite" + std::to_string(Sprite_Count());
  return Sprite_Add(new CSprite(), name.c_str());
}

int32_t Sprite_CreateFromScreen(int32_t x, int32_t y, int32_t w, int32_t h, bool precise, bool removeBackground,
                                bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  const int32_t index = Sprite_AddEmpty();
  const CBitmap32 grab = Graphics_GrabScreen(x, y, w, h);
  if (grab.IsValid()) {
    Sprite_Get(index)->CreateFromBitmap(grab, precise, removeBackground, smooth, preload, xOrigin, yOrigin, keepAlpha);
  }
  return index;
}

int32_t Sprite_CreateFromSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, bool precise,
                                 bool removeBackground, bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin,
                                 bool keepAlpha) {
  const int32_t index = Sprite_AddEmpty();
  const CBitmap32 grab = Graphics_GrabSurface(surface, x, y, w, h);
  if (grab.IsValid()) {
    Sprite_Get(index)->CreateFromBitmap(grab, precise, removeBackground, smooth, preload, xOrigin, yOrigin, keepAlpha);
  }
  return index;
}

void Sprite_AddFromScreen(int32_t sprite, int32_t x, int32_t y, int32_t w, int32_t h, bool removeBackground,
                          bool smooth, bool keepAlpha) {
  CSprite* s = Sprite_Get(sprite);
  const CBitmap32 grab = s != nullptr ? Graphics_GrabScreen(x, y, w, h) : CBitmap32();
  if (grab.IsValid()) s->AddFromBitmap(grab, removeBackground, smooth, keepAlpha);
}

void Sprite_AddFromSurface(int32_t sprite, int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h,
                           bool removeBackground, bool smooth, bool keepAlpha) {
  CSprite* s = Sprite_Get(sprite);
  const CBitmap32 grab = s != nullptr ? Graphics_GrabSurface(surface, x, y, w, h) : CBitmap32();
  if (grab.IsValid()) s->AddFromBitmap(grab, removeBackground, smooth, keepAlpha);
}
