// Sprites and backgrounds from image files written by ImageMagick: strips cut into frames equal its own
// crops for PNG, JPEG and GIF; an oversized background becomes the red placeholder; a file that is no
// image adds nothing and replaces nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "runner/Background/Background_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/File/FileTestSupport.h"

namespace {

const char* const kConvert = "/usr/bin/convert";

class ImageFiles : public test::MemoryFileFixture {
 protected:
  ~ImageFiles() override {
    Sprite_FreeAll();
    Background_FreeAll();
  }
  // Runs ImageMagick in the real temporary folder; false when it failed.
  bool Convert(const std::string& arguments) {
    const std::string command = std::string(kConvert) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }
  std::string Real(const std::string& name) { return test::ReadFile(disk.File(name)); }
  // ImageMagick's crop of the strip as 8-bit R, G, B, A bytes.
  std::string Crop(const std::string& file, int x, int w, int h) {
    const std::string out = "crop.rgba";
    EXPECT_TRUE(Convert(disk.File(file) + " -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                        std::to_string(x) + "+0 +repage -depth 8 rgba:" + disk.File(out)));
    return Real(out);
  }
  // A frame's own pixels as R, G, B, A bytes.
  static std::string Rgba(const CBitmap32& b) {
    std::string out;
    const uint32_t* p = b.GetPixels();
    for (int32_t i = 0; i < b.GetWidth() * b.GetHeight(); ++i) {
      out += static_cast<char>(p[i] >> 16 & 0xFF);
      out += static_cast<char>(p[i] >> 8 & 0xFF);
      out += static_cast<char>(p[i] & 0xFF);
      out += static_cast<char>(p[i] >> 24);
    }
    return out;
  }
  // The largest difference of one byte between two pixel strings; 256 when their lengths differ.
  static int MaxDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      most = std::max(most, std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i])));
    }
    return most;
  }
  test::TempDir disk;
};

TEST_F(ImageFiles, StripsAreCutIntoTheFramesImageMagickCrops) {
  if (std::system((std::string("test -x ") + kConvert).c_str()) != 0) GTEST_SKIP() << "no ImageMagick";
  // A horizontal ramp from red to blue, so every column differs.
  ASSERT_TRUE(Convert("-size 20x100 gradient:red-blue -rotate -90 -depth 8 " + disk.File("ramp.png")));
  for (const char* ext : {"png", "jpg", "gif"}) {
    const std::string file = std::string("strip.") + ext;
    ASSERT_TRUE(Convert(disk.File("ramp.png") + " -depth 8 " + disk.File(file)));
    fs.AddFile(test::kBundle + file, Real(file));
    for (int frames : {4, 3}) {
      const int32_t s = Sprite_AddFromFile(file.c_str(), frames, false, false, false, false, 1, 2);
      ASSERT_GE(s, 0) << file;
      const CSprite* sprite = Sprite_Get(s);
      const int width = 100 / frames;  // with 3 frames the last column is dropped
      EXPECT_EQ(sprite->frames, frames);
      EXPECT_EQ(sprite->width, width);
      EXPECT_EQ(sprite->height, 20);
      EXPECT_EQ(sprite->originY, 2);
      EXPECT_EQ(std::string(Sprite_GetName(s)), "__newsprite" + std::to_string(s));
      for (int f = 0; f < frames; ++f) {
        // Both read JPEG through libjpeg, but may round its colour conversion differently.
        EXPECT_LE(MaxDifference(Rgba(sprite->bitmaps[f]), Crop(file, f * width, width, 20)),
                  std::string(ext) == "jpg" ? 2 : 0)
            << file << " frame " << f;
      }
      EXPECT_EQ(sprite->Masks(), nullptr);  // not precise
    }
  }
}

