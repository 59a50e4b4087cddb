// The game data's texture pages and the page entries that place every sprite frame, background and
// glyph on them (the loader reads the chunks into these tables), and textures made from encoded image
// files.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "runner/Core/Core_Console.h"
#include "runner/Graphics/Graphics_PagePrefetch.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_JPEG.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr uint32_t kPageRawTag = 0x20574152u;  // "RAW "

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Reverses the four nibbles of every word: the file keeps alpha lowest, the device highest.
void RawSwap16(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint16_t w;
    std::memcpy(&w, pixels + i * 2, 2);
    w = static_cast<uint16_t>(((w & 0xF) << 12) | ((w & 0xF0) << 4) | ((w >> 4) & 0xF0) | (w >> 12));
    std::memcpy(pixels + i * 2, &w, 2);
  }
}

DeviceTexture* CreateFromRaw(uint8_t* data, size_t length, ImageInfo* info) {
  if (length < 16) return nullptr;
  const uint32_t width = ReadU32(data + 4), height = ReadU32(data + 8), kind = ReadU32(data + 12);
  if (kind > 1 || width < 1 || height < 1 || width > 8192 || height > 8192) return nullptr;
  const size_t bpp = kind == 0 ? 4 : 2;
  if ((length - 16) / bpp / width < height) return nullptr;
  uint8_t* pixels = data + 16;
  const size_t count = static_cast<size_t>(width) * height;
  if (kind == 0) {
    for (size_t i = 0; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
  } else {
    RawSwap16(pixels, count);
  }
  const int32_t texKind = kind == 0 ? TEXKIND_A8R8G8B8 : TEXKIND_A4R4G4B4;
  *info = ImageInfo{static_cast<int32_t>(width), static_cast<int32_t>(height), kind == 0 ? 32 : 16, 0, texKind, 0, 0};
  DeviceTexture* t = GR_D3D_CreateTexture(static_cast<int32_t>(width), static_cast<int32_t>(height), 0, false, texKind);
  if (t != nullptr) GR_D3D_UploadPixels(t, 0, static_cast<int32_t>(width), static_cast<int32_t>(height), pixels);
  return t;
}

uint32_t* DecodeImage(const uint8_t* data, size_t length, int32_t* width, int32_t* height) {
  *width = *height = -1;
  // Straight into a block of its own: the decoder's shared slot would only cost a copy.
  if (length >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) return Image_ReadPNG(data, length, width, height);
  if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8) return Image_DecodeJPEG(data, length, width, height);
  if (length >= 6 && std::memcmp(data, "GIF8", 4) == 0) return Image_DecodeGIF(data, length, width, height);
  return nullptr;
}

uint32_t ReadU32BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The size a PNG's header claims, when the signature and the header chunk are whole.
bool PngHeaderClaim(const uint8_t* data, size_t length, uint32_t* w, uint32_t* h) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data == nullptr || length < 33 || std::memcmp(data, kSignature, 8) != 0 || ReadU32BigEndian(data + 8) != 13 ||
      std::memcmp(data + 12, "IHDR", 4) != 0) {
    return false;
  }
  *w = ReadU32BigEndian(data + 16);
  *h = ReadU32BigEndian(data + 20);
  return true;
}

// The header's size when it is one a device texture takes. Only decoding tells whether the rest of the
// image is sound.
bool PngHeaderSize(const uint8_t* data, size_t length, int32_t* width, int32_t* height) {
  uint32_t w = 0, h = 0;
  if (!PngHeaderClaim(data, length, &w, &h)) return false;
  constexpr uint32_t kMax = static_cast<uint32_t>(GR_GetMaxTextureSize());
  if (w < 1 || h < 1 || w > kMax || h > kMax) return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

}  // namespace

DeviceTexture* GR_D3D_CreateTextureFromData(const void* data, size_t length, ImageInfo* info, int32_t formatKind) {
  *info = ImageInfo{};
  if (data == nullptr || length < 4) return nullptr;
  auto* bytes = static_cast<uint8_t*>(const_cast<void*>(data));
  if (ReadU32(bytes) == kPageRawTag) return CreateFromRaw(bytes, length, info);
  int32_t width = 0, height = 0;
  uint32_t* pixels = DecodeImage(bytes, length, &width, &height);
  if (pixels == nullptr) return nullptr;
  *info = ImageInfo{width, height, 32, 1, formatKind, 0, 0};
  return GraphicsD3D_CreateTextureFromDecoded(pixels, width, height);
}

