#include "runner/Buffer/Buffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "runner/Buffer/Buffer_Fast.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Bytes/Bytes_Base64.h"
#include "runner/Bytes/Bytes_Digest.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

int32_t Store(IBuffer* buffer) {
  const int32_t id = Buffer_FindFreeSlot();
  Buffer_State().table[static_cast<size_t>(id)] = buffer;
  return id;
}

int64_t Modulo(int64_t value, int64_t size) {
  const int64_t r = value % size;
  return r < 0 ? r + size : r;
}

// Copies `n` bytes in pieces, each side going on at 0 after its end; `raise` is told each piece's end.
template <typename Raise>
int64_t CopyPieces(uint8_t* dst, int64_t dstSize, int64_t at, const uint8_t* src, int64_t srcSize, int64_t from,
                   int64_t n, Raise raise) {
  while (n > 0) {
    const int64_t piece = std::min({n, dstSize - at, srcSize - from});
    std::memmove(dst + at, src + from, static_cast<size_t>(piece));
    raise(at + piece);
    n -= piece;
    at = (at + piece) % dstSize;
    from = (from + piece) % srcSize;
  }
  return at;
}

bool IsWebAddress(const char* name) {
  return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

bool GrowsOnCopy(const IBuffer& buffer) { return buffer.Type() == eBuffer_Grow || buffer.Size() == 0; }

// The digest range: feeds `feed` with pieces up to the end of the block.
template <typename Feed>
void DigestRange(const IBuffer& buffer, int32_t offset, int32_t count, Feed feed) {
  const int64_t size = buffer.Size();
  const uint8_t* data = buffer.GetDataPtr();
  int64_t n = count < 0 ? size : count;
  int64_t at;
  if (buffer.Type() == eBuffer_Wrap) {
    at = Modulo(offset, size);
  } else {
    at = std::clamp<int64_t>(offset, 0, size - 1);
    n = std::min(n, size - at);
  }
  while (n > 0) {
    const int64_t piece = std::min(n, size - at);
    feed(data + at, piece);
    n -= piece;
    at = (at + piece) % size;
  }
}

}  // namespace

// ---- The table -------------------------------------------------------------------------------------

int32_t Buffer_FindFreeSlot() {
  std::vector<IBuffer*>& table = Buffer_State().table;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == nullptr) return static_cast<int32_t>(i);
  }
  const size_t first = table.size();
  table.resize(first == 0 ? 32 : first * 2, nullptr);
  return static_cast<int32_t>(first);
}

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
  if (type < eBuffer_Fixed || type > eBuffer_VBuffer) {
    Code_Error_Report(
        "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
        "buffer_vbuffer",
        true);
    return -1;
  }
  IBuffer* buffer = type == eBuffer_Fast ? new Buffer_Fast(size, alignment) : new IBuffer(size, type, alignment);
  if (buffer->Size() != std::max(size, 0)) {
    delete buffer;
    return -2;
  }
  return Store(buffer);
}

int32_t Buffer_Add(IBuffer* buffer) { return Store(buffer); }

IBuffer* Buffer_GetByIndex(int32_t id) {
  const std::vector<IBuffer*>& table = Buffer_State().table;
  if (id < 0 || static_cast<size_t>(id) >= table.size()) return nullptr;
  return table[static_cast<size_t>(id)];
}

void Buffer_Delete(int32_t id) {
  IBuffer* buffer = Buffer_GetByIndex(id);
  if (buffer == nullptr) return;
  if (const auto onDelete = Buffer_State().hooks.onDelete) onDelete(buffer);
  delete buffer;
  Buffer_State().table[static_cast<size_t>(id)] = nullptr;
}

void Buffer_SetHooks(const Buffer_Hooks& hooks) { Buffer_State().hooks = hooks; }

// ---- Copies ----------------------------------------------------------------------------------------

