// The surface and screen read-back built-ins on the GL device (offscreen): targets and their stack,
// resizing, drawing parts and tiles, copies, pixel reads, and the PNG files of screen and surface saves
// read back with the PNG decoder.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Display/Display_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Image/Image_Testing.h"
#include "tests/support/DisplayTestSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

// A PNG file as 0xAARRGGBB words.
std::vector<uint32_t> ReadPng(const std::string& path, int32_t* width, int32_t* height) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *width = *height = -1;
  if (bytes.empty()) return {};
  const uint32_t* pixels = Image_DecodePNG(bytes.data(), bytes.size(), width, height);
  std::vector<uint32_t> out;
  if (pixels != nullptr) out.assign(pixels, pixels + static_cast<size_t>(*width) * *height);
  Image_FreeDecoded();
  return out;
}

class SurfaceBuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = test::GlTest_Device();
    ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    Display_ResetWindowState();
    test::Graphics_Begin(gl, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
    GraphicsDraw_ResetState();
    Draw_Clear(0x000000);
    File_SetSaveArea(dir.path().c_str());
  }
  void TearDown() override {
    File_ResetFolders();
    GraphicsDraw_ResetState();
    test::Graphics_End();
    Display_ResetWindowState();
  }
  // A new surface of w x h cleared to the 0xBBGGRR colour and alpha.
  int32_t Filled(int32_t w, int32_t h, uint32_t colour, double alpha = 1.0) {
    const auto id = static_cast<int32_t>(fn.Real("surface_create", {static_cast<double>(w), static_cast<double>(h)}));
    EXPECT_GE(id, 0);
    EXPECT_EQ(fn.Real("surface_set_target", {static_cast<double>(id)}), 1);
    Draw_ClearAlpha(colour, static_cast<float>(alpha));
    EXPECT_EQ(fn.Real("surface_reset_target"), 1);
    return id;
  }
  uint32_t Screen(int x, int y) {
    GR_Batch_Flush();
    return test::GlTest_Pixel(gl, x, y);
  }

  platform::gfx::IDevice* gl = nullptr;
  test::DisplayBuiltins fn;
  test::ScopedErrorRecorder errors;
  test::ScopedTestHost host;
  test::TempDir dir;
  platform::ScopedNullWindow null;
};

TEST_F(SurfaceBuiltinsTest, CreateRefusesBadSizesAndTheExtendedForm) {
  SValue untouched = fn.Call("surface_create", {0, 10});
  EXPECT_EQ(CodeValue_Kind(&untouched), static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_EQ(fn.Real("surface_create", {8193, 16}), -1);  // beyond the texture size limit
  SValue name = test::Text("s");
  SValue w{}, h{};
  CodeValue_SetReal(&w, 8);
  CodeValue_SetReal(&h, 8);
  SValue ext = fn.CallValues("surface_create_ext", {name, w, h});
  Value_Free(&name);
  EXPECT_EQ(ext.val, -1);
  ASSERT_EQ(errors.errors.size(), 2u);
  EXPECT_NE(errors.errors[0].find("Invalid surface dimensions"), std::string::npos);
  EXPECT_NE(errors.errors[1].find("surface_create_ext() not supported"), std::string::npos);
  const double id = fn.Real("surface_create", {10.5, 7.5});  // halves to even: 10 x 8
  EXPECT_EQ(fn.Real("surface_exists", {id}), 1);
  EXPECT_EQ(fn.Real("surface_get_width", {id}), 10);
  EXPECT_EQ(fn.Real("surface_get_height", {id}), 8);
  SValue texture = fn.Call("surface_get_texture", {id});
  EXPECT_EQ(CodeValue_Kind(&texture), static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(reinterpret_cast<intptr_t>(texture.ptr), Surface_GetTexture(static_cast<int32_t>(id)));
  fn.Call("surface_free", {id});
  EXPECT_EQ(fn.Real("surface_exists", {id}), 0);
  EXPECT_EQ(fn.Real("surface_get_width", {id}), -1);
}

TEST_F(SurfaceBuiltinsTest, TargetStackPushesOnceAKeepsEightAndUnwinds) {
  const int32_t a = Filled(4, 4, 0x0000FF);
  EXPECT_EQ(fn.Real("surface_set_target", {static_cast<double>(a)}), 1);
  EXPECT_EQ(fn.Real("surface_set_target", {static_cast<double>(a)}), 1);  // already there: no push
  EXPECT_EQ(GraphicsSurface_StackDepth(), 1);
  EXPECT_EQ(fn.Real("surface_reset_target"), 1);
  EXPECT_EQ(fn.Real("surface_reset_target"), 0);  // nothing pushed
  EXPECT_EQ(GraphicsSurface_GetTarget(0), -1);

  std::vector<int32_t> ids;
  for (int i = 0; i < 9; ++i) ids.push_back(Filled(4, 4, 0x00FF00));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fn.Real("surface_set_target", {static_cast<double>(ids[i])}), 1);
  EXPECT_EQ(fn.Real("surface_set_target", {static_cast<double>(ids[8])}), 0);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("surface stack is full"), std::string::npos);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fn.Real("surface_reset_target"), 1);
  EXPECT_EQ(GraphicsSurface_GetTarget(0), -1);
  // Drawing reaches the back buffer again.
  Draw_Clear(0xFF0000);
  EXPECT_EQ(Screen(3, 3), kBlue);
}

