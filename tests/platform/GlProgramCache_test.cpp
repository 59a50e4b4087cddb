// Linked programs saved as driver binaries: a second device takes them, at its start, instead of
// compiling at a first draw, and one whose files are damaged compiles again, draws the same pixels and
// writes them anew.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/gl/GlDevice_Testing.h"
#include "platform/graphics/gl/GlProgramCache.h"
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

std::vector<std::filesystem::path> Binaries(const std::string& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".bin") found.push_back(entry.path());
  }
  return found;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Files planted in the folder, as a hostile user or a damaged disk leaves them: each run still draws
// the same pixels, compiling whatever it cannot trust, and never hands the driver a binary it did not
// write itself.
TEST(GlProgramCache, PlantedFilesAreCompiledOverNeverTrusted) {
  const test::TempDir dir;
  const std::string folder = dir.File("programs");
  const CacheRun first = DrawWithCache(folder);
  ASSERT_FALSE(first.pixels.empty());
  ASSERT_EQ(Binaries(folder).size(), 2u);
  const std::string outside = dir.File("outside.bin");

  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& bin)> plant;
  };
  const Case cases[] = {
      {"one driver byte changed behind an intact header",
       [](const std::filesystem::path& bin) {
         std::string bytes = ReadAll(bin);
         bytes[bytes.size() / 2] ^= 0x10;
         std::ofstream(bin, std::ios::binary) << bytes;
       }},
      {"a link to a copy of a good binary",
       [&](const std::filesystem::path& bin) {
         std::filesystem::copy_file(bin, outside, std::filesystem::copy_options::overwrite_existing);
         std::filesystem::remove(bin);
         std::filesystem::create_symlink(outside, bin);
       }},
      {"a pipe",
       [](const std::filesystem::path& bin) {
         std::filesystem::remove(bin);
         ASSERT_EQ(mkfifo(bin.c_str(), 0600), 0);
       }},
      {"a file larger than any program",
       [](const std::filesystem::path& bin) {
         std::filesystem::resize_file(bin, gfx::GlProgramCache::kBinaryLimit + 1);
       }},
  };
  for (const Case& c : cases) {
    for (const auto& bin : Binaries(folder)) c.plant(bin);
    const CacheRun run = DrawWithCache(folder);
    EXPECT_EQ(run.counts.loaded, 0u) << c.what;
    EXPECT_EQ(run.counts.refused, 2u) << c.what;
    EXPECT_EQ(run.counts.compiled, 2u) << c.what;
    EXPECT_EQ(run.pixels, first.pixels) << c.what;
    // Whatever was planted is replaced by the program written anew.
    const CacheRun again = DrawWithCache(folder);
    EXPECT_EQ(again.counts.loaded, 2u) << c.what;
  }
}

// The remembered list is linked at start only up to a bound, and neither it nor the files are read
// through a pipe, which would wait for ever.
TEST(GlProgramCache, RememberedKeysAreBoundedAndNeverReadFromAPipe) {
  const test::TempDir dir;
  const std::string folder = dir.File("programs");
  DrawWithCache(folder);
  {
    std::ofstream keys(folder + "/fixed.keys");
    for (uint32_t bits = 0; bits < (1u << 13); ++bits) keys << std::hex << bits << "\n";
  }
  const CacheRun many = DrawWithCache(folder);
  EXPECT_LE(many.atStart.compiled + many.atStart.loaded, gfx::GlProgramCache::kRememberedLimit + 1);
  EXPECT_GT(many.atStart.compiled, 2u) << "the listed keys are linked, up to the bound";

  std::filesystem::remove(folder + "/fixed.keys");
  ASSERT_EQ(mkfifo((folder + "/fixed.keys").c_str(), 0600), 0);
  const CacheRun piped = DrawWithCache(folder);
  EXPECT_FALSE(piped.pixels.empty());
}

// Nothing is written through a link: not the folder, not a file a write goes through on its way, and
// with a link in place of the key the cache keeps nothing.
TEST(GlProgramCache, WritesNeverGoThroughALink) {
  const test::TempDir dir;
  std::filesystem::create_directories(dir.File("outside"));
  const std::string linked = dir.File("linked");
  std::filesystem::create_directory_symlink(dir.File("outside"), linked);
  const CacheRun viaLink = DrawWithCache(linked);
  EXPECT_EQ(viaLink.counts.compiled, 2u);
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("outside")));

  const std::string folder = dir.File("programs");
  DrawWithCache(folder);
  const std::string victim = dir.File("victim");
  std::ofstream(victim) << "keep";
  for (const auto& bin : Binaries(folder)) {
    std::filesystem::remove(bin);
    std::filesystem::create_symlink(victim, bin.string() + ".part");
  }
  const CacheRun rewritten = DrawWithCache(folder);
  EXPECT_EQ(rewritten.counts.compiled, 2u);
  EXPECT_EQ(ReadAll(victim), "keep");
  EXPECT_EQ(Binaries(folder).size(), 2u);

  const std::string keyless = dir.File("keyless");
  std::filesystem::create_symlink(victim, keyless + ".key");
  DrawWithCache(keyless);
  EXPECT_EQ(ReadAll(victim), "keep");
  EXPECT_FALSE(std::filesystem::exists(keyless + "/fixed.keys"));
  EXPECT_TRUE(Binaries(keyless).empty());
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
