// The BMP-shaped bitmap, its loader from BMP files written by ImageMagick, and the one-frame loader.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/Image/Image_TBitmap.h"
#include "runner/Image/Image_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Data(const std::string& name) { return test::ReadFile(test::SourcePath("Image/data/") + name); }

uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

TEST(TBitmap, PitchByFormat) {
  struct Case {
    int32_t format, width, pitch;
  };
  const Case cases[] = {{1, 1, 4},  {1, 33, 8}, {2, 9, 8},  {3, 5, 8}, {4, 3, 8}, {5, 2, 4},
                        {6, 5, 16}, {6, 4, 12}, {7, 5, 20}, {7, 0, 0}, {9, 3, 12}};
  for (const Case& c : cases) {
    TBitmap t;
    t.SetFormat(c.format);
    t.SetWidth(c.width);
    EXPECT_EQ(t.GetPitch(), c.pitch) << c.format << " " << c.width;
  }
}

TEST(TBitmap, LockMakesAZeroBlockWithRowsAt52) {
  std::unique_ptr<TBitmap> t(Image_CreateTBitmap());
  EXPECT_EQ(t->GetFormat(), eBitmapFormat_32);
  EXPECT_EQ(t->GetBlock(), nullptr);
  t->SetWidth(3);
  t->SetHeight(2);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  uint8_t* first = t->Lock(1, &row, &pitch);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pitch, 12);
  EXPECT_EQ(row, first + 12);
  EXPECT_EQ(first, t->GetBlock() + 52);
  EXPECT_EQ(t->GetBlockSize(), 52u + 24u);
  EXPECT_EQ(U32(t->GetBlock() + 8), 52u);
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(first[i], 0);
  // A row outside the bitmap has no address; changing the size leaves the block alone.
  EXPECT_EQ(t->Lock(2, &row, &pitch), first);
  EXPECT_EQ(row, nullptr);
  t->SetWidth(100);
  EXPECT_EQ(t->GetBlockSize(), 76u);
  EXPECT_EQ(t->GetFlag(), 0u);
  // Sizes past the image bound make no block.
  TBitmap huge;
  huge.SetWidth(kImageMaxSide + 1);
  huge.SetHeight(1);
  EXPECT_EQ(huge.Lock(0, &row, &pitch), nullptr);
}

TEST(TBitmap, AssignCopiesTheBlockFormatAndSize) {
  TBitmap a;
  a.SetFormat(eBitmapFormat_24);
  a.SetWidth(2);
  a.SetHeight(2);
  uint8_t* row = nullptr;
  a.Lock(1, &row, nullptr);
  row[0] = 0xAB;
  TBitmap b;
  b.Assign(&a);
  EXPECT_EQ(b.GetFormat(), eBitmapFormat_24);
  EXPECT_EQ(b.GetPitch(), 8);
  EXPECT_EQ(b.GetHeight(), 2);
  ASSERT_NE(b.GetBlock(), a.GetBlock());
  EXPECT_EQ(b.GetPixels()[8], 0xAB);
  TBitmap empty;
  b.Assign(&empty);
  EXPECT_EQ(b.GetBlock(), nullptr);
  EXPECT_EQ(b.GetWidth(), 0);
}

TEST(TBitmap, LoadsImageMagickBMPsTopRowFirst) {
  for (const char* name : {"bmp_24", "bmp_8"}) {
    const std::string file = Data(std::string(name) + ".bmp");
    const std::string ref = Data(std::string(name) + ".rgba");
    TBitmapStream stream{reinterpret_cast<const uint8_t*>(file.data()), file.size(), 0};
    TBitmap t;
    ASSERT_TRUE(t.LoadFromStream(&stream)) << name;
    EXPECT_EQ(stream.position, file.size());
    ASSERT_EQ(t.GetWidth(), 7);
    ASSERT_EQ(t.GetHeight(), 5);
    // The 8-bit palette image is converted to 32 bits; the 24-bit one stays as it is.
    const bool palette = std::string(name) == "bmp_8";
    EXPECT_EQ(t.GetFormat(), palette ? eBitmapFormat_32 : eBitmapFormat_24) << name;
    const int32_t step = palette ? 4 : 3;
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7; ++x) {
        const uint8_t* p = t.GetPixels() + y * t.GetPitch() + x * step;
        const auto* r = reinterpret_cast<const uint8_t*>(ref.data()) + (y * 7 + x) * 4;
        EXPECT_EQ(p[0], r[2]);
        EXPECT_EQ(p[1], r[1]);
        EXPECT_EQ(p[2], r[0]);
        if (palette) {
          EXPECT_EQ(p[3], 0xFF);
        }
      }
    }
  }
}

