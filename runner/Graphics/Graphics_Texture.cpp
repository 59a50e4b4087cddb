#include "runner/Graphics/Graphics_Texture.h"

#include <cstring>
#include <vector>

#include "runner/Core/Core_Console.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_PagePrefetch.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

uint32_t PowerOfTwo(int32_t side) {
  uint32_t p = 1;
  while (static_cast<int64_t>(p) < side && p < 4096) p <<= 1;
  return p;
}

gfx::Format KindFormat(int32_t kind) {
  switch (kind) {
    case 0: return static_cast<gfx::Format>(-1);
    case 1: return static_cast<gfx::Format>(0x31545844);  // DXT1..DXT5 as four-character codes
    case 2: return static_cast<gfx::Format>(0x32545844);
    case 3: return static_cast<gfx::Format>(0x33545844);
    case 4: return static_cast<gfx::Format>(0x34545844);
    case 5: return static_cast<gfx::Format>(0x35545844);
    case 6: return gfx::FMT_A8R8G8B8;
    case 7: return gfx::FMT_D32;
    case 8: return gfx::FMT_D24S8;
    case 9: return gfx::FMT_R16F;
    case 10: return gfx::FMT_R32F;
    case 11: return gfx::FMT_A4R4G4B4;
    default: return static_cast<gfx::Format>(kind);
  }
}

bool ValidId(const STextureState& tex, int32_t id) { return id >= 0 && id < tex.count && tex.table[id]->valid != 0; }

int32_t AllocateId() {
  STextureState& tex = Graphics_State().textures;
  for (int32_t i = 0; i < tex.count; ++i) {
    if (tex.table[i]->valid == 0) {
      std::memset(tex.table[i], 0, sizeof(TextureRecord));
      return i;
    }
  }
  tex.table = static_cast<TextureRecord**>(MemoryManager_ReallocPtr(
      reinterpret_cast<void**>(&tex.table), sizeof(TextureRecord*) * (tex.count + 1), __FILE__, __LINE__));
  tex.table[tex.count] = static_cast<TextureRecord*>(MEM_ALLOC(sizeof(TextureRecord)));
  return tex.count++;
}

void SetRecord(int32_t id, DeviceTexture* texture, int32_t width, int32_t height, float tw, float th) {
  TextureRecord* r = Graphics_State().textures.table[id];
  r->texture = texture;
  r->width = static_cast<int16_t>(width);
  r->height = static_cast<int16_t>(height);
  r->texelWidth = tw;
  r->texelHeight = th;
  r->valid = 1;
}

// A deferred page is made in two steps, each a frame's share when done ahead of its first draw: its
// decoded pixels become the own copy of a new device texture (the driver's storage for a large page
// costs as much as the copies), then that copy is sent to the device.

// A page that fails is reported, and its entries and id are let go as a page failing at load would
// have left them.
void FailPage(int32_t id, const TextureRecord* r) {
  DebugConsole.Output("Texture page %d (%d x %d) could not be decoded\n", id, r->width, r->height);
  GraphicsTexturePage_DropPage(id);
}

bool TakeInPixels(int32_t id, TextureRecord* r) {
  // Usually decoded already by a worker; one still at it is waited for, one not begun is done here.
  uint32_t* pixels = nullptr;
  int32_t width = -1, height = -1;
  if (!GraphicsTexturePage_TakePrefetched(id, &pixels, &width, &height)) {
    pixels = Image_ReadPNG(r->deferred, r->deferredLength, &width, &height);
  }
  if (pixels == nullptr) return false;
  if (width != r->width || height != r->height) {
    MEM_FREE(pixels);
    return false;
  }
  r->texture = GraphicsD3D_CreateTextureFromDecoded(pixels, width, height, false);
  return r->texture != nullptr;
}

DeviceTexture* MakeDeferred(int32_t id) {
  TextureRecord* r = Graphics_State().textures.table[id];
  const bool made = (r->texture != nullptr || TakeInPixels(id, r)) && GraphicsD3D_SendPixels(r->texture);
  r->deferred = nullptr;
  if (made) return r->texture;
  FailPage(id, r);
  return nullptr;
}