int32_t Texture_CreateFromFileData(const void* data, size_t length) {
  ImageInfo info{};
  DeviceTexture* t = GR_D3D_CreateTextureFromData(data, length, &info, TEXKIND_A8R8G8B8);
  if (t == nullptr) return -1;
  // Texel sizes follow the device texture, which may be padded to a power of two.
  return GraphicsTexture_CreateFromDeviceSized(t, info.width, info.height);
}

int32_t GraphicsTexture_CreateFromPageData(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  int32_t width = 0, height = 0;
  // Decoded when first drawn or read, so pages the first rooms never show cost nothing at start-up.
  if (bytes != nullptr && Graphics_GetDevice() != nullptr && PngHeaderSize(bytes, length, &width, &height)) {
    return GraphicsTexture_CreateDeferred(bytes, length, width, height);
  }
  return Texture_CreateFromFileData(data, length);
}

uint64_t GraphicsTexture_PageClaimedPixels(const void* data, size_t length) {
  uint32_t w = 0, h = 0;
  if (!PngHeaderClaim(static_cast<const uint8_t*>(data), length, &w, &h)) return 0;
  return uint64_t{w} * h;
}

void GraphicsTexturePage_BeginEntries() {
  STexturePageState& pages = Graphics_State().pages;
  pages.entries.clear();
  pages.bound.clear();
  pages.byOffset.clear();
  GraphicsTexturePage_ClearEntries();
}

void GraphicsTexturePage_AddEntry(TexturePageEntry* entry, uint32_t offset) {
  STexturePageState& pages = Graphics_State().pages;
  pages.entries.push_back(entry);
  if (entry == nullptr) return;
  pages.byOffset[offset] = entry;
  GraphicsTexturePage_RegisterEntry(entry);
}

void GraphicsTexture_BeginPages() { Graphics_State().pages.pages.clear(); }

void GraphicsTexture_AddPage(int32_t id) { Graphics_State().pages.pages.push_back(id); }

void GraphicsTexturePage_BindPages() {
  STexturePageState& pages = Graphics_State().pages;
  const size_t count = pages.pages.size();
  pages.bound.assign(pages.entries.size(), false);
  for (size_t i = 0; i < pages.entries.size(); ++i) {
    TexturePageEntry* entry = pages.entries[i];
    if (entry == nullptr) continue;
    int16_t page;
    std::memcpy(&page, &entry->texture, 2);
    if (page >= 0 && static_cast<size_t>(page) < count) {
      const auto id = static_cast<int16_t>(pages.pages[static_cast<size_t>(page)] & 0xFFFF);
      std::memcpy(&entry->texture, &id, 2);
      pages.bound[i] = true;
    } else {
      DebugConsole.Output("what!!!!\n");
    }
  }
}

int32_t GraphicsTexturePage_Count() { return static_cast<int32_t>(Graphics_State().pages.entries.size()); }

TexturePageEntry* GraphicsTexturePage_Get(int32_t index) {
  STexturePageState& pages = Graphics_State().pages;
  return index >= 0 && static_cast<size_t>(index) < pages.entries.size() ? pages.entries[index] : nullptr;
}

TexturePageEntry* GraphicsTexturePage_AtOffset(const uint8_t* container, uint32_t offset) {
  STexturePageState& pages = Graphics_State().pages;
  const auto it = pages.byOffset.find(offset);
  // Entries of a game data file that has since gone (or been replaced) are never handed out.
  if (it == pages.byOffset.end() || container == nullptr ||
      reinterpret_cast<uint8_t*>(it->second) != container + offset) {
    return nullptr;
  }
  return it->second;
}

void GraphicsTexturePage_DropPage(int32_t id) {
  STexturePageState& pages = Graphics_State().pages;
  const auto low = static_cast<int16_t>(id & 0xFFFF), none = int16_t{-1};
  for (size_t i = 0; i < pages.entries.size() && i < pages.bound.size(); ++i) {
    TexturePageEntry* entry = pages.entries[i];
    int16_t texture;
    if (entry == nullptr || !pages.bound[i]) continue;
    std::memcpy(&texture, &entry->texture, 2);
    if (texture == low) std::memcpy(&entry->texture, &none, 2);
  }
  for (int32_t& page : pages.pages) {
    if (page == id) page = -1;
  }
  Texture_Free(id);
}

void GraphicsTexturePage_Forget() {
  STexturePageState& pages = Graphics_State().pages;
  GraphicsTexturePage_StopPrefetch();
  // Their encoded images lie in the game data.
  for (int32_t id : pages.pages) GraphicsTexture_FreeDeferred(id);
  pages.entries.clear();
  pages.bound.clear();
  pages.byOffset.clear();
  pages.pages.clear();
  GraphicsTexturePage_ClearEntries();
}
