// The three decoders against images written by the standard library and ImageMagick (see
// data/make_images.py), compared with ImageMagick's own decode; and their refusals.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>

#include <jpeglib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Image/Image_JPEG.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Image/Image_State.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Image/Image_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Data(const std::string& name) { return test::ReadFile(test::SourcePath("Image/data/") + name); }

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

enum class Codec { kPng, kJpeg, kGif };

// Decodes with the codec's own ownership rule and returns the pixel words (empty on failure).
std::vector<uint32_t> Decode(Codec codec, const std::string& data, int32_t* w, int32_t* h) {
  std::vector<uint32_t> out;
  uint32_t* pixels = nullptr;
  switch (codec) {
    case Codec::kPng: pixels = Image_DecodePNG(Bytes(data), data.size(), w, h); break;
    case Codec::kJpeg: pixels = Image_DecodeJPEG(Bytes(data), data.size(), w, h); break;
    case Codec::kGif: pixels = Image_DecodeGIF(Bytes(data), data.size(), w, h); break;
  }
  if (pixels != nullptr) out.assign(pixels, pixels + static_cast<size_t>(*w) * *h);
  if (codec == Codec::kPng)
    Image_FreeDecoded();
  else if (pixels != nullptr)
    MEM_FREE(pixels);
  return out;
}

// R, G, B, A bytes to pixel words.
std::vector<uint32_t> Words(const std::string& rgba) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const auto* p = Bytes(rgba) + i;
    out.push_back(uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
  }
  return out;
}

struct Fixture {
  const char* name;
  const char* file;
  Codec codec;
  int32_t width, height;
  int tolerance = 0;  // per channel: ImageMagick rounds 16-bit samples to 8 bits slightly differently
  // ImageMagick makes a grey or RGB image's tRNS colour transparent; the runner keeps such images opaque.
  bool opaque = false;
};

const Fixture kFixtures[] = {
    {"png_grey1", "png_grey1.png", Codec::kPng, 7, 5},
    {"png_grey2", "png_grey2.png", Codec::kPng, 7, 5},
    {"png_grey4", "png_grey4.png", Codec::kPng, 7, 5},
    {"png_grey8", "png_grey8.png", Codec::kPng, 7, 5},
    {"png_grey16", "png_grey16.png", Codec::kPng, 7, 5, 1},
    {"png_grey8_trns", "png_grey8_trns.png", Codec::kPng, 7, 5, 0, true},
    {"png_grey2_trns", "png_grey2_trns.png", Codec::kPng, 7, 5, 0, true},
    {"png_greyalpha8", "png_greyalpha8.png", Codec::kPng, 7, 5},
    {"png_greyalpha16", "png_greyalpha16.png", Codec::kPng, 7, 5, 1},
    {"png_rgb8", "png_rgb8.png", Codec::kPng, 7, 5},
    {"png_rgb16", "png_rgb16.png", Codec::kPng, 7, 5, 1},
    {"png_rgb8_trns", "png_rgb8_trns.png", Codec::kPng, 7, 5, 0, true},
    {"png_rgb16_trns", "png_rgb16_trns.png", Codec::kPng, 7, 5, 1, true},
    {"png_rgba8", "png_rgba8.png", Codec::kPng, 7, 5},
    {"png_rgba16", "png_rgba16.png", Codec::kPng, 7, 5, 1},
    {"png_rgba8_interlaced", "png_rgba8_interlaced.png", Codec::kPng, 7, 5},
    {"png_palette1", "png_palette1.png", Codec::kPng, 7, 5},
    {"png_palette2", "png_palette2.png", Codec::kPng, 7, 5},
    {"png_palette4", "png_palette4.png", Codec::kPng, 7, 5},
    {"png_palette8", "png_palette8.png", Codec::kPng, 7, 5},
    {"png_palette4_trns", "png_palette4_trns.png", Codec::kPng, 7, 5},
    {"jpeg_grey", "jpeg_grey.jpg", Codec::kJpeg, 7, 5},
    {"jpeg_colour", "jpeg_colour.jpg", Codec::kJpeg, 7, 5},
    {"jpeg_colour444", "jpeg_colour444.jpg", Codec::kJpeg, 7, 5},
    {"jpeg_progressive", "jpeg_progressive.jpg", Codec::kJpeg, 7, 5},
    {"gif_frames_transparent5", "gif_frames_transparent5.gif", Codec::kGif, 7, 5},
    {"gif_local_offset", "gif_local_offset.gif", Codec::kGif, 7, 5},
    {"gif_interlaced", "gif_interlaced.gif", Codec::kGif, 7, 11},
};

