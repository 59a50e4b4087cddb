// Sprites and backgrounds from image files written by ImageMagick: strips cut into frames equal its own
// crops for PNG, JPEG and GIF; an oversized background becomes the red placeholder; a file that is no
// image adds nothing and replaces nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "runner/Background/Background_Main.h"
#include "runner/Run/Run_ImageRequest.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/File/File_TestSupport.h"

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
      EXPECT_TRUE(sprite->preload);  // a sprite from a file is preloaded whatever was asked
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
  // Alpha kept: a sprite without removed background boxes its whole frame and has no masks, so it is
  // solid there.
  const int32_t kept = Sprite_AddFromFile("dot.png", 1, true, false, false, false, 0, 0);
  ASSERT_GE(kept, 0);
  const CSprite* sprite = Sprite_Get(kept);
  EXPECT_EQ(sprite->bboxLeft, 0);
  EXPECT_EQ(sprite->bboxRight, 5);
  EXPECT_EQ(sprite->Masks(), nullptr);
  // Background removed: the box closes on the opaque square and the mask follows the alpha.
  const int32_t removed = Sprite_AddFromFile("dot.png", 1, true, true, false, false, 0, 0);
  ASSERT_GE(removed, 0);
  sprite = Sprite_Get(removed);
  EXPECT_EQ(sprite->bboxLeft, 3);
  EXPECT_EQ(sprite->bboxTop, 1);
  EXPECT_EQ(sprite->bboxRight, 4);
  EXPECT_EQ(sprite->bboxBottom, 2);
  ASSERT_NE(sprite->Masks(), nullptr);
  const std::vector<uint8_t>& m = sprite->Masks()->masks.at(0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(m[y * 6 + x], x >= 3 && x <= 4 && y >= 1 && y <= 2) << x << "," << y;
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
  // More frames than columns: one frame per column, none of width 0.
  const int32_t thin = Sprite_AddFromFile("red.png", 50, false, false, false, false, 0, 0);
  ASSERT_GE(thin, 0);
  EXPECT_EQ(Sprite_Get(thin)->frames, 8);
  EXPECT_EQ(Sprite_Get(thin)->width, 1);
  Sprite_Delete(thin);
  EXPECT_FALSE(Sprite_ReplaceFromFile(s, "junk.png", 1, false, false, false, false, 0, 0));
  EXPECT_EQ(Sprite_Get(s)->frames, 2);
  EXPECT_EQ(Sprite_Get(s)->width, 4);
  {
    // A background file that was read but holds no image is named on the console; a missing one is not.
    test::ScopedConsoleCapture console;
    EXPECT_EQ(Background_AddFromFile("junk.png", false, false, false), -1);
    EXPECT_EQ(Background_AddFromFile("missing.png", false, false, false), -1);
    EXPECT_NE(console.text.find("Failed to decode background data in junk.png\n"), std::string::npos) << console.text;
    EXPECT_EQ(console.text.find("missing.png"), std::string::npos) << console.text;
  }
  const int32_t b = Background_AddFromFile("red.png", false, false, false);
  ASSERT_GE(b, 0);
  EXPECT_FALSE(Background_ReplaceFromFile(b, "junk.png", false, false, false));
  EXPECT_EQ(Background_Get(b)->width, 8);
  EXPECT_EQ(Background_Get(b)->bitmap.GetPixels()[0], 0xFFFF0000u);

  // A ".json" file that holds no skeleton is taken as an image.
  fs.AddFile(test::kBundle + "red.json", Real("red.png"));
  const int32_t json = Run_ImageRequestAddSprite("red.json", {});
  ASSERT_GE(json, 0);
  EXPECT_EQ(Sprite_Get(json)->kind, SPRITE_BITMAP);
  EXPECT_EQ(Sprite_Get(json)->width, 8);
  // Replacing by it as well.
  EXPECT_TRUE(Run_ImageRequestReplaceSprite(s, "red.json", {}));
  EXPECT_EQ(Sprite_Get(s)->kind, SPRITE_BITMAP);
  EXPECT_EQ(Sprite_Get(s)->frames, 1);
  EXPECT_EQ(Sprite_Get(s)->width, 8);
}

// The first bytes choose the decoder: FF D8 FF JPEG, "GIF8" GIF, 89 "PNG" PNG, each tried after the one
// before did not apply or failed. A sprite file hands anything left to the PNG decoder, whose lines say
// why it is no image; a background file only tries PNG on PNG bytes, and names the file.
TEST_F(ImageFiles, TheFirstBytesChooseTheDecoder) {
  const std::string png = "Not a PNG\nReadPNG :: a PNG error occured\n";
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"text.bin", "not an image at all"},
      {"gif.bin", "GIF89a and nothing of a picture"},
      {"two.bin", "ab"},
      {"ffd8.bin", std::string("\xFF\xD8\x00 two of the three JPEG bytes", 31)},
      {"png.bin", "\x89PNG but not really an image"},
  };
  for (const auto& f : files) {
    fs.AddFile(test::kBundle + f.name, f.bytes);
    test::ScopedConsoleCapture console;
    EXPECT_EQ(Sprite_AddFromFile(f.name, 1, false, false, false, false, 0, 0), -1) << f.name;
    EXPECT_EQ(console.text, png) << f.name;
    console.text.clear();
    EXPECT_EQ(Background_AddFromFile(f.name, false, false, false), -1) << f.name;
    const bool pngBytes = f.bytes.rfind("\x89PNG", 0) == 0;
    EXPECT_EQ(console.text, (pngBytes ? png : "") + "Failed to decode background data in " + f.name + "\n") << f.name;
  }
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