// `own`, when given, is a block laid out as the texture's own copy (16-byte aligned, the device size),
// which the texture takes, or frees when it cannot be made.
DeviceTexture* CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget, int32_t formatKind,
                             uint8_t* own) {
  STextureState& tex = Graphics_State().textures;
  gfx::IDevice* device = Graphics_GetDevice();
  uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  if (!renderTarget) w = PowerOfTwo(width), h = PowerOfTwo(height);
  // Render targets keep their size, within what the packed size can hold; other textures are at least
  // 1 x 1, so an image with no pixels still has one.
  if (device == nullptr || (renderTarget && (width < 1 || height < 1)) || w > 8192 || h > 8192) {
    if (own != nullptr) MEM_FREE(own);
    return nullptr;
  }
  // The size is the script's to choose: memory running out fails the texture, not the program.
  auto* pixelBlock = own != nullptr ? own : static_cast<uint8_t*>(MEM_TRY_ALLOC(static_cast<size_t>(w) * h * 4 + 16));
  if (pixelBlock == nullptr) {
    DebugConsole.Output("CreateTexture failed - out of memory\n");
    return nullptr;
  }
  auto* t = static_cast<DeviceTexture*>(MEM_ALLOC(sizeof(DeviceTexture)));
  t->packedSize = (w - 1) | ((h - 1) << 13) | ((static_cast<uint32_t>(levels > 0 ? levels : 1) - 1) << 26);
  t->formatKind = formatKind;
  t->pixelBlock = pixelBlock;
  t->pixels = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(t->pixelBlock) + 15) & ~uintptr_t{15});
  const gfx::Format format = KindFormat(formatKind);
  gfx::HResult result;
  if (renderTarget) {
    result = device->CreateTexture(w, h, 1, gfx::USAGE_RENDERTARGET, format, gfx::POOL_DEFAULT, &t->texture);
    if (result == gfx::kOk) {
      result = device->CreateRenderTarget(w, h, format, 0, false, &t->surface);
    }
    if (result == gfx::kOk) {
      result = device->CreateDepthStencilSurface(w, h, device->GetCaps().depthFormat, 0, &t->depth);
    }
  } else {
    result = device->CreateTexture(w, h, 1, 0, format, gfx::POOL_MANAGED, &t->texture);
  }
  if (result != gfx::kOk) {
    DebugConsole.Output("CreateTexture failed - %08x\n", result);
    if (t->texture.id != 0) device->Release(t->texture);
    if (t->surface.id != 0) device->Release(t->surface);
    MEM_FREE(t->pixelBlock);
    MEM_FREE(t);
    return nullptr;
  }
  if (t->surface.id == 0) t->surface = device->GetSurfaceLevel(t->texture, 0);
  t->flags = renderTarget ? DT_DEFAULT_POOL : DT_MANAGED_POOL;
  t->next = tex.list;
  tex.list = t;
  return t;
}

// Texel rows of `width` from `pixels` into the texture's own copy, within its size.
void CopyIn(DeviceTexture* t, int32_t width, int32_t height, const void* pixels) {
  const uint32_t dw = Graphics_DeviceTextureWidth(t), dh = Graphics_DeviceTextureHeight(t);
  if (width < 1 || height < 1 || pixels == nullptr) return;
  const uint32_t w = static_cast<uint32_t>(width) < dw ? static_cast<uint32_t>(width) : dw;
  const uint32_t h = static_cast<uint32_t>(height) < dh ? static_cast<uint32_t>(height) : dh;
  const uint32_t bpp = t->formatKind == TEXKIND_A4R4G4B4 ? 2 : 4;
  // One pitch (the device width) for both sizes of pixel, so 16-bit rows land where they belong.
  for (uint32_t y = 0; y < h; ++y) {
    std::memcpy(t->pixels + static_cast<size_t>(y) * dw * bpp,
                static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<uint32_t>(width) * bpp,
                static_cast<size_t>(w) * bpp);
  }
}

}  // namespace

