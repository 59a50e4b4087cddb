// Game data pages decoded at their first use on the GL device: a first draw, a first pixel read and a
// damaged page, each against what the page decoded at load gives; and pages decoded by the background
// workers, taken ready, taken mid-decode, damaged, given up by a stop, or dropped with the game data
// while the workers run.
#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "runner/File/File_Folders.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_PagePrefetch.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace gamedata;

constexpr int32_t kW = static_cast<int32_t>(test::kGlTestWidth), kH = static_cast<int32_t>(test::kGlTestHeight);

// A PNG of width x height as libpng writes it, every texel a different colour and alpha.
std::vector<uint8_t> PngImage(int32_t width, int32_t height, uint8_t seed) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(seed + i * 37 + (i >> 2) * 11);
  test::TempDir dir;
  File_SetSaveArea(dir.path().c_str());
  const bool written = Image_WritePNGFile("page.png", rgba.data(), width, height);
  File_ResetFolders();
  EXPECT_TRUE(written);
  std::ifstream in(dir.File("page.png"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The same image with one byte of its pixel data changed: the header still reads, decoding fails.
std::vector<uint8_t> Damaged(std::vector<uint8_t> png) {
  for (size_t i = 8; i + 8 < png.size(); ++i) {
    if (std::memcmp(&png[i], "IDAT", 4) == 0) {
      png[i + 6] ^= 0x5A;
      return png;
    }
  }
  ADD_FAILURE() << "no IDAT chunk";
  return png;
}

bool Deferred(int32_t id) { return Texture_Exists(id) && Graphics_State().textures.table[id]->deferred != nullptr; }

class LazyPages : public test::GameDrawing {
 protected:
  // The squares game (its raw page 0, entries 0 and 1) with one more page per image, each with one
  // entry covering it whole (entries 2, 3, ...).
  void LoadPages(const std::vector<std::vector<uint8_t>>& images, const std::vector<int16_t>& sizes) {
    Writer w = test::SquaresWriter();
    for (size_t i = 0; i < images.size(); ++i) {
      TexturePageDef page;
      page.image = images[i];
      w.AddTexturePage(page);
      TexturePageEntryDef e;
      e.sourceW = e.targetW = e.boundingW = sizes[2 * i];
      e.sourceH = e.targetH = e.boundingH = sizes[2 * i + 1];
      e.texture = static_cast<int16_t>(i + 1);
      w.AddTexturePageEntry(e);
    }
    RoomDef room;
    w.AddRoom(room);
    Load(w);
  }
  std::vector<uint32_t> Frame() {
    GR_Batch_Flush();
    return test::GlTest_Read(device, 0, 0, kW, kH);
  }
  // The frame page entry `entry` draws, scaled and blended over a background.
  std::vector<uint32_t> DrawEntry(int32_t entry) {
    GR_D3D_Clear(0x204060, 1.0f, 0, 7);
    EXPECT_TRUE(TexturePage_DrawExt(GraphicsTexturePage_Get(entry), 0, 0, 3, 2, 3, 4, 0, 0xFFFFFF, 1.0f));
    return Frame();
  }
  std::vector<uint32_t> DrawEager(const std::vector<uint8_t>& png) {
    const int32_t id = Texture_CreateFromFileData(png.data(), png.size());
    EXPECT_TRUE(Texture_Exists(id));
    GR_D3D_Clear(0x204060, 1.0f, 0, 7);
    EXPECT_TRUE(Texture_DrawExt(id, 0, 0, 3, 2, 3, 4, 0, 0xFFFFFF, 1.0f));
    std::vector<uint32_t> frame = Frame();
    Texture_Free(id);
    return frame;
  }
  void TearDown() override {
    GraphicsTexturePage_StopPrefetch();
    GraphicsTexturePage_SetPrefetchBudget(0);
    test::GameDrawing::TearDown();
  }
};

// Waits, with a deadline no loaded machine reaches, for a worker to have decoded the page.
bool WaitDecoded(int32_t id) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!GraphicsTexturePage_PrefetchDecoded(id)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(LazyPages, APageIsDecodedAtItsFirstDrawAndDrawsAsOneDecodedAtLoad) {
  const std::vector<uint8_t> first = PngImage(5, 3, 1), second = PngImage(16, 8, 2);
  LoadPages({first, second}, {5, 3, 16, 8});
  const int32_t a = GraphicsTexturePage_Get(2)->texture, b = GraphicsTexturePage_Get(3)->texture;
  ASSERT_TRUE(Deferred(a));
  ASSERT_TRUE(Deferred(b));
  EXPECT_FALSE(Deferred(GraphicsTexturePage_Get(0)->texture));  // raw pages are converted in place at load

  // Sizes answer before any decoding, as the decoded texture gives them.
  const int32_t eager = Texture_CreateFromFileData(first.data(), first.size());
  ASSERT_TRUE(Texture_Exists(eager));
  float tw, th, ew, eh;
  GraphicsTexture_GetTexelSize(a, &tw, &th);
  GraphicsTexture_GetTexelSize(eager, &ew, &eh);
  EXPECT_EQ(tw, ew);
  EXPECT_EQ(th, eh);
  EXPECT_EQ(Texture_GetUVWidth(a), Texture_GetUVWidth(eager));
  EXPECT_EQ(Texture_GetUVHeight(a), Texture_GetUVHeight(eager));
  ASSERT_TRUE(Deferred(a));

  // Blended over a background, scaled with filtering: every pixel as the page decoded at once draws it.
  GR_SetTextureInterpolation(true);
  GR_D3D_Clear(0x204060, 1.0f, 0, 7);
  const std::vector<uint32_t> background = Frame();
  ASSERT_TRUE(Texture_DrawExt(eager, 0, 0, 3, 2, 4, 5, 0, 0xFFFFFF, 1.0f));
  const std::vector<uint32_t> expected = Frame();
  ASSERT_NE(expected, background);
  GR_D3D_Clear(0x204060, 1.0f, 0, 7);
  ASSERT_TRUE(TexturePage_DrawExt(GraphicsTexturePage_Get(2), 0, 0, 3, 2, 4, 5, 0, 0xFFFFFF, 1.0f));
  EXPECT_EQ(Frame(), expected);
  EXPECT_FALSE(Deferred(a));
  EXPECT_TRUE(Deferred(b));  // never drawn

  // The game data going away takes the page never decoded with it; the decoded one stays.
  GraphicsTexturePage_Forget();
  EXPECT_FALSE(Texture_Exists(b));
  EXPECT_TRUE(Texture_Exists(a));
}

TEST_F(LazyPages, APixelReadDecodesThePage) {
  const std::vector<uint8_t> png = PngImage(4, 2, 9);
  LoadPages({png}, {4, 2});
  const int32_t id = GraphicsTexturePage_Get(2)->texture;
  ASSERT_TRUE(Deferred(id));
  const int32_t eager = Texture_CreateFromFileData(png.data(), png.size());
  uint8_t* lazyPixels = GR_ReadTexturePixels(Texture_GetDeviceTexture(id), 0, 0, 4, 2);
  uint8_t* eagerPixels = GR_ReadTexturePixels(Texture_GetDeviceTexture(eager), 0, 0, 4, 2);
  ASSERT_NE(lazyPixels, nullptr);
  ASSERT_NE(eagerPixels, nullptr);
  EXPECT_EQ(std::memcmp(lazyPixels, eagerPixels, 4 * 2 * 4), 0);
  // The first texel as written (R, G, B, A), read back as B, G, R, A.
  EXPECT_EQ(lazyPixels[0], 9 + 2 * 37 + 0);
  EXPECT_EQ(lazyPixels[2], 9);
  MEM_FREE(lazyPixels);
  MEM_FREE(eagerPixels);
  EXPECT_FALSE(Deferred(id));
}

TEST_F(LazyPages, ADamagedPageIsReportedAtItsFirstUseAndLeftAsOneThatFailedAtLoad) {
  const std::vector<uint8_t> good = PngImage(8, 8, 3), bad = Damaged(PngImage(8, 8, 4));
  // Decoded at load, the damaged page makes no texture: its entry names none.
  EXPECT_EQ(Texture_CreateFromFileData(bad.data(), bad.size()), -1);
  console.text.clear();

  LoadPages({bad, good}, {8, 8, 8, 8});
  const int32_t id = GraphicsTexturePage_Get(2)->texture;
  ASSERT_TRUE(Deferred(id));
  EXPECT_EQ(console.text.find("libpng error"), std::string::npos);

  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  const std::vector<uint32_t> cleared = Frame();
  EXPECT_FALSE(TexturePage_Draw(GraphicsTexturePage_Get(2), 4, 4, 1.0f));
  EXPECT_EQ(Frame(), cleared);
  EXPECT_NE(console.text.find("libpng error"), std::string::npos);
  EXPECT_NE(console.text.find("Texture page " + std::to_string(id) + " (8 x 8) could not be decoded\n"),
            std::string::npos);
  EXPECT_EQ(GraphicsTexturePage_Get(2)->texture, -1);
  EXPECT_FALSE(Texture_Exists(id));
  double uvs[4];
  GraphicsTexturePage_GetUVs(GraphicsTexturePage_Get(2), uvs);
  EXPECT_EQ(uvs[2], 1.0);

  // Reported once; the next draw finds no texture, and the sound page still draws.
  console.text.clear();
  EXPECT_FALSE(TexturePage_Draw(GraphicsTexturePage_Get(2), 4, 4, 1.0f));
  EXPECT_EQ(console.text, "");
  EXPECT_TRUE(TexturePage_Draw(GraphicsTexturePage_Get(3), 4, 4, 1.0f));
}

TEST_F(LazyPages, APageDecodedInTheBackgroundDrawsAsOneDecodedAtLoad) {
  const std::vector<uint8_t> first = PngImage(5, 3, 1), second = PngImage(16, 8, 2);
  LoadPages({first, second}, {5, 3, 16, 8});
  const int32_t a = GraphicsTexturePage_Get(2)->texture, b = GraphicsTexturePage_Get(3)->texture;
  const std::vector<uint32_t> expectA = DrawEager(first), expectB = DrawEager(second);

  GraphicsTexturePage_StartPrefetch();
  ASSERT_TRUE(WaitDecoded(a));
  ASSERT_TRUE(WaitDecoded(b));
  // The pixels are ready; the device texture is still made on this thread, at the first draw.
  EXPECT_TRUE(Deferred(a));
  EXPECT_EQ(DrawEntry(2), expectA);
  EXPECT_FALSE(Deferred(a));
  EXPECT_FALSE(GraphicsTexturePage_PrefetchDecoded(a));
  EXPECT_EQ(DrawEntry(3), expectB);
  EXPECT_FALSE(Deferred(b));
}

// Between frames the decoded pages become device textures one at a time, each in two calls (the
// texture with its pixels, then their sending to the device), so the first draw of a page has nothing
// left to make; a page drawn between the two draws right. One page of a device texture's size (taken
// as the texture's copy) and one of another (copied into it).
TEST_F(LazyPages, DecodedPagesAreMadeOneAtATimeBeforeTheirFirstDraw) {
  const std::vector<uint8_t> first = PngImage(5, 3, 1), second = PngImage(16, 8, 2);
  LoadPages({first, second}, {5, 3, 16, 8});
  const int32_t a = GraphicsTexturePage_Get(2)->texture, b = GraphicsTexturePage_Get(3)->texture;
  const std::vector<uint32_t> expectA = DrawEager(first), expectB = DrawEager(second);
  EXPECT_FALSE(GraphicsTexture_MakeOneDecoded()) << "nothing decoded before the workers start";
  GraphicsTexturePage_StartPrefetch();
  ASSERT_TRUE(WaitDecoded(a));
  ASSERT_TRUE(WaitDecoded(b));
  for (const int32_t id : {a, b}) {
    EXPECT_TRUE(GraphicsTexture_MakeOneDecoded());
    EXPECT_TRUE(Deferred(id)) << "made, not yet sent";
    EXPECT_FALSE(GraphicsTexturePage_PrefetchDecoded(id)) << "its pixels taken";
    EXPECT_TRUE(GraphicsTexture_MakeOneDecoded());
    EXPECT_FALSE(Deferred(id));
  }
  EXPECT_FALSE(GraphicsTexture_MakeOneDecoded());
  EXPECT_EQ(DrawEntry(2), expectA);
  EXPECT_EQ(DrawEntry(3), expectB);
}

TEST_F(LazyPages, APageDrawnBetweenItsTwoStepsDrawsRight) {
  const std::vector<uint8_t> first = PngImage(5, 3, 7), second = PngImage(16, 8, 8);
  LoadPages({first, second}, {5, 3, 16, 8});
  const int32_t a = GraphicsTexturePage_Get(2)->texture, b = GraphicsTexturePage_Get(3)->texture;
  const std::vector<uint32_t> expectA = DrawEager(first), expectB = DrawEager(second);
  GraphicsTexturePage_StartPrefetch();
  ASSERT_TRUE(WaitDecoded(a));
  ASSERT_TRUE(WaitDecoded(b));
  for (const auto& [entry, id, expected] : {std::tuple{2, a, expectA}, std::tuple{3, b, expectB}}) {
    ASSERT_TRUE(GraphicsTexture_MakeOneDecoded());
    ASSERT_TRUE(Deferred(id));
    EXPECT_EQ(DrawEntry(entry), expected) << "entry " << entry;
    EXPECT_FALSE(Deferred(id));
  }
  EXPECT_FALSE(GraphicsTexture_MakeOneDecoded());
}

TEST_F(LazyPages, APageDrawnWhileTheWorkersRunDrawsRight) {
  // More pages than workers, drawn at once: some still queued (decoded here), some mid-decode (waited
  // for), some done.
  std::vector<std::vector<uint8_t>> images;
  std::vector<int16_t> sizes;
  for (int i = 0; i < 6; ++i) {
    images.push_back(PngImage(64, 32, static_cast<uint8_t>(10 + i)));
    sizes.insert(sizes.end(), {64, 32});
  }
  LoadPages(images, sizes);
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& png : images) expected.push_back(DrawEager(png));

  GraphicsTexturePage_StartPrefetch();
  for (int i = 5; i >= 0; --i) EXPECT_EQ(DrawEntry(2 + i), expected[static_cast<size_t>(i)]) << "page " << i;
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Deferred(GraphicsTexturePage_Get(2 + i)->texture));
}

