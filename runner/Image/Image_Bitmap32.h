// The 32-bit working bitmap that sprites, backgrounds and textures are made from. Pixel words are
// 0xAARRGGBB (bytes B, G, R, A in memory); runner colours are 0xBBGGRR. A bitmap that is not valid has
// no pixels and every operation on it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class TBitmap;

// Bounds of the opaque pixels, inclusive.
struct Bitmap32_Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class CBitmap32 {
 public:
  CBitmap32() = default;
  virtual ~CBitmap32();
  CBitmap32(CBitmap32&& other) noexcept;
  CBitmap32& operator=(CBitmap32&& other) noexcept;
  CBitmap32(const CBitmap32&) = delete;
  CBitmap32& operator=(const CBitmap32&) = delete;

  // Each leaves an invalid bitmap when its condition fails (and above the image size bound).
  static CBitmap32 CreateCopy(const CBitmap32& other);
  static CBitmap32 CreateFromPart(const CBitmap32& other, int32_t x, int32_t y, int32_t w, int32_t h);
  static CBitmap32 CreateFilled(int32_t w, int32_t h, uint32_t colour);
  static CBitmap32 CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind);
  // Format 6 or 7 made opaque (the source alpha is dropped), then the two flags.
  static CBitmap32 CreateFromTBitmap(TBitmap* bitmap, bool removeBackground, bool smoothEdges);
  // Format 7 only, alpha kept, then the two flags.
  static CBitmap32 CreateFromBitmap(TBitmap* bitmap, bool removeBackground, bool smoothEdges);
  // Keep-alpha picks CreateFromBitmap with both flags clear, otherwise CreateFromTBitmap.
  static CBitmap32 CreateFromTBitmap(TBitmap* bitmap, bool keepAlpha, bool removeBackground, bool smoothEdges);

  void Assign(const CBitmap32& other);
  bool IsValid() const { return m_valid; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void GetPixelData(int32_t* byteSize, uint32_t** pixels) const;
  uint32_t* GetPixels() const { return m_pixels; }

  void Resize(int32_t w, int32_t h);
  void SetAlphaFromBitmap(const CBitmap32& other);
  // A new record (memory manager, the caller frees it); zero-filled for an invalid bitmap.
  Bitmap32_Rect* GetOpaqueBounds() const;
  // A new format-7 bitmap (the caller's) with bytes R, G, B, A; null for an invalid bitmap.
  TBitmap* ToTBitmap() const;
  void RemoveBackground();
  void FillTransparentColours();
  void SmoothEdges();

 private:
  bool Allocate(int32_t w, int32_t h);
  void Free();

  bool m_valid = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_byteSize = 0;
  uint32_t* m_pixels = nullptr;
};