TEST_F(SurfaceBuiltinsTest, ResizeChecksItsArgumentsAndOnlyRecordsTheApplicationSurface) {
  const int32_t s = Filled(8, 8, 0x0000FF);
  for (const auto& size : {std::pair<double, double>{0, 10}, {10, 8193}, {-1, 5}}) {
    fn.Call("surface_resize", {static_cast<double>(s), size.first, size.second});
  }
  ASSERT_EQ(errors.errors.size(), 3u);
  for (const std::string& e : errors.errors) {
    EXPECT_NE(e.find("Invalid surface dimensions"), std::string::npos);
  }
  errors.errors.clear();
  fn.Call("surface_resize", {static_cast<double>(s), 5});
  SValue text = test::Text("8");
  SValue id{}, w{};
  CodeValue_SetReal(&id, s);
  CodeValue_SetReal(&w, 8);
  fn.CallValues("surface_resize", {id, w, text});
  Value_Free(&text);
  fn.Call("surface_resize", {999, 10, 10});
  ASSERT_EQ(errors.errors.size(), 3u);
  EXPECT_NE(errors.errors[0].find("Invalid argument count"), std::string::npos);
  EXPECT_NE(errors.errors[1].find("Invalid arguments"), std::string::npos);
  EXPECT_NE(errors.errors[2].find("Surface does not exist"), std::string::npos);

  EXPECT_EQ(fn.Real("surface_resize", {static_cast<double>(s), 20.9, 6.2}), 1);
  EXPECT_EQ(fn.Real("surface_get_width", {static_cast<double>(s)}), 20);  // truncated
  EXPECT_EQ(fn.Real("surface_get_height", {static_cast<double>(s)}), 6);

  const int32_t app = Filled(16, 16, 0);
  Graphics_AppSurface().id = app;
  Graphics_AppSurface().width = Graphics_AppSurface().height = 16;
  EXPECT_EQ(fn.Real("surface_resize", {static_cast<double>(app), 32, 24}), 1);
  EXPECT_TRUE(Graphics_AppSurface().resizePending);
  EXPECT_EQ(Graphics_AppSurface().newWidth, 32);
  EXPECT_EQ(fn.Real("surface_get_width", {static_cast<double>(app)}), 16);
  fn.Call("surface_free", {static_cast<double>(app)});
  EXPECT_EQ(fn.Real("surface_exists", {static_cast<double>(app)}), 1);
  Graphics_AppSurface() = ApplicationSurface{};
}

TEST_F(SurfaceBuiltinsTest, PixelsReadWithAlphaAndWithout) {
  const int32_t clear = Filled(4, 4, 0x0000FF, 0.0);  // red, fully transparent
  const int32_t solid = Filled(4, 4, 0x0000FF, 1.0);
  EXPECT_EQ(fn.Real("surface_getpixel", {static_cast<double>(clear), 1, 1}), 255);
  EXPECT_EQ(fn.Real("surface_getpixel_ext", {static_cast<double>(solid), 1, 1}), 4278190335.0);
  // Beyond the surface: 0; before its start: column or row 0.
  EXPECT_EQ(fn.Real("surface_getpixel_ext", {static_cast<double>(solid), 4, 0}), 0);
  EXPECT_EQ(fn.Real("surface_getpixel", {static_cast<double>(solid), -3, -3}), 255);
  EXPECT_EQ(fn.Real("surface_getpixel", {999, 0, 0}), 0);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Trying to use non-existing surface."), std::string::npos);
}

