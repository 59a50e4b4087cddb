#include "runner/Background/Background_Main.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Background/Background_State.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/GameData/GameData.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_Load.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Memory/Memory_Manager.h"

bool CBackground::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  if (!file.U32(recordOffset, &nameOffset) || !file.Name(nameOffset, &name)) return false;
  record = recordOffset;
  int32_t f[3];
  for (int i = 0; i < 3; ++i) {
    if (!file.S32(recordOffset + 4ull + 4ull * static_cast<uint64_t>(i), &f[i])) return false;
  }
  transparent = f[0] != 0;
  smooth = f[1] != 0;
  preload = f[2] != 0;
  if (!file.U32(recordOffset + 16ull, &entry)) return false;
  if (entry != 0) {
    // The entry's bounding width and height are its 9th and 10th signed 16-bit fields.
    if (!file.Contains(entry, 22)) return false;
    int16_t size[2];
    std::memcpy(size, file.base() + entry + 16, sizeof size);
    width = size[0];
    height = size[1];
  }
  return true;
}

void CBackground::FreeOwn() {
  if (texture >= 0) Texture_Free(texture);
  texture = -1;
  bitmap = CBitmap32();
}

void CBackground::CreateFromBitmap(const CBitmap32& image, bool removeBackground, bool smoothEdges, bool preloadIt,
                                   bool keepAlpha) {
  FreeOwn();
  entry = 0;
  transparent = removeBackground;
  smooth = smoothEdges;
  preload = preloadIt;
  width = image.GetWidth();
  height = image.GetHeight();
  constexpr int32_t kMax = GR_GetMaxTextureSize();
  if (width > kMax || height > kMax) {
    DebugConsole.Output("Error creating background: image width or height exceeds maximum texture size of %d\n", kMax);
    width = std::min(width, kMax);
    height = std::min(height, kMax);
    bitmap = CBitmap32::CreateFilled(width, height, 0x0000FF);  // opaque red
  } else {
    bitmap = CBitmap32::CreateCopy(image);
    if (!keepAlpha) {
      uint32_t* p = bitmap.GetPixels();
      const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
      for (size_t i = 0; p != nullptr && i < n; ++i) p[i] |= 0xFF000000u;
    }
  }
  // The placeholder goes through the same steps as the image it stands for.
  if (removeBackground) {
    bitmap.RemoveBackground();
    if (smoothEdges) bitmap.SmoothEdges();
  }
  int32_t bytes = 0;
  uint32_t* pixels = nullptr;
  bitmap.GetPixelData(&bytes, &pixels);
  texture = pixels != nullptr ? Texture_CreateFromPixels(width, height, pixels, bytes) : -1;
  ownEntry = TexturePageEntry{};
  ownEntry.sourceWidth = ownEntry.targetWidth = ownEntry.boundingWidth = static_cast<int16_t>(width);
  ownEntry.sourceHeight = ownEntry.targetHeight = ownEntry.boundingHeight = static_cast<int16_t>(height);
  ownEntry.texture = static_cast<int16_t>(texture);
}

void CBackground::Assign(const CBackground& other) {
  if (&other == this) return;
  FreeOwn();
  transparent = other.transparent;
  smooth = other.smooth;
  preload = other.preload;
  width = other.width;
  height = other.height;
  entry = other.entry;
  if (other.bitmap.IsValid()) {
    bitmap = CBitmap32::CreateCopy(other.bitmap);
    int32_t bytes = 0;
    uint32_t* pixels = nullptr;
    bitmap.GetPixelData(&bytes, &pixels);
    texture = pixels != nullptr ? Texture_CreateFromPixels(bitmap.GetWidth(), bitmap.GetHeight(), pixels, bytes) : -1;
    ownEntry = other.ownEntry;
    ownEntry.texture = static_cast<int16_t>(texture);
  }
}


void CBackground::MakeOwnTexture() {
  if (texture >= 0) Texture_Free(texture);
  int32_t bytes = 0;
  uint32_t* pixels = nullptr;
  bitmap.GetPixelData(&bytes, &pixels);
  texture = pixels != nullptr ? Texture_CreateFromPixels(bitmap.GetWidth(), bitmap.GetHeight(), pixels, bytes) : -1;
  ownEntry = TexturePageEntry{};
  ownEntry.sourceWidth = ownEntry.targetWidth = ownEntry.boundingWidth = static_cast<int16_t>(bitmap.GetWidth());
  ownEntry.sourceHeight = ownEntry.targetHeight = ownEntry.boundingHeight = static_cast<int16_t>(bitmap.GetHeight());
  ownEntry.texture = static_cast<int16_t>(texture);
}

bool CBackground::CopyFromTexturePage() {
  if (bitmap.IsValid()) return false;
  const TexturePageEntry* e = entry != 0 ? GraphicsTexturePage_AtOffset(GameData_Container(), entry) : nullptr;
  CBitmap32 copy = e != nullptr ? Graphics_GrabTextureRect(e->texture, e->sourceX, e->sourceY, e->sourceWidth,
                                                           e->sourceHeight, e->sourceWidth, e->sourceHeight, 0, 0)
                                : CBitmap32();
  if (!copy.IsValid()) return false;
  bitmap = std::move(copy);
  entry = 0;
  MakeOwnTexture();
  return true;
}