// Waits, with the same deadline, until `done` holds.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Decoded pages wait under a budget until they are drawn: the workers stop at it, go on as pages are
// taken, and leave a page larger than the whole budget to the first draw's own decode.
TEST_F(LazyPages, DecodedPagesWaitingToBeDrawnStayWithinTheBudget) {
  std::vector<std::vector<uint8_t>> images;
  std::vector<int16_t> sizes;
  for (int i = 0; i < 5; ++i) {
    images.push_back(PngImage(64, 32, static_cast<uint8_t>(20 + i)));
    sizes.insert(sizes.end(), {64, 32});
  }
  images.push_back(PngImage(64, 96, 30));  // three pages' worth
  sizes.insert(sizes.end(), {64, 96});
  LoadPages(images, sizes);
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& png : images) expected.push_back(DrawEager(png));
  const size_t page = 64 * 32 * 4;
  GraphicsTexturePage_SetPrefetchBudget(2 * page);

  auto decoded = [] {
    std::vector<int32_t> entries;
    for (int32_t entry = 2; entry < 8; ++entry) {
      if (GraphicsTexturePage_PrefetchDecoded(GraphicsTexturePage_Get(entry)->texture)) entries.push_back(entry);
    }
    return entries;
  };
  GraphicsTexturePage_StartPrefetch();
  // Two pages decoded, and a worker waits for room rather than decoding a third.
  ASSERT_TRUE(WaitFor([&] { return decoded().size() == 2 && GraphicsTexturePage_PrefetchWaiting() >= 1; }));
  EXPECT_EQ(GraphicsTexturePage_PrefetchHeld(), 2 * page);
  const int32_t first = decoded()[0];
  EXPECT_EQ(decoded().size(), 2u);
  // Drawing one makes room for another.
  EXPECT_EQ(DrawEntry(first), expected[static_cast<size_t>(first - 2)]);
  ASSERT_TRUE(WaitFor([&] { return decoded().size() == 2; }));
  EXPECT_EQ(GraphicsTexturePage_PrefetchHeld(), 2 * page);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(DrawEntry(2 + i), expected[static_cast<size_t>(i)]) << "page " << i;
  EXPECT_EQ(GraphicsTexturePage_PrefetchHeld(), 0u);
}

