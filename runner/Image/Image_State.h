// What the image codecs keep between calls. The decoder slot is the main thread's; the pixel bound is
// read by every thread that decodes, and set only while none does.
#pragma once

#include <cstdint>

#include "runner/Image/Image_TBitmap.h"

// Image_PNG: the one process-wide decoder slot (its pixels are a memory-manager block).
struct PngDecoder {
  bool full = false;
  uint32_t* pixels = nullptr;
  int32_t width = -1;
  int32_t height = -1;
};

// The work a progressive JPEG may ask: each scan goes over every block of the image once, so scans
// times blocks (8 x 8 pixels) is bounded, about the cost of 32 full scans of the largest image.
inline constexpr int64_t kImageMaxScanBlocks = int64_t{1} << 25;

struct SImageState {
  PngDecoder decoder;                           // Image_PNG
  int64_t maxPixels = kImageMaxPixels;          // Image_TBitmap: the pixel bound of every image
  int64_t maxScanBlocks = kImageMaxScanBlocks;  // Image_JPEG: scans times blocks of one image
};

namespace detail {
extern SImageState imageState;
}  // namespace detail
inline SImageState& Image_State() { return detail::imageState; }
// Empties the decoder slot (as Image_FreeDecoded does) and puts the pixel bound back to its default.
void Image_ResetState();
