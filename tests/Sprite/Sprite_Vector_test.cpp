// Vector sprites from blocks written with Python's struct module: what the reader builds for each
// version, the blocks it refuses whole, gradients, masks from runs, and what the renderer puts on real
// pixels (clipping through the stencil, fringes, bitmap and gradient fills).
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <zlib.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_Testing.h"
#include "runner/Sprite/Sprite_Vector.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/RoomTestSupport.h"
#include "tests/support/VectorBlocks.h"

namespace {

std::vector<uint8_t> Block(const std::string& name) { return test::VectorBlock(name); }

std::unique_ptr<SVectorData> Parse(const std::string& name, const char** error = nullptr) {
  const std::vector<uint8_t> bytes = Block(name);
  return Sprite_VectorParse(bytes.data(), bytes.size(), error);
}

// A JPEG of one flat colour as libjpeg writes it for a shared-table file: a tables-only stream, then
// the image without its tables.
struct AbbreviatedJpeg {
  std::vector<uint8_t> tables, image;
};
AbbreviatedJpeg EncodeAbbreviated(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  AbbreviatedJpeg out;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  jpeg_write_tables(&c);
  out.tables.assign(buffer, buffer + size);
  std::free(buffer);
  buffer = nullptr;
  size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  jpeg_start_compress(&c, FALSE);  // the tables were sent already
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  out.image.assign(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
  return out;
}

// Little-endian words of a block, for the cases the Python writer cannot make (JPEG data).
struct BlockWriter {
  std::vector<uint8_t> bytes;
  BlockWriter& W(int64_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  BlockWriter& F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return W(u);
  }
  BlockWriter& Bytes(const std::vector<uint8_t>& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    return *this;
  }
};

// One 8 x 8 bitmap of the kind given (id 1), filling a 16 x 16 square at (0, 0) through a bitmap style.
std::vector<uint8_t> JpegBlock(int32_t kind, const AbbreviatedJpeg& jpeg, const std::vector<uint8_t>& alpha,
                               bool shareTables) {
  BlockWriter b;
  const std::vector<uint8_t>& tables = shareTables ? jpeg.tables : std::vector<uint8_t>{};
  b.W(0x80000000u | tables.size()).W(6).Bytes(tables);
  b.W(2);  // items
  std::vector<uint8_t> data = jpeg.image;
  data.insert(data.end(), alpha.begin(), alpha.end());
  b.W(2).W(1).W(kind).W(8).W(8).W(jpeg.image.size()).W(alpha.size()).W(0).Bytes(data);
  b.W(1).W(2).W(0).W(0).W(0).W(0).W(1);  // a shape of one group
  b.W(1).W(0).W(1);                      // one fill, no line colours, one mesh
  const float k = 8.0f / 320.0f;         // 320 units are 16 pixels and 8 texels
  b.W(3).W(1).W(1).F(k).F(0).F(0).F(0).F(k).F(0).W(0).W(0).W(0);
  b.W(0).W(0).W(-1).W(4).W(0).W(2).W(0).W(0).W(0).W(0).W(0).W(0);
  b.F(0).F(0).F(320).F(0).F(320).F(320).F(0).F(320);
  b.W(0).W(1).W(2).W(0).W(2).W(3);
  b.W(0).W(1).F(0).F(320).F(0).F(320).W(0).W(0).W(0);  // timeline: one frame, no masks
  b.W(1).F(0).F(320).F(0).F(320);
  b.W(0).W(1).W(1).W(0).W(256).W(256).W(256).W(256).W(0).W(0).W(0).W(0).F(0).F(0).F(0).F(0);
  b.F(1).F(0).F(0).F(0).F(1).F(0).W(0).W(0).W(0);
  return b.bytes;
}

// The complete stream: the tables' markers, then the image's, less the EOI and SOI between them.
std::vector<uint8_t> Complete(const AbbreviatedJpeg& jpeg) {
  std::vector<uint8_t> out(jpeg.tables.begin(), jpeg.tables.end() - 2);
  out.insert(out.end(), jpeg.image.begin() + 2, jpeg.image.end());
  return out;
}

std::vector<uint8_t> AlphaPlane(uint32_t declared, size_t count, uint8_t value) {
  std::vector<uint8_t> plain(count, value);
  uLongf size = compressBound(static_cast<uLong>(count));
  std::vector<uint8_t> out(4 + size);
  std::memcpy(out.data(), &declared, 4);
  compress(out.data() + 4, &size, plain.data(), static_cast<uLong>(count));
  out.resize(4 + size);
  return out;
}

TEST(VectorBlock, EachVersionReadsItsOwnFringeCounts) {
  struct Case {
    const char* file;
    int32_t version;
    size_t fillEdges, fillOffsets;
  };
  for (const Case& c : {Case{"v4.qvs", 4, 0, 0}, Case{"v5.qvs", 5, 8, 4}, Case{"v6.qvs", 6, 8, 4}}) {
    SCOPED_TRACE(c.file);
    const auto data = Parse(c.file);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->version, c.version);
    ASSERT_EQ(data->items.size(), 2u);
    const SVectorItem& shape = data->items[0];
    EXPECT_EQ(shape.type, VECTOR_ITEM_SHAPE);
    EXPECT_EQ(shape.id, 7);
    EXPECT_EQ(data->items[1].type, VECTOR_ITEM_EMPTY);  // an unknown type keeps nothing
    EXPECT_EQ(data->items[1].id, 0);
    ASSERT_EQ(shape.groups.size(), 1u);
    const SVectorGroup& g = shape.groups[0];
    ASSERT_EQ(g.fills.size(), 2u);
    EXPECT_EQ(g.fills[0].type, VECTOR_FILL_SOLID);
    EXPECT_EQ(g.fills[0].colour, 0xFFFF0000u);  // red, green, blue, alpha to device ARGB
    EXPECT_EQ(g.fills[1].type, VECTOR_FILL_GRADIENT);
    EXPECT_EQ(g.fills[1].records.size(), 2u);
    EXPECT_EQ(g.lineColours, std::vector<uint32_t>{0xFF0000FFu});
    ASSERT_EQ(g.meshes.size(), 1u);
    const SVectorMesh& m = g.meshes[0];
    EXPECT_EQ(m.fillStyle, 0);
    EXPECT_EQ(m.lineStyle, 0);
    ASSERT_EQ(m.fillVertices.size(), 4u);
    EXPECT_FLOAT_EQ(m.fillVertices[2].x, 200.0f);
    EXPECT_FLOAT_EQ(m.fillVertices[2].y, 160.0f);
    EXPECT_EQ(m.fillTriangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m.lineTriangles, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(m.fillFringeEdges.size(), c.fillEdges);
    EXPECT_EQ(m.fillFringeOffsets.size(), c.fillOffsets);
    EXPECT_TRUE(m.lineFringeEdges.empty());
    ASSERT_EQ(data->frames.size(), 2u);
    EXPECT_FLOAT_EQ(data->maxX, 12.5f);  // scaled from units to pixels
    EXPECT_FLOAT_EQ(data->maxY, 9.75f);
    EXPECT_FLOAT_EQ(data->frames[0].maxX, 10.0f);
    ASSERT_EQ(data->frames[0].instances.size(), 1u);
    EXPECT_EQ(data->frames[0].instances[0].multiply[3], 256);
    EXPECT_TRUE(data->frames[1].instances.empty());
  }
}

TEST(VectorBlock, AnyIndexOrSizePastWhatItNamesFailsTheWholeBlock) {
  for (const char* name :
       {"bad_triangle", "bad_fill_style", "bad_line_style", "bad_item", "bad_count", "bad_mask_size"}) {
    SCOPED_TRACE(name);
    const char* error = nullptr;
    EXPECT_EQ(Parse(std::string(name) + ".qvs", &error), nullptr);
    EXPECT_NE(error, nullptr);
  }
}

// A bitmap whose pixels cannot be read from its own bytes is an image that does not decode: the item
// has no texture and the rest of the block is read on.
TEST(VectorBlock, BitmapsThatDoNotDecodeLeaveTheirItemWithoutATexture) {
  struct Case {
    const char* name;
    bool texture;
  };
  for (const Case& c : {Case{"palette", true}, Case{"bad_palette", false}, Case{"bad_raw_size", false}}) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<SVectorData> data = Parse(std::string(c.name) + ".qvs");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->items.size(), 1u);
    EXPECT_EQ(data->items[0].texture >= 0, c.texture);
    EXPECT_EQ(data->frames.size(), 1u);
  }
  // Raw pixels take width x height x 4 bytes of their data, whatever follows them.
  for (const uint32_t length : {12u, 16u, 20u}) {
    BlockWriter b;
    b.W(0x80000000u).W(6).W(1);
    b.W(2).W(1).W(6).W(2).W(2).W(length).W(0).W(0).Bytes(std::vector<uint8_t>(length, 0xFF));
    b.W(0).W(1).F(0).F(40).F(0).F(40).W(0).W(0).W(0).W(0).F(0).F(40).F(0).F(40);
    const std::unique_ptr<SVectorData> data = Sprite_VectorParse(b.bytes.data(), b.bytes.size());
    ASSERT_NE(data, nullptr) << length;
    EXPECT_EQ(data->items[0].texture >= 0, length >= 16) << length;
  }
}

