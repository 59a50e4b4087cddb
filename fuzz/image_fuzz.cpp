// Feeds arbitrary bytes (a damaged or crafted image file or download) to the image readers. Data that
// starts with a known signature goes to that decoder; anything else is routed by its first byte, so
// the fuzzer can also reach each decoder with bytes of its own. A decoded image must be exactly the
// size it reports.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/Core/Core_Console.h"
#include "runner/Image/Image_Bitmap32.h"
#include "runner/Image/Image_JPEG.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Image/Image_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Runner/Runner_Hooks.h"

namespace {

enum Reader { kPng, kJpeg, kGif, kBmp };

uint32_t Touch(const uint32_t* pixels, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || MemoryManager_GetSize(pixels) < size_t{4} * w * h) __builtin_trap();
  uint32_t sum = 0;
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) sum += pixels[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  // Small images are enough to reach every path, and keep each run fast.
  Image_SetMaxPixels(1 << 20);
  // The decoders log every complaint; thousands of runs a second need none of them.
  CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  Reader reader;
  if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0)
    reader = kPng;
  else if (size >= 3 && std::memcmp(data, "\xFF\xD8\xFF", 3) == 0)
    reader = kJpeg;
  else if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0)
    reader = kGif;
  else if (size >= 2 && std::memcmp(data, "BM", 2) == 0)
    reader = kBmp;
  else {
    reader = static_cast<Reader>(data[0] & 3);
    ++data;
    --size;
  }
  volatile uint32_t sink = 0;
  int32_t w = -1, h = -1;
  switch (reader) {
    case kPng:
      if (const uint32_t* p = Image_DecodePNG(data, size, &w, &h))
        sink = Touch(p, w, h);
      else if (w != -1 || h != -1)
        __builtin_trap();
      Image_FreeDecoded();
      break;
    case kJpeg:
      if (uint32_t* p = Image_DecodeJPEG(data, size, &w, &h)) {
        sink = Touch(p, w, h);
        MEM_FREE(p);
      }
      break;
    case kGif:
      if (uint32_t* p = Image_DecodeGIF(data, size, &w, &h)) {
        sink = Touch(p, w, h);
        MEM_FREE(p);
      }
      break;
    case kBmp: {
      TBitmapStream stream{data, size, 0};
      TBitmap bitmap;
      if (bitmap.LoadFromStream(&stream)) {
        // Rows must lie inside the block; the working-bitmap conversion reads every one of them.
        const CBitmap32 b = CBitmap32::CreateFromTBitmap(&bitmap, false, true, true);
        if (b.IsValid()) sink = Touch(b.GetPixels(), b.GetWidth(), b.GetHeight());
      }
      break;
    }
  }
  (void)sink;
  return 0;
}