DeviceTexture* GR_D3D_CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget,
                                    int32_t formatKind) {
  return CreateTexture(width, height, levels, renderTarget, formatKind, nullptr);
}

DeviceTexture* GraphicsD3D_CreateTextureFromDecoded(uint32_t* pixels, int32_t width, int32_t height, bool send) {
  // Decoded at the device's size and alignment, the block is the texture's copy as it stands.
  const bool fits = PowerOfTwo(width) == static_cast<uint32_t>(width) &&
                    PowerOfTwo(height) == static_cast<uint32_t>(height) &&
                    (reinterpret_cast<uintptr_t>(pixels) & 15) == 0;
  DeviceTexture* t =
      CreateTexture(width, height, 1, false, TEXKIND_A8R8G8B8, fits ? reinterpret_cast<uint8_t*>(pixels) : nullptr);
  if (!fits) {
    if (t != nullptr) CopyIn(t, width, height, pixels);
    MEM_FREE(pixels);
  }
  if (t != nullptr && send && !GraphicsD3D_SendPixels(t)) {
    GR_D3D_ReleaseTexture(t);
    t = nullptr;
  }
  return t;
}

DeviceTexture* GR_D3D_CreateTextureFromPixels(const void* pixels, int32_t width, int32_t height, ImageInfo* info) {
  *info = ImageInfo{
      static_cast<int32_t>(PowerOfTwo(width)), static_cast<int32_t>(PowerOfTwo(height)), 32, 0, TEXKIND_A8R8G8B8, 0, 0};
  DeviceTexture* t = GR_D3D_CreateTexture(width, height, 1, false, TEXKIND_A8R8G8B8);
  if (t != nullptr) GR_D3D_UploadPixels(t, 0, width, height, pixels);
  return t;
}

bool GR_D3D_UploadPixels(DeviceTexture* t, int32_t level, int32_t width, int32_t height, const void* pixels) {
  if (Graphics_GetDevice() == nullptr || t == nullptr || t->texture.id == 0 || level != 0) return false;
  CopyIn(t, width, height, pixels);
  return GraphicsD3D_SendPixels(t);
}

bool GraphicsD3D_SendPixels(DeviceTexture* t) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || t == nullptr || t->texture.id == 0) return false;
  const uint32_t dw = Graphics_DeviceTextureWidth(t), dh = Graphics_DeviceTextureHeight(t);
  const size_t rowBytes = static_cast<size_t>(dw) * (t->formatKind == TEXKIND_A4R4G4B4 ? 2 : 4);
  gfx::LockedRect locked;
  // Every texel is written: the device need neither keep nor read back what the texture held.
  if (device->LockRect(t->texture, 0, nullptr, gfx::LOCK_DISCARD, &locked) != gfx::kOk) return false;
  for (uint32_t y = 0; y < dh; ++y) {
    std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, t->pixels + y * rowBytes,
                rowBytes);
  }
  return device->UnlockRect(t->texture, 0) == gfx::kOk;
}

bool GR_D3D_UpdateTextureRect(DeviceTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (t == nullptr || t->pixels == nullptr) return false;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || t->texture.id == 0) return true;
  const int32_t dw = static_cast<int32_t>(Graphics_DeviceTextureWidth(t)),
                dh = static_cast<int32_t>(Graphics_DeviceTextureHeight(t));
  int32_t right = x + width, bottom = y + height;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (right > dw) right = dw;
  if (bottom > dh) bottom = dh;
  if (x >= right || y >= bottom) return true;
  const gfx::Rect rect{x, y, right, bottom};
  gfx::LockedRect locked;
  if (device->LockRect(t->texture, 0, &rect, 0, &locked) != gfx::kOk) return false;
  for (int32_t row = y; row < bottom; ++row) {
    std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row - y) * locked.pitch,
                t->pixels + (static_cast<size_t>(row) * dw + x) * 4, static_cast<size_t>(right - x) * 4);
  }
  return device->UnlockRect(t->texture, 0) == gfx::kOk;
}

