#include "runner/Sprite/Sprite_Vector.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_JPEG.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
int32_t VectorGradient_MakeTexture(const SVectorFill& style);

namespace {

// Images inside a block obey the same bounds as image files.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = 67108864;
// All masks of one block together; they are width x height bytes each, so a small file could
// otherwise ask for any amount of memory.
constexpr int64_t kMaxMaskBytes = 512ll << 20;

class VectorReader {
 public:
  VectorReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool Word(uint32_t* out) {
    if (m_size - m_at < 4) return Fail("the block ends inside a value");
    std::memcpy(out, m_data + m_at, 4);
    m_at += 4;
    return true;
  }
  bool S32(int32_t* out) {
    uint32_t w;
    if (!Word(&w)) return false;
    *out = static_cast<int32_t>(w);
    return true;
  }
  bool Float(float* out) {
    uint32_t w;
    if (!Word(&w)) return false;
    std::memcpy(out, &w, 4);
    return true;
  }
  // RGBA bytes to device ARGB.
  bool Colour(uint32_t* out) {
    uint32_t w;
    if (!Word(&w)) return false;
    const uint32_t r = w & 0xFF, g = (w >> 8) & 0xFF, b = (w >> 16) & 0xFF, a = w >> 24;
    *out = (a << 24) | (r << 16) | (g << 8) | b;
    return true;
  }
  bool Matrix(SVectorMatrix* m) {
    return Float(&m->a) && Float(&m->c) && Float(&m->tx) && Float(&m->b) && Float(&m->d) && Float(&m->ty);
  }
  bool Skip(uint64_t bytes) {
    if (bytes > m_size - m_at) return Fail("the block ends inside a value");
    m_at += static_cast<size_t>(bytes);
    return true;
  }
  // A count of elements of at least `minBytes` each that must fit in what is left.
  bool Count(int32_t* out, uint64_t minBytes) {
    if (!S32(out)) return false;
    if (*out < 0) return Fail("a negative count");
    if (static_cast<uint64_t>(*out) * minBytes > m_size - m_at) return Fail("a count larger than the block");
    return true;
  }
  // `bytes` bytes padded to a multiple of 4.
  bool Bytes(uint64_t bytes, const uint8_t** out) {
    *out = m_data + m_at;
    return Skip((bytes + 3) & ~3ull);
  }
  bool Fail(const char* why) {
    if (m_error == nullptr) m_error = why;
    return false;
  }
  const char* Error() const { return m_error; }
  const uint8_t* At() const { return m_data + m_at; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
  const char* m_error = nullptr;
};

bool ReadPoints(VectorReader& r, int32_t count, std::vector<SVectorPoint>* out) {
  out->resize(static_cast<size_t>(count));
  for (SVectorPoint& p : *out) {
    if (!r.Float(&p.x) || !r.Float(&p.y)) return false;
  }
  return true;
}

// `count` groups of `per` indices, each below `limit` (and so within 16 bits).
bool ReadIndices(VectorReader& r, int32_t count, int per, size_t limit, std::vector<uint16_t>* out) {
  out->resize(static_cast<size_t>(count) * per);
  const uint32_t bound = static_cast<uint32_t>(std::min<size_t>(limit, 65536));
  for (uint16_t& index : *out) {
    uint32_t w;
    if (!r.Word(&w)) return false;
    if (w >= bound) return r.Fail("a vertex index past its vertices");
    index = static_cast<uint16_t>(w);
  }
  return true;
}

bool ReadMesh(VectorReader& r, int32_t version, size_t fillCount, size_t lineCount, SVectorMesh* mesh) {
  int32_t unused, fv, pairs, ft, lv, lt, fe = 0, fo = 0, le = 0, lo = 0;
  if (!r.S32(&unused) || !r.S32(&mesh->fillStyle) || !r.S32(&mesh->lineStyle)) return false;
  if (!r.Count(&fv, 8) || !r.Count(&pairs, 8) || !r.Count(&ft, 12) || !r.Count(&lv, 8) || !r.Count(&lt, 12))
    return false;
  if (version >= 5 && (!r.Count(&fe, 8) || !r.Count(&fo, 8))) return false;
  if (version >= 6 && (!r.Count(&le, 8) || !r.Count(&lo, 8))) return false;
  if (mesh->fillStyle < -1 || (mesh->fillStyle >= 0 && static_cast<size_t>(mesh->fillStyle) >= fillCount))
    return r.Fail("a fill style index past its styles");
  if (mesh->lineStyle < -1 || (mesh->lineStyle >= 0 && static_cast<size_t>(mesh->lineStyle) >= lineCount))
    return r.Fail("a line style index past its colours");
  // A fringe vertex reads the offset of its own vertex.
  if ((fo != 0 && fo < fv) || (lo != 0 && lo < lv)) return r.Fail("fewer fringe offsets than vertices");
  return ReadPoints(r, fv, &mesh->fillVertices) && r.Skip(8ull * static_cast<uint64_t>(pairs)) &&
         ReadIndices(r, ft, 3, static_cast<size_t>(fv), &mesh->fillTriangles) &&
         ReadPoints(r, lv, &mesh->lineVertices) &&
         ReadIndices(r, lt, 3, static_cast<size_t>(lv), &mesh->lineTriangles) &&
         ReadIndices(r, fe, 2, static_cast<size_t>(fv), &mesh->fillFringeEdges) &&
         ReadPoints(r, fo, &mesh->fillFringeOffsets) &&
         ReadIndices(r, le, 2, static_cast<size_t>(lv), &mesh->lineFringeEdges) &&
         ReadPoints(r, lo, &mesh->lineFringeOffsets);
}

bool ReadFill(VectorReader& r, const std::vector<SVectorItem>& items, SVectorFill* fill) {
  int32_t type;
  if (!r.S32(&type)) return false;
  switch (type) {
    case VECTOR_FILL_SOLID: fill->type = type; return r.Colour(&fill->colour);
    case VECTOR_FILL_GRADIENT: {
      fill->type = type;
      int32_t count;
      if (!r.S32(&fill->kind) || !r.Matrix(&fill->matrix) || !r.Skip(12) || !r.Count(&count, 8)) return false;
      fill->records.resize(static_cast<size_t>(count));
      for (SVectorGradientRecord& rec : fill->records) {
        if (!r.S32(&rec.ratio) || !r.Colour(&rec.colour)) return false;
      }
      fill->texture = VectorGradient_MakeTexture(*fill);
      return true;
    }
    case VECTOR_FILL_BITMAP:
      fill->type = type;
      if (!r.S32(&fill->kind) || !r.S32(&fill->bitmapId) || !r.Matrix(&fill->matrix) || !r.Skip(12)) return false;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == fill->bitmapId) {
          fill->bitmapItem = static_cast<int32_t>(i);
          break;
        }
      }
      return true;
    default: return true;
  }
}