TEST_F(ImageFiles, PreciseSpritesTakeMasksAndBoxesFromAlpha) {
  if (std::system((std::string("test -x ") + kConvert).c_str()) != 0) GTEST_SKIP() << "no ImageMagick";
  // A 6 x 4 transparent canvas with one opaque 2 x 2 square at (3, 1).
  ASSERT_TRUE(Convert("-size 6x4 xc:none -fill red -draw \"rectangle 3,1 4,2\" " + disk.File("dot.png")));
  fs.AddFile(test::kBundle + "dot.png", Real("dot.png"));
  // Alpha kept: the mask follows it, while a sprite without removed background boxes its whole frame.
  const int32_t kept = Sprite_AddFromFile("dot.png", 1, true, false, false, false, 0, 0);
  ASSERT_GE(kept, 0);
  const CSprite* sprite = Sprite_Get(kept);
  EXPECT_EQ(sprite->bboxLeft, 0);
  EXPECT_EQ(sprite->bboxRight, 5);
  ASSERT_NE(sprite->Masks(), nullptr);
  const std::vector<uint8_t>& m = sprite->Masks()->masks.at(0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(m[y * 6 + x], x >= 3 && x <= 4 && y >= 1 && y <= 2) << x << "," << y;
  // Background removed: the box closes on the opaque square.
  const int32_t removed = Sprite_AddFromFile("dot.png", 1, true, true, false, false, 0, 0);
  ASSERT_GE(removed, 0);
  sprite = Sprite_Get(removed);
  EXPECT_EQ(sprite->bboxLeft, 3);
  EXPECT_EQ(sprite->bboxTop, 1);
  EXPECT_EQ(sprite->bboxRight, 4);
  EXPECT_EQ(sprite->bboxBottom, 2);
  EXPECT_EQ(sprite->Masks()->masks.at(0), m);
}

TEST_F(ImageFiles, AFileThatIsNoImageAddsNothingAndReplacesNothing) {
  if (std::system((std::string("test -x ") + kConvert).c_str()) != 0) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(Convert("-size 8x8 xc:red " + disk.File("red.png")));
  fs.AddFile(test::kBundle + "red.png", Real("red.png"));
  fs.AddFile(test::kBundle + "junk.png", "\x89PNG but not really an image");
  const int32_t s = Sprite_AddFromFile("red.png", 2, false, false, false, false, 0, 0);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(Sprite_AddFromFile("junk.png", 1, false, false, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_AddFromFile("missing.png", 1, false, false, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_AddFromFile("../../etc/passwd", 1, false, false, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Count(), 1);
  EXPECT_FALSE(Sprite_ReplaceFromFile(s, "junk.png", 1, false, false, false, false, 0, 0));
  EXPECT_EQ(Sprite_Get(s)->frames, 2);
  EXPECT_EQ(Sprite_Get(s)->width, 4);
  EXPECT_EQ(Background_AddFromFile("junk.png", false, false, false), -1);
  const int32_t b = Background_AddFromFile("red.png", false, false, false);
  ASSERT_GE(b, 0);
  EXPECT_FALSE(Background_ReplaceFromFile(b, "junk.png", false, false, false));
  EXPECT_EQ(Background_Get(b)->width, 8);
  EXPECT_EQ(Background_Get(b)->bitmap.GetPixels()[0], 0xFFFF0000u);
}

TEST_F(ImageFiles, ABackgroundWiderThanATextureIsTheRedPlaceholder) {
  if (std::system((std::string("test -x ") + kConvert).c_str()) != 0) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(Convert("-size 5000x100 xc:lime " + disk.File("wide.png")));
  fs.AddFile(test::kBundle + "wide.png", Real("wide.png"));
  const int32_t b = Background_AddFromFile("wide.png", false, false, false);
  ASSERT_GE(b, 0);
  const CBackground* bg = Background_Get(b);
  EXPECT_EQ(bg->width, 4096);
  EXPECT_EQ(bg->height, 100);
  EXPECT_EQ(bg->bitmap.GetPixels()[4095 * 1 + 99 * 4096], 0xFFFF0000u);
  EXPECT_NE(console.text.find("Error creating background: image width or height exceeds maximum texture size of 4096"),
            std::string::npos);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(Background_GetSize(b, &w, &h));
  EXPECT_EQ(w, 4096);
}

}  // namespace