void GR_D3D_ReleaseTexture(DeviceTexture* t) {
  STextureState& tex = Graphics_State().textures;
  if (t == nullptr) return;
  GraphicsBatch_ForgetTexture(t);
  for (int32_t i = 0; i < 8; ++i) {
    for (int32_t slot = 0; slot < 4; ++slot) {
      if (tex.stack[i].textures[slot] == t) tex.stack[i].textures[slot] = nullptr;
    }
  }
  for (DeviceTexture*& b : tex.bound) {
    if (b == t) b = nullptr;
  }
  if (tex.lastSet == t) tex.lastSet = nullptr;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device != nullptr) {
    if (t->depth.id != 0) device->Release(t->depth);
    if (t->surface.id != 0) device->Release(t->surface);
    if (t->texture.id != 0) device->Release(t->texture);
  }
  MEM_FREE(t->pixelBlock);
  for (DeviceTexture** link = &tex.list; *link != nullptr; link = &(*link)->next) {
    if (*link == t) {
      *link = t->next;
      break;
    }
  }
  MEM_FREE(t);
}

void GR_D3D_SetTexture(int32_t stage, DeviceTexture* t) {
  STextureState& tex = Graphics_State().textures;
  gfx::IDevice* device = Graphics_GetDevice();
  if (stage < 0 || stage > 8 || device == nullptr) return;
  if (t == nullptr) {
    device->SetTexture(static_cast<uint32_t>(stage), gfx::TextureHandle{});
    return;
  }
  if (t->flags & DT_RESOLVE) GR_D3D_ResolveTarget(t);
  device->SetTexture(static_cast<uint32_t>(stage), t->texture);
  if (t != tex.lastSet) {
    tex.lastSet = t;
    ++tex.switches;
  }
}

uint64_t GraphicsD3D_TextureSwitches() { return Graphics_State().textures.switches; }

void GR_D3D_ResolveTarget(DeviceTexture* t) {
  t->flags &= ~DT_RESOLVE;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return;
  const gfx::SurfaceHandle level = device->GetSurfaceLevel(t->texture, 0);
  if (level.id != 0 && !(level == t->surface)) device->StretchRect(t->surface, nullptr, level, nullptr, true);
}

void GR_D3D_SetTextureBlending(bool on) {
  GR_Batch_Flush();
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return;
  Graphics_State().textures.blending = on;
  const uint32_t op = on ? gfx::TOP_MODULATE : gfx::TOP_SELECTARG1;
  device->SetTextureStageState(0, gfx::TSS_COLOROP, op);
  device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
  device->SetTextureStageState(0, gfx::TSS_ALPHAOP, op);
  device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE);
}

bool GraphicsD3D_GetTextureBlending() { return Graphics_State().textures.blending; }

bool GR_D3D_PushRenderTarget() {
  STextureState& tex = Graphics_State().textures;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || tex.depth >= 8) return false;
  RenderTargetEntry& e = tex.stack[tex.depth];
  const uint32_t slots = device->GetCaps().numSimultaneousRTs;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    e.surfaces[slot] = slot < slots ? device->GetRenderTarget(slot) : gfx::SurfaceHandle{};
    e.textures[slot] = slot < slots ? tex.bound[slot] : nullptr;
  }
  e.depth = device->GetDepthStencilSurface();
  ++tex.depth;
  return true;
}

bool GR_D3D_SetRenderTarget(int32_t slot, DeviceTexture* t) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return false;
  GR_Batch_Flush();
  if (slot < 0 || static_cast<uint32_t>(slot) >= device->GetCaps().numSimultaneousRTs || t == nullptr) return false;
  if (device->SetRenderTarget(static_cast<uint32_t>(slot), t->surface) != gfx::kOk) return false;
  if (slot == 0) device->SetDepthStencilSurface(t->depth);
  Graphics_State().textures.bound[slot] = t;
  t->flags |= DT_RESOLVE;
  return true;
}

