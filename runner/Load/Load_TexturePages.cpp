#include "runner/Load/Load_TexturePages.h"

#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/GameData/GameData_State.h"
#include "runner/Graphics/Graphics_Texture.h"

bool Load_TexturePageChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  GraphicsTexturePage_BeginEntries();
  uint32_t count = 0;
  if (dataLength < 4 || !file.U32(dataOffset, &count)) return dataLength == 0;
  if (count > (dataLength - 4) / 4) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    file.U32(dataOffset + 4 + 4ull * i, &at);
    if (at == 0) {
      GraphicsTexturePage_AddEntry(nullptr, 0);
      continue;
    }
    // Entries are used in place, so one must lie whole inside the file on its own alignment.
    if (!file.Contains(at, sizeof(TexturePageEntry)) ||
        (reinterpret_cast<uintptr_t>(file.base()) + at) % alignof(TexturePageEntry) != 0) {
      return false;
    }
    auto* entry = reinterpret_cast<TexturePageEntry*>(const_cast<uint8_t*>(file.base()) + at);
    GraphicsTexturePage_AddEntry(entry, at);
  }
  return true;
}

namespace {

// Each page's image: the bytes from its start to the chunk's end, never past it; null when the record
// names none inside the chunk.
template <typename Visit>
void ForEachPageImage(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength, uint32_t count,
                      Visit visit) {
  const uint64_t end = static_cast<uint64_t>(dataOffset) + dataLength;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t record = 0, image = 0;
    file.U32(dataOffset + 4 + 4ull * i, &record);
    if (record != 0 && file.U32(record + 4ull, &image) && image != 0 && image >= dataOffset && image < end) {
      visit(file.base() + image, static_cast<size_t>(end - image));
    } else {
      visit(nullptr, 0);
    }
  }
}

}  // namespace

bool Texture_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  GraphicsTexture_BeginPages();
  uint32_t count = 0;
  if (dataLength < 4 || !file.U32(dataOffset, &count)) return dataLength == 0;
  if (count > (dataLength - 4) / 4) return false;
  // Summed before any page is decoded: refusing the file then costs nothing.
  uint64_t claimed = 0;
  ForEachPageImage(file, dataOffset, dataLength, count, [&](const uint8_t* image, size_t length) {
    claimed += GraphicsTexture_PageClaimedPixels(image, length);
  });
  if (claimed > kGraphicsPagePixelBound) {
    GameData_State().lastError = Base_FormatString(
        "its texture pages claim %llu MiB of pixels, more than the %llu MiB a game's pages may take",
        static_cast<unsigned long long>(claimed >> 18), static_cast<unsigned long long>(kGraphicsPagePixelBound >> 18));
    return false;
  }
  ForEachPageImage(file, dataOffset, dataLength, count, [](const uint8_t* image, size_t length) {
    GraphicsTexture_AddPage(image != nullptr ? GraphicsTexture_CreateFromPageData(image, length) : -1);
  });
  GraphicsTexturePage_BindPages();
  return true;
}