int32_t Buffer_CopyMemory(IBuffer* dst, const uint8_t* src, int32_t srcSize, int32_t srcOffset, int32_t count,
                          int32_t dstOffset, bool grow, bool dstWraps, bool srcWraps) {
  if (dst == nullptr || src == nullptr || srcSize <= 0) return -1;
  int64_t n = count < 0 ? srcSize : count;
  int64_t from = srcOffset;
  if (srcWraps) {
    from = Modulo(from, srcSize);
    if (from + n <= srcSize) srcWraps = false;
  } else {
    from = std::clamp<int64_t>(from, 0, srcSize - 1);
    n = std::min<int64_t>(n, srcSize - from);
  }
  int64_t at = dstOffset;
  if (!grow) {
    if (dst->Size() <= 0) return -1;
    if (dstWraps) {
      at = Modulo(at, dst->Size());
    } else {
      at = std::max<int64_t>(at, 0);
      if (at >= dst->Size()) return -1;
      n = std::min<int64_t>(n, dst->Size() - at);
    }
  } else {
    at = std::max<int64_t>(at, 0);
    if (at + n > dst->Size()) {
      // A size the buffer cannot take is refused whole rather than cut.
      if (at + n > INT32_MAX) return -1;
      dst->Resize(static_cast<int32_t>(at + n));
      if (dst->Size() < at + n) return -1;
    }
    if (dst->Size() <= 0) return -1;
  }
  if (n <= 0) return static_cast<int32_t>(at);
  // A wrap buffer grown to fit runs to its new end without wrapping.
  if (at + n <= dst->Size()) dstWraps = false;
  if (!dstWraps && !srcWraps) {
    std::memmove(dst->GetDataPtr() + at, src + from, static_cast<size_t>(n));
    dst->RaiseUsedSize(at + n);
    return static_cast<int32_t>(at + n);
  }
  return static_cast<int32_t>(CopyPieces(dst->GetDataPtr(), dst->Size(), at, src, srcSize, from, n,
                                         [dst](int64_t end) { dst->RaiseUsedSize(end); }));
}

int32_t Buffer_CopyBlock(uint8_t* dst, int32_t dstSize, const uint8_t* src, int32_t srcSize, int32_t srcOffset,
                         int32_t count, int32_t dstOffset, bool dstWraps, bool srcWraps) {
  if (dst == nullptr || src == nullptr || dstSize <= 0 || srcSize <= 0) return -1;
  int64_t n = count < 0 ? srcSize : count;
  int64_t from = srcOffset;
  if (srcWraps) {
    from = Modulo(from, srcSize);
    if (from + n <= srcSize) srcWraps = false;
  } else {
    from = std::clamp<int64_t>(from, 0, srcSize - 1);
    n = std::min<int64_t>(n, srcSize - from);
  }
  int64_t at = dstOffset;
  if (dstWraps) {
    at = Modulo(at, dstSize);
    if (at + n <= dstSize) dstWraps = false;
  } else {
    at = std::max<int64_t>(at, 0);
    if (at >= dstSize) return -1;
    n = std::min<int64_t>(n, dstSize - at);
  }
  if (!dstWraps && !srcWraps) {
    if (n > 0) std::memmove(dst + at, src + from, static_cast<size_t>(n));
    return static_cast<int32_t>(at + std::max<int64_t>(n, 0));
  }
  return static_cast<int32_t>(CopyPieces(dst, dstSize, at, src, srcSize, from, n, [](int64_t) {}));
}

int32_t Buffer_Copy(const IBuffer& src, int32_t srcOffset, int32_t count, IBuffer* dst, int32_t dstOffset) {
  if (dst == nullptr) return -1;
  return Buffer_CopyMemory(dst, src.GetDataPtr(), src.Size(), srcOffset, count, dstOffset, GrowsOnCopy(*dst),
                           dst->Type() == eBuffer_Wrap, src.Type() == eBuffer_Wrap);
}

bool Buffer_CopyIn(IBuffer* dst, const uint8_t* block, int32_t blockSize, int32_t srcOffset, int32_t count,
                   int32_t dstOffset) {
  if (dst == nullptr || block == nullptr) return false;
  Buffer_CopyMemory(dst, block, blockSize, srcOffset, count, dstOffset, GrowsOnCopy(*dst), dst->Type() == eBuffer_Wrap,
                    false);
  return true;
}

// ---- Files -----------------------------------------------------------------------------------------

bool Buffer_Save(const IBuffer& buffer, const char* name, int32_t offset, int32_t count) {
  if (name == nullptr) return false;
  int32_t length = 0;
  uint8_t* block = buffer.CopyOut(offset, count, &length);
  const bool written = File_WriteWhole(name, block, static_cast<size_t>(length));
  if (block != nullptr) MEM_FREE(block);
  return written;
}