bool GR_D3D_PopRenderTarget() {
  STextureState& tex = Graphics_State().textures;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || tex.depth == 0) return false;
  GR_Batch_Flush();
  --tex.depth;
  RenderTargetEntry& e = tex.stack[tex.depth];
  bool ok = true;
  const uint32_t slots = device->GetCaps().numSimultaneousRTs;
  for (uint32_t slot = 0; slot < slots && slot < 4; ++slot) {
    // Slot 0 always has a target; an empty later slot is unbound.
    if ((slot == 0 || e.surfaces[slot].id != 0 || tex.bound[slot] != nullptr) &&
        device->SetRenderTarget(slot, e.surfaces[slot]) != gfx::kOk) {
      ok = false;
    }
    tex.bound[slot] = e.textures[slot];
    if (e.textures[slot] != nullptr) e.textures[slot]->flags |= DT_RESOLVE;
  }
  if (device->SetDepthStencilSurface(e.depth) != gfx::kOk) ok = false;
  e = RenderTargetEntry{};
  return ok;
}

void GR_D3D_ResetRenderTargets() {
  while (Graphics_State().textures.depth > 0) GR_D3D_PopRenderTarget();
}

void GraphicsD3D_DropRenderTargets() {
  STextureState& tex = Graphics_State().textures;
  tex.depth = 0;
  for (RenderTargetEntry& e : tex.stack) e = RenderTargetEntry{};
}

int32_t GraphicsD3D_RenderTargetDepth() { return Graphics_State().textures.depth; }

int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* data, int32_t length) {
  ImageInfo info{};
  if (static_cast<int64_t>(width) * height * 4 != length) {
    // Any other length is an encoded image. It is decoded at its own size into the top-left corner of
    // the padded texture (not stretched over it), so its texels are those of the device texture.
    DeviceTexture* t =
        GR_D3D_CreateTextureFromData(data, length < 0 ? 0 : static_cast<size_t>(length), &info, TEXKIND_A8R8G8B8);
    const int32_t id = AllocateId();
    if (t == nullptr) {
      SetRecord(id, nullptr, width, height, 1.0f, 1.0f);
    } else {
      SetRecord(id, t, width, height, 1.0f / static_cast<float>(Graphics_DeviceTextureWidth(t)),
                1.0f / static_cast<float>(Graphics_DeviceTextureHeight(t)));
    }
    return id;
  }
  DeviceTexture* t = GR_D3D_CreateTextureFromPixels(data, width, height, &info);
  const int32_t id = AllocateId();
  SetRecord(id, t, width, height, 1.0f / static_cast<float>(info.width), 1.0f / static_cast<float>(info.height));
  return id;
}

int32_t Texture_Create(int32_t width, int32_t height, bool renderTarget) {
  DeviceTexture* t = GR_D3D_CreateTexture(width, height, 1, renderTarget, TEXKIND_A8R8G8B8);
  const int32_t id = AllocateId();
  float tw = 1.0f, th = 1.0f;
  if (t != nullptr) {
    tw = 1.0f / static_cast<float>(Graphics_DeviceTextureWidth(t));
    th = 1.0f / static_cast<float>(Graphics_DeviceTextureHeight(t));
  }
  SetRecord(id, t, width, height, tw, th);
  return id;
}

