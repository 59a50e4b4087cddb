// A sprite of vector data: its sizes, box and masks from the block, its draws through the vector
// renderer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/File/File_IO.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

// A ".qvs" file is read whole; larger ones are refused rather than held in memory.
constexpr size_t kMaxVectorFile = 256u << 20;

}  // namespace

bool Sprite_IsVectorFile(const char* file) {
  const size_t n = std::strlen(file);
  if (n < 4) return false;
  std::string ext(file + n - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".qvs";
}

bool CSprite::ParseVectorData(const uint8_t* block, size_t size, int32_t xOrigin, int32_t yOrigin, bool fromGameData) {
  std::unique_ptr<SVectorData> data = Sprite_VectorParse(block, size);
  if (data == nullptr) return false;
  if (!fromGameData) {
    // A sprite taken over by a file drops what it was before, all but its place in the table.
    Clear();
  }
  kind = SPRITE_VECTOR;
  vectorFromGameData = fromGameData;
  m_collision = SSpriteMasks{};
  hasMasks = false;
  if (!data->masks.empty()) {
    width = data->maskWidth;
    height = data->maskHeight;
    if (!fromGameData) precise = true;
  } else {
    width = Base_TruncToInt32(data->maxX);
    height = Base_TruncToInt32(data->maxY);
    if (!fromGameData) precise = false;
  }
  if (precise && !data->masks.empty()) {
    m_collision.masks = std::move(data->masks);
    maskPerFrame = m_collision.masks.size() == data->frames.size();
    hasMasks = true;
  }
  data->masks.clear();
  if (!fromGameData) {
    bboxMode = 0;
    preload = true;
  }
  if (!fromGameData || precise) {
    bboxLeft = Base_TruncToInt32(data->minX);
    bboxRight = Base_TruncToInt32(data->maxX);
    bboxTop = Base_TruncToInt32(data->minY);
    bboxBottom = Base_TruncToInt32(data->maxY);
    originX = xOrigin;
    originY = yOrigin;
  }
  frames = static_cast<int32_t>(data->frames.size());
  transparent = true;
  double r = 0;
  const int32_t xs[4] = {bboxRight, bboxLeft, bboxRight, bboxLeft};
  const int32_t ys[4] = {bboxTop, bboxBottom, bboxBottom, bboxTop};
  for (int i = 0; i < 4; ++i) r = std::max(r, std::hypot(double(xs[i]) - originX, double(ys[i]) - originY));
  radius = Base_TruncToInt32(r);
  vector = std::move(data);
  SyncCollision();
  return true;
}

bool CSprite::LoadVectorFile(const char* file, int32_t xOrigin, int32_t yOrigin) {
  size_t size = 0;
  uint8_t* bytes = File_ReadWhole(file, kMaxVectorFile, &size);
  if (bytes == nullptr) return false;
  const bool ok = ParseVectorData(bytes, size, xOrigin, yOrigin, false);
  MemoryManager_Free(bytes);
  return ok;
}

void CSprite::DrawVector(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                         float alpha, SVectorDrawStats* stats) const {
  if (kind != SPRITE_VECTOR || vector == nullptr) return;
  Sprite_VectorDrawFrame(*vector, frame, static_cast<float>(originX), static_cast<float>(originY), x, y, xscale, yscale,
                         angle, colour, alpha, stats);
}

namespace {

float PositiveRemainder(float a, float b) {
  if (b <= 0.0f) return a;
  return (a / b - std::floor(a / b)) * b;
}

}  // namespace

void CSprite::DrawTiledVector(int32_t frame, float x, float y, float xscale, float yscale, float viewX, float viewY,
                              float viewWidth, float viewHeight, uint32_t colour, float alpha) const {
  if (xscale == 0.0f || yscale == 0.0f) return;
  const float tw = std::fabs(xscale) * static_cast<float>(width);
  const float th = std::fabs(yscale) * static_cast<float>(height);
  float ox = static_cast<float>(originX) * xscale;
  if (ox < 0.0f) ox += tw;
  float oy = static_cast<float>(originY) * yscale;
  if (oy < 0.0f) oy += th;
  float dx = PositiveRemainder(x - viewX - ox, tw);
  float dy = PositiveRemainder(y - viewY - oy, th);
  if (dx > 0.0f) dx -= tw;
  if (dy > 0.0f) dy -= th;
  // Sub-pixel tiles are drawn; only a count no frame could draw (near-zero scales over a view) is
  // refused, at the page tiling's bound.
  const double columnCount = std::ceil(static_cast<double>(viewWidth) / tw) + 1.0;
  const double rowCount = std::ceil(static_cast<double>(viewHeight) / th) + 1.0;
  constexpr double kMaxTiles = 1 << 25;
  if (!(columnCount * rowCount <= kMaxTiles)) return;
  const auto columns = static_cast<int32_t>(columnCount);
  const auto rows = static_cast<int32_t>(rowCount);
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < columns; ++i) {
      DrawVector(frame, ox + viewX + dx + static_cast<float>(i) * tw, oy + viewY + dy + static_cast<float>(j) * th,
                 xscale, yscale, 0.0f, colour, alpha);
    }
  }
}

bool Sprite_DrawIfVector(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha) {
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr || s->kind != SPRITE_VECTOR) return false;
  s->DrawVector(frame, x, y, xscale, yscale, angle, colour, alpha);
  return true;
}

bool Sprite_DrawTiledIfVector(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                              uint32_t colour, float alpha) {
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr || s->kind != SPRITE_VECTOR) return false;
  const IntRect area = Graphics_GetViewArea();
  s->DrawTiledVector(frame, x, y, xscale, yscale, static_cast<float>(area.left), static_cast<float>(area.top),
                     static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top), colour,
                     alpha);
  return true;
}

bool Sprite_DrawStretchedIfVector(int32_t sprite, int32_t frame, float x, float y, float w, float h, uint32_t colour,
                                  float alpha) {
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr || s->kind != SPRITE_VECTOR) return false;
  if (w > 0.0f && h > 0.0f && s->width > 0 && s->height > 0) {
    // Drawn about origin (0, 0): the origin is taken out of the position.
    const float xs = w / static_cast<float>(s->width), ys = h / static_cast<float>(s->height);
    s->DrawVector(frame, x + static_cast<float>(s->originX) * xs, y + static_cast<float>(s->originY) * ys, xs, ys, 0.0f,
                  colour, alpha);
  }
  return true;
}