TEST(VectorBlock, EveryCutOfABlockIsRefused) {
  for (const char* name : {"v6.qvs", "fills.qvs", "masks.qvs"}) {
    const std::vector<uint8_t> bytes = Block(name);
    ASSERT_NE(Sprite_VectorParse(bytes.data(), bytes.size()), nullptr) << name;
    for (size_t n = 0; n < bytes.size(); ++n) {
      // A copy of exactly n bytes, so the sanitizers see any read past it.
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_EQ(Sprite_VectorParse(cut.data(), cut.size()), nullptr) << name << " cut at " << n;
    }
  }
}

TEST(VectorSprite, FromAFileTakesItsSizeBoxAndFramesFromTheBlock) {
  const std::vector<uint8_t> bytes = Block("v6.qvs");
  CSprite s;
  ASSERT_TRUE(s.ParseVectorData(bytes.data(), bytes.size(), 3, 4, false));
  EXPECT_EQ(s.kind, SPRITE_VECTOR);
  EXPECT_FALSE(s.precise);  // no masks
  EXPECT_EQ(s.width, 12);
  EXPECT_EQ(s.height, 9);
  EXPECT_EQ(s.frames, 2);
  EXPECT_EQ(s.bboxRight, 12);
  EXPECT_EQ(s.bboxBottom, 9);
  EXPECT_EQ(s.originX, 3);
  EXPECT_EQ(s.radius, 10);  // the far corner (12, 9) from the origin (3, 4): sqrt(81 + 25) truncated
  EXPECT_EQ(s.GetFrameBounds(0).right, 10);
  // The full-image mode boxes the frame; the automatic mode takes the vector bounds again.
  struct Mode {
    int32_t mode, right, bottom;
  };
  for (const Mode& m : {Mode{1, 11, 8}, Mode{0, 12, 9}}) {
    s.SetBBoxMode(m.mode);
    EXPECT_EQ(s.bboxRight, m.right) << m.mode;
    EXPECT_EQ(s.bboxBottom, m.bottom) << m.mode;
  }

  // A block that fails leaves the sprite as it was.
  const std::vector<uint8_t> bad = Block("bad_triangle.qvs");
  EXPECT_FALSE(s.ParseVectorData(bad.data(), bad.size(), 0, 0, false));
  EXPECT_FALSE(s.ParseVectorData(nullptr, 0, 0, 0, false));
  EXPECT_EQ(s.frames, 2);
  EXPECT_EQ(s.width, 12);
  ASSERT_NE(s.vector, nullptr);
  EXPECT_EQ(s.vector->items.size(), 2u);
}