int32_t Texture_CreateFromDevice(DeviceTexture* t, int32_t width, int32_t height) {
  const int32_t id = AllocateId();
  SetRecord(id, t, width, height, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  return id;
}

int32_t GraphicsTexture_CreateFromDeviceSized(DeviceTexture* t, int32_t width, int32_t height) {
  const int32_t id = AllocateId();
  SetRecord(id, t, width, height, 1.0f / static_cast<float>(Graphics_DeviceTextureWidth(t)),
            1.0f / static_cast<float>(Graphics_DeviceTextureHeight(t)));
  return id;
}

int32_t Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* coverage) {
  if (width < 1 || height < 1 || coverage == nullptr) return -1;
  const size_t n = static_cast<size_t>(width) * height;
  auto* block = static_cast<uint32_t*>(MEM_ALLOC(n * 4));
  for (size_t i = 0; i < n; ++i) block[i] = 0x00FFFFFFu | (static_cast<uint32_t>(coverage[i]) << 24);
  int32_t id = Texture_Create(width, height, false);
  if (!GR_D3D_UploadPixels(Texture_GetDeviceTexture(id), 0, width, height, block)) {
    Texture_Free(id);
    id = -1;
  }
  MEM_FREE(block);
  return id;
}

bool Texture_Exists(int32_t id) { return ValidId(Graphics_State().textures, id); }
DeviceTexture* Texture_GetDeviceTexture(int32_t id) {
  const STextureState& tex = Graphics_State().textures;
  if (!ValidId(tex, id)) return nullptr;
  if (tex.table[id]->deferred != nullptr) [[unlikely]] {
    return MakeDeferred(id);
  }
  return tex.table[id]->texture;
}

int32_t GraphicsTexture_CreateDeferred(const uint8_t* data, size_t length, int32_t width, int32_t height) {
  const int32_t id = AllocateId();
  SetRecord(id, nullptr, width, height, 1.0f / static_cast<float>(PowerOfTwo(width)),
            1.0f / static_cast<float>(PowerOfTwo(height)));
  TextureRecord* r = Graphics_State().textures.table[id];
  r->deferred = data;
  r->deferredLength = length;
  return id;
}

void GraphicsTexture_FreeDeferred(int32_t id) {
  const STextureState& tex = Graphics_State().textures;
  if (ValidId(tex, id) && tex.table[id]->deferred != nullptr) Texture_Free(id);
}

bool GraphicsTexture_MakeOneDecoded() {
  const STextureState& tex = Graphics_State().textures;
  for (int32_t id = 0; id < tex.count; ++id) {
    TextureRecord* r = tex.table[id];
    if (r == nullptr || r->valid == 0 || r->deferred == nullptr) continue;
    if (r->texture != nullptr) {
      MakeDeferred(id);
      return true;
    }
    if (GraphicsTexturePage_PrefetchDecoded(id)) {
      if (!TakeInPixels(id, r)) {
        r->deferred = nullptr;
        FailPage(id, r);
      }
      return true;
    }
  }
  return false;
}

float Texture_GetUVWidth(int32_t id) {
  STextureState& tex = Graphics_State().textures;
  return ValidId(tex, id) ? tex.table[id]->width * tex.table[id]->texelWidth : 1.0f;
}

float Texture_GetUVHeight(int32_t id) {
  STextureState& tex = Graphics_State().textures;
  return ValidId(tex, id) ? tex.table[id]->height * tex.table[id]->texelHeight : 1.0f;
}

void GraphicsTexture_GetTexelSize(int32_t id, float* texelWidth, float* texelHeight) {
  STextureState& tex = Graphics_State().textures;
  *texelWidth = ValidId(tex, id) ? tex.table[id]->texelWidth : 1.0f;
  *texelHeight = ValidId(tex, id) ? tex.table[id]->texelHeight : 1.0f;
}

void Texture_Free(int32_t id) {
  STextureState& tex = Graphics_State().textures;
  if (!ValidId(tex, id)) return;
  GR_D3D_ReleaseTexture(tex.table[id]->texture);
  tex.table[id]->texture = nullptr;
  tex.table[id]->deferred = nullptr;
  tex.table[id]->valid = 0;
}

void Texture_ResetTable() {
  STextureState& tex = Graphics_State().textures;
  for (int32_t i = 0; i < tex.count; ++i) MEM_FREE(tex.table[i]);
  if (tex.table != nullptr) MEM_FREE(tex.table);
  tex.table = nullptr;
  tex.count = 0;
}