bool ReadShape(VectorReader& r, int32_t version, const std::vector<SVectorItem>& items, SVectorItem* item) {
  int32_t groups;
  if (!r.Skip(16) || !r.Count(&groups, 12)) return false;
  item->groups.resize(static_cast<size_t>(groups));
  for (SVectorGroup& g : item->groups) {
    int32_t fills, colours, meshes;
    if (!r.Count(&fills, 4) || !r.Count(&colours, 4) || !r.Count(&meshes, 32)) return false;
    g.fills.resize(static_cast<size_t>(fills));
    for (SVectorFill& f : g.fills) {
      if (!ReadFill(r, items, &f)) return false;
    }
    g.lineColours.resize(static_cast<size_t>(colours));
    for (uint32_t& c : g.lineColours) {
      if (!r.Colour(&c)) return false;
    }
    g.meshes.resize(static_cast<size_t>(meshes));
    for (SVectorMesh& m : g.meshes) {
      if (!ReadMesh(r, version, g.fills.size(), g.lineColours.size(), &m)) return false;
    }
  }
  return true;
}

struct Decoded {
  uint32_t* pixels = nullptr;
  int32_t width = -1, height = -1;
  ~Decoded() {
    if (pixels != nullptr) MemoryManager_Free(pixels);
  }
};

bool SizeAllowed(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<int64_t>(width) * height <= kMaxPixels;
}