TexturePageEntry* CBackground::Entry() {
  if (texture >= 0) return &ownEntry;
  return entry != 0 ? GraphicsTexturePage_AtOffset(GameData_Container(), entry) : nullptr;
}

namespace {

// The named image file decoded; a file that was read but holds no image is named on the console.
CBitmap32 DecodeImageFile(const char* file) {
  bool read = false;
  CBitmap32 image = Image_LoadBitmapFile(file, ImageFallback::None, &read);
  if (read && !image.IsValid())
    DebugConsole.Output("Failed to decode background data in %s\n", BaseUTF8_Shown(file).c_str());
  return image;
}

}  // namespace

int32_t Background_AddFromFile(const char* file, bool removeBackground, bool smooth, bool preload) {
  if (file == nullptr) return -1;
  const CBitmap32 image = DecodeImageFile(file);
  if (!image.IsValid()) return -1;
  auto* b = new CBackground();
  b->CreateFromBitmap(image, removeBackground, smooth, preload, !removeBackground);
  const std::string name = "__newbackground" + std::to_string(Background_Count());
  const int32_t index = Background_State().backgrounds.Add(b, name.c_str());
  b->name = Background_State().backgrounds.NameBlock(index);
  return index;
}

bool Background_ReplaceFromFile(int32_t index, const char* file, bool removeBackground, bool smooth, bool preload) {
  CBackground* b = Background_Get(index);
  if (b == nullptr || file == nullptr) return false;
  const CBitmap32 image = DecodeImageFile(file);
  if (!image.IsValid()) return false;
  b->CreateFromBitmap(image, removeBackground, smooth, preload, !removeBackground);
  return true;
}

bool Background_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Background_State().backgrounds.Load(file, dataOffset, dataLength, "BGND");
}

void Background_FreeAll() { Background_State().backgrounds.Free(); }

int32_t Background_Count() { return Background_State().backgrounds.Count(); }
bool Background_Exists(int32_t index) { return Background_State().backgrounds.Exists(index); }
CBackground* Background_Get(int32_t index) { return Background_State().backgrounds.Get(index); }
const char* Background_GetName(int32_t index) { return Background_State().backgrounds.GetName(index); }
int32_t Background_Find(const char* name) { return Background_State().backgrounds.Find(name); }

bool Background_Delete(int32_t index) { return Background_State().backgrounds.Delete(index); }

void Background_SetSizeLookup(BackgroundSizeFn lookup) { Background_State().sizeLookup = lookup; }

bool Background_GetSize(int32_t index, int32_t* width, int32_t* height) {
  if (const BackgroundSizeFn lookup = Background_State().sizeLookup) return lookup(index, width, height);
  const CBackground* b = Background_Get(index);
  if (b == nullptr) return false;
  *width = b->width;
  *height = b->height;
  return true;
}

int32_t Background_Duplicate(int32_t index) {
  const CBackground* source = Background_Get(index);
  if (source == nullptr) return -1;
  auto* copy = new CBackground();
  copy->Assign(*source);
  // A copy of a packed background takes its pixels, so that it can be changed and saved.
  copy->CopyFromTexturePage();
  const std::string name = "__newbackground" + std::to_string(Background_Count());
  const int32_t i = Background_State().backgrounds.Add(copy, name.c_str());
  copy->name = Background_State().backgrounds.NameBlock(i);
  return i;
}

bool Background_Assign(int32_t to, int32_t from) {
  const CBackground* source = Background_Get(from);
  if (source == nullptr || to < 0 || to >= Background_Count()) return false;
  CBackground* target = Background_Get(to);
  if (target == nullptr) {
    // A deleted slot takes a new background.
    target = new CBackground();
    Background_State().backgrounds.Fill(to, target);
  }
  target->Assign(*source);
  return true;
}

bool Background_Save(int32_t index, const char* file) {
  const CBackground* b = Background_Get(index);
  if (b == nullptr) return false;
  if (!b->bitmap.IsValid()) {
    DebugConsole.Output("background_save() failed - no bitmap data available\n");
    return false;
  }
  const size_t n = static_cast<size_t>(b->bitmap.GetWidth()) * static_cast<size_t>(b->bitmap.GetHeight());
  std::vector<uint8_t> rgba(n * 4);
  const uint32_t* p = b->bitmap.GetPixels();
  for (size_t i = 0; i < n; ++i) {
    rgba[i * 4] = static_cast<uint8_t>(p[i] >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(p[i] >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(p[i]);
    rgba[i * 4 + 3] = static_cast<uint8_t>(p[i] >> 24);
  }
  return Image_WritePNGFile(file, rgba.data(), b->bitmap.GetWidth(), b->bitmap.GetHeight());
}