class DecoderFixtures : public testing::TestWithParam<Fixture> {};

TEST_P(DecoderFixtures, MatchesTheReferenceDecode) {
  const Fixture& f = GetParam();
  int32_t w = 0, h = 0;
  const std::vector<uint32_t> pixels = Decode(f.codec, Data(f.file), &w, &h);
  ASSERT_EQ(w, f.width);
  ASSERT_EQ(h, f.height);
  std::vector<uint32_t> expected = Words(Data(std::string(f.name) + ".rgba"));
  if (f.opaque)
    for (uint32_t& p : expected) p |= 0xFF000000u;
  ASSERT_EQ(pixels.size(), expected.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int got = pixels[i] >> shift & 0xFF, want = expected[i] >> shift & 0xFF;
      EXPECT_LE(std::abs(got - want), f.tolerance)
          << "pixel " << i % w << "," << i / w << std::hex << ": " << pixels[i] << " " << expected[i];
    }
  }
}

// Every cut of the file either fails or, when only trailing bytes the decoder does not need were cut,
// gives the whole image; nothing else, and never a crash.
TEST_P(DecoderFixtures, TruncatedFilesFailOrGiveTheWholeImage) {
  const Fixture& f = GetParam();
  const std::string data = Data(f.file);
  int32_t w = 0, h = 0;
  const std::vector<uint32_t> whole = Decode(f.codec, data, &w, &h);
  ASSERT_FALSE(whole.empty());
  test::ScopedConsoleCapture quiet;
  for (size_t cut = 0; cut < data.size(); ++cut) {
    const std::vector<uint32_t> part = Decode(f.codec, data.substr(0, cut), &w, &h);
    if (part.empty()) {
      EXPECT_EQ(w, -1) << cut;
      EXPECT_EQ(h, -1) << cut;
    } else {
      EXPECT_EQ(part, whole) << "cut at " << cut;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, DecoderFixtures, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

TEST(ImagePNG, PalettesAndLowDepthGreyComeOutOpaqueAnd16BitChannelsScaled) {
  // The alpha filler does not depend on the source depth, and 16-bit channels give 8-bit words.
  for (const char* file :
       {"png_palette4.png", "png_palette1.png", "png_grey1.png", "png_grey2.png", "png_grey16.png", "png_rgb16.png"}) {
    int32_t w = 0, h = 0;
    for (uint32_t p : Decode(Codec::kPng, Data(file), &w, &h)) EXPECT_EQ(p >> 24, 0xFFu) << file;
  }
}

TEST(ImagePNG, GreyIsOpaqueGreyAndRGBAKeepsItsAlpha) {
  int32_t w = 0, h = 0;
  for (uint32_t p : Decode(Codec::kPng, Data("png_grey8.png"), &w, &h)) {
    EXPECT_EQ(p, 0xFF000000u | (p & 0xFF) * 0x010101u);
  }
  const std::vector<uint32_t> rgba = Decode(Codec::kPng, Data("png_rgba8.png"), &w, &h);
  bool someTranslucent = false;
  for (uint32_t p : rgba) someTranslucent |= (p >> 24) != 0xFF;
  EXPECT_TRUE(someTranslucent);
}

TEST(ImagePNG, TheSlotKeepsTheFirstImageUntilFreed) {
  const std::string grey = Data("png_grey8.png"), rgb = Data("png_rgb8.png");
  int32_t w = 0, h = 0;
  uint32_t* first = Image_DecodePNG(Bytes(grey), grey.size(), &w, &h);
  ASSERT_NE(first, nullptr);
  const uint32_t firstPixel = first[1];
  int32_t w2 = 0, h2 = 0;
  EXPECT_EQ(Image_DecodePNG(Bytes(rgb), rgb.size(), &w2, &h2), first);
  EXPECT_EQ(w2, 7);
  EXPECT_EQ(h2, 5);
  EXPECT_EQ(first[1], firstPixel);
  Image_FreeDecoded();
  uint32_t* second = Image_DecodePNG(Bytes(rgb), rgb.size(), &w2, &h2);
  ASSERT_NE(second, nullptr);
  // Copied before Decode frees the slot that `second` points into.
  const std::vector<uint32_t> expected(second, second + 35);
  int32_t w3 = 0, h3 = 0;
  EXPECT_EQ(Decode(Codec::kPng, rgb, &w3, &h3), expected);
}

// A chunk: length, type, data and its CRC.
std::string Chunk(const char* type, const std::string& data, uint32_t statedLength) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((statedLength >> shift) & 0xFF);
  const std::string body = std::string(type, 4) + data;
  out += body;
  const uint32_t crc = static_cast<uint32_t>(crc32(0, Bytes(body), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((crc >> shift) & 0xFF);
  return out;
}

// Ancillary chunks the decoder has no use for are skipped and leave the pixels as they are; one whose
// stated length runs far past the data fails the decode. (That libpng no longer allocates such a length
// first is checked by the image fuzzer's out-of-memory limit, with a 2 GB sPLT in its corpus.)
TEST(ImagePNG, AncillaryChunksAreSkippedUnread) {
  const std::string plain = Data("png_rgba8.png");
  const size_t afterHeader = 8 + 25;  // signature and IHDR
  const std::string withChunks = plain.substr(0, afterHeader) + Chunk("gAMA", std::string("\0\0\xb1\x8f", 4), 4) +
                                 Chunk("tEXt", std::string("Comment\0made here", 17), 17) +
                                 Chunk("sPLT", std::string("p\0\x08\0\0\0\0\0\0", 10), 10) + plain.substr(afterHeader);
  int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  const std::vector<uint32_t> expected = Decode(Codec::kPng, plain, &w1, &h1);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Decode(Codec::kPng, withChunks, &w2, &h2), expected);

  const std::string claimsTooMuch =
      plain.substr(0, afterHeader) + Chunk("sPLT", std::string("p\0\x08", 3), 0x73737373u) + plain.substr(afterHeader);
  int32_t w3 = 0, h3 = 0;
  EXPECT_TRUE(Decode(Codec::kPng, claimsTooMuch, &w3, &h3).empty());
}

TEST(ImagePNG, ABadSignatureIsReported) {
  test::ScopedConsoleCapture console;
  const std::string gif = Data("gif_interlaced.gif");
  int32_t w = 0, h = 0;
  EXPECT_EQ(Image_DecodePNG(Bytes(gif), gif.size(), &w, &h), nullptr);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(console.text, "Not a PNG\nReadPNG :: a PNG error occured\n");
  Image_FreeDecoded();
}

// A decode given up makes no image and says nothing (nobody waits for it); one not given up is the
// plain decode, its failures reported as ever.
TEST(ImagePNG, ACancelledDecodeGivesUpSilently) {
  const std::string good = Data("png_rgba8_interlaced.png");
  std::string damaged = good;
  damaged[damaged.find("IDAT") + 6] ^= 0x5A;
  int32_t w = 0, h = 0;
  const std::vector<uint32_t> plain = Decode(Codec::kPng, good, &w, &h);
  ASSERT_FALSE(plain.empty());
  struct Case {
    const std::string* data;
    bool cancel;
    bool decoded;
    bool reported;
  };
  for (const Case& c : {Case{&good, false, true, false}, Case{&good, true, false, false},
                        Case{&damaged, false, false, true}, Case{&damaged, true, false, false}}) {
    SCOPED_TRACE(testing::Message() << (c.data == &good ? "good" : "damaged") << ", cancel " << c.cancel);
    test::ScopedConsoleCapture console;
    const int64_t bytes = MemoryManager_BytesInUse();
    const std::atomic<bool> cancel{c.cancel};
    int32_t cw = 0, ch = 0;
    uint32_t* pixels = Image_ReadPNG(Bytes(*c.data), c.data->size(), &cw, &ch, cancel);
    EXPECT_EQ(pixels != nullptr, c.decoded);
    if (pixels != nullptr) {
      EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + size_t{7} * 5), plain);
      MEM_FREE(pixels);
    } else {
      EXPECT_EQ(cw, -1);
      EXPECT_EQ(ch, -1);
    }
    EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
    EXPECT_EQ(console.text.find("ReadPNG :: a PNG error occured") != std::string::npos, c.reported) << console.text;
    if (!c.reported) {
      EXPECT_EQ(console.text, "");
    }
  }
}

// A valid grey PNG of any size, written here so that its header can name sides past the bound.
std::string GreyPng(uint32_t width, uint32_t height) {
  auto chunk = [](const char* kind, const std::string& body) {
    std::string c;
    for (int s = 24; s >= 0; s -= 8) c += static_cast<char>(body.size() >> s);
    const std::string typed = std::string(kind, 4) + body;
    c += typed;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    for (int s = 24; s >= 0; s -= 8) c += static_cast<char>(crc >> s);
    return c;
  };
  std::string ihdr;
  for (uint32_t v : {width, height}) {
    for (int s = 24; s >= 0; s -= 8) ihdr += static_cast<char>(v >> s);
  }
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);
  const std::string raw(static_cast<size_t>(width + 1) * height, '\0');
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  packed.resize(packedSize);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", packed) + chunk("IEND", "");
}