class VectorFiles : public test::MemoryFileFixture {
 protected:
  ~VectorFiles() override { Sprite_FreeAll(); }
  void Put(const std::string& path, const std::string& block) {
    const std::vector<uint8_t> bytes = Block(block);
    fs.AddFile(path, std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(VectorFiles, SpriteAddOfAQvsFileReadsItThroughTheResolver) {
  Put(test::kBundle + "shape.qvs", "v6.qvs");
  Put(test::kBundle + "BAD.QVS", "bad_item.qvs");
  Put("/opt/outside.qvs", "v6.qvs");
  const int32_t s = Sprite_AddFromFile("shape.qvs", 1, true, false, false, false, 2, 3);
  ASSERT_GE(s, 0);
  EXPECT_EQ(Sprite_Get(s)->kind, SPRITE_VECTOR);
  EXPECT_EQ(Sprite_Get(s)->frames, 2);
  EXPECT_EQ(Sprite_Get(s)->originY, 3);
  const int32_t before = Sprite_Count();
  for (const char* name : {"BAD.QVS", "missing.qvs", "../outside.qvs", "/opt/outside.qvs"}) {
    EXPECT_EQ(Sprite_AddFromFile(name, 1, true, false, false, false, 0, 0), -1) << name;
  }
  EXPECT_EQ(Sprite_Count(), before);  // no slot left behind
  // A replace that fails leaves the sprite as it was.
  EXPECT_FALSE(Sprite_ReplaceFromFile(s, "BAD.QVS", 1, true, false, false, false, 0, 0));
  EXPECT_EQ(Sprite_Get(s)->frames, 2);
}

TEST(VectorSprite, MasksComeFromRunsAndStopAtTheirLastPixel) {
  const std::vector<uint8_t> bytes = Block("masks.qvs");
  CSprite s;
  ASSERT_TRUE(s.ParseVectorData(bytes.data(), bytes.size(), 0, 0, false));
  EXPECT_TRUE(s.precise);
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 2);
  ASSERT_NE(s.Masks(), nullptr);
  ASSERT_EQ(s.Masks()->masks.size(), 2u);
  EXPECT_EQ(s.Masks()->masks[0], (std::vector<uint8_t>{0, 0, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(s.Masks()->masks[1], std::vector<uint8_t>(8, 1));

  // An instance of it collides through them as through a bitmap sprite's.
  SMaskPlacement at;
  at.x = 10;
  at.y = 20;
  at.left = 10, at.top = 20, at.right = 13, at.bottom = 21;
  EXPECT_FALSE(SpriteMask_CollisionPoint(*s.Masks(), at, 12.5f, 20.5f));
  EXPECT_TRUE(SpriteMask_CollisionPoint(*s.Masks(), at, 13.5f, 20.5f));
  EXPECT_TRUE(SpriteMask_CollisionPoint(*s.Masks(), at, 10.5f, 21.5f));
  at.frame = 1;
  EXPECT_TRUE(SpriteMask_CollisionPoint(*s.Masks(), at, 10.5f, 20.5f));
}

class VectorRecord : public roomtest::RoomTest {};

TEST_F(VectorRecord, WriterMadeRecordsCarryTheirBlocks) {
  gamedata::Writer w = roomtest::BaseWriter();
  gamedata::SpriteDef plain;
  plain.name = "spr_vector";
  plain.kind = 1;
  plain.xOrigin = 1;
  plain.bboxRight = 99;
  plain.kindData = Block("v6.qvs");
  w.AddSprite(plain);
  gamedata::SpriteDef masked = plain;
  masked.name = "spr_masked";
  masked.precise = true;
  masked.kindData = Block("masks.qvs");
  w.AddSprite(masked);
  gamedata::SpriteDef empty;
  empty.name = "spr_empty";
  empty.kind = 1;
  w.AddSprite(empty);
  Load(w);

  const CSprite* a = Sprite_Get(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, SPRITE_VECTOR);
  EXPECT_EQ(a->frames, 2);
  EXPECT_EQ(a->width, 12);
  EXPECT_EQ(a->bboxRight, 99);  // not precise: the record's box stays
  EXPECT_FALSE(a->hasMasks);
  const CSprite* b = Sprite_Get(1);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->hasMasks);
  EXPECT_EQ(b->bboxRight, 4);  // precise: the timeline's box
  EXPECT_EQ(b->width, 4);
  const CSprite* c = Sprite_Get(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->kind, SPRITE_VECTOR);  // no block: a vector sprite without frames
  EXPECT_EQ(c->frames, 0);
}

TEST(VectorGradient, ColoursBetweenAndBeyondTheRecords) {
  SVectorFill ramp;
  ramp.type = VECTOR_FILL_GRADIENT;
  ramp.records = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
  SVectorFill wide;  // ratios from a hostile file: the arithmetic must not overflow
  wide.records = {{INT32_MIN, 0xFF000000u}, {INT32_MAX, 0xFFFFFFFFu}};
  SVectorFill mid;
  mid.records = {{100, 0xFF0000FFu}, {100, 0xFFFF0000u}, {200, 0x00000000u}};
  struct Case {
    const SVectorFill* style;
    int32_t position;
    uint32_t colour;
  };
  for (const Case& c : {
           // Weight 128: each channel (0 x 128) >> 8 + (255 x 128) >> 8.
           Case{&ramp, 128, 0xFE7F7F7Fu}, Case{&ramp, 0, 0xFF000000u},  // at the first record's own ratio: its colour
           Case{&ramp, -5, 0xFF000000u},                                // clamped to 0
           Case{&ramp, 999, 0xFFFFFFFFu},                               // clamped to 255
           Case{&wide, 128, 0xFE7F7F7Fu}, Case{&mid, 50, 0xFF0000FFu},  // below the first ratio
           Case{&mid, 100, 0xFF0000FFu},                                // two records at one ratio: the first is found
           Case{&mid, 150, 0x7F7F0000u},                                // halfway from the second to the third
           Case{&mid, 255, 0x00000000u},                                // past the last ratio
       }) {
    EXPECT_EQ(VectorGradient_ColourAt(*c.style, c.position), c.colour) << c.position;
  }
}

TEST(VectorGradient, TexturesOfEachKind) {
  SVectorFill style;
  style.records = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
  int32_t w, h;
  std::vector<uint32_t> linear = SpriteVectorGradient_Pixels(style, &w, &h);
  ASSERT_EQ(w, 256);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(linear[128], 0xFE7F7F7Fu);
  style.kind = 1;
  std::vector<uint32_t> radial = SpriteVectorGradient_Pixels(style, &w, &h);
  ASSERT_EQ(w, 64);
  EXPECT_EQ(radial[31 * 64 + 31], 0xFF000000u);  // the centre: position 0
  EXPECT_EQ(radial[0], 0xFFFFFFFFu);             // a corner: past 255, clamped
  style.kind = 2;
  EXPECT_TRUE(SpriteVectorGradient_Pixels(style, &w, &h).empty());
  EXPECT_EQ(VectorGradient_MakeTexture(style), -1);
}

constexpr int32_t kW = static_cast<int32_t>(test::kGlTestWidth), kH = static_cast<int32_t>(test::kGlTestHeight);
// A full channel under a white tint is (255 x 255) >> 8 = 254, alpha included; blended over black at
// alpha 254 it reads back as 253.
constexpr uint32_t kFull = 0xFD;
constexpr uint32_t kBlue = 0xFD0000FDu;

class VectorGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
    GR_SetTextureInterpolation(false);
    GR_D3D_Clear(0, 1.0f, 0, 7);
  }
  void TearDown() override {
    sprite.Clear();  // its textures go before the table does
    GraphicsDraw_SetSwfAntiAlias(false);
    test::Graphics_End();
  }
  void Load(const std::string& name) {
    const std::vector<uint8_t> bytes = Block(name);
    ASSERT_TRUE(sprite.ParseVectorData(bytes.data(), bytes.size(), 0, 0, false));
  }
  std::vector<uint32_t> Frame() {
    GR_Batch_Flush();
    return test::GlTest_Read(device, 0, 0, kW, kH);
  }
  gfx::IDevice* device = nullptr;
  CSprite sprite;
};

TEST_F(VectorGl, AClipHidesTheDepthsItCoversOutsideItsShape) {
  Load("clip.qvs");
  SVectorDrawStats stats;
  sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f, &stats);
  const auto px = Frame();
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y * kW + x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(5, 5), 0x000000u);  // depth 2 outside the clip: hidden
  EXPECT_EQ(at(25, 25), 0x000000u);
  EXPECT_EQ(at(10, 10), kFull << 16);  // inside it: drawn
  EXPECT_EQ(at(19, 19), kFull << 16);
  EXPECT_EQ(at(20, 15), 0x000000u);
  EXPECT_EQ(at(35, 5), kFull << 8);  // depth 6: after the clip ended, drawn whole
  EXPECT_EQ(at(45, 35), kFull << 8);
  EXPECT_EQ(stats.maskDraws, 2u);  // drawn to count up, and again to count down
  // The stencil states are as they were.
  EXPECT_EQ(RenderStateCache::GetRenderState(25), 0u);
  EXPECT_EQ(RenderStateCache::GetRenderState(24), 15u);

