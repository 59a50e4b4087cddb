#include "runner/Image/Image_Codecs.h"

#include <iterator>

#include "platform/SharedLibrary.h"

namespace {

SPngApi g_pngApi{};
#define PNG_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_pngApi, "", member)
const platform::LibrarySymbol kPngSymbols[] = {
    PNG_SYMBOL(png_create_info_struct),
    PNG_SYMBOL(png_create_read_struct),
    PNG_SYMBOL(png_create_write_struct),
    PNG_SYMBOL(png_destroy_read_struct),
    PNG_SYMBOL(png_destroy_write_struct),
    PNG_SYMBOL(png_error),
    PNG_SYMBOL(png_get_IHDR),
    PNG_SYMBOL(png_get_io_ptr),
    PNG_SYMBOL(png_get_rowbytes),
    PNG_SYMBOL(png_get_valid),
    PNG_SYMBOL(png_longjmp),
    PNG_SYMBOL(png_read_image),
    PNG_SYMBOL(png_read_info),
    PNG_SYMBOL(png_read_update_info),
    PNG_SYMBOL(png_set_IHDR),
    PNG_SYMBOL(png_set_add_alpha),
    PNG_SYMBOL(png_set_bgr),
    PNG_SYMBOL(png_set_expand_gray_1_2_4_to_8),
    PNG_SYMBOL(png_set_gray_to_rgb),
    PNG_SYMBOL(png_set_interlace_handling),
    PNG_SYMBOL(png_set_keep_unknown_chunks),
    PNG_SYMBOL(png_set_longjmp_fn),
    PNG_SYMBOL(png_set_palette_to_rgb),
    PNG_SYMBOL(png_set_read_fn),
    PNG_SYMBOL(png_set_scale_16),
    PNG_SYMBOL(png_set_sig_bytes),
    PNG_SYMBOL(png_set_tRNS_to_alpha),
    PNG_SYMBOL(png_set_user_limits),
    PNG_SYMBOL(png_set_write_fn),
    PNG_SYMBOL(png_sig_cmp),
    PNG_SYMBOL(png_write_end),
    PNG_SYMBOL(png_write_image),
    PNG_SYMBOL(png_write_info),
};
#undef PNG_SYMBOL
constinit platform::SharedLibrary g_pngLibrary("libpng16.so.16", kPngSymbols, std::size(kPngSymbols));

SJpegApi g_jpegApi{};
#define JPEG_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_jpegApi, "", member)
const platform::LibrarySymbol kJpegSymbols[] = {
    JPEG_SYMBOL(jpeg_CreateDecompress), JPEG_SYMBOL(jpeg_destroy_decompress), JPEG_SYMBOL(jpeg_finish_decompress),
    JPEG_SYMBOL(jpeg_read_header),      JPEG_SYMBOL(jpeg_read_scanlines),     JPEG_SYMBOL(jpeg_resync_to_restart),
    JPEG_SYMBOL(jpeg_start_decompress), JPEG_SYMBOL(jpeg_std_error),
};
#undef JPEG_SYMBOL
constinit platform::SharedLibrary g_jpegLibrary("libjpeg.so.62", kJpegSymbols, std::size(kJpegSymbols));

SGifApi g_gifApi{};
#define GIF_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_gifApi, "", member)
const platform::LibrarySymbol kGifSymbols[] = {
    GIF_SYMBOL(DGifCloseFile),    GIF_SYMBOL(DGifGetExtension), GIF_SYMBOL(DGifGetExtensionNext),
    GIF_SYMBOL(DGifGetImageDesc), GIF_SYMBOL(DGifGetLine),      GIF_SYMBOL(DGifGetRecordType),
    GIF_SYMBOL(DGifOpen),         GIF_SYMBOL(GifFreeMapObject), GIF_SYMBOL(GifMakeMapObject),
    GIF_SYMBOL(DGifGetCode),      GIF_SYMBOL(DGifGetCodeNext),
};
#undef GIF_SYMBOL
constinit platform::SharedLibrary g_gifLibrary("libgif.so.7", kGifSymbols, std::size(kGifSymbols));

}  // namespace

const SPngApi* Image_PngApi(std::string* error) { return g_pngLibrary.Ready(error) ? &g_pngApi : nullptr; }
const SJpegApi* Image_JpegApi(std::string* error) { return g_jpegLibrary.Ready(error) ? &g_jpegApi : nullptr; }
const SGifApi* Image_GifApi(std::string* error) { return g_gifLibrary.Ready(error) ? &g_gifApi : nullptr; }