TEST_F(LazyPages, TheGameDataGoesWhileTheWorkersRun) {
  const std::vector<uint8_t> good = PngImage(64, 64, 5), bad = Damaged(PngImage(64, 64, 6));
  LoadPages({good, bad, good, good}, {64, 64, 64, 64, 64, 64, 64, 64});
  const int32_t first = GraphicsTexturePage_Get(2)->texture;
  const std::vector<uint32_t> expected = DrawEager(good);
  GraphicsTexturePage_StartPrefetch();
  EXPECT_EQ(DrawEntry(2), expected);
  // The workers stop before the pages' bytes go; nothing they decoded is left behind.
  const int32_t others[3] = {GraphicsTexturePage_Get(3)->texture, GraphicsTexturePage_Get(4)->texture,
                             GraphicsTexturePage_Get(5)->texture};
  const int64_t bytes = MemoryManager_BytesInUse();
  GraphicsTexturePage_Forget();
  EXPECT_LE(MemoryManager_BytesInUse(), bytes);
  EXPECT_TRUE(Texture_Exists(first));
  for (int32_t id : others) {
    EXPECT_FALSE(Texture_Exists(id));
    EXPECT_FALSE(GraphicsTexturePage_PrefetchDecoded(id));
  }
  // Nothing left to decode: starting again finds no page waiting.
  GraphicsTexturePage_StartPrefetch();
  EXPECT_FALSE(GraphicsTexturePage_PrefetchDecoded(first));
}

