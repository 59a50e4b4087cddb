#include "runner/Graphics/Graphics_FunctionsM.h"

#include <algorithm>
#include <cstring>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Memory/Memory_Manager.h"

uint8_t* Graphics_GetScreenPixels(int32_t limitWidth, int32_t limitHeight, int32_t x, int32_t y, int32_t* width,
                                  int32_t* height) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return nullptr;
  GR_Batch_Flush();
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  int32_t w = *width, h = *height;
  if (x + w > limitWidth) w = limitWidth - x;
  if (y + h > limitHeight) h = limitHeight - y;
  if (w <= 0 || h <= 0) return nullptr;
  gfx::SurfaceHandle source = device->GetBackBuffer();
  const int32_t target = GraphicsSurface_GetTarget(0);
  if (target >= 0) {
    const DeviceTexture* t = Texture_GetDeviceTexture(Surface_GetTexture(target));
    if (t == nullptr) return nullptr;
    source = t->surface;
  }
  uint32_t sw = 0, sh = 0;
  if (device->GetSurfaceSize(source, &sw, &sh) != gfx::kOk) return nullptr;
  if (x + w > static_cast<int32_t>(sw)) w = static_cast<int32_t>(sw) - x;
  if (y + h > static_cast<int32_t>(sh)) h = static_cast<int32_t>(sh) - y;
  if (w <= 0 || h <= 0) return nullptr;
  auto* pixels = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(w) * h * 4));
  if (device->ReadPixels(source, gfx::Rect{x, y, x + w, y + h}, pixels) != gfx::kOk) {
    MEM_FREE(pixels);
    return nullptr;
  }
  *width = w;
  *height = h;
  return pixels;
}

uint8_t* Graphics_GetTexturePixels(DeviceTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || t == nullptr) return nullptr;
  GR_Batch_Flush();
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (width <= 0 || height <= 0) return nullptr;
  const auto tw = static_cast<int32_t>(Graphics_DeviceTextureWidth(t)),
             th = static_cast<int32_t>(Graphics_DeviceTextureHeight(t));
  const auto partW = static_cast<int32_t>(int64_t{x} + width > tw ? int64_t{tw} - x : width),
             partH = static_cast<int32_t>(int64_t{y} + height > th ? int64_t{th} - y : height);
  if (partW <= 0 || partH <= 0) return nullptr;
  const size_t rowBytes = static_cast<size_t>(width) * 4, partBytes = static_cast<size_t>(partW) * 4;
  auto* result = static_cast<uint8_t*>(MEM_ALLOC(rowBytes * static_cast<size_t>(height)));
  std::memset(result, 0, rowBytes * static_cast<size_t>(height));
  bool ok = false;
  if ((t->flags & DT_MANAGED_POOL) != 0 && t->formatKind == TEXKIND_A8R8G8B8) {
    const gfx::Rect part{x, y, x + partW, y + partH};
    gfx::LockedRect locked;
    if (device->LockRect(t->texture, 0, &part, gfx::LOCK_READONLY, &locked) == gfx::kOk) {
      for (int32_t row = 0; row < partH; ++row) {
        std::memcpy(result + row * rowBytes, static_cast<const uint8_t*>(locked.bits) + row * locked.pitch, partBytes);
      }
      ok = device->UnlockRect(t->texture, 0) == gfx::kOk;
    }
  } else {
    // A render target: its surface is read directly (rows of the part, at the result's row length).
    auto* part = static_cast<uint8_t*>(MEM_ALLOC(partBytes * static_cast<size_t>(partH)));
    if (device->ReadPixels(t->surface, gfx::Rect{x, y, x + partW, y + partH}, part) == gfx::kOk) {
      for (int32_t row = 0; row < partH; ++row) std::memcpy(result + row * rowBytes, part + row * partBytes, partBytes);
      ok = true;
    }
    MEM_FREE(part);
  }
  if (!ok) {
    MEM_FREE(result);
    return nullptr;
  }
  return result;
}

