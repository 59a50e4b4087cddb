#include "runner/Image/Image_Load.h"

#include <cstring>
#include <string>

#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Image/Image_JPEG.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// Larger files are refused before they are read: no image of an allowed size needs more.
constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

CBitmap32 LoadFromPixels(const uint32_t* pixels, int32_t width, int32_t height) {
  CBitmap32 b = CBitmap32::CreateFilled(width, height, 0);
  if (b.IsValid() && b.GetWidth() == width && b.GetHeight() == height) {
    std::memcpy(b.GetPixels(), pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  return b;
}

}  // namespace

CBitmap32 Image_DecodeBitmap(const uint8_t* data, size_t size, ImageFallback fallback) {
  const auto starts = [&](const char* magic, size_t n) {
    return data != nullptr && size >= n && std::memcmp(data, magic, n) == 0;
  };
  int32_t w = -1, h = -1;
  uint32_t* pixels = nullptr;
  if (starts("\xFF\xD8\xFF", 3)) pixels = Image_DecodeJPEG(data, size, &w, &h);
  if (pixels == nullptr && starts("GIF8", 4)) pixels = Image_DecodeGIF(data, size, &w, &h);
  if (pixels == nullptr && (fallback == ImageFallback::Png || starts("\x89PNG", 4))) {
    pixels = Image_ReadPNG(data, size, &w, &h);
  }
  if (pixels == nullptr) return CBitmap32();
  CBitmap32 b = LoadFromPixels(pixels, w, h);
  MemoryManager_Free(pixels);
  return b;
}

CBitmap32 Image_LoadBitmapFile(const char* name, ImageFallback fallback, bool* read) {
  if (read != nullptr) *read = false;
  std::string path;
  if (!File_ResolveRead(name, &path)) return CBitmap32();
  size_t size = 0;
  uint8_t* bytes = File_ReadWholeAt(path.c_str(), kMaxImageFileBytes, &size);
  if (bytes == nullptr) return CBitmap32();
  if (read != nullptr) *read = true;
  CBitmap32 b = Image_DecodeBitmap(bytes, size, fallback);
  MemoryManager_Free(bytes);
  return b;
}
