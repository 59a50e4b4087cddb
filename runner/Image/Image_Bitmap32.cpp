#include "runner/Image/Image_Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Image/Image_TBitmap.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

uint32_t BitmapSwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | (c & 0xFF) << 16 | (c >> 16 & 0xFF); }

// Gradient colours become opaque pixel words.
uint32_t OpaqueWord(uint32_t bgr) { return 0xFF000000u | BitmapSwapRedBlue(bgr & 0xFFFFFF); }

// Sides of 1 pixel have a zero divisor in the edge gradients; they take the first colour.
double Fraction(double num, double den) { return den == 0.0 ? 0.0 : num / den; }

}  // namespace

uint32_t Image_MergeColour32(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    const long v = std::lrint(ca * (1.0 - t) + cb * t);
    out |= static_cast<uint32_t>(std::clamp(v, 0L, 255L)) << shift;
  }
  return out;
}

CBitmap32::~CBitmap32() { Free(); }

CBitmap32::CBitmap32(CBitmap32&& other) noexcept { *this = std::move(other); }

CBitmap32& CBitmap32::operator=(CBitmap32&& other) noexcept {
  if (this != &other) {
    Free();
    m_valid = other.m_valid;
    m_width = other.m_width;
    m_height = other.m_height;
    m_byteSize = other.m_byteSize;
    m_pixels = other.m_pixels;
    other.m_valid = false;
    other.m_width = other.m_height = other.m_byteSize = 0;
    other.m_pixels = nullptr;
  }
  return *this;
}

void CBitmap32::Free() {
  if (m_pixels != nullptr) MEM_FREE(m_pixels);
  m_pixels = nullptr;
  m_valid = false;
  m_width = m_height = m_byteSize = 0;
}

bool CBitmap32::Allocate(int32_t w, int32_t h) {
  Free();
  if (!Image_SizeAllowed(w, h)) return false;
  m_width = w;
  m_height = h;
  m_byteSize = w * h * 4;
  m_pixels = static_cast<uint32_t*>(MEM_ALLOC(static_cast<size_t>(m_byteSize)));
  m_valid = true;
  return true;
}

void CBitmap32::Assign(const CBitmap32& other) {
  if (this == &other) return;
  Free();
  if (other.m_valid && Allocate(other.m_width, other.m_height)) {
    std::memcpy(m_pixels, other.m_pixels, static_cast<size_t>(m_byteSize));
  }
}

CBitmap32 CBitmap32::CreateCopy(const CBitmap32& other) {
  CBitmap32 b;
  b.Assign(other);
  return b;
}

CBitmap32 CBitmap32::CreateFromPart(const CBitmap32& other, int32_t x, int32_t y, int32_t w, int32_t h) {
  CBitmap32 b;
  if (!other.m_valid || x < 0 || y < 0 || int64_t{x} + w > other.m_width || int64_t{y} + h > other.m_height ||
      !b.Allocate(w, h)) {
    return b;
  }
  for (int32_t row = 0; row < h; ++row) {
    std::memcpy(b.m_pixels + static_cast<size_t>(row) * w,
                other.m_pixels + static_cast<size_t>(y + row) * other.m_width + x, size_t{4} * w);
  }
  return b;
}

CBitmap32 CBitmap32::CreateFilled(int32_t w, int32_t h, uint32_t colour) {
  CBitmap32 b;
  if (!b.Allocate(std::max(w, 1), std::max(h, 1))) return b;
  std::fill_n(b.m_pixels, static_cast<size_t>(b.m_width) * b.m_height, OpaqueWord(colour));
  return b;
}

