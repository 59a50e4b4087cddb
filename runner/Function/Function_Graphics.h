// The graphics built-ins come in families, each with its own file and registrar; the one registrar the
// start-up calls runs them in the order that fixes every built-in's index.
#pragma once

#include <cstdint>

struct SValue;
struct TexturePageEntry;

// Makes the result a new one-row array of `count` reals (the families that answer with arrays share it).
void Graphics_ReturnRealArray(SValue* result, int32_t count, const double* reals);
// A texture handle as scripts hold it, and the four UVs of a page entry (left, top, right, bottom) as an
// array: the texture rows of every resource's area answer so.
void Function_SetTextureHandle(SValue* result, int64_t handle);
void Function_ReturnUVs(SValue* result, const TexturePageEntry* entry);

// display_* to window_views_mouse_set, with draw_enable_drawevent among them.
void Function_RegisterDisplay();
// screen_save, screen_save_part, draw_getpixel, draw_getpixel_ext.
void Function_RegisterScreenRead();
// draw_set_colour to draw_clear_alpha.
void Function_RegisterDrawState();
// draw_point to draw_vertex_texture_colour.
void Function_RegisterPrimitive();
// sprite_get_uvs to texture_set_priority.
void Function_RegisterTexture();
// draw_set_font to draw_text_ext_transformed_colour.
void Function_RegisterText();
// draw_self to draw_background_tiled_ext.
void Function_RegisterSpriteDraw();
// shader_enable_corner_id.
void Function_RegisterCornerId();
// tile_get_x to tile_layer_depth.
void Function_RegisterTile();
// surface_create to surface_copy_part.
void Function_RegisterSurface();
// skeleton_animation_set to skeleton_slot_data.
void Function_RegisterSkeleton();
// draw_enable_swf_aa, draw_set_swf_aa_level, draw_get_swf_aa_level.
void Function_RegisterSwf();
