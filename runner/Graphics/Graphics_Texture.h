// Device textures, the table of texture ids over them, the render-target stack and the binding of
// textures to sampler stages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Graphics/Graphics_Device.h"

enum : uint32_t { DT_RESOLVE = 1, DT_DEFAULT_POOL = 8, DT_MANAGED_POOL = 16 };

// Format kinds: 0 unspecified, 1-5 DXT1-DXT5, 6 A8R8G8B8, 7 D32, 8 D24S8, 9 R16F, 10 R32F,
// 11 A4R4G4B4; other values are device format numbers used as they are.
enum : int32_t { TEXKIND_A8R8G8B8 = 6, TEXKIND_A4R4G4B4 = 11 };

struct DeviceTexture {
  DeviceTexture* next;
  uint32_t packedSize;  // bits 0-12 width - 1, 13-25 height - 1, 26-31 levels - 1
  uint32_t flags;
  gfx::TextureHandle texture;
  gfx::SurfaceHandle surface;  // the render-target surface, else the texture's level 0
  gfx::SurfaceHandle depth;
  int32_t formatKind;
  uint8_t* pixelBlock;  // owned allocation
  uint8_t* pixels;      // its 16-byte-aligned start: width x height x 4 bytes
};

inline uint32_t Graphics_DeviceTextureWidth(const DeviceTexture* t) { return (t->packedSize & 0x1FFF) + 1; }
inline uint32_t Graphics_DeviceTextureHeight(const DeviceTexture* t) { return ((t->packedSize >> 13) & 0x1FFF) + 1; }

struct ImageInfo {
  int32_t width, height, bitsPerPixel, mipLevels, formatKind, resourceType, fileFormat;
};

DeviceTexture* GR_D3D_CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget,
                                    int32_t formatKind);
// Decodes an image file held in memory (PNG, JPEG, GIF) or converts a "RAW " block in place.
DeviceTexture* GR_D3D_CreateTextureFromData(const void* data, size_t length, ImageInfo* info, int32_t formatKind);
DeviceTexture* GR_D3D_CreateTextureFromPixels(const void* pixels, int32_t width, int32_t height, ImageInfo* info);
bool GR_D3D_UploadPixels(DeviceTexture* texture, int32_t level, int32_t width, int32_t height, const void* pixels);
bool GR_D3D_UpdateTextureRect(DeviceTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
void GR_D3D_ReleaseTexture(DeviceTexture* texture);
void GR_D3D_SetTexture(int32_t stage, DeviceTexture* texture);
void GR_D3D_ResolveTarget(DeviceTexture* texture);
void GR_D3D_SetTextureBlending(bool on);
bool GraphicsD3D_GetTextureBlending();
uint64_t GraphicsD3D_TextureSwitches();
constexpr int32_t GR_GetMaxTextureSize() { return 4096; }

bool GR_D3D_PushRenderTarget();
bool GR_D3D_SetRenderTarget(int32_t slot, DeviceTexture* texture);
bool GR_D3D_PopRenderTarget();
void GR_D3D_ResetRenderTargets();
// Drops the stack without restoring it, releasing what it held.
void GraphicsD3D_DropRenderTargets();
// Entries in use on the render-target stack.
int32_t GraphicsD3D_RenderTargetDepth();

// The texture table.
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* data, int32_t length);
// The size of the texture id table (freed ids included).
int32_t GraphicsTexture_Count();
int32_t Texture_Create(int32_t width, int32_t height, bool renderTarget);
// An id for an image of width x height held in `texture`, texel sizes from the device texture's size.
int32_t GraphicsTexture_CreateFromDeviceSized(DeviceTexture* texture, int32_t width, int32_t height);
// An id for a game data page's encoded image or "RAW " block; -1 when it cannot be decoded. A PNG page
// whose header reads is decoded only when its device texture is first asked for, so its data must
// outlive the id or be given up first (GraphicsTexture_FreeDeferred).
int32_t GraphicsTexture_CreateFromPageData(const void* data, size_t length);
// The pixels a page's PNG header claims, 0 when it has none: what decoding it would take.
uint64_t GraphicsTexture_PageClaimedPixels(const void* data, size_t length);
// More pixels than a 32-bit process could hold as 32-bit texels: a file whose pages claim more
// together is no game any machine could run, however few of its pages a room draws.
constexpr uint64_t kGraphicsPagePixelBound = uint64_t{1} << 30;
// A device texture holding width x height decoded pixels (0xAARRGGBB words, a block of the memory
// manager's, which this takes: a block already of the device's size becomes the texture's own copy);
// the pixels are sent to the device unless `send` is false (GraphicsD3D_SendPixels does it later).
// Null when it cannot be made.
DeviceTexture* GraphicsD3D_CreateTextureFromDecoded(uint32_t* pixels, int32_t width, int32_t height, bool send = true);
// Sends the texture's own copy, whole, to the device.
bool GraphicsD3D_SendPixels(DeviceTexture* t);
// An id of width x height whose device texture is made from `data` at first use.
int32_t GraphicsTexture_CreateDeferred(const uint8_t* data, size_t length, int32_t width, int32_t height);
// Frees the id if its data has not been decoded yet.
void GraphicsTexture_FreeDeferred(int32_t id);
// Makes the device texture of one deferred page a worker has decoded, ahead of its first draw: its
// storage in one call, its pixels in the next; false when none waits. Called once a frame, so that a
// room's first frame does not make its pages.
bool GraphicsTexture_MakeOneDecoded();
int32_t Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* coverage);
bool Texture_Exists(int32_t id);
DeviceTexture* Texture_GetDeviceTexture(int32_t id);
float Texture_GetUVWidth(int32_t id);
float Texture_GetUVHeight(int32_t id);
void GraphicsTexture_GetTexelSize(int32_t id, float* texelWidth, float* texelHeight);
void Texture_Free(int32_t id);
void Texture_ResetTable();
void Texture_FreeAll();

