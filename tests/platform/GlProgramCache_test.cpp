// Linked programs saved as driver binaries: a second device takes them, at its start, instead of
// compiling at a first draw, and one whose files are damaged compiles again, draws the same pixels and
// writes them anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/gl/GlDevice_Testing.h"
#include "platform/graphics/gl/GlShaders.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TestSupport.h"

namespace gfx = platform::gfx;

namespace {

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct CacheRun {
  gfx::GlProgramCounts atStart, counts;
  std::vector<uint32_t> pixels;
};

// A fresh device on its own window drawing a rectangle through a program beyond the one made at start.
CacheRun DrawWithCache(const std::string& folder) {
  CacheRun run;
  gfx::GlHiddenWindow window;
  std::string error;
  EXPECT_TRUE(window.Open(16, 16, &error)) << error;
  gfx::PresentParams params;
  params.width = params.height = 16;
  params.programCache = folder;
  auto device = gfx::GlDevice_Create(window.Handle(), params, &error);
  EXPECT_NE(device, nullptr) << error;
  if (device == nullptr) return run;
  run.atStart = gfx::GlDevice_ProgramCounts(*device);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  device->SetTransform(gfx::TS_PROJECTION, identity);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetRenderState(gfx::RS_ZENABLE, 0);
  device->SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
  device->SetFVF(gfx::FVF_XYZ | gfx::FVF_DIFFUSE | gfx::FVF_TEX1);
  device->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  const uint32_t c = 0xFF4080C0u;
  const Vertex v[3] = {{-1, -1, 0, c, 0, 0}, {1, -1, 0, c, 0, 0}, {-1, 1, 0, c, 0, 0}};
  EXPECT_EQ(device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 1, v, sizeof(Vertex)), gfx::kOk);
  run.pixels = test::GlTest_Read(device.get(), 0, 0, 16, 16);
  run.counts = gfx::GlDevice_ProgramCounts(*device);
  return run;
}

TEST(GlProgramCache, SecondDeviceLoadsAndDamagedFilesFallBackToCompiling) {
  const test::TempDir dir;
  const std::string folder = dir.File("programs");
  const CacheRun first = DrawWithCache(folder);
  ASSERT_FALSE(first.pixels.empty());
  EXPECT_EQ(first.counts.compiled, 2u);  // the start-up program and the alpha-tested one
  EXPECT_EQ(first.counts.loaded, 0u);
  EXPECT_EQ(first.pixels[15 * 16], 0xFF4080C0u);  // the triangle covers the bottom-left corner
  EXPECT_EQ(first.pixels[15], 0xFF000000u);

  // Both are made with the device, the alpha-tested one before any draw asks for it.
  const CacheRun second = DrawWithCache(folder);
  EXPECT_EQ(second.atStart.loaded, 2u);
  EXPECT_EQ(second.counts.compiled, 0u);
  EXPECT_EQ(second.counts.loaded, 2u);
  EXPECT_EQ(second.pixels, first.pixels);

  // One file cut short, the others with their driver bytes overwritten behind an intact header.
  bool truncated = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".bin") continue;
    const auto size = std::filesystem::file_size(entry.path());
    if (!truncated) {
      std::filesystem::resize_file(entry.path(), 6);
      truncated = true;
      continue;
    }
    std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(8);
    file << std::string(size - 8, '\x5A');
  }
  const CacheRun damaged = DrawWithCache(folder);
  EXPECT_EQ(damaged.atStart.compiled, 2u);
  EXPECT_EQ(damaged.counts.compiled, 2u);
  EXPECT_EQ(damaged.counts.loaded, 0u);
  EXPECT_EQ(damaged.pixels, first.pixels);

  const CacheRun rewritten = DrawWithCache(folder);
  EXPECT_EQ(rewritten.counts.loaded, 2u);
  EXPECT_EQ(rewritten.pixels, first.pixels);
}

TEST(GlProgramCache, WithoutAFolderEveryProgramIsCompiled) {
  const CacheRun run = DrawWithCache("");
  EXPECT_EQ(run.counts.compiled, 2u);
  EXPECT_EQ(run.counts.loaded, 0u);
}

TEST(GlProgramCache, KeysRoundTripThroughTheirBits) {
  for (uint32_t bits = 0; bits < (1u << 13); ++bits) {
    gfx::GlShaderKey key;
    if (gfx::GlShaderKey::FromBits(bits, &key)) {
      EXPECT_EQ(key.Bits(), bits);
    } else {
      EXPECT_EQ((bits >> 2) & 3u, 3u) << bits;  // the one field with a value no key gives
    }
  }
  gfx::GlShaderKey key;
  EXPECT_FALSE(gfx::GlShaderKey::FromBits(1u << 13, &key));
}

}  // namespace
