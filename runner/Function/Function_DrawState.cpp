// The drawing-state built-ins: draw colour and alpha, colour values, blending, alpha test and clears;
// also the corner-id switch and the vector-sprite anti-aliasing settings.
#include "runner/Code/Code_Function.h"
#include "runner/Code/VM_Error.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"

namespace {

using namespace drawargs;

#define BUILTIN(name) void name(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args)

BUILTIN(F_DrawSetColour) { Draw_SetColour(ColourTrunc(args, 0)); }
BUILTIN(F_DrawSetAlpha) { Draw_SetAlpha(F(args, 0)); }
BUILTIN(F_DrawGetColour) { Value_SetReal(result, Draw_GetColour() & 0xFFFFFFu); }
BUILTIN(F_DrawGetAlpha) { Value_SetReal(result, Draw_GetAlpha()); }

BUILTIN(F_MakeColourRGB) {
  // 32-bit arithmetic without masking: a channel above 255 spills into the next.
  const auto r = static_cast<uint32_t>(Trunc(args, 0)), g = static_cast<uint32_t>(Trunc(args, 1));
  const auto b = static_cast<uint32_t>(Trunc(args, 2));
  Value_SetReal(result, static_cast<int32_t>((b * 256u + g) * 256u + r));
}

BUILTIN(F_MakeColourHSV) {
  Value_SetReal(result, Colour_MakeHSV(Round(args, 0) & 0xFF, Round(args, 1) & 0xFF, Round(args, 2) & 0xFF));
}

BUILTIN(F_ColourGetRed) { Value_SetReal(result, Round(args, 0) % 256); }
BUILTIN(F_ColourGetGreen) { Value_SetReal(result, (Round(args, 0) / 256) % 256); }
BUILTIN(F_ColourGetBlue) { Value_SetReal(result, (Round(args, 0) / 65536) % 256); }
BUILTIN(F_ColourGetHue) { Value_SetReal(result, Colour_ToHSV(static_cast<uint32_t>(Round(args, 0))).b[0]); }
BUILTIN(F_ColourGetSaturation) {
  Value_SetReal(result, Colour_ToHSV(static_cast<uint32_t>(Round(args, 0))).b[1]);
}
BUILTIN(F_ColourGetValue) { Value_SetReal(result, Colour_ToHSV(static_cast<uint32_t>(Round(args, 0))).b[2]); }

BUILTIN(F_MergeColour) {
  Value_SetReal(result, Colour_Merge(ColourRoundSingle(args, 0), ColourRoundSingle(args, 1), F(args, 2)));
}

BUILTIN(F_DrawSetBlendMode) { GR_SetBlendMode(RoundSingle(args, 0)); }
BUILTIN(F_DrawSetBlendModeExt) { GR_SetBlendModeExt(RoundSingle(args, 0), RoundSingle(args, 1)); }
BUILTIN(F_DrawSetColourWriteEnable) {
  GR_SetColourWriteEnable(FlagAbove(args, 0), FlagAbove(args, 1), FlagAbove(args, 2), FlagAbove(args, 3));
}
BUILTIN(F_DrawSetAlphaTest) { GR_SetAlphaTest(FlagAbove(args, 0)); }
BUILTIN(F_DrawSetAlphaTestRefValue) { GR_SetAlphaTestRef(Round(args, 0)); }
BUILTIN(F_DrawGetAlphaTest) { Value_SetReal(result, GR_GetAlphaTest() ? 1.0 : 0.0); }
BUILTIN(F_DrawGetAlphaTestRefValue) { Value_SetReal(result, static_cast<uint32_t>(GR_GetAlphaTestRef())); }
BUILTIN(F_DrawClear) { Draw_Clear(ColourRoundSingle(args, 0)); }
BUILTIN(F_DrawClearAlpha) { Draw_ClearAlpha(ColourRoundSingle(args, 0), F(args, 1)); }

// Count and kind checks of the checked built-ins; false (after the report) when they fail.
bool CheckedReals(int32_t argc, const SValue* args, int32_t expected, const char* countError,
                  const char* typeError) {
  if (argc != expected) {
    VM_RuntimeError("%s", countError);
    return false;
  }
  for (int32_t i = 0; i < argc; ++i) {
    if (Value_Kind(&args[i]) != VALUE_REAL) {
      VM_RuntimeError("%s", typeError);
      return false;
    }
  }
  return true;
}

BUILTIN(F_ShaderEnableCornerId) {
  Value_SetReal(result, -1.0);
  if (!CheckedReals(argc, args, 1, "draw_enable_corner_id: Illegal argument count",
                    "draw_enable_corner_id: Illegal argument type")) {
    return;
  }
  GR_SetCornerIds(args[0].val > 0.5);
}

BUILTIN(F_DrawEnableSwfAA) {
  if (!CheckedReals(argc, args, 1, "Illegal argument count", "Illegal argument type")) return;
  Draw_SetSwfAntiAlias(args[0].val >= 0.5);
}

BUILTIN(F_DrawSetSwfAALevel) {
  if (!CheckedReals(argc, args, 1, "Illegal argument count", "Illegal argument type")) return;
  Draw_SetSwfAALevel(F(args, 0));
}

BUILTIN(F_DrawGetSwfAALevel) {
  if (!CheckedReals(argc, args, 0, "Illegal argument count", "Illegal argument type")) return;
  Value_SetReal(result, Draw_GetSwfAALevel());
}

#undef BUILTIN

}  // namespace