// Texture handles passed by scripts: a valid texture id, -1 for none, or a page-entry handle. Page
// entries are registered and named by opaque handles, never by their addresses.
constexpr int64_t kPageEntryHandleBase = 0x40000000;
// An image's place on a texture page (used in place in the game data: 22 bytes, little-endian).
struct TexturePageEntry {
  int16_t sourceX, sourceY, sourceWidth, sourceHeight;
  int16_t targetX, targetY, targetWidth, targetHeight;
  int16_t boundingWidth, boundingHeight;
  int16_t texture;  // page index in the file, the texture id once the pages are loaded
};
static_assert(sizeof(TexturePageEntry) == 22);
int64_t GraphicsTexturePage_RegisterEntry(TexturePageEntry* entry);
void GraphicsTexturePage_ClearEntries();
TexturePageEntry* GraphicsTexturePage_FromHandle(int64_t handle);
// The texture id a handle names, or -1 when it names none.
int32_t GraphicsTexture_ResolveHandle(int64_t handle);
// The handle of a registered entry; for an entry never registered (a resource's own) its texture id;
// -1 for null or an entry on no texture.
int64_t GraphicsTexturePage_HandleOf(const TexturePageEntry* entry);
// The entry's left, top, right and bottom in its device texture's coordinates; the whole texture
// (0, 0, 1, 1) for null or an entry whose texture is gone.
void GraphicsTexturePage_GetUVs(const TexturePageEntry* entry, double uvs[4]);
// Whether the entry is one of the registered page entries (not a resource's own over its own texture).
bool GraphicsTexturePage_IsPageEntry(const TexturePageEntry* entry);
// Draws the batch, then binds the texture a handle names to a sampler stage (no texture for -1 or a
// handle that names nothing); an entry whose page is not loaded leaves the stage as it was.
void GraphicsTexture_SetStageByHandle(int32_t stage, int64_t handle);
// 1 / the width and height of the device texture a handle names; 1 when it names none.
void GraphicsTexture_GetHandleTexelSize(int64_t handle, double* width, double* height);

// The game data's page entries, in TPAG order (read in place; TXTR replaces their page indices with
// texture ids). An entry is also found by its offset in the game data file, as resources name it.
TexturePageEntry* GraphicsTexturePage_AtOffset(const uint8_t* container, uint32_t offset);
// Forgets the entries and pages (before the game data goes away); pages never decoded are freed.
void GraphicsTexturePage_Forget();
// A page that could not be decoded at its first use: the entries bound to it name no texture (-1), as
// when a page fails at load, and its id is freed.
void GraphicsTexturePage_DropPage(int32_t id);

// Filled by the loader: the page entries in file order (null for an empty slot), each with its offset in
// the game data; then the pages' texture ids, after which the entries' page numbers become texture ids.
void GraphicsTexturePage_BeginEntries();
void GraphicsTexturePage_AddEntry(TexturePageEntry* entry, uint32_t offset);
void GraphicsTexture_BeginPages();
void GraphicsTexture_AddPage(int32_t id);
void GraphicsTexturePage_BindPages();
