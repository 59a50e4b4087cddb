#include "runner/Image/Image_PNGOutput.h"

#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Image/Image_Codecs.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

struct PngWrite {
  std::string bytes;  // the encoded file, written whole once complete
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep* rows = nullptr;
  int stage = 0;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
  const SPngApi& lib = *Image_PngApi();
  static_cast<std::string*>(lib.png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

void PngOutputError(png_structp png, png_const_charp message) {
  DebugConsole.Output("libpng error: %s\n", message);
  const SPngApi& lib = *Image_PngApi();
  lib.png_longjmp(png, 1);
}

void PngOutputWarning(png_structp, png_const_charp message) { DebugConsole.Output("libpng warning: %s\n", message); }

enum { eStageInit = 1, eStageHeader, eStageBytes, eStageEnd };

bool WriteStages(PngWrite* w, const uint8_t* pixels, int32_t width, int32_t height) {
  const SPngApi& lib = *Image_PngApi();
  if (setjmp(lib.JumpBuffer(w->png))) return false;
  w->stage = eStageInit;
  lib.png_set_write_fn(w->png, &w->bytes, WriteToMemory, FlushNothing);
  w->stage = eStageHeader;
  lib.png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.png_write_info(w->png, w->info);
  w->stage = eStageBytes;
  w->rows = static_cast<png_bytep*>(MEM_ALLOC(sizeof(png_bytep) * static_cast<size_t>(height)));
  for (int32_t y = 0; y < height; ++y) {
    w->rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 4);
  }
  lib.png_write_image(w->png, w->rows);
  w->stage = eStageEnd;
  lib.png_write_end(w->png, nullptr);
  return true;
}

}  // namespace


bool Image_WritePNGFile(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height) {
  std::string path;
  if (pixels == nullptr || !Image_SizeAllowed(width, height) || !File_ResolveSave(fileName, &path)) {
    return false;
  }
  std::string missing;
  const SPngApi* api = Image_PngApi(&missing);
  if (api == nullptr) {
    DebugConsole.Output("[write_png_file] %s\n", missing.c_str());
    return false;
  }
  const SPngApi& lib = *api;
  PngWrite w;
  bool ok = false;
  w.png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOutputError, PngOutputWarning);
  if (w.png == nullptr) {
    DebugConsole.Output("[write_png_file] png_create_write_struct failed\n");
  } else if ((w.info = lib.png_create_info_struct(w.png)) == nullptr) {
    DebugConsole.Output("[write_png_file] png_create_info_struct failed\n");
  } else if (!WriteStages(&w, pixels, width, height)) {
    static const char* const kStageLines[] = {
        "", "[write_png_file] Error during init_io\n", "[write_png_file] Error during writing header\n",
        "[write_png_file] Error during writing bytes", "[write_png_file] Error during end of write"};
    DebugConsole.Output("%s", kStageLines[w.stage]);
  } else {
    ok = true;
  }
  if (w.png != nullptr) lib.png_destroy_write_struct(&w.png, w.info != nullptr ? &w.info : nullptr);
  if (w.rows != nullptr) MEM_FREE(w.rows);
  // Only a complete image reaches the disk, and it replaces an older file whole.
  return ok && File_WriteWholeAt(path.c_str(), w.bytes.data(), w.bytes.size());
}