void Function_RegisterDrawState() {
  Function_Add("draw_set_color", F_DrawSetColour, 1);
  Function_Add("draw_set_colour", F_DrawSetColour, 1);
  Function_Add("draw_set_alpha", F_DrawSetAlpha, 1);
  Function_Add("draw_get_color", F_DrawGetColour, 0);
  Function_Add("draw_get_colour", F_DrawGetColour, 0);
  Function_Add("draw_get_alpha", F_DrawGetAlpha, 0);
  Function_Add("make_color", F_MakeColourRGB, 3);
  Function_Add("make_colour", F_MakeColourRGB, 3);
  Function_Add("make_color_rgb", F_MakeColourRGB, 3);
  Function_Add("make_colour_rgb", F_MakeColourRGB, 3);
  Function_Add("make_color_hsv", F_MakeColourHSV, 3);
  Function_Add("make_colour_hsv", F_MakeColourHSV, 3);
  Function_Add("color_get_red", F_ColourGetRed, 1);
  Function_Add("colour_get_red", F_ColourGetRed, 1);
  Function_Add("color_get_green", F_ColourGetGreen, 1);
  Function_Add("colour_get_green", F_ColourGetGreen, 1);
  Function_Add("color_get_blue", F_ColourGetBlue, 1);
  Function_Add("colour_get_blue", F_ColourGetBlue, 1);
  Function_Add("color_get_hue", F_ColourGetHue, 1);
  Function_Add("colour_get_hue", F_ColourGetHue, 1);
  Function_Add("color_get_saturation", F_ColourGetSaturation, 1);
  Function_Add("colour_get_saturation", F_ColourGetSaturation, 1);
  Function_Add("color_get_value", F_ColourGetValue, 1);
  Function_Add("colour_get_value", F_ColourGetValue, 1);
  Function_Add("merge_color", F_MergeColour, 3);
  Function_Add("merge_colour", F_MergeColour, 3);
  Function_Add("draw_set_blend_mode", F_DrawSetBlendMode, 1);
  Function_Add("draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2);
  Function_Add("draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4);
  Function_Add("draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4);
  Function_Add("draw_set_alpha_test", F_DrawSetAlphaTest, 1);
  Function_Add("draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1);
  Function_Add("draw_get_alpha_test", F_DrawGetAlphaTest, 0);
  Function_Add("draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0);
  Function_Add("draw_clear", F_DrawClear, 1);
  Function_Add("draw_clear_alpha", F_DrawClearAlpha, 2);
}

void Function_RegisterCornerId() { Function_Add("shader_enable_corner_id", F_ShaderEnableCornerId, 1); }

void Function_RegisterSwf() {
  Function_Add("draw_enable_swf_aa", F_DrawEnableSwfAA, 1);
  Function_Add("draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1);
  Function_Add("draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0);
}