TEST(ImageBounds, SidesAndPixelCountAreBoundedBeforeDecoding) {
  test::ScopedConsoleCapture quiet;
  int32_t w = 0, h = 0;
  EXPECT_EQ(Decode(Codec::kPng, GreyPng(16384, 1), &w, &h).size(), 16384u);
  EXPECT_TRUE(Decode(Codec::kPng, GreyPng(16385, 1), &w, &h).empty());
  EXPECT_TRUE(Decode(Codec::kPng, GreyPng(1, 16385), &w, &h).empty());
  Image_SetMaxPixels(100);
  EXPECT_EQ(Decode(Codec::kPng, GreyPng(10, 10), &w, &h).size(), 100u);
  EXPECT_TRUE(Decode(Codec::kPng, GreyPng(11, 10), &w, &h).empty());
  EXPECT_TRUE(Decode(Codec::kGif, Data("gif_interlaced.gif"), &w, &h).size() == 77u);
  Image_SetMaxPixels(76);
  EXPECT_TRUE(Decode(Codec::kGif, Data("gif_interlaced.gif"), &w, &h).empty());
  Image_SetMaxPixels(34);
  EXPECT_TRUE(Decode(Codec::kJpeg, Data("jpeg_colour.jpg"), &w, &h).empty());
  Image_SetMaxPixels(0);
  EXPECT_EQ(Decode(Codec::kJpeg, Data("jpeg_colour.jpg"), &w, &h).size(), 35u);
  EXPECT_FALSE(Image_SizeAllowed(8192, 8193));
  EXPECT_TRUE(Image_SizeAllowed(16384, 4096));
  EXPECT_FALSE(Image_SizeAllowed(0, 1));
}

