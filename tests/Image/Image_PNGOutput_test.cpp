// PNG output: files re-read by our decoder, by a standard-library reader and by ImageMagick; the
// save-area name rules; failures leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/null/MemoryFileSystem.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Resolve.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Image/Image_Testing.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : "failed: " + out;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// R, G, B, A bytes with every value of each channel somewhere, and a few fully transparent pixels.
std::vector<uint8_t> TestImage(int32_t w, int32_t h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + i / 4 * 13);
  return p;
}

class PNGOutput : public testing::Test {
 protected:
  void SetUp() override { File_SetSaveArea(dir.path().c_str()); }
  void TearDown() override { File_ResetFolders(); }
  test::TempDir dir;
};

TEST_F(PNGOutput, WrittenFilesReadBackIdentically) {
  const int32_t w = 37, h = 11;
  const std::vector<uint8_t> pixels = TestImage(w, h);
  ASSERT_TRUE(Image_WritePNGFile("shot.png", pixels.data(), w, h));
  const std::string file = test::ReadFile(dir.File("shot.png"));

  // Our decoder gives words 0xAARRGGBB.
  int32_t rw = 0, rh = 0;
  const uint32_t* words = Image_DecodePNG(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &rw, &rh);
  ASSERT_NE(words, nullptr);
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    const uint8_t* p = &pixels[i * 4];
    ASSERT_EQ(words[i], uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) << i;
  }
  Image_FreeDecoded();

  // A reader of its own that checks every CRC and the header (8-bit RGBA, no interlacing).
  const std::string reader = test::SourcePath("Image/data/read_png.py");
  EXPECT_EQ(RunCommand("python3 " + reader + " " + dir.File("shot.png")), "37 11\n" + Hex(pixels) + "\n");

  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string im = RunCommand("convert " + dir.File("shot.png") + " -depth 8 rgba:-");
  EXPECT_EQ(im, std::string(pixels.begin(), pixels.end()));
}

TEST_F(PNGOutput, OnePixelAndNewFoldersInsideTheSaveArea) {
  const uint8_t pixel[4] = {0x12, 0x34, 0x56, 0x78};
  ASSERT_TRUE(Image_WritePNGFile("shots/day 1/one.png", pixel, 1, 1));
  ASSERT_TRUE(Exists(dir.File("shots/day 1/one.png")));
  const std::string reader = test::SourcePath("Image/data/read_png.py");
  EXPECT_EQ(RunCommand("python3 " + reader + " '" + dir.File("shots/day 1/one.png") + "'"), "1 1\n12345678\n");
  // Writing again replaces the file.
  ASSERT_TRUE(Image_WritePNGFile("shots/day 1/one.png", pixel, 1, 1));
}

TEST_F(PNGOutput, NamesThatLeaveTheSaveAreaAreRefused) {
  const uint8_t pixel[4] = {};
  test::TempDir elsewhere;
  const std::string outside = elsewhere.File("outside.png");
  for (const std::string& name :
       {outside, std::string("../x.png"), std::string("a/../../x.png"), std::string("a/.."), std::string("..\\x.png"),
        std::string("\\x.png"), std::string(""), std::string(3000, 'a')}) {
    EXPECT_FALSE(Image_WritePNGFile(name.c_str(), pixel, 1, 1)) << name.substr(0, 40);
  }
  EXPECT_FALSE(Exists(outside));
  EXPECT_FALSE(Image_WritePNGFile(nullptr, pixel, 1, 1));
  // Dots that are not a ".." component are ordinary names.
  EXPECT_TRUE(Image_WritePNGFile("..a/b..png", pixel, 1, 1));
  EXPECT_TRUE(Exists(dir.File("..a/b..png")));
  std::string path;
  EXPECT_TRUE(File_ResolveSave("x.png", &path));
  EXPECT_EQ(path, dir.File("x.png"));
  // A full path that already lies in the save area stays where it is.
  EXPECT_TRUE(Image_WritePNGFile(dir.File("full/in.png").c_str(), pixel, 1, 1));
  EXPECT_TRUE(Exists(dir.File("full/in.png")));
}

TEST_F(PNGOutput, FailuresReturnFalseAndLeaveNoFile) {
  const uint8_t pixel[4] = {};
  EXPECT_FALSE(Image_WritePNGFile("none.png", nullptr, 1, 1));
  EXPECT_FALSE(Image_WritePNGFile("none.png", pixel, 0, 1));
  EXPECT_FALSE(Exists(dir.File("none.png")));
  // A folder on the way that is a file: nothing can be opened.
  ASSERT_TRUE(Image_WritePNGFile("plain.png", pixel, 1, 1));
  EXPECT_FALSE(Image_WritePNGFile("plain.png/inner.png", pixel, 1, 1));
}

// The image is written whole through the file area (here held in memory): a write that fails keeps the
// older image of that name, not a half-written one.
TEST_F(PNGOutput, AFailedWriteKeepsTheOlderImage) {
  platform::ScopedMemoryFileSystem memory;
  memory.fs.AddFolder("/home/user");
  memory.fs.SetCurrentFolder("/home/user");
  File_SetSaveArea("/save");
  const uint8_t red[4] = {255, 0, 0, 255};
  const uint8_t blue[4] = {0, 0, 255, 255};
  ASSERT_TRUE(Image_WritePNGFile("shots/one.png", red, 1, 1));
  const std::optional<std::string> before = memory.fs.Contents("/save/shots/one.png");
  ASSERT_TRUE(before.has_value());
  for (bool* fail : {&memory.fs.failSync, &memory.fs.failRename}) {
    *fail = true;
    EXPECT_FALSE(Image_WritePNGFile("shots/one.png", blue, 1, 1));
    *fail = false;
  }
  memory.fs.freeBytes = 10;
  EXPECT_FALSE(Image_WritePNGFile("shots/one.png", blue, 1, 1));
  ASSERT_EQ(memory.fs.Contents("/save/shots/one.png"), before);
  EXPECT_EQ(memory.fs.Paths().back(), "/save/shots/one.png");
  int32_t w = 0, h = 0;
  const uint32_t* words = Image_DecodePNG(reinterpret_cast<const uint8_t*>(before->data()), before->size(), &w, &h);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 0xFFFF0000u);
  Image_FreeDecoded();
}

}  // namespace
