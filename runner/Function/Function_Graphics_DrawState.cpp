// The drawing-state built-ins: draw colour and alpha, colour values, blending, alpha test and clears;
// also the corner-id switch and the vector-sprite anti-aliasing settings. Unchecked arguments are read
// as reals without looking at their kind.
#include <iterator>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"

namespace {

BUILTIN(F_DrawSetColour) { Draw_SetColour(BuiltinArgs(argc, args).Raw(0).ColourTrunc()); }
BUILTIN(F_DrawSetAlpha) { Draw_SetAlpha(BuiltinArgs(argc, args).Raw(0).Single()); }
BUILTIN(F_DrawGetColour) { CodeValue_SetReal(result, Draw_GetColour() & 0xFFFFFFu); }
BUILTIN(F_DrawGetAlpha) { CodeValue_SetReal(result, Draw_GetAlpha()); }

BUILTIN(F_MakeColourRGB) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, GraphicsColour_MakeRGBUnmasked(a.Raw(0).Trunc(), a.Raw(1).Trunc(), a.Raw(2).Trunc()));
}

BUILTIN(F_MakeColourHSV) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, GraphicsColour_MakeHSV(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round()));
}

BUILTIN(F_ColourGetRed) { CodeValue_SetReal(result, GraphicsColour_GetRed(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_ColourGetGreen) {
  CodeValue_SetReal(result, GraphicsColour_GetGreen(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_ColourGetBlue) { CodeValue_SetReal(result, GraphicsColour_GetBlue(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_ColourGetHue) {
  CodeValue_SetReal(result, GraphicsColour_ToHSV(static_cast<uint32_t>(BuiltinArgs(argc, args).Raw(0).Round())).b[0]);
}
BUILTIN(F_ColourGetSaturation) {
  CodeValue_SetReal(result, GraphicsColour_ToHSV(static_cast<uint32_t>(BuiltinArgs(argc, args).Raw(0).Round())).b[1]);
}
BUILTIN(F_ColourGetValue) {
  CodeValue_SetReal(result, GraphicsColour_ToHSV(static_cast<uint32_t>(BuiltinArgs(argc, args).Raw(0).Round())).b[2]);
}

BUILTIN(F_MergeColour) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result,
                    Colour_Merge(a.Raw(0).ColourRoundSingle(), a.Raw(1).ColourRoundSingle(), a.Raw(2).Single()));
}

BUILTIN(F_DrawSetBlendMode) { GR_SetBlendMode(BuiltinArgs(argc, args).Raw(0).RoundSingle()); }
BUILTIN(F_DrawSetBlendModeExt) {
  const BuiltinArgs a(argc, args);
  GR_SetBlendModeExt(a.Raw(0).RoundSingle(), a.Raw(1).RoundSingle());
}
BUILTIN(F_DrawSetColourWriteEnable) {
  const BuiltinArgs a(argc, args);
  GR_SetColourWriteEnable(a.Raw(0).FlagAboveHalf(), a.Raw(1).FlagAboveHalf(), a.Raw(2).FlagAboveHalf(),
                          a.Raw(3).FlagAboveHalf());
}
BUILTIN(F_DrawSetAlphaTest) { GR_SetAlphaTest(BuiltinArgs(argc, args).Raw(0).FlagAboveHalf()); }
BUILTIN(F_DrawSetAlphaTestRefValue) { GR_SetAlphaTestRef(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_DrawGetAlphaTest) { CodeValue_SetReal(result, GR_GetAlphaTest() ? 1.0 : 0.0); }
BUILTIN(F_DrawGetAlphaTestRefValue) { CodeValue_SetReal(result, static_cast<uint32_t>(GR_GetAlphaTestRef())); }
BUILTIN(F_DrawClear) { Draw_Clear(BuiltinArgs(argc, args).Raw(0).ColourRoundSingle()); }
BUILTIN(F_DrawClearAlpha) {
  const BuiltinArgs a(argc, args);
  Draw_ClearAlpha(a.Raw(0).ColourRoundSingle(), a.Raw(1).Single());
}

// Count and kind checks of the checked built-ins; false (after the report) when they fail.
bool CheckedReals(const BuiltinArgs& a, int32_t expected, const char* countError, const char* typeError) {
  if (a.Count() != expected) {
    VM_RuntimeError("%s", countError);
    return false;
  }
  for (int32_t i = 0; i < a.Count(); ++i) {
    if (a.Kind(i) != VALUE_REAL) {
      VM_RuntimeError("%s", typeError);
      return false;
    }
  }
  return true;
}

BUILTIN(F_ShaderEnableCornerId) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!CheckedReals(a, 1, "draw_enable_corner_id: Illegal argument count",
                    "draw_enable_corner_id: Illegal argument type")) {
    return;
  }
  Graphics_SetCornerIds(a.Raw(0).FlagAboveHalf());
}

BUILTIN(F_DrawEnableSwfAA) {
  const BuiltinArgs a(argc, args);
  if (!CheckedReals(a, 1, "Illegal argument count", "Illegal argument type")) return;
  GraphicsDraw_SetSwfAntiAlias(a.Raw(0).FlagFromHalf());
}

BUILTIN(F_DrawSetSwfAALevel) {
  const BuiltinArgs a(argc, args);
  if (!CheckedReals(a, 1, "Illegal argument count", "Illegal argument type")) return;
  GraphicsDraw_SetSwfAALevel(a.Raw(0).Single());
}

BUILTIN(F_DrawGetSwfAALevel) {
  if (!CheckedReals(BuiltinArgs(argc, args), 0, "Illegal argument count", "Illegal argument type")) return;
  CodeValue_SetReal(result, GraphicsDraw_GetSwfAALevel());
}

constexpr SBuiltinEntry kDrawStateBuiltins[] = {
    {"draw_set_color", F_DrawSetColour, 1},
    {"draw_set_colour", F_DrawSetColour, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},
    {"draw_get_color", F_DrawGetColour, 0},
    {"draw_get_colour", F_DrawGetColour, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0},
    {"make_color", F_MakeColourRGB, 3},
    {"make_colour", F_MakeColourRGB, 3},
    {"make_color_rgb", F_MakeColourRGB, 3},
    {"make_colour_rgb", F_MakeColourRGB, 3},
    {"make_color_hsv", F_MakeColourHSV, 3},
    {"make_colour_hsv", F_MakeColourHSV, 3},
    {"color_get_red", F_ColourGetRed, 1},
    {"colour_get_red", F_ColourGetRed, 1},
    {"color_get_green", F_ColourGetGreen, 1},
    {"colour_get_green", F_ColourGetGreen, 1},
    {"color_get_blue", F_ColourGetBlue, 1},
    {"colour_get_blue", F_ColourGetBlue, 1},
    {"color_get_hue", F_ColourGetHue, 1},
    {"colour_get_hue", F_ColourGetHue, 1},
    {"color_get_saturation", F_ColourGetSaturation, 1},
    {"colour_get_saturation", F_ColourGetSaturation, 1},
    {"color_get_value", F_ColourGetValue, 1},
    {"colour_get_value", F_ColourGetValue, 1},
    {"merge_color", F_MergeColour, 3},
    {"merge_colour", F_MergeColour, 3},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
};
static_assert(std::size(kDrawStateBuiltins) == 36);

constexpr SBuiltinEntry kCornerIdBuiltins[] = {
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1},
};

constexpr SBuiltinEntry kSwfBuiltins[] = {
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0},
};

}  // namespace

void Function_RegisterDrawState() { Function_AddTable(kDrawStateBuiltins); }

void Function_RegisterCornerId() { Function_AddTable(kCornerIdBuiltins); }

void Function_RegisterSwf() { Function_AddTable(kSwfBuiltins); }
