#include "runner/Image/Image_TBitmap.h"

#include <cstdlib>
#include <cstring>

#include "runner/Image/Image_State.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

uint32_t TBitmapU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

int32_t FormatFromBits(uint32_t bits) {
  switch (bits) {
    case 1: return eBitmapFormat_1;
    case 4: return eBitmapFormat_4;
    case 8: return eBitmapFormat_8;
    case 15: return eBitmapFormat_15;
    case 16: return eBitmapFormat_16;
    case 24: return eBitmapFormat_24;
    default: return eBitmapFormat_32;
  }
}

// A zero-filled block of 52 header bytes (only the pixel offset written) and `pixelBytes` after it.
uint8_t* NewBlock(size_t pixelBytes, size_t* size) {
  *size = kBitmapHeaderSize + pixelBytes;
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(*size));
  WriteU32(block + 8, kBitmapHeaderSize);
  return block;
}

}  // namespace

bool Image_SizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kImageMaxSide && height <= kImageMaxSide &&
         width * height <= Image_State().maxPixels;
}

void Image_SetMaxPixels(int64_t maxPixels) { Image_State().maxPixels = maxPixels > 0 ? maxPixels : kImageMaxPixels; }
int64_t Image_MaxPixels() { return Image_State().maxPixels; }

int32_t Image_TBitmapPitch(int32_t format, int32_t width) {
  if (width < 0) return 0;
  int64_t bytes;
  switch (format) {
    case eBitmapFormat_1: bytes = (int64_t{width} + 7) / 8; break;
    case eBitmapFormat_4: bytes = (int64_t{width} + 1) / 2; break;
    case eBitmapFormat_8: bytes = width; break;
    case eBitmapFormat_15:
    case eBitmapFormat_16: bytes = int64_t{width} * 2; break;
    case eBitmapFormat_24: bytes = int64_t{width} * 3; break;
    default: return width > INT32_MAX / 4 ? 0 : width * 4;
  }
  bytes = (bytes + 3) & ~int64_t{3};
  return bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
}

TBitmap* Image_CreateTBitmap() { return new TBitmap(); }

TBitmap::~TBitmap() { FreePixels(); }

void TBitmap::SetWidth(int32_t width) {
  m_width = width;
  m_pitch = Image_TBitmapPitch(m_format, m_width);
}

void TBitmap::SetHeight(int32_t height) {
  m_height = height;
  m_pitch = Image_TBitmapPitch(m_format, m_width);
}

void TBitmap::SetFormat(int32_t format) {
  m_format = format;
  m_pitch = Image_TBitmapPitch(m_format, m_width);
}

void TBitmap::FreePixels() {
  if (m_block != nullptr) MEM_FREE(m_block);
  m_block = nullptr;
  m_blockSize = 0;
  m_pixels = nullptr;
}

uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) {
  if (m_block == nullptr) {
    // Sizes that were never bounded by a decoder are checked here, before the block is made.
    const int64_t w = m_width < 0 ? 0 : m_width, h = m_height < 0 ? 0 : m_height;
    if (w * h > 0 && !Image_SizeAllowed(w, h)) {
      if (rowPointer != nullptr) *rowPointer = nullptr;
      if (pitch != nullptr) *pitch = m_pitch;
      return nullptr;
    }
    m_block = NewBlock(static_cast<size_t>(m_pitch) * static_cast<size_t>(h), &m_blockSize);
    m_pixels = m_block + kBitmapHeaderSize;
  }
  if (rowPointer != nullptr) {
    *rowPointer = row >= 0 && row < m_height ? m_pixels + static_cast<size_t>(row) * m_pitch : nullptr;
  }
  if (pitch != nullptr) *pitch = m_pitch;
  return m_pixels;
}

void TBitmap::Assign(const IBitmap* otherBitmap) {
  const auto* other = dynamic_cast<const TBitmap*>(otherBitmap);
  if (other == this || other == nullptr) return;
  FreePixels();
  m_width = other->m_width;
  m_height = other->m_height;
  if (other->m_block != nullptr) {
    m_block = static_cast<uint8_t*>(MEM_ALLOC(other->m_blockSize));
    std::memcpy(m_block, other->m_block, other->m_blockSize);
    m_blockSize = other->m_blockSize;
    m_pixels = m_block + (other->m_pixels - other->m_block);
    m_format = other->m_format;
  }
  m_pitch = Image_TBitmapPitch(m_format, m_width);
}

bool TBitmap::AttachBlock(uint8_t* block, size_t size) {
  FreePixels();
  if (block == nullptr) return false;
  if (size < kBitmapHeaderSize) {
    MEM_FREE(block);
    return false;
  }
  const auto width = static_cast<int32_t>(TBitmapU32(block + 16));
  const auto height = static_cast<int32_t>(TBitmapU32(block + 20));
  const bool empty = width == 0 || height == 0;
  if (width < 0 || height < 0 || (!empty && !Image_SizeAllowed(width, height)) ||
      size - kBitmapHeaderSize < size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height)) {
    MEM_FREE(block);
    return false;
  }
  m_block = block;
  m_blockSize = size;
  m_pixels = block + kBitmapHeaderSize;
  m_width = width;
  m_height = height;
  m_format = eBitmapFormat_32;
  m_pitch = 4 * width;
  return true;
}