TEST_F(LazyPages, ADamagedPageDecodedInTheBackgroundIsReportedAtItsFirstUse) {
  const std::vector<uint8_t> good = PngImage(8, 8, 3), bad = Damaged(PngImage(8, 8, 4));
  LoadPages({bad, good}, {8, 8, 8, 8});
  const int32_t id = GraphicsTexturePage_Get(2)->texture;
  GraphicsTexturePage_StartPrefetch();
  ASSERT_TRUE(WaitDecoded(id));
  EXPECT_NE(console.text.find("libpng error"), std::string::npos);
  EXPECT_TRUE(Deferred(id));  // nothing is dropped off the main thread

  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  const std::vector<uint32_t> cleared = Frame();
  EXPECT_FALSE(TexturePage_Draw(GraphicsTexturePage_Get(2), 4, 4, 1.0f));
  EXPECT_EQ(Frame(), cleared);
  EXPECT_NE(console.text.find("Texture page " + std::to_string(id) + " (8 x 8) could not be decoded\n"),
            std::string::npos);
  EXPECT_EQ(GraphicsTexturePage_Get(2)->texture, -1);
  EXPECT_FALSE(Texture_Exists(id));
  EXPECT_TRUE(TexturePage_Draw(GraphicsTexturePage_Get(3), 4, 4, 1.0f));
}

