// The drawing built-ins on real game data and pixels: texture handles and coordinates of resources,
// clears, the checked switches and the texture-argument rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runner/Code/Code_Value.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Instance/Instance.h"
#include "runner/Scene/Scene_Images.h"
#include "tests/support/DrawTestSupport.h"
#include "tests/support/GameFixture.h"

namespace {

class DrawBuiltinsOnGame : public test::GameDrawing {
 protected:
  void SetUp() override {
    test::GameDrawing::SetUp();
    gamedata::Writer w = test::SquaresWriter();
    gamedata::SpriteDef sprite;
    sprite.name = "spr_frames";
    sprite.width = sprite.height = 8;
    sprite.frames = {0, 1, 1};
    w.AddSprite(sprite);
    for (int32_t kind : {1, 2}) {  // a vector and a skeleton sprite
      gamedata::SpriteDef other;
      other.name = kind == 1 ? "spr_vector" : "spr_skeleton";
      other.kind = kind;
      w.AddSprite(other);
    }
    Load(w);
  }
  std::vector<double> Reals(const SValue& v) {
    std::vector<double> out;
    if (CodeValue_Kind(&v) != VALUE_ARRAY || v.arr == nullptr || v.arr->rowCount != 1) return out;
    for (int32_t i = 0; i < v.arr->rows[0].length; ++i) out.push_back(v.arr->rows[0].items[i].val);
    return out;
  }
  test::DrawBuiltins builtins;
};

TEST_F(DrawBuiltinsOnGame, ResourcesHandOutTheirPageEntriesAndCoordinates) {
  CInstance self;
  self.image_index = 2.7f;
  SValue frame{};
  CodeValue_SetReal(&frame, -1);
  SValue sprite{};
  CodeValue_SetReal(&sprite, 1);
  SValue handle = builtins.CallValues("sprite_get_texture", {sprite, frame}, &self);
  ASSERT_EQ(CodeValue_Kind(&handle), static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(GraphicsTexturePage_FromHandle(reinterpret_cast<intptr_t>(handle.ptr)), GraphicsTexturePage_Get(1));
  // A sub-image that is no number (a sprite cycle of 0) counts as a negative one: image_index again,
  // not frame 0.
  CodeValue_SetReal(&frame, NAN);
  handle = builtins.CallValues("sprite_get_texture", {sprite, frame}, &self);
  EXPECT_EQ(GraphicsTexturePage_FromHandle(reinterpret_cast<intptr_t>(handle.ptr)), GraphicsTexturePage_Get(1));
  handle = builtins.Call("sprite_get_texture", {1, 4});  // wraps to frame 1
  EXPECT_EQ(GraphicsTexturePage_FromHandle(reinterpret_cast<intptr_t>(handle.ptr)), GraphicsTexturePage_Get(1));
  handle = builtins.Call("background_get_texture", {0});
  EXPECT_EQ(GraphicsTexturePage_FromHandle(reinterpret_cast<intptr_t>(handle.ptr)), GraphicsTexturePage_Get(1));

  SValue uvs = builtins.Call("sprite_get_uvs", {0, 0});
  EXPECT_EQ(Reals(uvs), (std::vector<double>{0, 0, 0.5, 1}));
  Value_Free(&uvs);
  uvs = builtins.Call("background_get_uvs", {0});
  EXPECT_EQ(Reals(uvs), (std::vector<double>{0.5, 0, 1, 1}));
  Value_Free(&uvs);

  // A handle from sprite_get_texture textures a user primitive.
  test::Draw_ResetAll();
  Draw_SetColour(0xFFFFFF);
  Draw_PrimitiveBegin(pr_trianglelist, reinterpret_cast<intptr_t>(handle.ptr));
  Draw_VertexTexture(0, 0, 0, 0);
  Draw_VertexTexture(16, 0, 1, 0);
  Draw_VertexTexture(0, 16, 0, 1);
  Draw_PrimitiveEnd();
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(2, 2), test::kBlue);
  test::Draw_ResetAll();
}

// Backgrounds made at run time hand out their own textures' ids, which texture a user primitive.
TEST_F(DrawBuiltinsOnGame, BackgroundsMadeAtRunTimeHandOutHandlesThatTexture) {
  struct Case {
    const char* make;
    std::vector<double> args;
  };
  const Case cases[] = {
      {"background_create_colour", {12, 12, 0x0000FF}},  // red, 0xBBGGRR; on a 16 x 16 texture
      {"background_create_gradient", {12, 12, 0x0000FF, 0x0000FF, 0}},
  };
  for (const Case& c : cases) {
    std::vector<SValue> args(c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i) CodeValue_SetReal(&args[i], c.args[i]);
    SValue made = builtins.CallValues(c.make, args);
    SValue handle = builtins.Call("background_get_texture", {made.val});
    ASSERT_EQ(CodeValue_Kind(&handle), static_cast<uint32_t>(VALUE_PTR)) << c.make;
    // Its own texture's id, and coordinates over the whole of it.
    EXPECT_TRUE(Texture_Exists(static_cast<int32_t>(reinterpret_cast<intptr_t>(handle.ptr)))) << c.make;
    SValue uvs = builtins.Call("background_get_uvs", {made.val});
    EXPECT_EQ(Reals(uvs), (std::vector<double>{0, 0, 1, 1})) << c.make;
    Value_Free(&uvs);
    test::Draw_ResetAll();
    Draw_SetColour(0xFFFFFF);
    Draw_PrimitiveBegin(pr_trianglelist, reinterpret_cast<intptr_t>(handle.ptr));
    Draw_VertexTexture(0, 0, 0, 0);
    Draw_VertexTexture(16, 0, 1, 0);
    Draw_VertexTexture(0, 16, 0, 1);
    Draw_PrimitiveEnd();
    GR_Batch_Flush();
    EXPECT_EQ(Pixel(2, 2), test::kRed) << c.make;
    test::Draw_ResetAll();
  }
}

// The module under those built-ins: kinds read from the records, the current sub-image, and handles
// and coordinates of entries that were never registered or have no texture.
TEST_F(DrawBuiltinsOnGame, SpriteKindsSubImagesAndEntryHandles) {
  EXPECT_EQ(Scene_SpriteKind(1), SPRITE_KIND_BITMAP);
  EXPECT_EQ(Scene_SpriteKind(2), SPRITE_KIND_VECTOR);
  EXPECT_EQ(Scene_SpriteKind(3), SPRITE_KIND_SKELETON);
  EXPECT_EQ(Scene_SpriteKind(9), SPRITE_KIND_BITMAP);  // missing

  CInstance self;
  const struct {
    int32_t frame;
    float imageIndex;
    int32_t expected;
  } frames[] = {{2, 5.0f, 2}, {-1, 2.7f, 2}, {-3, -0.5f, -1}, {-1, 1e10f, static_cast<int32_t>(0x80000000u)}};
  for (const auto& c : frames) {
    self.image_index = c.imageIndex;
    EXPECT_EQ(Scene_SubImage(c.frame, &self), c.expected) << c.frame << " " << c.imageIndex;
  }
  EXPECT_EQ(Scene_SubImage(-1, nullptr), 0);

  TexturePageEntry* entry = Scene_SpriteImage(1, 1).entry;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(GraphicsTexturePage_FromHandle(GraphicsTexturePage_HandleOf(entry)), entry);
  EXPECT_EQ(GraphicsTexturePage_HandleOf(nullptr), -1);
  // An entry of a resource's own (never registered) is no page entry: its texture id is the handle,
  // and its coordinates are the whole texture.
  const int32_t texture = Texture_CreateFromPixels(1, 1, &test::kRed, 4);
  TexturePageEntry own = *entry;
  own.texture = static_cast<int16_t>(texture);
  EXPECT_EQ(GraphicsTexturePage_HandleOf(&own), texture);
  EXPECT_FALSE(GraphicsTexturePage_IsPageEntry(&own));
  EXPECT_TRUE(GraphicsTexturePage_IsPageEntry(entry));
  Texture_Free(texture);
  EXPECT_EQ(GraphicsTexturePage_HandleOf(&own), -1);  // its texture is gone
  TexturePageEntry stray = *entry;
  double uvs[4];
  stray.texture = 999;  // no such texture: the whole of one
  GraphicsTexturePage_GetUVs(&stray, uvs);
  EXPECT_EQ(std::vector<double>(uvs, uvs + 4), (std::vector<double>{0, 0, 1, 1}));
}

TEST_F(DrawBuiltinsOnGame, MissingResourcesAreReportedAndLeaveTheResult) {
  test::ScopedErrorKinds errors;
  SValue r = builtins.Call("sprite_get_texture", {7, 0});
  EXPECT_EQ(CodeValue_Kind(&r), static_cast<uint32_t>(VALUE_UNDEFINED));
  r = builtins.Call("background_get_uvs", {3});
  EXPECT_EQ(CodeValue_Kind(&r), static_cast<uint32_t>(VALUE_UNDEFINED));
  builtins.Call("font_get_texture", {0});
  r = builtins.Call("sprite_get_texture", {2, 0});
  EXPECT_EQ(r.val, -1.0);
  r = builtins.Call("sprite_get_texture", {3, 0});
  EXPECT_EQ(r.val, -1.0);
  r = builtins.Call("sprite_get_uvs", {3, 0});
  EXPECT_EQ(CodeValue_Kind(&r), static_cast<uint32_t>(VALUE_UNDEFINED));
  const std::vector<std::string> expected = {"goes on: Trying to get texture from non-existing sprite.",
                                             "goes on: Trying to get texture from non-existing background.",
                                             "goes on: trying to get texture from non-existing font",
                                             "goes on: sprite_get_texture: not supported for vector sprites",
                                             "goes on: sprite_get_texture: not supported for skeleton based sprites",
                                             "goes on: sprite_get_uvs: not supported for vector sprites"};
  EXPECT_EQ(errors.Lines(), expected);
}

TEST_F(DrawBuiltinsOnGame, ClearsAndTextureQueries) {
  builtins.Call("draw_set_alpha", {0.25});
  builtins.Call("draw_clear", {255});
  EXPECT_EQ(Pixel(3, 3), 0xFFFF0000u);  // opaque whatever the draw alpha
  builtins.Call("draw_clear_alpha", {0xFF0000, 0});
  EXPECT_EQ(Pixel(3, 3), 0x000000FFu);
  builtins.Call("draw_set_alpha", {1});

  EXPECT_EQ(builtins.Real("texture_get_width", {-5}), 1.0);
  EXPECT_EQ(builtins.Real("texture_exists", {-5}), 0.0);
  const int32_t id = Texture_Create(20, 10, false);  // padded to 32 x 16
  EXPECT_EQ(builtins.Real("texture_exists", {static_cast<double>(id)}), 1.0);
  EXPECT_EQ(builtins.Real("texture_get_width", {static_cast<double>(id)}), 20.0 / 32);
  EXPECT_EQ(builtins.Real("texture_get_height", {id + 0.9}), 10.0 / 16);  // floored
  const bool repeat = GR_GetTextureRepeat();
  builtins.Call("texture_set_repeat_ext", {8, 1.0 - repeat});  // no such stage
  EXPECT_EQ(GR_GetTextureRepeat(), repeat);
}

TEST(DrawBuiltinSwitches, CheckedBuiltinsRefuseWrongCountsAndKinds) {
  test::DrawBuiltins builtins;
  test::ScopedErrorKinds errors;
  Graphics_SetCornerIds(false);
  SValue r = builtins.Call("shader_enable_corner_id", {0.6});
  EXPECT_EQ(r.val, -1.0);
  EXPECT_TRUE(Graphics_GetCornerIds());
  builtins.Call("shader_enable_corner_id", {0.5});  // needs more than a half
  EXPECT_FALSE(Graphics_GetCornerIds());
  SValue text{};
  CodeValue_SetString(&text, "1");
  r = builtins.CallValues("shader_enable_corner_id", {text});
  EXPECT_EQ(r.val, -1.0);
  builtins.Call("shader_enable_corner_id", {1, 1});
  EXPECT_FALSE(Graphics_GetCornerIds());
  builtins.Call("draw_set_swf_aa_level", {3});
  EXPECT_EQ(builtins.Real("draw_get_swf_aa_level", {}), 1.0);
  builtins.Call("draw_set_swf_aa_level", {0.25});
  builtins.CallValues("draw_set_swf_aa_level", {text});
  EXPECT_EQ(builtins.Real("draw_get_swf_aa_level", {}), 0.25);
  builtins.Call("draw_enable_swf_aa", {0.5});
  EXPECT_TRUE(GraphicsDraw_GetSwfAntiAlias());
  builtins.Call("draw_enable_swf_aa", {});
  EXPECT_TRUE(GraphicsDraw_GetSwfAntiAlias());
  // A string where a texture is expected: reported with the built-in's name, and no texture used.
  SValue kind{};
  CodeValue_SetReal(&kind, pr_pointlist);
  builtins.CallValues("draw_primitive_begin_texture", {kind, text});
  Value_Free(&text);
  const std::vector<std::string> expected = {
      "goes on: draw_enable_corner_id: Illegal argument type", "goes on: draw_enable_corner_id: Illegal argument count",
      "goes on: Illegal argument type", "goes on: Illegal argument count",
      "ends: draw_primitive_begin_texture argument 2 incorrect type expecting a Number or Pointer"};
  EXPECT_EQ(errors.Lines(), expected);
  GraphicsDraw_SetSwfAALevel(1);
  GraphicsDraw_SetSwfAntiAlias(false);
}

}  // namespace