// The alpha plane of a kind-2 bitmap: a 32-bit size, then a zlib stream of one byte per pixel. A plane
// of any other size than the image's does not decode.
bool ApplyAlpha(const uint8_t* plane, uint32_t length, uint32_t* pixels, int32_t width, int32_t height) {
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  uint32_t declared = 0;
  if (length < 4) return false;
  std::memcpy(&declared, plane, 4);
  if (declared != count) return false;
  std::vector<uint8_t> alpha(count);
  uLongf out = static_cast<uLongf>(count);
  if (uncompress(alpha.data(), &out, plane + 4, length - 4) != Z_OK || out != count) return false;
  for (uint64_t i = 0; i < count; ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | (uint32_t{alpha[i]} << 24);
  return true;
}

int32_t TextureFrom(const uint32_t* pixels, int32_t width, int32_t height) {
  return Texture_CreateFromPixels(width, height, pixels, width * height * 4);
}

bool ReadBitmap(VectorReader& r, const uint8_t* tables, uint32_t tablesLength, SVectorItem* item) {
  int32_t kind;
  uint32_t a, b, c;
  if (!r.S32(&kind) || !r.S32(&item->width) || !r.S32(&item->height) || !r.Word(&a) || !r.Word(&b) || !r.Word(&c))
    return false;
  const uint8_t* data;
  if (!r.Bytes(uint64_t{a} + b + c, &data)) return false;
  const uint8_t* dataA = data;
  const uint8_t* dataB = data + a;
  const uint8_t* dataC = data + static_cast<uint64_t>(a) + b;
  Decoded d;
  switch (kind) {
    case 0:
    case 1:
    case 2: {
      if (kind == 0 && tablesLength > 0) {
        std::vector<uint8_t> joined(tables, tables + tablesLength);
        joined.insert(joined.end(), dataA, dataA + a);
        d.pixels = Image_DecodeJPEG(joined.data(), joined.size(), &d.width, &d.height);
      } else {
        d.pixels = Image_DecodeJPEG(dataA, a, &d.width, &d.height);
      }
      if (d.pixels != nullptr && kind == 2 && !ApplyAlpha(dataB, b, d.pixels, d.width, d.height)) return true;
      break;
    }
    case 3: d.pixels = Image_ReadPNG(dataA, a, &d.width, &d.height); break;
    case 4: d.pixels = Image_DecodeGIF(dataA, a, &d.width, &d.height); break;
    case 5:
    case 8: {
      // Pixels that cannot be read from the item's own bytes leave it without a texture, as any
      // image that does not decode.
      if (!SizeAllowed(item->width, item->height)) return true;
      const uint64_t stride = (static_cast<uint64_t>(item->width) + 3) & ~3ull;
      if (stride * static_cast<uint64_t>(item->height) > a) return true;
      const uint32_t entries = c / 4;
      std::vector<uint32_t> pixels(static_cast<size_t>(item->width) * static_cast<size_t>(item->height));
      for (int32_t y = 0; y < item->height; ++y) {
        for (int32_t x = 0; x < item->width; ++x) {
          const uint8_t index = dataA[static_cast<uint64_t>(y) * stride + static_cast<uint64_t>(x)];
          if (index >= entries) return true;
          const uint8_t* e = dataC + 4u * index;
          pixels[static_cast<size_t>(y) * static_cast<size_t>(item->width) + static_cast<size_t>(x)] =
              (uint32_t{e[3]} << 24) | (uint32_t{e[0]} << 16) | (uint32_t{e[1]} << 8) | e[2];
        }
      }
      item->texture = TextureFrom(pixels.data(), item->width, item->height);
      return true;
    }
    case 6:
    case 7:
    case 9: {
      if (!SizeAllowed(item->width, item->height)) return true;
      const uint64_t count = static_cast<uint64_t>(item->width) * static_cast<uint64_t>(item->height);
      if (count * 4 > a) return true;
      std::vector<uint32_t> pixels(count);
      for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* p = dataA + 4 * i;
        pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      }
      item->texture = TextureFrom(pixels.data(), item->width, item->height);
      return true;
    }
    default: return true;
  }
  // A bitmap that does not decode simply has no texture.
  if (d.pixels != nullptr) item->texture = TextureFrom(d.pixels, d.width, d.height);
  return true;
}