TEST(TBitmap, StreamsThatAreNotBMPOrDoNotHoldTheirRowsAreRefused) {
  const std::string file = Data("bmp_24.bmp");
  auto load = [](const std::string& bytes, size_t* position = nullptr) {
    TBitmapStream s{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0};
    TBitmap t;
    const bool ok = t.LoadFromStream(&s);
    if (position != nullptr) *position = s.position;
    EXPECT_EQ(ok, t.GetBlock() != nullptr);
    return ok;
  };
  size_t position = 0;
  EXPECT_FALSE(load("PNG...", &position));
  EXPECT_EQ(position, 2u);
  EXPECT_FALSE(load(""));
  for (size_t cut = 0; cut < file.size(); ++cut) EXPECT_FALSE(load(file.substr(0, cut))) << cut;
  auto patched = [&](size_t at, uint32_t value) {
    std::string b = file;
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  EXPECT_FALSE(load(patched(10, 0xFFFFFFF0u)));  // pixel offset past the end
  EXPECT_FALSE(load(patched(10, 4)));            // pixel offset inside the header
  EXPECT_FALSE(load(patched(18, 0x7FFFFFFFu)));  // width
  EXPECT_FALSE(load(patched(22, 0x80000000u)));  // height
  EXPECT_FALSE(load(patched(14, 0xFFFFFFFFu)));  // info size
  // A top-down file (negative height) is read as it is.
  EXPECT_TRUE(load(patched(22, static_cast<uint32_t>(-5))));
}

TEST(TBitmap, PaletteIndicesPastThePaletteReadAsOpaqueBlack) {
  std::string file = Data("bmp_8.bmp");
  uint32_t colours = 0;
  std::memcpy(&colours, &file[46], 4);
  ASSERT_GT(colours, 1u);
  const uint32_t one = 1;
  std::memcpy(&file[46], &one, 4);  // only entry 0 remains
  TBitmapStream s{reinterpret_cast<const uint8_t*>(file.data()), file.size(), 0};
  TBitmap t;
  ASSERT_TRUE(t.LoadFromStream(&s));
  const uint8_t* rows = t.GetPixels();
  const uint8_t* palette = reinterpret_cast<const uint8_t*>(file.data()) + 54;
  const uint32_t entry0 = 0xFF000000u | uint32_t{palette[2]} << 16 | uint32_t{palette[1]} << 8 | palette[0];
  size_t black = 0;
  for (int i = 0; i < 35; ++i) {
    const uint32_t p = U32(rows + 4 * i);
    EXPECT_TRUE(p == entry0 || p == 0xFF000000u) << std::hex << p;
    black += p == 0xFF000000u;
  }
  EXPECT_GT(black, 0u);
}

TEST(BitmapLoader, OneFrameCopiedIntoANewBitmapEachTime) {
  const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
  std::unique_ptr<BitmapLoader> loader(Image_CreateBitmapLoader(pixels, 3, 2));
  EXPECT_FALSE(loader->IsMultiFrame());
  EXPECT_EQ(loader->GetFrameCount(), 1);
  std::unique_ptr<TBitmap> a(loader->GetFrame(0)), b(loader->GetFrame(0));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->GetBlock(), b->GetBlock());
  EXPECT_EQ(a->GetFormat(), eBitmapFormat_32);
  EXPECT_EQ(a->GetWidth(), 3);
  EXPECT_EQ(a->GetHeight(), 2);
  EXPECT_EQ(a->GetPitch(), 12);
  EXPECT_EQ(std::memcmp(a->GetPixels(), pixels, sizeof pixels), 0);
  EXPECT_EQ(loader->GetFrame(1), nullptr);
  EXPECT_EQ(loader->GetFrame(-1), nullptr);
  std::unique_ptr<BitmapLoader> none(Image_CreateBitmapLoader(pixels, 0, 2));
  EXPECT_EQ(none->GetFrameCount(), 0);
  EXPECT_EQ(none->GetFrame(0), nullptr);
}

TEST(TBitmap, AttachBlockChecksTheHeaderAgainstTheSize) {
  auto block = [](int32_t w, int32_t h, size_t size) {
    auto* b = static_cast<uint8_t*>(MEM_ALLOC(size));
    std::memcpy(b + 16, &w, 4);
    std::memcpy(b + 20, &h, 4);
    return b;
  };
  TBitmap t;
  EXPECT_TRUE(t.AttachBlock(block(2, 2, 52 + 16), 52 + 16));
  EXPECT_EQ(t.GetPitch(), 8);
  EXPECT_FALSE(t.AttachBlock(block(2, 2, 52 + 15), 52 + 15));
  EXPECT_EQ(t.GetBlock(), nullptr);
  EXPECT_FALSE(t.AttachBlock(block(-1, 2, 60), 60));
}

}  // namespace