// Backgrounds copy their own pixels; one assigned to itself keeps them; saving needs pixels of its own.
TEST_F(ImageFiles, BackgroundsAreCopiedAssignedAndSaved) {
  if (std::system((std::string("test -x ") + kConvert).c_str()) != 0) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(Convert("-size 5x3 xc:blue " + disk.File("blue.png")));
  fs.AddFile(test::kBundle + "blue.png", Real("blue.png"));
  const int32_t b = Background_AddFromFile("blue.png", false, false, false);
  ASSERT_GE(b, 0);
  EXPECT_TRUE(Background_Assign(b, b));
  ASSERT_TRUE(Background_Get(b)->bitmap.IsValid());
  EXPECT_EQ(Background_Get(b)->bitmap.GetPixels()[0], 0xFF0000FFu);
  const int32_t copy = Background_Duplicate(b);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(Background_Get(copy)->width, 5);
  EXPECT_EQ(Background_Get(copy)->bitmap.GetPixels()[14], 0xFF0000FFu);
  EXPECT_NE(Background_Get(copy)->texture, Background_Get(b)->texture);
  EXPECT_EQ(Background_Duplicate(99), -1);
  EXPECT_TRUE(Background_Save(copy, "bg.png"));
  EXPECT_TRUE(fs.Contents(test::kSave + "bg.png").has_value());
  EXPECT_FALSE(Background_Save(copy, "../../escape.png"));
}

// A Python reader of PNG files: IHDR, the inflated rows unfiltered, printed as hex RGBA.
const char* const kPngReader = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    assert zlib.crc32(kind + body) == struct.unpack('>I', data[pos + 8 + n:pos + 12 + n])[0]
    if kind == b'IHDR':
        w, h, depth, colour = struct.unpack('>IIBB', body[:10])
        assert depth == 8 and colour == 6
    if kind == b'IDAT':
        idat += body
    pos += 12 + n
raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        p = a + b - c
        pr = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)
        line[i] = (line[i] + [0, a, b, (a + b) // 2, pr][f]) & 255
    rows.append(bytes(line))
    prev = line
print(w, h, b''.join(rows).hex())
)";

// Saved frames and strips are PNG files that pngfix passes and Python reads back pixel for pixel.
TEST_F(ImageFiles, SavedFramesAndStripsReadBackWhole) {
  if (std::system((std::string("test -x ") + kConvert).c_str()) != 0) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(Convert("-size 20x9 gradient:red-blue -rotate -90 -depth 8 " + disk.File("ramp.png")));
  fs.AddFile(test::kBundle + "ramp.png", Real("ramp.png"));
  const int32_t s = Sprite_AddFromFile("ramp.png", 3, false, false, false, false, 0, 0);
  ASSERT_GE(s, 0);
  ASSERT_TRUE(Sprite_SaveFrame(s, 1, "saved/frame.png"));
  ASSERT_TRUE(Sprite_SaveStrip(s, "strip.png"));
  const auto hex = [](const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  };
  const CSprite* sprite = Sprite_Get(s);
  std::string strip;
  for (int y = 0; y < 20; ++y)
    for (int f = 0; f < 3; ++f) strip += Rgba(CBitmap32::CreateFromPart(sprite->bitmaps[f], 0, y, 3, 1));
  const struct {
    const char* name;
    std::string expected;
  } files[] = {
      {"saved/frame.png", "3 20 " + hex(Rgba(sprite->bitmaps[1]))},
      {"strip.png", "9 20 " + hex(strip)},
  };
  for (const auto& f : files) {
    const std::optional<std::string> bytes = fs.Contents(test::kSave + f.name);
    ASSERT_TRUE(bytes.has_value()) << f.name;
    std::ofstream(disk.File("check.png"), std::ios::binary) << *bytes;
    EXPECT_EQ(std::system(("pngfix " + disk.File("check.png") + " >/dev/null 2>&1").c_str()), 0) << f.name;
    EXPECT_EQ(test::RunPython(disk.path(), kPngReader, {disk.File("check.png")}), f.expected + "\n") << f.name;
  }
  // A sprite of the game data file keeps no pixels to save.
  auto* packed = new CSprite();
  packed->frames = 1;
  const int32_t p = Sprite_Add(packed, "packed");
  EXPECT_FALSE(Sprite_SaveFrame(p, 0, "none.png"));
  EXPECT_NE(console.text.find("sprite_save() failed - no bitmap data available"), std::string::npos);
}

}  // namespace
