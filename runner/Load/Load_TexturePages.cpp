#include "runner/Load/Load_TexturePages.h"

#include <cstring>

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

bool Texture_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  GraphicsTexture_BeginPages();
  uint32_t count = 0;
  if (dataLength < 4 || !file.U32(dataOffset, &count)) return dataLength == 0;
  if (count > (dataLength - 4) / 4) return false;
  const uint64_t end = static_cast<uint64_t>(dataOffset) + dataLength;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t record = 0, image = 0;
    file.U32(dataOffset + 4 + 4ull * i, &record);
    int32_t id = -1;
    if (record != 0 && file.U32(record + 4ull, &image) && image != 0 && image >= dataOffset && image < end) {
      // Each page is given the bytes from its start to the chunk's end, never past it.
      id = GraphicsTexture_CreateFromPageData(file.base() + image, static_cast<size_t>(end - image));
    }
    GraphicsTexture_AddPage(id);
  }
  GraphicsTexturePage_BindPages();
  return true;
}