  // Drawn again: the stencil counted back to 0, so the clip works the same.
  GR_D3D_Clear(0, 1.0f, -1, 3);  // colour and depth only
  sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
  EXPECT_EQ(Frame(), px);
}

TEST_F(VectorGl, FringesOnlyWhileAntiAliasingIsOn) {
  Load("fringe.qvs");
  SVectorDrawStats off;
  sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f, &off);
  const auto plain = Frame();
  EXPECT_EQ(off.fringeTriangles, 0u);
  EXPECT_EQ(off.fillTriangles, 2u);
  EXPECT_EQ(plain[3 * kW + 8] & 0xFFFFFFu, 0u);  // just outside the top edge
  EXPECT_EQ(plain[6 * kW + 8], kBlue);

  GR_D3D_Clear(0, 1.0f, 0, 7);
  GraphicsDraw_SetSwfAntiAlias(true);
  SVectorDrawStats on;
  sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f, &on);
  const auto smooth = Frame();
  EXPECT_EQ(on.fringeTriangles, 8u);
  const uint32_t edge = smooth[3 * kW + 8];
  EXPECT_GT(edge & 0xFFu, 0u);     // some blue bleeds outwards,
  EXPECT_LT(edge & 0xFFu, 0xFFu);  // fading
  EXPECT_EQ(smooth[6 * kW + 8], kBlue);
}

