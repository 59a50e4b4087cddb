#include "runner/Graphics/Graphics_Surface.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "runner/Core/Core_Host.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

bool BoundAnywhere(int32_t id) {
  for (int32_t slot : Graphics_State().surfaces.slots) {
    if (slot == id) return true;
  }
  return false;
}

}  // namespace

ApplicationSurface& Graphics_AppSurface() { return Graphics_State().surfaces.app; }

int32_t Surface_Create(int32_t width, int32_t height, int32_t id) {
  SSurfaceState& surf = Graphics_State().surfaces;
  if (id == -1) {
    while (surf.table.count(surf.counter) != 0) ++surf.counter;
    id = surf.counter++;
  }
  SurfaceRecord& record = surf.table[id];
  record = SurfaceRecord{id, -1, 0, 0};
  const int32_t texture =
      width > 0 && height > 0 && width <= 8192 && height <= 8192 ? Texture_Create(width, height, true) : -1;
  if (texture < 0 || Texture_GetDeviceTexture(texture) == nullptr) {
    if (texture >= 0) Texture_Free(texture);
    surf.table.erase(id);
    if (id == surf.app.id) surf.app.width = surf.app.height = 1;
    return -1;
  }
  record.texture = texture;
  record.width = width;
  record.height = height;
  if (id == surf.app.id) {
    surf.app.width = width;
    surf.app.height = height;
  }
  return id;
}

bool Surface_Exists(int32_t id) { return Graphics_State().surfaces.table.count(id) != 0; }

SurfaceRecord* Surface_Get(int32_t id) {
  SSurfaceState& surf = Graphics_State().surfaces;
  const auto it = surf.table.find(id);
  return it != surf.table.end() ? &it->second : nullptr;
}

SurfaceRecord* Surface_FreeTexture(int32_t id) {
  SurfaceRecord* record = Surface_Get(id);
  if (record == nullptr) return nullptr;
  if (BoundAnywhere(id)) Surface_ResetTarget();
  if (record->texture >= 0) Texture_Free(record->texture);
  record->texture = -1;
  return record;
}

bool Surface_Free(int32_t id, bool force) {
  SSurfaceState& surf = Graphics_State().surfaces;
  if (id == surf.app.id && !force) return false;
  if (Surface_Get(id) == nullptr) return false;
  GR_Batch_Flush();
  Surface_FreeTexture(id);
  surf.table.erase(id);
  return true;
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height) {
  SSurfaceState& surf = Graphics_State().surfaces;
  GR_Batch_Flush();
  SurfaceRecord* record = Surface_FreeTexture(id);
  if (record == nullptr) return false;
  record->texture = -1;
  record->width = record->height = 0;
  if (id == surf.app.id) surf.app.width = surf.app.height = 1;
  return Surface_Create(width, height, id) == id;
}

int32_t Surface_GetWidth(int32_t id) {
  SSurfaceState& surf = Graphics_State().surfaces;
  if (id == surf.app.id) return surf.app.width;
  const SurfaceRecord* record = Surface_Get(id);
  return record != nullptr ? record->width : -1;
}

int32_t Surface_GetHeight(int32_t id) {
  SSurfaceState& surf = Graphics_State().surfaces;
  if (id == surf.app.id) return surf.app.height;
  const SurfaceRecord* record = Surface_Get(id);
  return record != nullptr ? record->height : -1;
}

int32_t Surface_GetTexture(int32_t id) {
  const SurfaceRecord* record = Surface_Get(id);
  return record != nullptr ? record->texture : -1;
}

bool GraphicsSurface_RequestResize(int32_t id, int32_t width, int32_t height) {
  SSurfaceState& surf = Graphics_State().surfaces;
  if (id != surf.app.id) return Surface_Resize(id, width, height);
  surf.app.resizePending = true;
  surf.app.newWidth = width;
  surf.app.newHeight = height;
  return true;
}