TEST(ImageJPEG, CorruptDataReturnsInsteadOfEndingTheProcess) {
  test::ScopedConsoleCapture console;
  std::string data = Data("jpeg_colour.jpg");
  // Break the frame header: a precision of 0 bits.
  const size_t sof = data.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  data[sof + 4] = 0;
  int32_t w = 0, h = 0;
  EXPECT_TRUE(Decode(Codec::kJpeg, data, &w, &h).empty());
  EXPECT_NE(console.text.find("JPEG error"), std::string::npos);
  EXPECT_TRUE(Decode(Codec::kJpeg, "not a jpeg at all", &w, &h).empty());
}

TEST(ImageGIF, TransparentIndexGetsAlphaZeroAndKeepsItsColour) {
  int32_t w = 0, h = 0;
  const std::vector<uint32_t> pixels = Decode(Codec::kGif, Data("gif_frames_transparent5.gif"), &w, &h);
  ASSERT_EQ(pixels.size(), 35u);
  // Index (x + 2y) % 8 == 5 at (1, 2); the colour map entry 5 is (73*5, 151*5, 29*5+7) mod 256.
  const uint32_t colour5 = uint32_t{(73 * 5) % 256} << 16 | uint32_t{(151 * 5) % 256} << 8 | (29 * 5 + 7) % 256;
  EXPECT_EQ(pixels[2 * 7 + 1], colour5);
  EXPECT_EQ(pixels[0] >> 24, 0xFFu);
}

