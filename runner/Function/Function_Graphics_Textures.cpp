// The texture built-ins: the textures and texture coordinates of sprites, backgrounds and fonts, and
// texture sampling settings.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Scene/Scene_Images.h"

namespace {
BUILTIN(F_BackgroundGetTexture) {
  const BuiltinArgs a(argc, args);
  const int32_t background = a.Raw(0).Floor();
  if (!Background_Exists(background)) {
    Code_ReportError("Trying to get texture from non-existing background.");
    return;
  }
  Function_SetTextureHandle(result, GraphicsTexturePage_HandleOf(Scene_BackgroundImage(background).entry));
}

BUILTIN(F_FontGetTexture) {
  const BuiltinArgs a(argc, args);
  const int32_t font = a.Raw(0).Floor();
  if (!Font_Exists(font)) {
    Code_ReportError("trying to get texture from non-existing font");
    return;
  }
  // A font made at run time has no page entry: its own texture's id stands for it.
  const TexturePageEntry* entry = Scene_FontEntry(font);
  CFontCV* f = Font_Get(font);
  const int32_t own = f->trueType != nullptr ? f->CacheTexture() : f->texture;
  Function_SetTextureHandle(result, entry != nullptr      ? GraphicsTexturePage_HandleOf(entry)
                                    : Texture_Exists(own) ? own
                                                          : -1);
}

// A texture argument is a number or a pointer; flags are true from 0.5 in single precision; stages are
// floored through single precision.
BUILTIN(F_TextureExists) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Texture_Exists(a.CheckedNumberOrPointerFloorSingle(0)) ? 1.0 : 0.0);
}
BUILTIN(F_TextureSetInterpolation) {
  const BuiltinArgs a(argc, args);
  GR_SetTextureInterpolation(a.Raw(0).FlagSingle());
}
BUILTIN(F_TextureSetInterpolationExt) {
  const BuiltinArgs a(argc, args);
  const int32_t stage = a.Raw(0).FloorSingle();
  if (stage >= 0 && stage < 8) GR_SetTextureInterpolationStage(stage, a.Raw(1).FlagSingle());
}
BUILTIN(F_TextureSetBlending) {
  const BuiltinArgs a(argc, args);
  GR_Batch_Flush();
  GR_SetTextureBlending(a.Raw(0).FlagSingle());
}
BUILTIN(F_TextureSetRepeat) {
  const BuiltinArgs a(argc, args);
  GR_SetTextureRepeat(a.Raw(0).FlagSingle());
}
BUILTIN(F_TextureSetRepeatExt) {
  const BuiltinArgs a(argc, args);
  const int32_t stage = a.Raw(0).FloorSingle();
  if (stage >= 0 && stage < 8) GR_SetTextureRepeatStage(stage, a.Raw(1).FlagSingle());
}
// The used fraction of the (padded) device texture; 1 for an invalid id.
BUILTIN(F_TextureGetWidth) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Texture_GetUVWidth(a.CheckedNumberOrPointerFloorSingle(0)));
}
BUILTIN(F_TextureGetHeight) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Texture_GetUVHeight(a.CheckedNumberOrPointerFloorSingle(0)));
}
// The device keeps every texture resident; there is nothing to preload or prioritise (the argument is
// still read, so a wrong kind is reported).
BUILTIN(F_TexturePreload) { (void)BuiltinArgs(argc, args).CheckedNumberOrPointerFloorSingle(0); }
BUILTIN(F_TextureSetPriority) { (void)BuiltinArgs(argc, args).CheckedNumberOrPointerFloorSingle(0); }

constexpr SBuiltinName kTextureBuiltins[] = {
    "sprite_get_uvs",       "background_get_uvs",        "font_get_uvs",
    "sprite_get_texture",   "background_get_texture",    "font_get_texture",
    "texture_exists",       "texture_set_interpolation", "texture_set_interpolation_ext",
    "texture_set_blending", "texture_set_repeat",        "texture_set_repeat_ext",
    "texture_get_width",    "texture_get_height",        "texture_preload",
    "texture_set_priority",
};

}  // namespace

void Function_SetTextureHandle(SValue* result, int64_t handle) {
  CodeValue_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(handle)));
}
void Function_ReturnUVs(SValue* result, const TexturePageEntry* entry) {
  double uvs[4] = {0.0, 0.0, 1.0, 1.0};  // an image of its own covers its whole texture
  if (GraphicsTexturePage_IsPageEntry(entry)) GraphicsTexturePage_GetUVs(entry, uvs);
  Graphics_ReturnRealArray(result, 4, uvs);
}

void Graphics_ReturnRealArray(SValue* result, int32_t count, const double* reals) {
  for (int32_t i = count - 1; i >= 0; --i) {
    SValue item{};
    CodeValue_SetReal(&item, reals[i]);
    Value_WriteElement(result, &item, i);
  }
}

void Function_RegisterTexture() { Function_AddInOrder(kTextureBuiltins); }

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kGraphicsTexturesBindings[] = {
    // kTextureBuiltins (Function_Graphics_Textures.cpp)
    {"background_get_texture", F_BackgroundGetTexture, 1},
    {"font_get_texture", F_FontGetTexture, 1},
    {"texture_exists", F_TextureExists, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2},
    {"texture_set_blending", F_TextureSetBlending, 1},
    {"texture_set_repeat", F_TextureSetRepeat, 1},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
};

}  // namespace

std::span<const SBuiltinEntry> Function_GraphicsTexturesBindings() { return kGraphicsTexturesBindings; }
