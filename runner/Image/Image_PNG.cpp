#include "runner/Image/Image_PNG.h"

#include <cstring>

#include "runner/Core/Core_Console.h"
#include "runner/Image/Image_Codecs.h"
#include "runner/Image/Image_State.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t position;
  const std::atomic<bool>* cancel;
  bool cancelled;
};

// Everything a failed read must release; it lives outside the frame that calls setjmp.
struct PngRead {
  PngSource source;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop endInfo = nullptr;
  png_bytep* rows = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  const SPngApi& lib = *Image_PngApi();
  auto* source = static_cast<PngSource*>(lib.png_get_io_ptr(png));
  // libpng reads the image data a few kilobytes at a time, so a cancel is seen within a few rows.
  if (source->cancel != nullptr && source->cancel->load()) {
    source->cancelled = true;
    lib.png_longjmp(png, 1);
  }
  if (count > source->size - source->position) lib.png_error(png, "read past the end of the data");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// libpng's messages go to the runner's log rather than straight to standard error.
// The ancillary chunks libpng knows, as its list wants them: four letters and a NUL each.
constexpr png_byte kUnusedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

void PngError(png_structp png, png_const_charp message) {
  DebugConsole.Output("libpng error: %s\n", message);
  const SPngApi& lib = *Image_PngApi();
  lib.png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message) { DebugConsole.Output("libpng warning: %s\n", message); }

// The libpng part of ReadPNG; false after any libpng error.
bool DecodeRows(PngRead* r) {
  const SPngApi& lib = *Image_PngApi();
  if (setjmp(lib.JumpBuffer(r->png))) return false;
  png_structp png = r->png;
  png_infop info = r->info;
  lib.png_set_read_fn(png, &r->source, ReadFromMemory);
  lib.png_set_sig_bytes(png, 8);
  lib.png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
  // Only the image, its palette and its transparency are used. Every other chunk is skipped unread:
  // libpng would allocate a chunk's stated length before reading it, even after calling that length
  // too large, so a few bytes claiming a 2 GB sPLT cost 2 GB.
  lib.png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  lib.png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks,
                                  static_cast<int>(sizeof kUnusedChunks / 5));
  lib.png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0;
  lib.png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  if (!Image_SizeAllowed(width, height)) lib.png_error(png, "image too large");
  const bool transparency = lib.png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  // Every image ends as 8-bit B, G, R, A. Channels of 16 bits are scaled down, low-depth grey and
  // palettes expanded. Only a palette's tRNS chunk becomes alpha: grey and RGB images come out opaque
  // whatever transparent colour they name, as do palettes without one.
  const bool paletteAlpha = colour == PNG_COLOR_TYPE_PALETTE && transparency;
  if (depth == 16) lib.png_set_scale_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) lib.png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) lib.png_set_expand_gray_1_2_4_to_8(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) lib.png_set_gray_to_rgb(png);
  if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !paletteAlpha) lib.png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  lib.png_set_bgr(png);
  lib.png_set_interlace_handling(png);
  lib.png_read_update_info(png, info);
  if (lib.png_get_rowbytes(png, info) != size_t{4} * width) lib.png_error(png, "unexpected row layout");

  r->width = static_cast<int32_t>(width);
  r->height = static_cast<int32_t>(height);
  // Both are written whole before they are read: every row is a full 4 x width bytes (checked above), and
  // a decode that stops short fails and frees them.
  r->pixels = static_cast<uint32_t*>(MemoryManager_Alloc(size_t{4} * width * height, __FILE__, __LINE__, false));
  r->rows = static_cast<png_bytep*>(MemoryManager_Alloc(sizeof(png_bytep) * height, __FILE__, __LINE__, false));
  for (png_uint_32 y = 0; y < height; ++y) {
    r->rows[y] = reinterpret_cast<png_bytep>(r->pixels + size_t{y} * width);
  }
  lib.png_read_image(png, r->rows);
  return true;
}

bool ReadPNG(const uint8_t* data, size_t size, uint32_t** pixels, int32_t* width, int32_t* height,
             const std::atomic<bool>* cancel) {
  std::string missing;
  const SPngApi* api = Image_PngApi(&missing);
  if (api == nullptr) {
    DebugConsole.Output("ReadPNG :: %s\n", missing.c_str());
    return false;
  }
  const SPngApi& lib = *api;
  if (data == nullptr || size < 8 || lib.png_sig_cmp(data, 0, 8) != 0) {
    DebugConsole.Output("Not a PNG\n");
    DebugConsole.Output("ReadPNG :: a PNG error occured\n");
    return false;
  }
  PngRead r{};
  r.source = {data, size, 8, cancel, false};
  r.png = lib.png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (r.png != nullptr) r.info = lib.png_create_info_struct(r.png);
  if (r.png != nullptr) r.endInfo = lib.png_create_info_struct(r.png);
  const bool ok = r.info != nullptr && r.endInfo != nullptr && DecodeRows(&r);
  lib.png_destroy_read_struct(&r.png, &r.info, &r.endInfo);
  if (r.rows != nullptr) MEM_FREE(r.rows);
  if (!ok) {
    if (r.pixels != nullptr) MEM_FREE(r.pixels);
    if (!r.source.cancelled) DebugConsole.Output("ReadPNG :: a PNG error occured\n");
    return false;
  }
  *pixels = r.pixels;
  *width = r.width;
  *height = r.height;
  return true;
}

}  // namespace

uint32_t* Image_ReadPNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
  uint32_t* pixels = nullptr;
  *width = *height = -1;
  return ReadPNG(data, size, &pixels, width, height, nullptr) ? pixels : nullptr;
}

uint32_t* Image_ReadPNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                        const std::atomic<bool>& cancel) {
  uint32_t* pixels = nullptr;
  *width = *height = -1;
  return ReadPNG(data, size, &pixels, width, height, &cancel) ? pixels : nullptr;
}

uint32_t* Image_DecodePNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
  PngDecoder& decoder = Image_State().decoder;
  if (!decoder.full) {
    int32_t w = -1, h = -1;
    if (uint32_t* pixels = Image_ReadPNG(data, size, &w, &h)) decoder = {true, pixels, w, h};
  }
  if (width != nullptr) *width = decoder.full ? decoder.width : -1;
  if (height != nullptr) *height = decoder.full ? decoder.height : -1;
  return decoder.full ? decoder.pixels : nullptr;
}

void Image_FreeDecoded() {
  PngDecoder& decoder = Image_State().decoder;
  if (decoder.pixels != nullptr) MEM_FREE(decoder.pixels);
  decoder = PngDecoder{};
}