void Texture_FreeAll() {
  GraphicsTexturePage_StopPrefetch();
  for (int32_t i = 0; i < Graphics_State().textures.count; ++i) Texture_Free(i);
  Texture_ResetTable();
}

int32_t GraphicsTexture_Count() { return Graphics_State().textures.count; }

int64_t GraphicsTexturePage_RegisterEntry(TexturePageEntry* entry) {
  STextureState& tex = Graphics_State().textures;
  tex.entries.push_back(entry);
  return kPageEntryHandleBase + static_cast<int64_t>(tex.entries.size()) - 1;
}

void GraphicsTexturePage_ClearEntries() { Graphics_State().textures.entries.clear(); }

TexturePageEntry* GraphicsTexturePage_FromHandle(int64_t handle) {
  STextureState& tex = Graphics_State().textures;
  const int64_t index = handle - kPageEntryHandleBase;
  return index >= 0 && index < static_cast<int64_t>(tex.entries.size()) ? tex.entries[index] : nullptr;
}

int32_t GraphicsTexture_ResolveHandle(int64_t handle) {
  const STextureState& tex = Graphics_State().textures;
  if (handle >= 0 && handle < tex.count && ValidId(tex, static_cast<int32_t>(handle)))
    return static_cast<int32_t>(handle);
  const TexturePageEntry* entry = GraphicsTexturePage_FromHandle(handle);
  return entry != nullptr && ValidId(tex, entry->texture) ? entry->texture : -1;
}

int64_t GraphicsTexturePage_HandleOf(const TexturePageEntry* entry) {
  STextureState& tex = Graphics_State().textures;
  if (entry == nullptr) return -1;
  for (size_t i = 0; i < tex.entries.size(); ++i) {
    if (tex.entries[i] == entry) return kPageEntryHandleBase + static_cast<int64_t>(i);
  }
  // An entry of a resource's own (its pixels on a texture of their own) is no page entry: the texture
  // id stands for it.
  return ValidId(tex, entry->texture) ? entry->texture : -1;
}

bool GraphicsTexturePage_IsPageEntry(const TexturePageEntry* entry) {
  return GraphicsTexturePage_HandleOf(entry) >= kPageEntryHandleBase;
}

void GraphicsTexturePage_GetUVs(const TexturePageEntry* entry, double uvs[4]) {
  const DeviceTexture* device = entry != nullptr ? Texture_GetDeviceTexture(entry->texture) : nullptr;
  if (device == nullptr) {
    uvs[0] = uvs[1] = 0.0;
    uvs[2] = uvs[3] = 1.0;
    return;
  }
  // Through single precision, as the quads use them.
  const float rw = 1.0f / static_cast<float>(Graphics_DeviceTextureWidth(device));
  const float rh = 1.0f / static_cast<float>(Graphics_DeviceTextureHeight(device));
  uvs[0] = entry->sourceX * rw;
  uvs[1] = entry->sourceY * rh;
  uvs[2] = (entry->sourceX + entry->targetWidth) * rw;
  uvs[3] = (entry->sourceY + entry->targetHeight) * rh;
}

void GraphicsTexture_SetStageByHandle(int32_t stage, int64_t handle) {
  GR_Batch_Flush();
  const int32_t id = GraphicsTexture_ResolveHandle(handle);
  if (id < 0 && handle != -1 && GraphicsTexturePage_FromHandle(handle) != nullptr) return;
  GR_D3D_SetTexture(stage, id >= 0 ? Texture_GetDeviceTexture(id) : nullptr);
}

void GraphicsTexture_GetHandleTexelSize(int64_t handle, double* width, double* height) {
  const int32_t id = GraphicsTexture_ResolveHandle(handle);
  const DeviceTexture* texture = id >= 0 ? Texture_GetDeviceTexture(id) : nullptr;
  *width = texture != nullptr ? 1.0 / Graphics_DeviceTextureWidth(texture) : 1.0;
  *height = texture != nullptr ? 1.0 / Graphics_DeviceTextureHeight(texture) : 1.0;
}