TEST_F(VectorGl, BitmapAndGradientFillsTakeTheirTexturesThroughTheStyleMatrix) {
  Load("fills.qvs");
  sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
  const auto px = Frame();
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y * kW + x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(2, 2), 0xFF0000u);  // 2 x 2 texels over 20 x 20 pixels
  EXPECT_EQ(at(15, 2), 0x00FF00u);
  EXPECT_EQ(at(2, 15), 0x0000FFu);
  EXPECT_EQ(at(15, 15), 0xFFFFFFu);
  // The gradient square at 30..50 runs dark to bright, left to right.
  const uint32_t left = at(31, 10) & 0xFF, middle = at(40, 10) & 0xFF, right = at(48, 10) & 0xFF;
  EXPECT_LT(left, 40u);
  EXPECT_GT(middle, 100u);
  EXPECT_LT(middle, 160u);
  EXPECT_GT(right, 210u);
}

TEST_F(VectorGl, TilesRepeatTheSizeOfTheSpriteAcrossTheView) {
  Load("fringe.qvs");  // 16 x 16 with a square at 4..12
  sprite.DrawTiledVector(0, 3, 2, 1, 1, 0, 0, static_cast<float>(kW), static_cast<float>(kH), 0xFFFFFF, 1.0f);
  const auto px = Frame();
  for (int ty = 0; ty < 3; ++ty) {
    for (int tx = 0; tx < 4; ++tx) {
      // Tiles start at (3, 2) modulo 16, so at x = 3 - 16 + 16 tx.
      const int x = 3 - 16 + 16 * tx + 8, y = 2 - 16 + 16 * ty + 8;
      if (x < 0 || y < 0) continue;
      EXPECT_EQ(px[static_cast<size_t>(y * kW + x)], kBlue) << x << "," << y;
      EXPECT_EQ(px[static_cast<size_t>(y * kW + x + 6)] & 0xFFFFFFu, 0u) << x + 6 << "," << y;
    }
  }
}