bool TBitmap::LoadFromStream(TBitmapStream* stream) {
  FreePixels();
  if (stream == nullptr || stream->data == nullptr || stream->position >= stream->size) return false;
  const size_t left = stream->size - stream->position;
  const uint8_t* signature = stream->data + stream->position;
  stream->position += left < 2 ? left : 2;
  if (left < 2 || signature[0] != 'B' || signature[1] != 'M') return false;

  const size_t size = left - 2;
  const uint8_t* file = signature + 2;
  stream->position = stream->size;

  // Every header field is checked against the block before a row is touched.
  if (size < 12 + 40) return false;
  const uint32_t pixelOffset = TBitmapU32(file + 8);
  const uint32_t infoSize = TBitmapU32(file + 12);
  const auto width = static_cast<int32_t>(TBitmapU32(file + 16));
  int32_t height = static_cast<int32_t>(TBitmapU32(file + 20));
  const uint32_t bits = uint32_t{file[26]} | uint32_t{file[27]} << 8;
  // Only uncompressed rows (plain, or 16/32-bit with bit masks) can be used as they stand.
  const uint32_t compression = TBitmapU32(file + 28);
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
  const bool topDown = height < 0;
  if (topDown) height = height == INT32_MIN ? 0 : -height;
  if (infoSize < 40 || infoSize > size - 12 || !Image_SizeAllowed(width, height)) return false;
  const int32_t format = FormatFromBits(bits);
  const int32_t pitch = Image_TBitmapPitch(format, width);
  if (pixelOffset < 2 + 12 + infoSize || pixelOffset - 2 > size) return false;
  const size_t rowsAt = pixelOffset - 2;
  if (pitch == 0 || (size - rowsAt) / static_cast<size_t>(pitch) < static_cast<size_t>(height)) return false;

  m_block = static_cast<uint8_t*>(MEM_ALLOC(size));
  std::memcpy(m_block, file, size);
  m_blockSize = size;
  m_pixels = m_block + rowsAt;
  m_width = width;
  m_height = height;
  m_format = format;
  m_pitch = pitch;

  if (!topDown) {
    auto* swap = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(pitch)));
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
      uint8_t* a = m_pixels + static_cast<size_t>(top) * pitch;
      uint8_t* b = m_pixels + static_cast<size_t>(bottom) * pitch;
      std::memcpy(swap, a, pitch);
      std::memcpy(a, b, pitch);
      std::memcpy(b, swap, pitch);
    }
    MEM_FREE(swap);
  }
  if (format == eBitmapFormat_8) return ConvertPaletteTo32(infoSize);
  return true;
}

bool TBitmap::ConvertPaletteTo32(uint32_t infoSize) {
  // The palette sits after the bitmap info and may not run into the rows or past the block.
  const size_t paletteAt = 12 + size_t{infoSize};
  const size_t rowsAt = static_cast<size_t>(m_pixels - m_block);
  size_t entries = TBitmapU32(m_block + 44);
  if (entries == 0 || entries > 256) entries = 256;
  const size_t room = rowsAt > paletteAt ? (rowsAt - paletteAt) / 4 : 0;
  if (entries > room) entries = room;
  uint32_t palette[256];
  for (size_t i = 0; i < 256; ++i) {
    if (i < entries) {
      const uint8_t* e = m_block + paletteAt + 4 * i;
      palette[i] = 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
    } else {
      palette[i] = 0xFF000000u;  // an index past the palette reads as opaque black
    }
  }

  size_t newSize;
  uint8_t* block = NewBlock(size_t{4} * m_width * m_height, &newSize);
  std::memcpy(block, m_block, kBitmapHeaderSize);
  WriteU32(block + 8, kBitmapHeaderSize);
  block[26] = 32;
  block[27] = 0;
  auto* out = reinterpret_cast<uint32_t*>(block + kBitmapHeaderSize);
  for (int32_t y = 0; y < m_height; ++y) {
    const uint8_t* row = m_pixels + static_cast<size_t>(y) * m_pitch;
    for (int32_t x = 0; x < m_width; ++x) *out++ = palette[row[x]];
  }
  MEM_FREE(m_block);
  m_block = block;
  m_blockSize = newSize;
  m_pixels = block + kBitmapHeaderSize;
  m_format = eBitmapFormat_32;
  m_pitch = 4 * m_width;
  return true;
}

BitmapLoader::BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height) {
  if (pixels == nullptr || !Image_SizeAllowed(width, height)) return;
  const size_t bytes = size_t{4} * width * height;
  m_block = NewBlock(bytes, &m_blockSize);
  WriteU32(m_block + 12, 40);
  WriteU32(m_block + 16, static_cast<uint32_t>(width));
  WriteU32(m_block + 20, static_cast<uint32_t>(height));
  m_block[24] = 1;
  m_block[26] = 32;
  std::memcpy(m_block + kBitmapHeaderSize, pixels, bytes);
  m_frameCount = 1;
}

BitmapLoader::~BitmapLoader() {
  if (m_block != nullptr) MEM_FREE(m_block);
}

TBitmap* BitmapLoader::GetFrame(int32_t n) const {
  if (n < 0 || n >= m_frameCount) return nullptr;
  auto* copy = static_cast<uint8_t*>(MEM_ALLOC(m_blockSize));
  std::memcpy(copy, m_block, m_blockSize);
  auto* bitmap = new TBitmap();
  bitmap->AttachBlock(copy, m_blockSize);
  return bitmap;
}

BitmapLoader* Image_CreateBitmapLoader(const uint32_t* pixels, int32_t width, int32_t height) {
  return new BitmapLoader(pixels, width, height);
}
