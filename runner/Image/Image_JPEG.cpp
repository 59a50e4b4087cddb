#include "runner/Image/Image_JPEG.h"

#include <csetjmp>
#include <cstring>

#include "runner/Core/Core_Console.h"
#include "runner/Image/Image_Codecs.h"
#include "runner/Image/Image_State.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// ---- JPEG ----

// Past this many scans a progressive file is taken as hostile: each scan re-decodes the whole image.
constexpr int kJpegMaxScans = 1000;
// libjpeg's own working memory (coefficient buffers of progressive files) is bounded too.
constexpr long kJpegMaxMemory = 512L << 20;

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

struct JpegSource {
  jpeg_source_mgr mgr;
  bool exhausted;  // the decoder asked for bytes past the end of the data
};

// Everything a failed decode must release; it lives outside the frame that calls setjmp.
struct JpegRead {
  jpeg_decompress_struct cinfo;
  JpegError error;
  JpegSource source;
  jpeg_progress_mgr progress;
  bool created = false;
  uint8_t* row = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

// A corrupt file must never end the process: the message is logged and the decode returns null.
void JpegErrorExit(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  DebugConsole.Output("JPEG error: %s\n", text);
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegOutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  DebugConsole.Output("JPEG: %s\n", text);
}

void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

// Only called once the whole block is used: an end-of-image marker stops the decoder, and the read
// is remembered as a failure.
boolean JpegFillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
  source->exhausted = true;
  source->mgr.next_input_byte = kFakeEoi;
  source->mgr.bytes_in_buffer = 2;
  return TRUE;
}

void JpegSkipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* source = cinfo->src;
  if (count <= 0) return;
  if (static_cast<size_t>(count) > source->bytes_in_buffer) {
    JpegFillInput(cinfo);
    return;
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegProgress(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  const int64_t blocks = (int64_t{cinfo->image_width} + 7) / 8 * ((int64_t{cinfo->image_height} + 7) / 8);
  if (cinfo->input_scan_number > kJpegMaxScans ||
      int64_t{cinfo->input_scan_number} * blocks > Image_State().maxScanBlocks) {
    DebugConsole.Output("JPEG error: too many scans\n");
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
  }
}

bool JpegDecode(JpegRead* r, const uint8_t* data, size_t size) {
  const SJpegApi& lib = *Image_JpegApi();
  jpeg_decompress_struct* cinfo = &r->cinfo;
  cinfo->err = lib.jpeg_std_error(&r->error.mgr);
  r->error.mgr.error_exit = JpegErrorExit;
  r->error.mgr.output_message = JpegOutputMessage;
  if (setjmp(r->error.jump)) return false;
  lib.jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  r->created = true;
  cinfo->mem->max_memory_to_use = kJpegMaxMemory;
  r->progress.progress_monitor = JpegProgress;
  cinfo->progress = &r->progress;

  r->source.mgr.init_source = JpegInitSource;
  r->source.mgr.fill_input_buffer = JpegFillInput;
  r->source.mgr.skip_input_data = JpegSkipInput;
  r->source.mgr.resync_to_restart = lib.jpeg_resync_to_restart;
  r->source.mgr.term_source = JpegTermSource;
  r->source.mgr.next_input_byte = data;
  r->source.mgr.bytes_in_buffer = size;
  r->source.exhausted = false;
  cinfo->src = &r->source.mgr;

  int header = lib.jpeg_read_header(cinfo, FALSE);
  while (header == JPEG_HEADER_TABLES_ONLY && !r->source.exhausted) header = lib.jpeg_read_header(cinfo, FALSE);
  if (header != JPEG_HEADER_OK || r->source.exhausted) return false;
  if (!Image_SizeAllowed(cinfo->image_width, cinfo->image_height)) return false;

  lib.jpeg_start_decompress(cinfo);
  if (r->source.exhausted) return false;
  const int32_t width = static_cast<int32_t>(cinfo->output_width);
  const int32_t height = static_cast<int32_t>(cinfo->output_height);
  const int components = cinfo->output_components;
  if (!Image_SizeAllowed(width, height) || (components != 1 && components != 3 && components != 4)) {
    return false;
  }
  r->row = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(width) * components));
  r->pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t{4} * width * height));
  while (cinfo->output_scanline < cinfo->output_height) {
    const uint32_t y = cinfo->output_scanline;
    JSAMPROW rows[1] = {r->row};
    if (lib.jpeg_read_scanlines(cinfo, rows, 1) != 1 || r->source.exhausted) return false;
    uint32_t* out = r->pixels + size_t{y} * width;
    const uint8_t* s = r->row;
    for (int32_t x = 0; x < width; ++x, s += components) {
      if (components == 1)
        out[x] = 0xFF000000u | s[0] * 0x010101u;
      else if (components == 3)
        out[x] = 0xFF000000u | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
      else
        out[x] = uint32_t{s[3]} << 24 | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
    }
  }
  lib.jpeg_finish_decompress(cinfo);
  // A file cut short decodes with its missing part filled in; it is refused like a short PNG.
  if (r->source.exhausted) return false;
  r->width = width;
  r->height = height;
  return true;
}