// Tiles smaller than a pixel are drawn like any other; only a count no frame could draw (a scale near
// nothing over the view) is refused.
TEST_F(VectorGl, SubPixelTilesAreDrawnAndOnlyCountsNoFrameCouldDrawAreRefused) {
  Load("fringe.qvs");  // 16 x 16 with a square at 4..12
  const struct {
    float scale;
    bool drawn;
  } cases[] = {{0.05f, true}, {1e-5f, false}};
  for (const auto& c : cases) {
    GR_D3D_Clear(0, 1.0f, 0, 7);
    sprite.DrawTiledVector(0, 3, 2, c.scale, c.scale, 0, 0, static_cast<float>(kW), static_cast<float>(kH), 0xFFFFFF,
                           1.0f);
    const auto px = Frame();
    const auto blue = std::count_if(px.begin(), px.end(), [](uint32_t p) { return (p & 0xFFFFFFu) != 0; });
    EXPECT_EQ(blue > 0, c.drawn) << c.scale;
  }
}

TEST_F(VectorGl, JpegBitmapsDecodeWithTheBlocksSharedTablesAndTheirAlphaPlanes) {
  const AbbreviatedJpeg jpeg = EncodeAbbreviated(8, 8, 200, 40, 40);
  struct Case {
    int32_t kind;
    bool shareTables;
    bool withAlpha;
    bool drawn;
  };
  for (const Case& c : {Case{0, true, false, true}, Case{0, false, false, false}, Case{2, true, true, true}}) {
    SCOPED_TRACE(c.kind);
    AbbreviatedJpeg data = jpeg;
    if (c.kind == 2) data.image = Complete(jpeg);
    const std::vector<uint8_t> bytes =
        JpegBlock(c.kind, data, c.withAlpha ? AlphaPlane(64, 64, 0x80) : std::vector<uint8_t>{}, c.shareTables);
    sprite.Clear();
    ASSERT_TRUE(sprite.ParseVectorData(bytes.data(), bytes.size(), 0, 0, false));
    GR_D3D_Clear(0, 1.0f, 0, 7);
    sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
    const uint32_t p = Frame()[8 * kW + 8];
    const int red = static_cast<int>((p >> 16) & 0xFF), green = static_cast<int>((p >> 8) & 0xFF);
    if (!c.drawn) {
      EXPECT_EQ(p & 0xFFFFFFu, 0u);  // an abbreviated stream without its tables: no texture, no fill
    } else if (c.withAlpha) {
      EXPECT_NEAR(red, 200 * 0x80 / 255 * 254 / 256, 6);  // the plane's alpha 0x80 blends it half in
      EXPECT_NEAR(green, 40 * 0x80 / 255, 6);
    } else {
      EXPECT_NEAR(red, 200, 6);
      EXPECT_NEAR(green, 40, 6);
    }
  }
}