bool Buffer_Load(IBuffer* buffer, const char* name, int32_t srcOffset, int32_t count, int32_t dstOffset) {
  if (buffer == nullptr || name == nullptr || IsWebAddress(name)) return false;
  // The player's own file comes first, so a file shipped with the game never hides it.
  std::string path;
  if (!(File_ResolveSave(name, &path) && File_ExistsAt(path.c_str())) && !File_ResolveBundle(name, &path)) {
    return false;
  }
  size_t size = 0;
  uint8_t* data = File_ReadWholeAt(path.c_str(), INT32_MAX, &size);
  if (data == nullptr) return false;
  // An empty file loads, leaving the buffer as it was.
  if (size > 0) Buffer_CopyIn(buffer, data, static_cast<int32_t>(size), srcOffset, count, dstOffset);
  MEM_FREE(data);
  return true;
}

// ---- Text ------------------------------------------------------------------------------------------

void Buffer_Base64Encode(const IBuffer& buffer, SValue* result, int32_t offset, int32_t count) {
  int32_t length = 0;
  uint8_t* block = buffer.CopyOut(offset, count, &length);
  std::string text(static_cast<size_t>(BytesBase64_EncodedSize(length)), '\0');
  Base64_Encode(block, length, text.data());
  if (block != nullptr) MEM_FREE(block);
  CodeValue_SetString(result, text.c_str());
}

bool Buffer_Base64Decode(IBuffer* buffer, const char* text, int32_t dstOffset, int32_t count) {
  if (buffer == nullptr || text == nullptr) return false;
  const int64_t blockSize = static_cast<int64_t>(std::strlen(text)) * 3 / 4 + 4;
  if (blockSize > INT32_MAX) return false;
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(blockSize)));
  std::memset(block, 0, static_cast<size_t>(blockSize));
  Base64_Decode(text, blockSize, block, false);
  const int32_t n = count < 0 ? static_cast<int32_t>(blockSize) : std::min(count, static_cast<int32_t>(blockSize));
  Buffer_CopyIn(buffer, block, static_cast<int32_t>(blockSize), 0, n, dstOffset);
  MEM_FREE(block);
  return true;
}

void Buffer_MD5(const IBuffer& buffer, SValue* result, int32_t offset, int32_t count) {
  if (buffer.Size() <= 0) return;
  MD5Context context;
  MD5_Init(&context);
  DigestRange(buffer, offset, count, [&](const uint8_t* p, int64_t n) { MD5_Update(&context, p, n); });
  MD5_Final(&context);
  char hex[33];
  Bytes_MD5Hex(context, hex);
  CodeValue_SetString(result, hex);
}

void Buffer_SHA1(const IBuffer& buffer, SValue* result, int32_t offset, int32_t count) {
  if (buffer.Size() <= 0) return;
  SHA1Context context;
  SHA1_Reset(&context);
  DigestRange(buffer, offset, count, [&](const uint8_t* p, int64_t n) { SHA1_Input(&context, p, n); });
  char hex[41];
  if (!SHA1_Result(&context)) return;
  Bytes_SHA1Hex(context, hex);
  CodeValue_SetString(result, hex);
}

// ---- Surfaces --------------------------------------------------------------------------------------

bool Buffer_GetSurface(IBuffer* buffer, int32_t surface, int32_t offset, int32_t rowGap) {
  const SurfaceRecord* record = Surface_Get(surface);
  if (buffer == nullptr || record == nullptr || record->width <= 0 || record->height <= 0) return false;
  const int64_t row = static_cast<int64_t>(record->width) * 4;
  const int64_t stride = row + rowGap;
  const int64_t end = offset + (record->height - 1) * stride + row;
  if (offset < 0 || stride < 0 || end > buffer->Size()) return false;
  uint8_t* pixels =
      Graphics_GetTexturePixels(Texture_GetDeviceTexture(record->texture), 0, 0, record->width, record->height);
  if (pixels == nullptr) return false;
  for (int64_t y = 0; y < record->height; ++y) {
    std::memcpy(buffer->GetDataPtr() + offset + y * stride, pixels + y * row, static_cast<size_t>(row));
  }
  MEM_FREE(pixels);
  buffer->RaiseUsedSize(end);
  return true;
}