// ---- GIF ----

struct GifSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

int GifRead(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  const size_t left = source->size - source->position;
  const size_t n = count <= 0 ? 0 : (static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left);
  std::memcpy(out, source->data + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

// The image's rows in file order; interlaced images store rows 0, 8, ... then 4, 12, ... then 2, 6, ...
// then 1, 3, ...
bool GifReadRaster(GifFileType* gif, uint8_t* raster, int width, int height) {
  const SGifApi& lib = *Image_GifApi();
  if (!gif->Image.Interlace) {
    for (int y = 0; y < height; ++y) {
      if (lib.DGifGetLine(gif, raster + static_cast<size_t>(y) * width, width) == GIF_ERROR) return false;
    }
    return true;
  }
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) {
      if (lib.DGifGetLine(gif, raster + static_cast<size_t>(y) * width, width) == GIF_ERROR) return false;
    }
  }
  return true;
}

struct GifFirstImage {
  uint8_t* raster = nullptr;
  int left = 0, top = 0, width = 0, height = 0;
  ColorMapObject* localMap = nullptr;  // a copy: giflib reuses gif->Image for the next image
  int transparent = -1;
};

// Reads every record to the end, as a whole-file read does, keeping the first image and the graphic
// control extension before it. Every image is bounded before its rows are read; only the first's are.
bool GifReadAll(GifFileType* gif, GifFirstImage* first) {
  const SGifApi& lib = *Image_GifApi();
  bool haveImage = false, haveControl = false;
  bool ok = false;
  for (;;) {
    GifRecordType type;
    if (lib.DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    if (type == TERMINATE_RECORD_TYPE) {
      ok = haveImage;
      break;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (lib.DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
      if (code == GRAPHICS_EXT_FUNC_CODE && !haveImage && !haveControl && block != nullptr && block[0] >= 4) {
        haveControl = true;
        if (block[1] & 1) first->transparent = block[4];
      }
      bool failed = false;
      while (block != nullptr) {
        if (lib.DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
          failed = true;
          break;
        }
      }
      if (failed) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (lib.DGifGetImageDesc(gif) == GIF_ERROR) break;
    const GifImageDesc& desc = gif->Image;
    if (!Image_SizeAllowed(desc.Width, desc.Height)) break;
    const size_t bytes = static_cast<size_t>(desc.Width) * desc.Height;
    if (!haveImage) {
      haveImage = true;
      first->left = desc.Left;
      first->top = desc.Top;
      first->width = desc.Width;
      first->height = desc.Height;
      if (desc.ColorMap != nullptr) {
        first->localMap = lib.GifMakeMapObject(desc.ColorMap->ColorCount, desc.ColorMap->Colors);
        if (first->localMap == nullptr) break;
      }
      first->raster = static_cast<uint8_t*>(MEM_ALLOC(bytes));
      if (!GifReadRaster(gif, first->raster, desc.Width, desc.Height)) break;
    } else {
      // Later frames are walked block by block and never decompressed: only the first is shown, and
      // a frame's decompression costs its whole area however few bytes it takes.
      int codeSize = 0;
      GifByteType* block = nullptr;
      bool failed = lib.DGifGetCode(gif, &codeSize, &block) == GIF_ERROR;
      while (!failed && block != nullptr) failed = lib.DGifGetCodeNext(gif, &block) == GIF_ERROR;
      if (failed) break;
    }
  }
  return ok;
}

}  // namespace

uint32_t* Image_DecodeJPEG(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
  if (width != nullptr) *width = -1;
  if (height != nullptr) *height = -1;
  if (data == nullptr || size == 0) return nullptr;
  std::string missing;
  const SJpegApi* api = Image_JpegApi(&missing);
  if (api == nullptr) {
    DebugConsole.Output("JPEG: %s\n", missing.c_str());
    return nullptr;
  }
  const SJpegApi& lib = *api;
  auto* r = new JpegRead();
  const bool ok = JpegDecode(r, data, size);
  if (r->created) lib.jpeg_destroy_decompress(&r->cinfo);
  if (r->row != nullptr) MEM_FREE(r->row);
  uint32_t* pixels = r->pixels;
  if (!ok && pixels != nullptr) {
    MEM_FREE(pixels);
    pixels = nullptr;
  }
  if (ok) {
    if (width != nullptr) *width = r->width;
    if (height != nullptr) *height = r->height;
  }
  delete r;
  return pixels;
}

uint32_t* Image_DecodeGIF(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
  if (width != nullptr) *width = -1;
  if (height != nullptr) *height = -1;
  if (data == nullptr || size == 0) return nullptr;
  std::string missing;
  const SGifApi* api = Image_GifApi(&missing);
  if (api == nullptr) {
    DebugConsole.Output("GIF: %s\n", missing.c_str());
    return nullptr;
  }
  const SGifApi& lib = *api;
  GifSource source{data, size, 0};
  int error = 0;
  GifFileType* gif = lib.DGifOpen(&source, GifRead, &error);
  if (gif == nullptr) return nullptr;

  GifFirstImage first;
  uint32_t* pixels = nullptr;
  const int screenWidth = gif->SWidth, screenHeight = gif->SHeight;
  if (Image_SizeAllowed(screenWidth, screenHeight) && GifReadAll(gif, &first)) {
    // The image's own colour map wins over the global one; a file with neither cannot be shown.
    const ColorMapObject* map = first.localMap != nullptr ? first.localMap : gif->SColorMap;
    if (map != nullptr) {
      // Outside the first image, and for indices past the map, the canvas stays transparent.
      pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t{4} * screenWidth * screenHeight));
      for (int y = 0; y < first.height; ++y) {
        const int sy = first.top + y;
        if (sy >= screenHeight) break;
        for (int x = 0; x < first.width; ++x) {
          const int sx = first.left + x;
          if (sx >= screenWidth) break;
          const int index = first.raster[static_cast<size_t>(y) * first.width + x];
          if (index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          const uint32_t alpha = index == first.transparent ? 0u : 0xFF000000u;
          pixels[static_cast<size_t>(sy) * screenWidth + sx] =
              alpha | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
        }
      }
      if (width != nullptr) *width = screenWidth;
      if (height != nullptr) *height = screenHeight;
    }
  }
  if (first.raster != nullptr) MEM_FREE(first.raster);
  if (first.localMap != nullptr) lib.GifFreeMapObject(first.localMap);
  lib.DGifCloseFile(gif, &error);
  return pixels;
}