TEST_F(VectorGl, ColourAndAlphaTintTheSolidFill) {
  Load("fringe.qvs");
  GR_SetBlendMode(0);
  sprite.DrawVector(0, 0, 0, 1, 1, 0, 0x808080, 1.0f);  // 0xBBGGRR grey halves blue
  const auto px = Frame();
  EXPECT_EQ(px[8 * kW + 8] & 0xFFFFFFu, 0x00007Fu);  // (255 x 128) >> 8, x 256 >> 8, blended at 254
}

TEST_F(VectorGl, AlphaPlanesOfAnotherSizeThanTheImageLeaveTheBitmapWithoutATexture) {
  const AbbreviatedJpeg jpeg = EncodeAbbreviated(8, 8, 200, 40, 40);
  AbbreviatedJpeg whole = jpeg;
  whole.image = Complete(jpeg);
  struct Case {
    uint32_t declared;
    size_t count;
    bool texture;
  };
  for (const Case& c : {Case{64, 64, true}, Case{63, 63, false}, Case{64, 63, false}, Case{65, 65, false}}) {
    const std::vector<uint8_t> bytes = JpegBlock(2, whole, AlphaPlane(c.declared, c.count, 0x80), false);
    const std::unique_ptr<SVectorData> data = Sprite_VectorParse(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr) << c.declared << " " << c.count;
    EXPECT_EQ(data->items[0].texture >= 0, c.texture) << c.declared << " " << c.count;
  }
}

}  // namespace

