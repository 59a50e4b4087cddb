// The drawing families' registrars: their names in order, argument counts and shared functions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Graphics.h"

namespace {

struct Entry {
  const char* name;
  int32_t argCount;
};

struct Family {
  const char* what;
  void (*registrar)();
  std::vector<Entry> names;
  size_t functions;
};

const Family kFamilies[] = {
    {"state",
     Function_RegisterDrawState,
     {{"draw_set_color", 1},
      {"draw_set_colour", 1},
      {"draw_set_alpha", 1},
      {"draw_get_color", 0},
      {"draw_get_colour", 0},
      {"draw_get_alpha", 0},
      {"make_color", 3},
      {"make_colour", 3},
      {"make_color_rgb", 3},
      {"make_colour_rgb", 3},
      {"make_color_hsv", 3},
      {"make_colour_hsv", 3},
      {"color_get_red", 1},
      {"colour_get_red", 1},
      {"color_get_green", 1},
      {"colour_get_green", 1},
      {"color_get_blue", 1},
      {"colour_get_blue", 1},
      {"color_get_hue", 1},
      {"colour_get_hue", 1},
      {"color_get_saturation", 1},
      {"colour_get_saturation", 1},
      {"color_get_value", 1},
      {"colour_get_value", 1},
      {"merge_color", 3},
      {"merge_colour", 3},
      {"draw_set_blend_mode", 1},
      {"draw_set_blend_mode_ext", 2},
      {"draw_set_color_write_enable", 4},
      {"draw_set_colour_write_enable", 4},
      {"draw_set_alpha_test", 1},
      {"draw_set_alpha_test_ref_value", 1},
      {"draw_get_alpha_test", 0},
      {"draw_get_alpha_test_ref_value", 0},
      {"draw_clear", 1},
      {"draw_clear_alpha", 2}},
     22},
    {"primitives",
     Function_RegisterPrimitive,
     {{"draw_point", 2},
      {"draw_line", 4},
      {"draw_line_width", 5},
      {"draw_rectangle", 5},
      {"draw_roundrect", 5},
      {"draw_roundrect_ext", 7},
      {"draw_triangle", 7},
      {"draw_circle", 4},
      {"draw_ellipse", 5},
      {"draw_arrow", 5},
      {"draw_button", 5},
      {"draw_healthbar", 11},
      {"draw_path", 4},
      {"draw_point_color", 3},
      {"draw_point_colour", 3},
      {"draw_line_color", 6},
      {"draw_line_colour", 6},
      {"draw_line_width_color", 7},
      {"draw_line_width_colour", 7},
      {"draw_rectangle_color", 9},
      {"draw_rectangle_colour", 9},
      {"draw_roundrect_color", 7},
      {"draw_roundrect_colour", 7},
      {"draw_roundrect_color_ext", 9},
      {"draw_roundrect_colour_ext", 9},
      {"draw_triangle_color", 10},
      {"draw_triangle_colour", 10},
      {"draw_circle_color", 6},
      {"draw_circle_colour", 6},
      {"draw_ellipse_color", 7},
      {"draw_ellipse_colour", 7},
      {"draw_set_circle_precision", 1},
      {"draw_primitive_begin", 1},
      {"draw_primitive_begin_texture", 2},
      {"draw_primitive_end", 0},
      {"draw_vertex", 2},
      {"draw_vertex_color", 4},
      {"draw_vertex_colour", 4},
      {"draw_vertex_texture", 4},
      {"draw_vertex_texture_color", 6},
      {"draw_vertex_texture_colour", 6}},
     30},
    {"textures",
     Function_RegisterTexture,
     {{"sprite_get_uvs", 2},
      {"background_get_uvs", 1},
      {"font_get_uvs", 1},
      {"sprite_get_texture", 2},
      {"background_get_texture", 1},
      {"font_get_texture", 1},
      {"texture_exists", 1},
      {"texture_set_interpolation", 1},
      {"texture_set_interpolation_ext", 2},
      {"texture_set_blending", 1},
      {"texture_set_repeat", 1},
      {"texture_set_repeat_ext", 2},
      {"texture_get_width", 1},
      {"texture_get_height", 1},
      {"texture_preload", 1},
      {"texture_set_priority", 2}},
     16},
    {"corner id", Function_RegisterCornerId, {{"shader_enable_corner_id", 1}}, 1},
    {"swf",
     Function_RegisterSwf,
     {{"draw_enable_swf_aa", 1}, {"draw_set_swf_aa_level", 1}, {"draw_get_swf_aa_level", 0}},
     3},
};

TEST(DrawRegistration, EachFamilyRegistersExactlyItsNamesInOrder) {
  for (const Family& family : kFamilies) {
    Function_Finalize();
    family.registrar();
    ASSERT_EQ(CodeFunction_Count(), static_cast<int32_t>(family.names.size())) << family.what;
    std::set<TRoutine> distinct;
    for (size_t i = 0; i < family.names.size(); ++i) {
      const SBuiltinFunction& entry = CodeFunction_GetEntry(static_cast<int32_t>(i));
      EXPECT_STREQ(entry.name, family.names[i].name) << family.what << " at " << i;
      EXPECT_EQ(entry.argCount, family.names[i].argCount) << entry.name;
      distinct.insert(entry.function);
    }
    EXPECT_EQ(distinct.size(), family.functions) << family.what;
  }
  Function_Finalize();
}

}  // namespace
