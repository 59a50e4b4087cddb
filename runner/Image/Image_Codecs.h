// The image codec libraries, each opened by the first image of its kind: a program that decodes no
// PNG, JPEG or GIF never maps libpng, libjpeg or giflib. Only the calls the codecs make are bound; the
// types, constants and macros come from each library's own header.
#pragma once

#include <csetjmp>
#include <cstdio>  // libjpeg's header needs size_t and FILE declared first

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <string>

struct SPngApi {
  decltype(&::png_create_info_struct) png_create_info_struct;
  decltype(&::png_create_read_struct) png_create_read_struct;
  decltype(&::png_create_write_struct) png_create_write_struct;
  decltype(&::png_destroy_read_struct) png_destroy_read_struct;
  decltype(&::png_destroy_write_struct) png_destroy_write_struct;
  decltype(&::png_error) png_error;
  decltype(&::png_get_IHDR) png_get_IHDR;
  decltype(&::png_get_io_ptr) png_get_io_ptr;
  decltype(&::png_get_rowbytes) png_get_rowbytes;
  decltype(&::png_get_valid) png_get_valid;
  decltype(&::png_longjmp) png_longjmp;
  decltype(&::png_read_image) png_read_image;
  decltype(&::png_read_info) png_read_info;
  decltype(&::png_read_update_info) png_read_update_info;
  decltype(&::png_set_IHDR) png_set_IHDR;
  decltype(&::png_set_add_alpha) png_set_add_alpha;
  decltype(&::png_set_bgr) png_set_bgr;
  decltype(&::png_set_expand_gray_1_2_4_to_8) png_set_expand_gray_1_2_4_to_8;
  decltype(&::png_set_gray_to_rgb) png_set_gray_to_rgb;
  decltype(&::png_set_interlace_handling) png_set_interlace_handling;
  decltype(&::png_set_keep_unknown_chunks) png_set_keep_unknown_chunks;
  decltype(&::png_set_longjmp_fn) png_set_longjmp_fn;
  decltype(&::png_set_palette_to_rgb) png_set_palette_to_rgb;
  decltype(&::png_set_read_fn) png_set_read_fn;
  decltype(&::png_set_scale_16) png_set_scale_16;
  decltype(&::png_set_sig_bytes) png_set_sig_bytes;
  decltype(&::png_set_tRNS_to_alpha) png_set_tRNS_to_alpha;
  decltype(&::png_set_user_limits) png_set_user_limits;
  decltype(&::png_set_write_fn) png_set_write_fn;
  decltype(&::png_sig_cmp) png_sig_cmp;
  decltype(&::png_write_end) png_write_end;
  decltype(&::png_write_image) png_write_image;
  decltype(&::png_write_info) png_write_info;

  // What png_jmpbuf names, through the bound call.
  jmp_buf& JumpBuffer(png_structp png) const { return *png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)); }
};

struct SJpegApi {
  decltype(&::jpeg_CreateDecompress) jpeg_CreateDecompress;
  decltype(&::jpeg_destroy_decompress) jpeg_destroy_decompress;
  decltype(&::jpeg_finish_decompress) jpeg_finish_decompress;
  decltype(&::jpeg_read_header) jpeg_read_header;
  decltype(&::jpeg_read_scanlines) jpeg_read_scanlines;
  decltype(&::jpeg_resync_to_restart) jpeg_resync_to_restart;
  decltype(&::jpeg_start_decompress) jpeg_start_decompress;
  decltype(&::jpeg_std_error) jpeg_std_error;
};

struct SGifApi {
  decltype(&::DGifCloseFile) DGifCloseFile;
  decltype(&::DGifGetExtension) DGifGetExtension;
  decltype(&::DGifGetExtensionNext) DGifGetExtensionNext;
  decltype(&::DGifGetCode) DGifGetCode;
  decltype(&::DGifGetCodeNext) DGifGetCodeNext;
  decltype(&::DGifGetImageDesc) DGifGetImageDesc;
  decltype(&::DGifGetLine) DGifGetLine;
  decltype(&::DGifGetRecordType) DGifGetRecordType;
  decltype(&::DGifOpen) DGifOpen;
  decltype(&::GifFreeMapObject) GifFreeMapObject;
  decltype(&::GifMakeMapObject) GifMakeMapObject;
};

// Each library's bound calls, or null with `error` naming what is missing when the library is not on
// this machine; the first call from any thread opens it, later calls see that first outcome.
const SPngApi* Image_PngApi(std::string* error = nullptr);
const SJpegApi* Image_JpegApi(std::string* error = nullptr);
const SGifApi* Image_GifApi(std::string* error = nullptr);
