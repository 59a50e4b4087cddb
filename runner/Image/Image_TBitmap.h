// Device-independent images: a BMP-shaped pixel block (the file image without its "BM" signature),
// and a loader that hands an image out frame by frame as new bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

// Pixel formats of a bitmap.
enum : int32_t {
  eBitmapFormat_1 = 1,  // 1 bit, palette
  eBitmapFormat_4 = 2,  // 4 bits, palette
  eBitmapFormat_8 = 3,  // 8 bits, palette
  eBitmapFormat_15 = 4,
  eBitmapFormat_16 = 5,
  eBitmapFormat_24 = 6,  // B, G, R
  eBitmapFormat_32 = 7,  // B, G, R, A (the default)
};

// Where the pixel rows start in blocks the runner makes itself.
inline constexpr uint32_t kBitmapHeaderSize = 52;

// Every image the runner decodes or builds is bounded before its pixels are allocated: at most
// 16384 pixels a side and 8192 x 8192 pixels in all (a 256 MiB block of 32-bit words).
inline constexpr int32_t kImageMaxSide = 16384;
inline constexpr int64_t kImageMaxPixels = int64_t{8192} * 8192;
bool Image_SizeAllowed(int64_t width, int64_t height);
int64_t Image_MaxPixels();

// Bytes per row of a format at a width; 0 when the width is negative or the row would not fit 31 bits.
int32_t Image_TBitmapPitch(int32_t format, int32_t width);

// Bytes still to be read from an encoded image held in memory; reading advances `position`.
struct TBitmapStream {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

class IBitmap {
 public:
  virtual ~IBitmap() = default;
  virtual bool LoadFromStream(TBitmapStream* stream) = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual void SetHeight(int32_t height) = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void SetFormat(int32_t format) = 0;
  virtual int32_t GetFormat() const = 0;
  // Gives row `row`'s address and the pitch; returns the first row (null when no block can be made).
  virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) = 0;
  virtual void Unlock(void* token) = 0;
  virtual void Assign(const IBitmap* other) = 0;
  virtual void FreePixels() = 0;
  virtual uint32_t GetFlag() const = 0;
  // Takes ownership of a format-7 block (memory manager) laid out as above; false, and the block freed,
  // when its header does not describe a block of that size.
  virtual bool AttachBlock(uint8_t* block, size_t size) = 0;
};

class TBitmap final : public IBitmap {
 public:
  TBitmap() = default;
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  bool LoadFromStream(TBitmapStream* stream) override;
  void SetWidth(int32_t width) override;
  int32_t GetWidth() const override { return m_width; }
  void SetHeight(int32_t height) override;
  int32_t GetHeight() const override { return m_height; }
  void SetFormat(int32_t format) override;
  int32_t GetFormat() const override { return m_format; }
  uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) override;
  void Unlock(void* token) override {}
  void Assign(const IBitmap* other) override;
  void FreePixels() override;
  uint32_t GetFlag() const override { return m_flag; }
  bool AttachBlock(uint8_t* block, size_t size) override;

  int32_t GetPitch() const { return m_pitch; }
  const uint8_t* GetBlock() const { return m_block; }
  size_t GetBlockSize() const { return m_blockSize; }
  // The first pixel row, null when there is no block.
  const uint8_t* GetPixels() const { return m_pixels; }

 private:
  bool ConvertPaletteTo32(uint32_t infoSize);

  uint8_t* m_block = nullptr;
  size_t m_blockSize = 0;
  uint8_t* m_pixels = nullptr;
  int32_t m_format = eBitmapFormat_32;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_pitch = 0;
  uint32_t m_flag = 0;
};

// An empty bitmap: format 7, 0 x 0, no block.
TBitmap* Image_CreateTBitmap();

class IBitmapLoader {
 public:
  virtual ~IBitmapLoader() = default;
  virtual bool IsMultiFrame() const = 0;
  virtual int32_t GetFrameCount() const = 0;
  // A new bitmap (the caller's) holding a copy of frame n; null when there is no such frame.
  virtual TBitmap* GetFrame(int32_t n) const = 0;
};

class BitmapLoader final : public IBitmapLoader {
 public:
  BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height);
  ~BitmapLoader() override;
  BitmapLoader(const BitmapLoader&) = delete;
  BitmapLoader& operator=(const BitmapLoader&) = delete;

  bool IsMultiFrame() const override { return false; }
  int32_t GetFrameCount() const override { return m_frameCount; }
  TBitmap* GetFrame(int32_t n) const override;

 private:
  uint8_t* m_block = nullptr;
  size_t m_blockSize = 0;
  int32_t m_frameCount = 0;
};