bool ReadInstance(VectorReader& r, size_t itemCount, SVectorInstance* in) {
  int32_t unused;
  if (!r.S32(&unused) || !r.S32(&in->item) || !r.S32(&in->depth) || !r.S32(&in->clipDepth)) return false;
  if (in->item < 0 || static_cast<size_t>(in->item) >= itemCount) return r.Fail("an item index past its items");
  // Stored red, green, blue, alpha; kept blue, green, red, alpha like the device's colours.
  int32_t rgba[8];
  for (int32_t& v : rgba) {
    if (!r.S32(&v)) return false;
  }
  const int order[4] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) {
    in->multiply[i] = rgba[order[i]];
    in->add[i] = rgba[4 + order[i]];
  }
  if (!r.Float(&in->minX) || !r.Float(&in->maxX) || !r.Float(&in->minY) || !r.Float(&in->maxY)) return false;
  in->minX *= 0.05f;
  in->maxX *= 0.05f;
  in->minY *= 0.05f;
  in->maxY *= 0.05f;
  return r.Matrix(&in->matrix) && r.Skip(12);
}

bool ReadBounds(VectorReader& r, float* minX, float* maxX, float* minY, float* maxY) {
  if (!r.Float(minX) || !r.Float(maxX) || !r.Float(minY) || !r.Float(maxY)) return false;
  *minX *= 0.05f;
  *maxX *= 0.05f;
  *minY *= 0.05f;
  *maxY *= 0.05f;
  return true;
}

bool ReadBlock(VectorReader& r, SVectorData* out) {
  uint32_t header;
  if (!r.Word(&header)) return false;
  uint32_t tablesLength = header;
  if ((header & 0x80000000u) != 0) {
    tablesLength = header & 0x7FFFFFFFu;
    if (!r.S32(&out->version)) return false;
  }
  const uint8_t* tables;
  if (!r.Bytes(tablesLength, &tables)) return false;

  int32_t itemCount;
  if (!r.Count(&itemCount, 8)) return false;
  out->items.reserve(static_cast<size_t>(itemCount));
  for (int32_t i = 0; i < itemCount; ++i) {
    SVectorItem item;
    int32_t type, id;
    if (!r.S32(&type) || !r.S32(&id)) return false;
    if (type == VECTOR_ITEM_SHAPE || type == VECTOR_ITEM_BITMAP) {
      item.type = type;
      item.id = id;
    }
    // Pushed before it is read on, so the block owns its textures whatever happens next.
    out->items.push_back(std::move(item));
    SVectorItem& at = out->items.back();
    if (type == VECTOR_ITEM_SHAPE && !ReadShape(r, out->version, out->items, &at)) return false;
    if (type == VECTOR_ITEM_BITMAP && !ReadBitmap(r, tables, tablesLength, &at)) return false;
  }

  int32_t unused, frameCount, maskCount;
  if (!r.S32(&unused) || !r.Count(&frameCount, 20) || !ReadBounds(r, &out->minX, &out->maxX, &out->minY, &out->maxY) ||
      !r.Count(&maskCount, 4) || !r.S32(&out->maskWidth) || !r.S32(&out->maskHeight))
    return false;
  out->frames.resize(static_cast<size_t>(frameCount));
  for (SVectorFrame& f : out->frames) {
    int32_t instances;
    if (!r.Count(&instances, 100) || !ReadBounds(r, &f.minX, &f.maxX, &f.minY, &f.maxY)) return false;
    f.instances.resize(static_cast<size_t>(instances));
    for (SVectorInstance& in : f.instances) {
      if (!ReadInstance(r, out->items.size(), &in)) return false;
    }
  }
  if (maskCount > 0) {
    const int64_t w = out->maskWidth, h = out->maskHeight;
    if (w <= 0 || h <= 0 || !SizeAllowed(out->maskWidth, out->maskHeight) || w * h * maskCount > kMaxMaskBytes)
      return r.Fail("masks of a size out of bounds");
    out->masks.resize(static_cast<size_t>(maskCount));
    for (std::vector<uint8_t>& mask : out->masks) {
      uint32_t length;
      const uint8_t* runs;
      if (!r.Word(&length) || !r.Bytes(length, &runs)) return false;
      Sprite_VectorMasksFromRuns(runs, length, out->maskWidth, out->maskHeight, &mask);
    }
  }
  return true;
}

}  // namespace