TEST_F(SurfaceBuiltinsTest, CopyPartClipsANegativeDestination) {
  // Source: columns 0-4 blue, 5-19 green.
  const int32_t s = Filled(20, 20, 0x00FF00);
  fn.Call("surface_set_target", {static_cast<double>(s)});
  Draw_SetColour(0xFF0000);
  Draw_SetAlpha(1.0f);
  Draw_Rectangle(0.0f, 0.0f, 4.0f, 19.0f, false);
  fn.Call("surface_reset_target", {});
  const int32_t d = Filled(32, 20, 0x000000);
  fn.Call("surface_copy_part", {static_cast<double>(d), -5, 0, static_cast<double>(s), 0, 0, 20, 20});
  const double green = static_cast<double>(0xFF00FF00u), black = static_cast<double>(0xFF000000u),
               blue = static_cast<double>(0xFFFF0000u);
  EXPECT_EQ(fn.Real("surface_getpixel_ext", {static_cast<double>(d), 0, 5}), green);
  EXPECT_EQ(fn.Real("surface_getpixel_ext", {static_cast<double>(d), 14, 5}), green);
  EXPECT_EQ(fn.Real("surface_getpixel_ext", {static_cast<double>(d), 15, 5}), black);
  // The whole source onto (20, 0): cut at the destination's right edge.
  fn.Call("surface_copy", {static_cast<double>(d), 20, 0, static_cast<double>(s)});
  EXPECT_EQ(fn.Real("surface_getpixel_ext", {static_cast<double>(d), 24, 0}), blue);
  EXPECT_EQ(fn.Real("surface_getpixel_ext", {static_cast<double>(d), 31, 0}), green);
  fn.Call("surface_copy", {static_cast<double>(d), 0, 0, 999});
  EXPECT_EQ(errors.errors.size(), 1u);
}

TEST_F(SurfaceBuiltinsTest, DrawingPartsGeneralAndStretched) {
  const int32_t s = Filled(8, 8, 0x0000FF);
  fn.Call("surface_set_target", {static_cast<double>(s)});
  Draw_SetColour(0x00FF00);
  Draw_Rectangle(4.0f, 0.0f, 7.0f, 7.0f, false);  // right half green
  fn.Call("surface_reset_target", {});
  // The right half only, at (10, 10), scaled by 2.
  fn.Call("draw_surface_part_ext", {static_cast<double>(s), 4, 0, 4, 8, 10, 10, 2, 2, 0xFFFFFF, 1});
  EXPECT_EQ(Screen(10, 10), kGreen);
  EXPECT_EQ(Screen(17, 25), kGreen);
  EXPECT_EQ(Screen(18, 10), kBlack);
  // The left half through the general form.
  fn.Call("draw_surface_general",
          {static_cast<double>(s), 0, 0, 4, 8, 30, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1});
  EXPECT_EQ(Screen(31, 1), kRed);
  fn.Call("draw_surface_stretched", {static_cast<double>(s), 40, 0, 16, 4});
  EXPECT_EQ(Screen(41, 1), kRed);
  EXPECT_EQ(Screen(55, 3), kGreen);
  fn.Call("draw_surface", {999, 0, 0});
  EXPECT_EQ(errors.errors.size(), 1u);
}

TEST_F(SurfaceBuiltinsTest, SurfaceSavesKeepAlphaAndPadOutsideTheTexture) {
  const int32_t s = Filled(4, 4, 0xFF0000, 0.0);  // blue, transparent
  SValue id{}, name = test::Text("shots/part.png");
  CodeValue_SetReal(&id, s);
  std::vector<SValue> args = {id, name};
  for (double v : {2.0, 2.0, 4.0, 3.0}) {
    SValue r{};
    CodeValue_SetReal(&r, v);
    args.push_back(r);
  }
  fn.CallValues("surface_save_part", args);
  fn.CallValues("surface_save", {id, name});
  Value_Free(&name);
  int32_t w, h;
  std::vector<uint32_t> png = ReadPng(dir.File("shots/part.png"), &w, &h);
  ASSERT_EQ(w, 4);  // the whole surface, written second
  EXPECT_EQ(png[0], 0x000000FFu);
  // Names that leave the save area write nothing.
  SValue outside = test::Text("../outside.png");
  fn.CallValues("surface_save", {id, outside});
  Value_Free(&outside);
  EXPECT_FALSE(std::ifstream(dir.path() + "/../outside.png").good());
  SValue empty = test::Text("");
  fn.CallValues("surface_save", {id, empty});
  Value_Free(&empty);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Trying to save surface to empty image file name."), std::string::npos);
}