uint8_t* GR_ReadTexturePixels(DeviceTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  return Graphics_GetTexturePixels(t, x, y, width, height);
}

void GR_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = pixels[i * 4];
    pixels[i * 4] = pixels[i * 4 + 2];
    pixels[i * 4 + 2] = b;
  }
}

void Graphics_SetOpaque(uint8_t* pixels, int32_t width, int32_t height) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) pixels[i * 4 + 3] = 255;
}

namespace {

CBitmap32 FromPixels(uint8_t* pixels, int32_t width, int32_t height) {
  CBitmap32 out;
  if (pixels == nullptr) return out;
  out = CBitmap32::CreateFilled(width, height, 0);
  if (out.IsValid()) std::memcpy(out.GetPixels(), pixels, static_cast<size_t>(width) * height * 4);
  MEM_FREE(pixels);
  return out;
}

}  // namespace

CBitmap32 Graphics_GrabScreen(int32_t x, int32_t y, int32_t width, int32_t height) {
  // A corner left of or above the view moves onto it with its size kept; the size is then cut at the
  // view's right and bottom, in 64 bits so a script's corner plus size cannot wrap.
  const IntRect view = Graphics_GetViewArea();
  const int64_t viewWidth = std::clamp<int64_t>(int64_t{view.right} - view.left, 0, INT32_MAX);
  const int64_t viewHeight = std::clamp<int64_t>(int64_t{view.bottom} - view.top, 0, INT32_MAX);
  x = std::max(x, 0);
  y = std::max(y, 0);
  const int64_t w = std::min<int64_t>(width, viewWidth - x), h = std::min<int64_t>(height, viewHeight - y);
  if (w < 1 || h < 1) return CBitmap32();
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  uint8_t* pixels = Graphics_GetScreenPixels(static_cast<int32_t>(viewWidth), static_cast<int32_t>(viewHeight), x, y,
                                             &width, &height);
  return FromPixels(pixels, width, height);
}

// The rectangle as asked for: what lies outside the surface reads as transparent black (a corner left
// of or above it moves onto it, its size kept). A size no image may have is refused before any read.
CBitmap32 Graphics_GrabSurface(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height) {
  const SurfaceRecord* record = Surface_Get(surface);
  if (record == nullptr || !Image_SizeAllowed(width, height)) return CBitmap32();
  uint8_t* pixels = Graphics_GetTexturePixels(Texture_GetDeviceTexture(record->texture), x, y, width, height);
  return FromPixels(pixels, width, height);
}

CBitmap32 Graphics_GrabTextureRect(int32_t textureId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t outW,
                                   int32_t outH, int32_t atX, int32_t atY) {
  DeviceTexture* t = Texture_GetDeviceTexture(textureId);
  if (t == nullptr || w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return CBitmap32();
  uint8_t* rows = Graphics_GetTexturePixels(t, x, y, w, h);
  if (rows == nullptr) return CBitmap32();
  CBitmap32 b = CBitmap32::CreateFilled(outW, outH, 0);
  uint32_t* p = b.GetPixels();
  if (p != nullptr) {
    std::fill_n(p, static_cast<size_t>(outW) * static_cast<size_t>(outH), 0u);
    // Rows of blue, green, red, alpha bytes are the bitmap's 0xAARRGGBB words; an entry placing them
    // outside its own bounding size writes nothing there.
    for (int32_t row = 0; row < h; ++row) {
      const int64_t dy = int64_t{atY} + row;
      if (dy < 0 || dy >= outH) continue;
      for (int32_t column = 0; column < w; ++column) {
        const int64_t dx = int64_t{atX} + column;
        if (dx < 0 || dx >= outW) continue;
        uint32_t word = 0;
        std::memcpy(&word, rows + (static_cast<size_t>(row) * static_cast<size_t>(w) + column) * 4, 4);
        p[static_cast<size_t>(dy) * static_cast<size_t>(outW) + static_cast<size_t>(dx)] = word;
      }
    }
  }
  MEM_FREE(rows);
  return b;
}