// A stop (the game ending, its data going) gives up the pages being decoded rather than waiting for
// them: silently, leaving nothing behind, and each page still decodes right later, on this thread or
// on the next workers.
TEST_F(LazyPages, AStopGivesUpTheDecodesUnderWay) {
  std::vector<std::vector<uint8_t>> images;
  std::vector<int16_t> sizes;
  for (int i = 0; i < 4; ++i) {
    images.push_back(PngImage(512, 512, static_cast<uint8_t>(20 + i)));
    sizes.insert(sizes.end(), {512, 512});
  }
  LoadPages(images, sizes);
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& png : images) expected.push_back(DrawEager(png));
  console.text.clear();

  const int64_t bytes = MemoryManager_BytesInUse();
  GraphicsTexturePage_StartPrefetch();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!GraphicsTexturePage_PrefetchDecoding() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  GraphicsTexturePage_StopPrefetch();
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
  EXPECT_EQ(console.text, "");
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Deferred(GraphicsTexturePage_Get(2 + i)->texture)) << "page " << i;
    EXPECT_FALSE(GraphicsTexturePage_PrefetchDecoded(GraphicsTexturePage_Get(2 + i)->texture)) << "page " << i;
  }

  EXPECT_EQ(DrawEntry(2), expected[0]);
  GraphicsTexturePage_StartPrefetch();
  for (int i = 1; i < 4; ++i) ASSERT_TRUE(WaitDecoded(GraphicsTexturePage_Get(2 + i)->texture)) << "page " << i;
  for (int i = 1; i < 4; ++i) EXPECT_EQ(DrawEntry(2 + i), expected[static_cast<size_t>(i)]) << "page " << i;
  EXPECT_EQ(console.text, "");
}

}  // namespace