CBitmap32 CBitmap32::CreateGradient(int32_t w, int32_t h, uint32_t c1, uint32_t c2, int32_t kind) {
  CBitmap32 b;
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (!b.Allocate(w, h)) return b;
  const int32_t g = std::min(w, h) / 2;
  uint32_t* p = b.m_pixels;
  auto at = [&](int32_t x, int32_t y) -> uint32_t& { return p[static_cast<size_t>(y) * w + x]; };
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          double t;
          if (kind == 0)
            t = static_cast<double>(x) / w;
          else if (kind == 1)
            t = static_cast<double>(y) / h;
          else if (kind == 2)
            t = Fraction(std::min({x, w - 1 - x, y, h - 1 - y}), g);
          else if (kind == 4)
            t = Fraction(std::min(x, w - 1 - x), w / 2);
          else
            t = Fraction(std::min(y, h - 1 - y), h / 2);
          at(x, y) = OpaqueWord(Image_MergeColour32(c1, c2, t));
        }
      }
      break;
    case 3:
      std::fill_n(p, static_cast<size_t>(w) * h, OpaqueWord(c1));
      // Rings from the outside in, each an ellipse inside the rectangle inset by i; later rings win.
      for (int32_t i = 0; i < g; ++i) {
        const uint32_t c = OpaqueWord(Image_MergeColour32(c1, c2, static_cast<double>(i) / g));
        const double rx = (w - 2 * i) / 2, ry = (h - 2 * i) / 2;
        for (int32_t y = i; y < h - i; ++y) {
          const double dy = (y - h / 2) / ry;
          for (int32_t x = i; x < w - i; ++x) {
            const double dx = (x - w / 2) / rx;
            if (dx * dx + dy * dy <= 1.0) at(x, y) = c;
          }
        }
      }
      break;
    default: std::fill_n(p, static_cast<size_t>(w) * h, 0xFF000000u); break;
  }
  return b;
}

CBitmap32 CBitmap32::CreateFromTBitmap(TBitmap* bitmap, bool removeBackground, bool smoothEdges) {
  CBitmap32 b;
  if (bitmap == nullptr) return b;
  const int32_t format = bitmap->GetFormat();
  if (format != eBitmapFormat_24 && format != eBitmapFormat_32) return b;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  int32_t pitch = 0;
  const uint8_t* rows = bitmap->Lock(0, nullptr, &pitch);
  if (rows == nullptr || !b.Allocate(w, h)) return b;
  const int32_t step = format == eBitmapFormat_24 ? 3 : 4;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = rows + static_cast<size_t>(y) * pitch;
    uint32_t* d = b.m_pixels + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x, s += step) {
      d[x] = 0xFF000000u | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
    }
  }
  if (removeBackground) {
    b.RemoveBackground();
    if (smoothEdges) b.SmoothEdges();
  }
  return b;
}

CBitmap32 CBitmap32::CreateFromBitmap(TBitmap* bitmap, bool removeBackground, bool smoothEdges) {
  CBitmap32 b;
  if (bitmap == nullptr || bitmap->GetFormat() != eBitmapFormat_32) return b;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  int32_t pitch = 0;
  const uint8_t* rows = bitmap->Lock(0, nullptr, &pitch);
  if (rows == nullptr || !b.Allocate(w, h)) return b;
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(b.m_pixels + static_cast<size_t>(y) * w, rows + static_cast<size_t>(y) * pitch, size_t{4} * w);
  }
  if (removeBackground) {
    b.RemoveBackground();
    if (smoothEdges) b.SmoothEdges();
  }
  return b;
}

CBitmap32 CBitmap32::CreateFromTBitmap(TBitmap* bitmap, bool keepAlpha, bool removeBackground, bool smoothEdges) {
  if (keepAlpha) return CreateFromBitmap(bitmap, false, false);
  return CreateFromTBitmap(bitmap, removeBackground, smoothEdges);
}

void CBitmap32::GetPixelData(int32_t* byteSize, uint32_t** pixels) const {
  if (byteSize != nullptr) *byteSize = m_byteSize;
  if (pixels != nullptr) *pixels = m_pixels;
}

