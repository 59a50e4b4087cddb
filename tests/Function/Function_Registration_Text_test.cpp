// The text, sprite drawing, tile and skeleton families register exactly their names, in the order and
// with the argument counts that fix their built-in indices.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Graphics.h"
#include "tests/support/RegistrationTestSupport.h"

namespace {

using regtest::Table;

Table Registered(void (*registrar)()) {
  const Table out = regtest::RegisteredBy(registrar);
  return out;
}

TEST(TextRegistration, EachFamilyRegistersItsNamesInOrder) {
  const Table text = {
      {"draw_set_font", 1},
      {"draw_set_halign", 1},
      {"draw_set_valign", 1},
      {"string_width", 1},
      {"string_height", 1},
      {"string_width_ext", 3},
      {"string_height_ext", 3},
      {"draw_text", 3},
      {"draw_text_ext", 5},
      {"draw_text_transformed", 6},
      {"draw_text_ext_transformed", 8},
      {"draw_text_color", 8},
      {"draw_text_colour", 8},
      {"draw_text_transformed_color", 11},
      {"draw_text_transformed_colour", 11},
      {"draw_text_ext_color", 10},
      {"draw_text_ext_colour", 10},
      {"draw_text_ext_transformed_color", 13},
      {"draw_text_ext_transformed_colour", 13},
  };
  const Table sprites = {
      {"draw_self", 0},
      {"draw_sprite", 4},
      {"draw_sprite_ext", 9},
      {"draw_sprite_pos", 11},
      {"draw_sprite_stretched", 6},
      {"draw_sprite_stretched_ext", 8},
      {"draw_sprite_part", 8},
      {"draw_sprite_part_ext", 12},
      {"draw_sprite_general", 16},
      {"draw_sprite_tiled", 4},
      {"draw_sprite_tiled_ext", 8},
      {"draw_background", 3},
      {"draw_background_ext", 8},
      {"draw_background_stretched", 5},
      {"draw_background_stretched_ext", 7},
      {"draw_background_part", 7},
      {"draw_background_part_ext", 11},
      {"draw_background_general", 15},
      {"draw_background_tiled", 3},
      {"draw_background_tiled_ext", 7},
  };
  const Table tiles = {
      {"tile_get_x", 1},
      {"tile_get_y", 1},
      {"tile_get_left", 1},
      {"tile_get_top", 1},
      {"tile_get_width", 1},
      {"tile_get_height", 1},
      {"tile_get_depth", 1},
      {"tile_get_visible", 1},
      {"tile_get_xscale", 1},
      {"tile_get_yscale", 1},
      {"tile_get_blend", 1},
      {"tile_get_alpha", 1},
      {"tile_get_background", 1},
      {"tile_set_visible", 2},
      {"tile_set_background", 2},
      {"tile_set_region", 5},
      {"tile_set_position", 3},
      {"tile_set_depth", 2},
      {"tile_set_scale", 3},
      {"tile_set_blend", 2},
      {"tile_set_alpha", 2},
      {"tile_get_count", 0},
      {"tile_get_id", 1},
      {"tile_get_ids", 0},
      {"tile_get_ids_at_depth", 1},
      {"tile_add", 8},
      {"tile_exists", 1},
      {"tile_delete", 1},
      {"tile_layer_hide", 1},
      {"tile_layer_show", 1},
      {"tile_layer_delete", 1},
      {"tile_layer_shift", 3},
      {"tile_layer_find", 3},
      {"tile_layer_delete_at", 3},
      {"tile_layer_depth", 2},
  };
  const Table skeleton = {
      {"skeleton_animation_set", 1},      {"skeleton_animation_get", 0},     {"skeleton_animation_mix", 3},
      {"skeleton_animation_set_ext", 2},  {"skeleton_animation_get_ext", 1}, {"skeleton_animation_get_duration", 1},
      {"skeleton_animation_clear", 1},    {"skeleton_skin_set", 1},          {"skeleton_skin_get", 0},
      {"skeleton_attachment_set", 2},     {"skeleton_attachment_get", 1},    {"skeleton_attachment_create", 8},
      {"skeleton_collision_draw_set", 1}, {"skeleton_bone_data_get", 2},     {"skeleton_bone_data_set", 2},
      {"skeleton_bone_state_get", 2},     {"skeleton_bone_state_set", 2},    {"draw_skeleton", 11},
      {"draw_skeleton_time", 11},         {"draw_skeleton_collision", 9},    {"skeleton_animation_list", 2},
      {"skeleton_skin_list", 2},          {"skeleton_slot_data", 2},
  };
  EXPECT_EQ(Registered(Function_RegisterText), text);
  EXPECT_EQ(Registered(Function_RegisterSpriteDraw), sprites);
  EXPECT_EQ(Registered(Function_RegisterTile), tiles);
  EXPECT_EQ(Registered(Function_RegisterSkeleton), skeleton);
}

TEST(TextRegistration, TwinNamesShareOneFunction) {
  Function_Finalize();
  Function_RegisterText();
  Function_RegisterSkeleton();
  const auto fn = [](const char* name) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    return id >= 0 ? CodeFunction_GetEntry(id).function : nullptr;
  };
  EXPECT_EQ(fn("draw_text_color"), fn("draw_text_colour"));
  EXPECT_EQ(fn("draw_text_ext_transformed_color"), fn("draw_text_ext_transformed_colour"));
  EXPECT_EQ(fn("skeleton_animation_get"), fn("skeleton_animation_get_ext"));
  EXPECT_NE(fn("draw_text_ext_color"), fn("draw_text_colour"));
  Function_Finalize();
}

}  // namespace
