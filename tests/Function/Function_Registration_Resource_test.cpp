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
      {"sprite_get_smooth", 1}, {"sprite_get_preload", 1}, {"sprite_get_precise", 1},
      {"sprite_get_xoffset", 1}, {"sprite_get_yoffset", 1}, {"sprite_get_bbox_mode", 1},
      {"sprite_get_bbox_left", 1}, {"sprite_get_bbox_top", 1}, {"sprite_get_bbox_right", 1},
      {"sprite_get_bbox_bottom", 1}, {"sprite_set_offset", 3}, {"sprite_set_bbox_mode", 2},
      {"sprite_set_bbox", 5}, {"sprite_set_precise", 2}, {"sprite_set_cache_size", 2},
      {"sprite_set_cache_size_ext", 3}, {"sprite_get_tpe", 2}, {"sprite_add", 6}, {"sprite_replace", 7}, {"sprite_delete", 1},
      {"sprite_duplicate", 1}, {"sprite_save", 3}, {"sprite_save_strip", 2}, {"sprite_assign", 2},
      {"background_exists", 1}, {"background_name", 1}, {"background_get_name", 1},
      {"background_get_width", 1}, {"background_get_height", 1}, {"background_get_transparent", 1},
      {"background_get_smooth", 1}, {"background_get_preload", 1}, {"background_add", 3}, {"background_replace", 4},
      {"background_delete", 1}, {"background_duplicate", 1}, {"background_assign", 2}, {"background_save", 2},
      {"font_exists", 1}, {"font_name", 1}, {"font_get_name", 1}, {"font_get_fontname", 1},
      {"font_get_size", 1}, {"font_get_bold", 1}, {"font_get_italic", 1}, {"font_get_first", 1},
      {"font_get_last", 1}, {"font_add", 6}, {"font_replace", 7}, {"font_delete", 1},
      {"font_set_cache_size", 2},
      {"path_exists", 1}, {"path_name", 1}, {"path_get_name", 1}, {"path_get_length", 1}, {"path_get_kind", 1},
      {"path_get_closed", 1}, {"path_get_precision", 1}, {"path_get_number", 1}, {"path_get_point_x", 2},
      {"path_get_point_y", 2}, {"path_get_point_speed", 2}, {"path_get_x", 2}, {"path_get_y", 2},
      {"path_get_speed", 2}, {"path_set_kind", 2}, {"path_set_closed", 2}, {"path_set_precision", 2},
      {"path_add", 0}, {"path_duplicate", 1}, {"path_assign", 2}, {"path_append", 2}, {"path_delete", 1},
      {"path_add_point", 4}, {"path_insert_point", 5}, {"path_change_point", 5}, {"path_delete_point", 2},
      {"path_clear_points", 1}, {"path_reverse", 1}, {"path_mirror", 1}, {"path_flip", 1}, {"path_rotate", 2},
      {"path_rescale", 3}, {"path_shift", 3}, {"script_exists", 1}, {"script_name", 1}, {"script_get_name", 1},
      {"script_execute", -1}, {"object_exists", 1}, {"object_name", 1}, {"object_get_name", 1},
      {"object_get_sprite", 1}, {"object_get_depth", 1}, {"object_get_mask", 1}, {"object_get_parent", 1},
      {"object_get_solid", 1}, {"object_get_visible", 1}, {"object_get_persistent", 1},
      {"object_get_physics", 1}, {"asset_get_index", 1}, {"asset_get_type", 1},
  };
  const Table registered = regtest::RegisteredBy(InitResourceFunctions);
  EXPECT_EQ(registered, expected);
}

}  // namespace