TEST(ImageGIF, AFileWithoutAnyColourMapIsRefusedAndOneWithAMapDecodes) {
  // A 2 x 1 screen and image, LZW codes clear, 0, 1, end (2-bit minimum code size).
  const std::string head("GIF89a\x02\x00\x01\x00", 10);
  const std::string image("\x2C\x00\x00\x00\x00\x02\x00\x01\x00", 9);
  const std::string raster("\x02\x02\x44\x0A\x00\x3B", 6);
  int32_t w = 0, h = 0;
  EXPECT_TRUE(Decode(Codec::kGif, head + std::string("\x00\x00\x00", 3) + image + '\0' + raster, &w, &h).empty());
  const std::string map(
      "\x81\x00\x00"
      "\x10\x20\x30"
      "\x40\x50\x60"
      "\0\0\0"
      "\0\0\0",
      15);
  EXPECT_EQ(Decode(Codec::kGif, head + map + image + '\0' + raster, &w, &h),
            (std::vector<uint32_t>{0xFF102030u, 0xFF405060u}));
}

// Only the first image is shown, so later frames are walked block by block and never decompressed: a
// 16384 x 4096 frame whose three bytes of data would give out after one pixel costs its bytes, not its
// area, and does not fail the file.
TEST(ImageGIF, LaterFramesAreSkippedUndecoded) {
  const std::string head("GIF89a\x02\x00\x01\x00", 10);
  const std::string map(
      "\x81\x00\x00"
      "\x10\x20\x30"
      "\x40\x50\x60"
      "\0\0\0"
      "\0\0\0",
      15);
  const std::string image("\x2C\x00\x00\x00\x00\x02\x00\x01\x00", 9);
  const std::string raster("\x02\x02\x44\x0A\x00", 5);
  const std::string huge("\x2C\x00\x00\x00\x00\x00\x40\x00\x10\x00", 10);  // 16384 x 4096
  const std::string cut("\x02\x02\x44\x01\x00", 5);                        // clear, 0, end
  std::string file = head + map + image + '\0' + raster;
  for (int i = 0; i < 36; ++i) file += huge + cut;
  int32_t w = 0, h = 0;
  EXPECT_EQ(Decode(Codec::kGif, file + ";", &w, &h), (std::vector<uint32_t>{0xFF102030u, 0xFF405060u}));
  // The walk still reads the file to its end: one cut short fails.
  EXPECT_TRUE(Decode(Codec::kGif, file.substr(0, file.size() - 3), &w, &h).empty());
}

// A progressive grey JPEG of side x side written by libjpeg with two scans (DC, then all of AC), its
// AC scan then repeated until the file has `scans` scans: each repeat decodes as the first did.
std::string ManyScanJpeg(int side, int scans) {
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct c{};
  jpeg_error_mgr error{};
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = c.image_height = static_cast<JDIMENSION>(side);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  static const jpeg_scan_info kScript[2] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
  c.scan_info = kScript;
  c.num_scans = 2;
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(side));
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < side; ++x)
      row[static_cast<size_t>(x)] = static_cast<JSAMPLE>((x * 7 + c.next_scanline * 3) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string file(reinterpret_cast<const char*>(out), size);
  std::free(out);
  const size_t last = file.rfind("\xFF\xDA");
  const std::string scan = file.substr(last, file.size() - 2 - last);
  std::string many = file.substr(0, file.size() - 2);
  for (int i = 2; i < scans; ++i) many += scan;
  return many + "\xFF\xD9";
}

// Each scan of a progressive file goes over the whole image: scans times blocks is bounded, so many
// scans of a large image are refused where as many of a small one decode.
TEST(ImageJPEG, ScansTimesBlocksAreBounded) {
  const int64_t blocks = 32 * 32;  // 256 x 256
  const std::string file = ManyScanJpeg(256, 40);
  int32_t w = 0, h = 0;
  Image_State().maxScanBlocks = blocks * 40;
  EXPECT_EQ(Decode(Codec::kJpeg, file, &w, &h).size(), 256u * 256u);
  Image_State().maxScanBlocks = blocks * 39;
  EXPECT_TRUE(Decode(Codec::kJpeg, file, &w, &h).empty());
  Image_ResetState();
  // At the usual bound a 256 x 256 image may have the most scans any file may.
  EXPECT_EQ(Decode(Codec::kJpeg, ManyScanJpeg(256, 1000), &w, &h).size(), 256u * 256u);
}

}  // namespace