SVectorData::~SVectorData() {
  for (SVectorItem& item : items) {
    if (item.texture >= 0) Texture_Free(item.texture);
    for (SVectorGroup& g : item.groups) {
      for (SVectorFill& f : g.fills) {
        if (f.texture >= 0) Texture_Free(f.texture);
      }
    }
  }
}

std::unique_ptr<SVectorData> Sprite_VectorParse(const uint8_t* data, size_t size, const char** error) {
  if (data == nullptr || size == 0) {
    if (error != nullptr) *error = "an empty block";
    return nullptr;
  }
  VectorReader r(data, size);
  auto out = std::make_unique<SVectorData>();
  if (!ReadBlock(r, out.get())) {
    if (error != nullptr) *error = r.Error();
    return nullptr;
  }
  return out;
}

uint32_t VectorGradient_ColourAt(const SVectorFill& style, int32_t position) {
  const std::vector<SVectorGradientRecord>& recs = style.records;
  if (recs.empty()) return 0;
  position = std::clamp(position, 0, 255);
  if (position < recs.front().ratio) return recs.front().colour;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (recs[i].ratio < position) continue;
    // At the first record's own ratio there is no record before it.
    if (i == 0) return recs[0].colour;
    const SVectorGradientRecord& before = recs[i - 1];
    const SVectorGradientRecord& after = recs[i];
    // Ratios come from the file as any 32-bit value: the sums are taken wide.
    const int64_t span = int64_t{after.ratio} - before.ratio;
    const int64_t w = span == 0 ? 0 : ((position - int64_t{before.ratio}) * 256) / span;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int64_t cb = (before.colour >> shift) & 0xFF;
      const int64_t ca = (after.colour >> shift) & 0xFF;
      const int64_t mixed = ((cb * (256 - w)) >> 8) + ((ca * w) >> 8);
      out |= static_cast<uint32_t>(std::clamp<int64_t>(mixed, 0, 255)) << shift;
    }
    return out;
  }
  return recs.back().colour;
}

std::vector<uint32_t> SpriteVectorGradient_Pixels(const SVectorFill& style, int32_t* width, int32_t* height) {
  std::vector<uint32_t> pixels;
  *width = *height = 0;
  if (style.kind == 0) {
    *width = 256;
    *height = 1;
    pixels.resize(256);
    for (int32_t i = 0; i < 256; ++i) pixels[static_cast<size_t>(i)] = VectorGradient_ColourAt(style, i);
  } else if (style.kind == 1) {
    *width = *height = 64;
    pixels.resize(64 * 64);
    for (int32_t i = 0; i < 64; ++i) {
      for (int32_t j = 0; j < 64; ++j) {
        const double dist = std::sqrt(static_cast<double>((j - 31) * (j - 31) + (i - 31) * (i - 31)));
        const int32_t position = static_cast<int32_t>(dist / 31.0 * 255.0);
        pixels[static_cast<size_t>(i) * 64 + static_cast<size_t>(j)] = VectorGradient_ColourAt(style, position);
      }
    }
  }
  return pixels;
}

int32_t VectorGradient_MakeTexture(const SVectorFill& style) {
  int32_t w, h;
  const std::vector<uint32_t> pixels = SpriteVectorGradient_Pixels(style, &w, &h);
  if (pixels.empty()) return -1;
  return TextureFrom(pixels.data(), w, h);
}

void Sprite_VectorMasksFromRuns(const uint8_t* runs, size_t length, int32_t width, int32_t height,
                                std::vector<uint8_t>* mask) {
  const size_t total = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  mask->assign(total, 0);
  size_t at = 0;
  for (size_t i = 0; i < length && at < total; ++i) {
    const size_t n = std::min<size_t>((runs[i] & 0x7Fu) + 1u, total - at);
    std::fill_n(mask->begin() + static_cast<std::ptrdiff_t>(at), n, static_cast<uint8_t>(runs[i] >> 7));
    at += n;
  }
}
