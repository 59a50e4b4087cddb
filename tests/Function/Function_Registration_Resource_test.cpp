// The resource group registers its names, in the order and with the argument counts that fix their
// built-in indices.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "tests/support/RegistrationTestSupport.h"

namespace {

using regtest::Table;

TEST(ResourceRegistration, RegistersTheGroupInOrder) {
  const Table expected = {
      {"sprite_exists", 1}, {"sprite_name", 1}, {"sprite_get_name", 1}, {"sprite_get_number", 1},
      {"sprite_get_width", 1}, {"sprite_get_height", 1}, {"sprite_get_transparent", 1},
      {"sprite_get_smooth", 1}, {"sprite_get_preload", 1}, {"sprite_get_precise", 1}, {"sprite_get_xoffset", 1},
      {"sprite_get_yoffset", 1}, {"sprite_get_bbox_mode", 1}, {"sprite_get_bbox_left", 1},
      {"sprite_get_bbox_top", 1}, {"sprite_get_bbox_right", 1}, {"sprite_get_bbox_bottom", 1},
      {"sprite_set_offset", 3}, {"sprite_set_bbox_mode", 2}, {"sprite_set_bbox", 5}, {"sprite_set_precise", 2},
      {"sprite_set_alpha_from_sprite", 2}, {"sprite_collision_mask", 9}, {"sprite_set_cache_size", 2},
      {"sprite_set_cache_size_ext", 3}, {"sprite_get_tpe", 2}, {"sprite_create_from_screen", 8},
      {"sprite_create_from_surface", 9}, {"sprite_add_from_screen", 7}, {"sprite_add_from_surface", 8},
      {"sprite_add", 6}, {"sprite_replace", 7}, {"sprite_add_sprite", 1}, {"sprite_replace_sprite", 2},
      {"sprite_delete", 1}, {"sprite_duplicate", 1}, {"sprite_assign", 2}, {"sprite_merge", 2},
      {"sprite_save", 3}, {"sprite_save_strip", 2}, {"background_exists", 1}, {"background_name", 1},
      {"background_get_name", 1}, {"background_get_width", 1}, {"background_get_height", 1},
      {"background_get_transparent", 1}, {"background_get_smooth", 1}, {"background_get_preload", 1},
      {"background_set_alpha_from_background", 2}, {"background_create_from_screen", 6},
      {"background_create_from_surface", 7}, {"background_create_color", 3}, {"background_create_colour", 3},
      {"background_create_gradient", 5}, {"background_add", 3}, {"background_replace", 4},
      {"background_add_background", 1}, {"background_replace_background", 2}, {"background_delete", 1},
      {"background_duplicate", 1}, {"background_assign", 2}, {"background_save", 2}, {"font_exists", 1},
      {"font_name", 1}, {"font_get_name", 1}, {"font_get_fontname", 1}, {"font_get_size", 1},
      {"font_get_bold", 1}, {"font_get_italic", 1}, {"font_get_first", 1}, {"font_get_last", 1},
      {"font_add", 6}, {"font_add_sprite", 4}, {"font_add_sprite_ext", 4}, {"font_replace_sprite", 5},
      {"font_replace_sprite_ext", 5}, {"font_replace", 7}, {"font_delete", 1}, {"font_set_cache_size", 2},
      {"sound_exists", 1}, {"sound_name", 1}, {"sound_get_name", 1}, {"sound_get_kind", 1},
      {"sound_get_preload", 1}, {"sound_discard", 1}, {"sound_restore", 1}, {"sound_add", 3},
      {"sound_replace", 4}, {"sound_delete", 1}, {"path_exists", 1}, {"path_name", 1}, {"path_get_name", 1},
      {"path_get_length", 1}, {"path_get_kind", 1}, {"path_get_closed", 1}, {"path_get_precision", 1},
      {"path_get_number", 1}, {"path_get_point_x", 2}, {"path_get_point_y", 2}, {"path_get_point_speed", 2},
      {"path_get_x", 2}, {"path_get_y", 2}, {"path_get_speed", 2}, {"path_set_kind", 2}, {"path_set_closed", 2},
      {"path_set_precision", 2}, {"path_add", 0}, {"path_duplicate", 1}, {"path_assign", 2}, {"path_append", 2},
      {"path_delete", 1}, {"path_add_point", 4}, {"path_insert_point", 5}, {"path_change_point", 5},
      {"path_delete_point", 2}, {"path_clear_points", 1}, {"path_reverse", 1}, {"path_mirror", 1},
      {"path_flip", 1}, {"path_rotate", 2}, {"path_rescale", 3}, {"path_shift", 3}, {"script_exists", 1},
      {"script_name", 1}, {"script_get_name", 1}, {"script_get_text", 1}, {"script_execute", -1},
      {"timeline_exists", 1}, {"timeline_name", 1}, {"timeline_get_name", 1}, {"timeline_add", 0},
      {"timeline_delete", 1}, {"timeline_moment_clear", 2}, {"timeline_clear", 1}, {"timeline_size", 1},
      {"timeline_max_moment", 1}, {"timeline_moment_add_script", 3}, {"timeline_moment_add", 3},
      {"object_exists", 1}, {"object_name", 1}, {"object_get_name", 1}, {"object_get_sprite", 1},
      {"object_get_depth", 1}, {"object_get_mask", 1}, {"object_get_parent", 1}, {"object_get_solid", 1},
      {"object_get_visible", 1}, {"object_get_persistent", 1}, {"object_get_physics", 1},
      {"object_is_ancestor", 2}, {"object_set_sprite", 2}, {"object_set_mask", 2}, {"object_set_depth", 2},
      {"object_set_solid", 2}, {"object_set_visible", 2}, {"object_set_persistent", 2},
      {"object_set_parent", 2}, {"object_add", 0}, {"object_delete", 1}, {"object_event_clear", 3},
      {"object_event_add", 4}, {"room_exists", 1}, {"room_name", 1}, {"room_get_name", 1},
      {"room_set_width", 2}, {"room_set_height", 2}, {"room_set_caption", 2}, {"room_set_persistent", 2},
      {"room_set_code", 2}, {"room_set_background_color", 3}, {"room_set_background_colour", 3},
      {"room_set_background", 12}, {"room_set_view", 16}, {"room_set_view_enabled", 2}, {"room_add", 0},
      {"room_duplicate", 1}, {"room_assign", 2}, {"room_instance_add", 4}, {"room_instance_clear", 1},
      {"room_tile_add", 9}, {"room_tile_add_ext", 12}, {"room_tile_clear", 1}, {"asset_get_index", 1},
      {"asset_get_type", 1},
  };
  ASSERT_EQ(expected.size(), 184u);
  const Table registered = regtest::RegisteredBy(InitResourceFunctions);
  EXPECT_EQ(registered, expected);
}

}  // namespace