void CBitmap32::Resize(int32_t w, int32_t h) {
  if (!m_valid || (w == m_width && h == m_height) || !Image_SizeAllowed(w, h)) return;
  auto* fresh = static_cast<uint32_t*>(MEM_ALLOC(size_t{4} * w * h));
  for (int32_t y = 0; y < h; ++y) {
    const int64_t sy = int64_t{y} * m_height / h;
    for (int32_t x = 0; x < w; ++x) {
      const int64_t sx = int64_t{x} * m_width / w;
      fresh[static_cast<size_t>(y) * w + x] = m_pixels[sy * m_width + sx];
    }
  }
  MEM_FREE(m_pixels);
  m_pixels = fresh;
  m_width = w;
  m_height = h;
  m_byteSize = w * h * 4;
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32& other) {
  if (!m_valid || !other.m_valid) return;
  const int32_t w = std::min(m_width, other.m_width), h = std::min(m_height, other.m_height);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& p = m_pixels[static_cast<size_t>(y) * m_width + x];
      const uint32_t o = other.m_pixels[static_cast<size_t>(y) * other.m_width + x];
      const uint32_t grey = ((o >> 16 & 0xFF) + (o >> 8 & 0xFF) + (o & 0xFF)) / 3;
      const uint32_t alpha = std::min(p >> 24, grey);
      p = (p & 0xFFFFFF) | alpha << 24;
    }
  }
}

Bitmap32_Rect* CBitmap32::GetOpaqueBounds() const {
  auto* r = static_cast<Bitmap32_Rect*>(MEM_ALLOC(sizeof(Bitmap32_Rect)));
  if (!m_valid || m_width == 0 || m_height == 0) return r;
  *r = {m_width - 1, m_height - 1, 0, 0};
  for (int32_t y = 0; y < m_height; ++y) {
    const uint32_t* row = m_pixels + static_cast<size_t>(y) * m_width;
    for (int32_t x = 0; x < m_width; ++x) {
      if (row[x] <= 0xFFFFFF) continue;
      r->left = std::min(r->left, x);
      r->right = std::max(r->right, x);
      r->top = std::min(r->top, y);
      r->bottom = std::max(r->bottom, y);
    }
  }
  return r;
}

TBitmap* CBitmap32::ToTBitmap() const {
  if (!m_valid) return nullptr;
  TBitmap* t = Image_CreateTBitmap();
  t->SetFormat(eBitmapFormat_32);
  t->SetWidth(m_width);
  t->SetHeight(m_height);
  auto* out = reinterpret_cast<uint32_t*>(t->Lock(0, nullptr, nullptr));
  if (out == nullptr) return t;
  const size_t n = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < n; ++i) out[i] = BitmapSwapRedBlue(m_pixels[i]);
  return t;
}

void CBitmap32::RemoveBackground() {
  if (!m_valid) return;
  const uint32_t background = m_pixels[static_cast<size_t>(m_height - 1) * m_width] & 0xFFFFFF;
  const size_t n = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < n; ++i) {
    if ((m_pixels[i] & 0xFFFFFF) == background) m_pixels[i] &= 0xFFFFFF;
  }
  FillTransparentColours();
}

void CBitmap32::FillTransparentColours() {
  if (!m_valid) return;
  const int32_t w = m_width, h = m_height;
  auto at = [&](int32_t x, int32_t y) -> uint32_t& { return m_pixels[static_cast<size_t>(y) * w + x]; };
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& p = at(x, y);
      if (p >= 0x1000000) continue;
      const int32_t nx[4] = {x - 1, x + 1, x, x};
      const int32_t ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
        const uint32_t q = at(nx[k], ny[k]);
        if (q >= 0x1000000) {
          p = q & 0xFFFFFF;
          break;
        }
      }
    }
  }
}

void CBitmap32::SmoothEdges() {
  if (!m_valid) return;
  const int32_t w = m_width, h = m_height;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (m_pixels[static_cast<size_t>(y) * w + x] >= 0x1000000) continue;
      for (int32_t yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy) {
        for (int32_t xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
          uint32_t& q = m_pixels[static_cast<size_t>(yy) * w + xx];
          if ((q >> 24) > 31) q -= 32u << 24;
        }
      }
    }
  }
}