TEST_F(SurfaceBuiltinsTest, SurfaceSavePartBeyondTheTextureIsTransparentBlack) {
  const int32_t s = Filled(4, 4, 0x00FF00, 1.0);
  SValue id{}, name = test::Text("part.png");
  CodeValue_SetReal(&id, s);
  std::vector<SValue> args = {id, name};
  for (double v : {2.0, 2.0, 4.0, 3.0}) {
    SValue r{};
    CodeValue_SetReal(&r, v);
    args.push_back(r);
  }
  fn.CallValues("surface_save_part", args);
  Value_Free(&name);
  int32_t w, h;
  std::vector<uint32_t> png = ReadPng(dir.File("part.png"), &w, &h);
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 3);
  EXPECT_EQ(png[0], kGreen);
  EXPECT_EQ(png[1], kGreen);
  EXPECT_EQ(png[2], 0u);
  EXPECT_EQ(png[2 * 4 + 0], 0u);  // row 4 of the surface does not exist
}

TEST_F(SurfaceBuiltinsTest, ScreenSavesAreOpaqueAndCutToTheClientArea) {
  Draw_ClearAlpha(0x0000FF, 0.0f);  // red with alpha 0 on the back buffer
  SValue name = test::Text("screen.png");
  fn.CallValues("screen_save", {name});
  int32_t w, h;
  std::vector<uint32_t> png = ReadPng(dir.File("screen.png"), &w, &h);
  ASSERT_EQ(w, static_cast<int32_t>(test::kGlTestWidth));
  ASSERT_EQ(h, static_cast<int32_t>(test::kGlTestHeight));
  EXPECT_EQ(png[0], kRed);

  Draw_SetColour(0x00FF00);
  Draw_Rectangle(0.0f, 0.0f, 0.0f, 47.0f, false);  // column 0 green
  std::vector<SValue> args = {name};
  for (double v : {-10.0, 5.0, 40.0, 100.0}) {
    SValue r{};
    CodeValue_SetReal(&r, v);
    args.push_back(r);
  }
  fn.CallValues("screen_save_part", args);
  png = ReadPng(dir.File("screen.png"), &w, &h);
  EXPECT_EQ(w, 30);  // 40 less the 10 before the left edge
  EXPECT_EQ(h, static_cast<int32_t>(test::kGlTestHeight) - 5);
  EXPECT_EQ(png[0], kGreen);
  EXPECT_EQ(png[1], kRed);
  Value_Free(&name);
  SValue none = test::Text("");
  fn.CallValues("screen_save", {none});
  Value_Free(&none);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Trying to save screen to empty image file name."), std::string::npos);
}

TEST_F(SurfaceBuiltinsTest, ScreenSavePartsAtTheEdgesOfThirtyTwoBitsAreCutWithoutWrapping) {
  Draw_ClearAlpha(0x0000FF, 1.0f);
  SValue name = test::Text("edge.png");
  auto save = [&](double x, double y, double width, double height) {
    std::remove(dir.File("edge.png").c_str());
    std::vector<SValue> args = {name};
    for (double v : {x, y, width, height}) {
      SValue r{};
      CodeValue_SetReal(&r, v);
      args.push_back(r);
    }
    fn.CallValues("screen_save_part", args);
  };
  int32_t w, h;
  // The far edge lies past 2^31: cut at the client area.
  save(10, 20, 2147483647.0, 2147483647.0);
  ReadPng(dir.File("edge.png"), &w, &h);
  EXPECT_EQ(w, static_cast<int32_t>(test::kGlTestWidth) - 10);
  EXPECT_EQ(h, static_cast<int32_t>(test::kGlTestHeight) - 20);
  // A corner far left of the area with a negative size leaves nothing to save.
  save(-1e10, 0, -5, 5);
  EXPECT_TRUE(test::ReadFile(dir.File("edge.png")).empty());
  save(-2147483648.0, -2147483648.0, 2147483647.0, 2147483647.0);
  EXPECT_TRUE(test::ReadFile(dir.File("edge.png")).empty());
  Value_Free(&name);
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(SurfaceBuiltinsTest, GetPixelReadsTheScreenOrTheCurrentSurface) {
  Draw_ClearAlpha(0xFF8040, 0.5f);
  const double ext = fn.Real("draw_getpixel_ext", {3, 4});
  EXPECT_EQ(static_cast<uint32_t>(ext) & 0xFFFFFFu, 0xFF8040u);
  EXPECT_EQ(static_cast<uint32_t>(ext) >> 24, 127u);
  EXPECT_EQ(fn.Real("draw_getpixel", {3, 4}), static_cast<double>(0xFF8040));
  const int32_t s = Filled(4, 4, 0x00FF00);
  fn.Call("surface_set_target", {static_cast<double>(s)});
  EXPECT_EQ(fn.Real("draw_getpixel", {1, 1}), static_cast<double>(0x00FF00));
  fn.Call("surface_reset_target", {});
}

}  // namespace