uint32_t GraphicsSurface_GetPixel(int32_t id, int32_t x, int32_t y) {
  uint8_t* bgra = Graphics_GetTexturePixels(Texture_GetDeviceTexture(Surface_GetTexture(id)), x, y, 1, 1);
  if (bgra == nullptr) return 0;
  const uint32_t pixel = static_cast<uint32_t>(bgra[3]) << 24 | static_cast<uint32_t>(bgra[0]) << 16 |
                         static_cast<uint32_t>(bgra[1]) << 8 | bgra[2];
  MEM_FREE(bgra);
  return pixel;
}

bool GraphicsSurface_SavePNG(int32_t id, const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The file has the size asked for; one no image may have is refused before any of it is read.
  if (!Image_SizeAllowed(width, height)) return false;
  uint8_t* pixels = Graphics_GetTexturePixels(Texture_GetDeviceTexture(Surface_GetTexture(id)), x, y, width, height);
  if (pixels == nullptr) return false;
  GR_SwapRedBlue(pixels, width, height);
  const bool written = Image_WritePNGFile(name, pixels, width, height);
  MEM_FREE(pixels);
  return written;
}

bool Surface_SetTarget(int32_t slot, int32_t id) {
  SSurfaceState& surf = Graphics_State().surfaces;
  if (slot < 0 || slot > 3 || Graphics_GetDevice() == nullptr) return false;
  GR_Batch_Flush();
  const SurfaceRecord* record = Surface_Get(id);
  if (record == nullptr) return false;
  if (surf.slots[slot] == id) return true;
  DeviceTexture* texture = Texture_GetDeviceTexture(record->texture);
  if (texture == nullptr) return false;
  if (slot > 0) {
    surf.slots[slot] = id;
    return GR_D3D_SetRenderTarget(slot, texture);
  }
  if (!GR_D3D_PushRenderTarget()) {
    Core_ShowError("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                   false);
    return false;
  }
  TargetRecord saved;
  saved.viewport = Graphics_GetViewport();
  float view[5];
  Graphics_GetViewProjection(view);
  for (int i = 0; i < 5; ++i) saved.view[i] = static_cast<float>(static_cast<int32_t>(view[i]));
  saved.cullingOff = Graphics_GetSpriteCullingOff();
  for (int i = 0; i < 4; ++i) saved.slots[i] = surf.slots[i];
  surf.stack.push_back(saved);
  const bool bound = GR_D3D_SetRenderTarget(0, texture);
  GR_SetViewport(0, 0, record->width, record->height);
  GR_SetViewProjection(0.0f, 0.0f, static_cast<float>(record->width), static_cast<float>(record->height), 0.0f);
  surf.slots[0] = id;
  GR_SetWorldMatrixDirty();
  return bound;
}

bool Surface_ResetTarget() {
  SSurfaceState& surf = Graphics_State().surfaces;
  if (Graphics_GetDevice() == nullptr) return false;
  GR_Batch_Flush();
  if (!GR_D3D_PopRenderTarget()) return false;
  if (surf.stack.empty()) {
    surf.slots[0] = -1;
    return false;
  }
  const TargetRecord saved = surf.stack.back();
  surf.stack.pop_back();
  for (int i = 0; i < 4; ++i) surf.slots[i] = saved.slots[i];
  Graphics_SetSpriteCullingOff(saved.cullingOff);
  const auto restoreLayer = Graphics_State().hooks.restoreLayer;
  if (restoreLayer == nullptr || !restoreLayer()) {
    GR_SetViewport(static_cast<int32_t>(saved.viewport.x), static_cast<int32_t>(saved.viewport.y),
                   static_cast<int32_t>(saved.viewport.width), static_cast<int32_t>(saved.viewport.height));
    GR_SetViewProjection(saved.view[0], saved.view[1], saved.view[2], saved.view[3], saved.view[4]);
  }
  GR_SetWorldMatrixDirty();
  return true;
}

int32_t GraphicsSurface_StackDepth() { return static_cast<int32_t>(Graphics_State().surfaces.stack.size()); }
int32_t GraphicsSurface_GetTarget(int32_t slot) {
  return slot >= 0 && slot < 4 ? Graphics_State().surfaces.slots[slot] : -1;
}

std::vector<int32_t> GraphicsSurface_Ids() {
  std::vector<int32_t> ids;
  for (const auto& [id, record] : Graphics_State().surfaces.table) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

void Surface_FreeAll() {
  SSurfaceState& surf = Graphics_State().surfaces;
  std::vector<int32_t> ids;
  for (const auto& [id, record] : surf.table) ids.push_back(id);
  for (int32_t id : ids) Surface_FreeTexture(id);
  surf.table.clear();
  surf.stack.clear();
  for (int32_t& slot : surf.slots) slot = -1;
  surf.app.id = kNoApplicationSurface;
}

bool Surface_Draw(int32_t id, float x, float y) { return Surface_DrawExt(id, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f); }

bool Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float degrees, uint32_t colour,
                     float alpha) {
  const SurfaceRecord* record = Surface_Get(id);
  if (record == nullptr) return false;
  return Texture_DrawExt(record->texture, 0.0f, 0.0f, x, y, xscale, yscale, degrees * 0.017453292f, colour, alpha);
}

bool Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
  const SurfaceRecord* record = Surface_Get(id);
  if (record == nullptr || width <= 0.0f || height <= 0.0f || record->width <= 0 || record->height <= 0) {
    return false;
  }
  return Texture_DrawExt(record->texture, 0.0f, 0.0f, x, y, width / static_cast<float>(record->width),
                         height / static_cast<float>(record->height), 0.0f, colour, alpha);
}


bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha) {
  const SurfaceRecord* record = Surface_Get(id);
  if (record == nullptr) {
    Core_ReportError("Trying to use non-existing surface.", false);
    return false;
  }
  return Texture_DrawPartExt(record->texture, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
}

bool Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float degrees, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                         uint32_t colour4, float alpha) {
  const SurfaceRecord* record = Surface_Get(id);
  if (record == nullptr) return false;
  return Texture_DrawGeneral(record->texture, left, top, width, height, x, y, xscale, yscale, degrees * 0.017453292f,
                             colour1, colour2, colour3, colour4, alpha);
}

bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  const SurfaceRecord* record = Surface_Get(id);
  if (record == nullptr) return false;
  return Texture_DrawTiled(record->texture, 0.0f, 0.0f, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop,
                           areaWidth, areaHeight, colour, alpha);
}

void Surface_Copy(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t left, int32_t top, int32_t width,
                  int32_t height) {
  GR_Batch_Flush();
  DeviceTexture* to = Texture_GetDeviceTexture(destination);
  DeviceTexture* from = Texture_GetDeviceTexture(source);
  gfx::IDevice* device = Graphics_GetDevice();
  if (to == nullptr || from == nullptr || device == nullptr) return;
  if (left < 0) {
    width += left;
    x -= left;
    left = 0;
  }
  if (top < 0) {
    height += top;
    y -= top;
    top = 0;
  }
  if (x < 0) {
    width += x;
    left -= x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    top -= y;
    y = 0;
  }
  const auto toW = static_cast<int32_t>(Graphics_DeviceTextureWidth(to)),
             toH = static_cast<int32_t>(Graphics_DeviceTextureHeight(to));
  const auto fromW = static_cast<int32_t>(Graphics_DeviceTextureWidth(from)),
             fromH = static_cast<int32_t>(Graphics_DeviceTextureHeight(from));
  if (x + width > toW) width = toW - x;
  if (left + width > fromW) width = fromW - left;
  if (y + height > toH) height = toH - y;
  if (top + height > fromH) height = fromH - top;
  if (width <= 0 || height <= 0) return;
  const gfx::Rect sourceRect{left, top, left + width, top + height};
  const gfx::Rect destinationRect{x, y, x + width, y + height};
  device->StretchRect(from->surface, &sourceRect, to->surface, &destinationRect, true);
  to->flags |= DT_RESOLVE;
}