namespace {

// Clips count up in the stencil: an instance at the clip's own depth is still clipped, one under two
// clips shows only where both masks are, and a mask is drawn without its fringe.
TEST_F(VectorGl, ClipsEndAfterTheirDepthNestAndTakeNoFringe) {
  auto at = [&](const std::vector<uint32_t>& px, int x, int y) {
    return px[static_cast<size_t>(y * kW + x)] & 0xFFFFFFu;
  };
  GraphicsDraw_SetSwfAntiAlias(true);
  struct Case {
    const char* block;
    int x, y;
    uint32_t rgb;
  } const cases[] = {
      {"clip_edge.qvs", 5, 5, 0}, {"clip_edge.qvs", 15, 15, kFull << 16}, {"clip_edge.qvs", 35, 5, kFull << 8},
      {"nested.qvs", 10, 10, 0},  {"nested.qvs", 25, 10, kFull << 16},    {"nested.qvs", 40, 10, 0},
      {"nested.qvs", 55, 10, 0},  {"clip_fringe.qvs", 15, 9, 0},          {"clip_fringe.qvs", 15, 10, kFull << 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << " at " << c.x << "," << c.y);
    sprite.Clear();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    Load(c.block);
    sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
    EXPECT_EQ(at(Frame(), c.x, c.y), c.rgb);
  }
}

// A fringe offset of one unit spans about the anti-aliasing level in screen pixels: the square's
// offsets of 20 units reach two pixels out at level 1 and one at level 0.5 (alpha fading outwards).
TEST_F(VectorGl, FringesReachAsFarAsTheAntiAliasingLevel) {
  Load("fringe.qvs");
  GraphicsDraw_SetSwfAntiAlias(true);
  struct Case {
    float level;
    uint32_t row1, row2, row3;
  } const cases[] = {{1.0f, 0, 0x40, 0xBE}, {0.5f, 0, 0, 0x7F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GR_D3D_Clear(0, 1.0f, 0, 7);
    GraphicsDraw_SetSwfAALevel(c.level);
    sprite.DrawVector(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
    const auto px = Frame();
    EXPECT_NEAR(static_cast<int>(px[1 * kW + 8] & 0xFF), static_cast<int>(c.row1), 2);
    EXPECT_NEAR(static_cast<int>(px[2 * kW + 8] & 0xFF), static_cast<int>(c.row2), 2);
    EXPECT_NEAR(static_cast<int>(px[3 * kW + 8] & 0xFF), static_cast<int>(c.row3), 2);
  }
  GraphicsDraw_SetSwfAALevel(1.0f);
}

}  // namespace
