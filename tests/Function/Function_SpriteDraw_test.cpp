// Sprite and background drawing built-ins on the GL device: frame choice (image_index for a negative
// frame, wrapping), the refusals of vector and skeleton sprites, which alpha each form uses, and the
// reports for missing resources; culling by radius per form.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Function/Function_Scene_SpriteDraw.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Scene/Scene_Room.h"
#include "tests/support/TextFixture.h"

namespace {

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::Real;

constexpr int32_t kRgb = 0, kVector = 1, kSkeleton = 2;

class SpriteDrawing : public test::TextGame {
 protected:
  void SetUp() override {
    Start();
    Clear(kBlack);
  }
  uint32_t At(int x, int y) {
    GR_Batch_Flush();
    return Pixel(x, y);
  }
  CInstance self;
};

TEST_F(SpriteDrawing, TheFrameWrapsAndANegativeOneIsTheInstancesImageIndex) {
  struct Case {
    double frame;
    float imageIndex;
    uint32_t colour;
  };
  const Case cases[] = {{0, 0, kRed},       {1, 0, kGreen},   {2.7, 0, kBlue},    {7, 0, kGreen},
                        {-1, 1.9f, kGreen}, {-1, 3.9f, kRed}, {-0.5, 2.2f, kBlue}};
  for (const Case& c : cases) {
    self.image_index = c.imageIndex;
    CallReal("draw_sprite", {Real(kRgb), Real(c.frame), Real(20), Real(20)}, &self);  // origin (4, 4)
    EXPECT_EQ(At(17, 17), c.colour) << c.frame << " " << c.imageIndex;
    EXPECT_EQ(At(15, 15), kBlack);
  }
}

TEST_F(SpriteDrawing, ExtScalesAboutTheOriginAndTheDirectEntryTruncatesImageIndex) {
  CallReal("draw_sprite_ext",
           {Real(kRgb), Real(1), Real(20), Real(20), Real(2), Real(2), Real(0), Real(0xFFFFFF), Real(1)});
  EXPECT_EQ(At(13, 13), kGreen);  // 16 x 16 from (12, 12)
  EXPECT_EQ(At(27, 27), kGreen);
  EXPECT_EQ(At(29, 20), kBlack);
  self.image_index = 2.9f;
  Draw_SpriteExt(&self, kRgb, -1, 44, 20, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(At(44, 20), kBlue);
}

TEST_F(SpriteDrawing, DrawSelfUsesTheInstancesOwnFields) {
  self.sprite_index = kRgb;
  self.image_index = 1.5f;
  self.x = 30, self.y = 10;
  self.image_xscale = 2;
  CallReal("draw_self", {}, &self);
  EXPECT_EQ(At(24, 8), kGreen);  // x from 22 to 38
  EXPECT_EQ(At(37, 8), kGreen);
  EXPECT_EQ(At(20, 8), kBlack);
  self.sprite_index = 9;
  CallReal("draw_self", {}, &self);
  EXPECT_EQ(host.errorBoxes.size(), 1u);
}

TEST_F(SpriteDrawing, StretchedUsesTheDrawAlphaAndNotTheInstances) {
  self.image_alpha = 1.0f;
  Draw_SetAlpha(0.5f);
  CallReal("draw_sprite_stretched", {Real(kRgb), Real(0), Real(0), Real(0), Real(32), Real(16)}, &self);
  const uint32_t p = At(30, 14);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 2);
  EXPECT_EQ(p & 0xFFFF, 0u);
  EXPECT_EQ(At(33, 8), kBlack);
  Draw_SetAlpha(1.0f);
  CallReal("draw_sprite_stretched_ext",
           {Real(kRgb), Real(2), Real(40), Real(30), Real(16), Real(16), Real(0xFFFFFF), Real(1)});
  EXPECT_EQ(At(54, 44), kBlue);
}

// A stretched sprite or background needs both sizes above 0: a negative one draws nothing (no mirror).
TEST_F(SpriteDrawing, StretchedNeedsBothSizesAboveNothing) {
  const struct {
    const char* form;
    double w, h;
  } cases[] = {
      {"draw_sprite_stretched", 0, 8},     {"draw_sprite_stretched", -8, 8},     {"draw_sprite_stretched", 8, -8},
      {"draw_background_stretched", 8, 0}, {"draw_background_stretched", -8, 8}, {"draw_background_stretched", 8, -8},
  };
  for (const auto& c : cases) {
    Clear(kBlack);
    const bool sprite = std::string(c.form) == "draw_sprite_stretched";
    std::vector<SValue> args = {Real(0), Real(30), Real(20), Real(c.w), Real(c.h)};
    if (sprite) args.insert(args.begin() + 1, Real(0));
    CallReal(c.form, std::move(args), &self);
    for (const auto& [x, y] : {std::pair{26, 16}, std::pair{34, 16}, std::pair{26, 24}, std::pair{34, 24}}) {
      EXPECT_EQ(At(x, y), kBlack) << c.form << " " << c.w << " x " << c.h << " at " << x << ", " << y;
    }
  }
  CallReal("draw_background_stretched", {Real(0), Real(30), Real(20), Real(8), Real(8)}, &self);
  EXPECT_EQ(At(34, 24), kGreen);
}

TEST_F(SpriteDrawing, PartAndPosDrawTheirPieces) {
  // The right half of the green frame, at (10, 10).
  CallReal("draw_sprite_part", {Real(kRgb), Real(1), Real(4), Real(0), Real(4), Real(8), Real(10), Real(10)});
  EXPECT_EQ(At(11, 12), kGreen);
  EXPECT_EQ(At(15, 12), kBlack);
  // Subimage -1 wraps to the last frame (it is not replaced by image_index).
  self.image_index = 0;
  CallReal(
      "draw_sprite_pos",
      {Real(kRgb), Real(-1), Real(30), Real(30), Real(50), Real(30), Real(50), Real(40), Real(30), Real(40), Real(1)},
      &self);
  EXPECT_EQ(At(40, 35), kBlue);
}

TEST_F(SpriteDrawing, VectorAndSkeletonSpritesAreRefusedByThePartForms) {
  const char* const refusals[][2] = {
      {"draw_sprite_part", "draw_sprite_part: not supported for vector sprites"},
      {"draw_sprite_part_ext", "draw_sprite_part_ext: not supported for vector sprites"},
      {"draw_sprite_general", "draw_sprite_general: not supported for vector sprites"},
      {"draw_sprite_pos", "draw_sprite_pos: not supported for vector sprites"},
  };
  const int counts[] = {8, 12, 16, 11};
  for (int sprite : {kVector, kSkeleton}) {
    for (int i = 0; i < 4; ++i) {
      host.errorBoxes.clear();
      std::vector<SValue> args(static_cast<size_t>(counts[i]), Real(1));
      args[0] = Real(sprite);
      Call(refusals[i][0], args);
      ASSERT_EQ(host.errorBoxes.size(), 1u) << refusals[i][0];
      std::string expected = refusals[i][1];
      if (sprite == kSkeleton) {
        expected.replace(expected.find("vector sprites"), 14, "skeleton based sprites");
      }
      EXPECT_NE(host.errorBoxes[0].find(expected), std::string::npos) << host.errorBoxes[0];
    }
  }
  // The whole-frame forms leave such sprites to their own renderer, without a report.
  host.errorBoxes.clear();
  CallReal("draw_sprite", {Real(kVector), Real(0), Real(10), Real(10)});
  EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(SpriteDrawing, MissingSpritesAndBackgroundsAreReported) {
  CallReal("draw_sprite", {Real(17), Real(0), Real(10), Real(10)});
  CallReal("draw_background", {Real(3), Real(0), Real(0)});
  CallReal("draw_sprite_pos",
           {Real(-1), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(1)});
  ASSERT_EQ(host.errorBoxes.size(), 3u);
  EXPECT_NE(host.errorBoxes[0].find("Trying to draw non-existing sprite."), std::string::npos);
  EXPECT_NE(host.errorBoxes[1].find("Trying to draw non-existing background."), std::string::npos);
  EXPECT_NE(host.errorBoxes[2].find("Trying to draw non-existing sprite."), std::string::npos);
}

// A frame whose texture is gone is a failed draw and logged; a run without a device (headless) has no
// textures at all and draws nothing, quietly.
TEST_F(SpriteDrawing, AFrameWithoutItsTextureIsLoggedUnlessNoDeviceIsThere) {
  const std::string line = "Error attempting to draw sprite ";
  int32_t xo = 0, yo = 0;
  TexturePageEntry* frame = Scene_SpriteFrame(kRgb, 1, &xo, &yo);
  ASSERT_NE(frame, nullptr);
  Graphics_SetDevice(nullptr);
  CallReal("draw_sprite", {Real(kRgb), Real(1), Real(20), Real(20)});
  Graphics_SetDevice(device);
  EXPECT_EQ(console.text.find(line), std::string::npos) << console.text;
  Texture_Free(frame->texture);
  CallReal("draw_sprite", {Real(kRgb), Real(1), Real(20), Real(20)});
  EXPECT_NE(console.text.find(line + "spr_rgb\n"), std::string::npos) << console.text;
  EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(SpriteDrawing, BackgroundsDrawPlainScaledAndTiled) {
  CallReal("draw_background", {Real(0), Real(2), Real(2)});
  EXPECT_EQ(At(9, 9), kGreen);
  EXPECT_EQ(At(11, 9), kBlack);
  CallReal("draw_background_ext", {Real(0), Real(20), Real(2), Real(2), Real(1), Real(0), Real(0xFFFFFF), Real(1)});
  EXPECT_EQ(At(35, 4), kGreen);
  EXPECT_EQ(At(37, 4), kBlack);
  Clear(kBlack);
  CallReal("draw_background_tiled", {Real(0), Real(0), Real(0)});
  EXPECT_EQ(At(1, 1), kGreen);
  EXPECT_EQ(At(62, 46), kGreen);
}

}  // namespace

// Culling by radius, on the recording device: sprite 0 is 8 x 8 with origin (4, 4), so its radius is 6
// and a sprite whose origin lies 6 pixels left of the view still draws while 7 does not. Each form
// skips the test in its own circumstances.
class SpriteCulling : public test::TextGame {
 protected:
  void SetUp() override {
    Start(&recording);
    GR_ComputeViewArea(0, 0, 64, 48, 0);
    GR_SetWorldMatrixDirty();
  }
  // The number of triangles the form drew with its origin at (x, 20).
  uint32_t Drawn(const char* form, double x) {
    GR_Batch_Flush();
    recording.ClearLog();
    std::vector<SValue> args;
    if (std::string(form) == "draw_sprite") {
      args = {Real(kRgb), Real(0), Real(x), Real(20)};
    } else if (std::string(form) == "draw_sprite_ext") {
      args = {Real(kRgb), Real(0), Real(x), Real(20), Real(1), Real(1), Real(0), Real(0xFFFFFF), Real(1)};
    } else {
      args = {Real(kRgb), Real(0), Real(0), Real(0),        Real(8),        Real(8),        Real(x),        Real(20),
              Real(1),    Real(1), Real(0), Real(0xFFFFFF), Real(0xFFFFFF), Real(0xFFFFFF), Real(0xFFFFFF), Real(1)};
    }
    Call(form, args);
    GR_Batch_Flush();
    uint32_t triangles = 0;
    for (const auto& d : recording.draws) triangles += d.primitiveCount;
    return triangles;
  }
  platform::gfx::RecordingDevice recording{64, 48};
};

TEST_F(SpriteCulling, EachFormCullsByRadiusUnlessItsCircumstancesSkipTheTest) {
  enum Setting { kNone, kSurface, k3D, kCullingOff };
  struct Case {
    const char* form;
    Setting setting;
    bool culled;
  };
  const Case cases[] = {
      {"draw_sprite", kNone, true},         {"draw_sprite", kSurface, false},
      {"draw_sprite", k3D, true},           {"draw_sprite", kCullingOff, false},
      {"draw_sprite_ext", kNone, true},     {"draw_sprite_ext", kSurface, true},
      {"draw_sprite_ext", k3D, false},      {"draw_sprite_ext", kCullingOff, false},
      {"draw_sprite_general", kNone, true}, {"draw_sprite_general", kSurface, false},
      {"draw_sprite_general", k3D, true},   {"draw_sprite_general", kCullingOff, false},
  };
  const int32_t surface = Surface_Create(64, 48, -1);
  ASSERT_GE(surface, 0);
  for (const Case& c : cases) {
    if (c.setting == kSurface) {
      ASSERT_TRUE(Surface_SetTarget(0, surface));
    }
    Graphics_Set3DMode(c.setting == k3D);
    Graphics_SetSpriteCullingOff(c.setting == kCullingOff);
    GR_SetWorldMatrixDirty();
    // A left edge 6 pixels off is always in reach; the far position is culled unless skipped.
    EXPECT_EQ(Drawn(c.form, -6.0), 2u) << c.form << " " << c.setting;
    EXPECT_EQ(Drawn(c.form, -200.0), c.culled ? 0u : 2u) << c.form << " " << c.setting;
    if (c.setting == kSurface) {
      ASSERT_TRUE(Surface_ResetTarget());
    }
  }
  Graphics_Set3DMode(false);
  Graphics_SetSpriteCullingOff(false);
  EXPECT_EQ(Drawn("draw_sprite", -7.0), 0u);
  EXPECT_EQ(Drawn("draw_sprite_ext", -7.0), 0u);
  Surface_Free(surface, true);
}

// On the GL device, culling only skips sprites that could not have touched the screen: a ring of
// sprites around and across the edges (some scaled and rotated) reads back the same with culling on
// and off, and the ones straddling an edge do show.
class SpriteCullingPixels : public SpriteDrawing {
 protected:
  std::vector<uint32_t> DrawRing(bool cullingOff) {
    Graphics_SetSpriteCullingOff(cullingOff);
    GR_ComputeViewArea(0, 0, 64, 48, 0);
    GR_SetWorldMatrixDirty();
    Clear(kBlack);
    for (int x = -14; x <= 78; x += 3) {
      for (int y : {-9, -5, -2, 2, 24, 45, 49, 52, 60}) {
        CallReal("draw_sprite", {Real(kRgb), Real(x & 3), Real(x), Real(y)});
      }
      CallReal("draw_sprite_ext",
               {Real(kRgb), Real(1), Real(-5), Real(x), Real(1.5), Real(0.5), Real(x * 7), Real(0xFFFFFF), Real(1)});
      CallReal("draw_sprite_ext",
               {Real(kRgb), Real(2), Real(x), Real(50), Real(-1), Real(2), Real(30), Real(0xFFFFFF), Real(1)});
      CallReal("draw_sprite_general",
               {Real(kRgb), Real(0), Real(2), Real(2), Real(6), Real(6), Real(x), Real(-3), Real(1), Real(1), Real(0),
                Real(0xFFFFFF), Real(0xFFFFFF), Real(0xFFFFFF), Real(0xFFFFFF), Real(1)});
    }
    GR_Batch_Flush();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) pixels.push_back(Pixel(x, y));
    }
    Graphics_SetSpriteCullingOff(false);
    return pixels;
  }
};

TEST_F(SpriteCullingPixels, CulledAndUnculledDrawingsReadBackTheSame) {
  const std::vector<uint32_t> unculled = DrawRing(true);
  const std::vector<uint32_t> culled = DrawRing(false);
  ASSERT_EQ(culled.size(), unculled.size());
  for (size_t i = 0; i < culled.size(); ++i) {
    ASSERT_EQ(culled[i], unculled[i]) << "at " << i % 64 << "," << i / 64;
  }
  // The edges were drawn by sprites whose origin lies outside the screen.
  EXPECT_NE(culled[0], kBlack);             // (0, 0)
  EXPECT_NE(culled[47 * 64 + 63], kBlack);  // (63, 47)
  EXPECT_NE(culled[20 * 64], kBlack);       // (0, 20): the scaled and rotated ones at x = -5
}
