// The font rows: queries, texture UVs, fonts added from files and sprites, replacement and deletion.
#include <algorithm>
#include <cstdint>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Scene/Scene_Images.h"
#include "runner/Sprite/Sprite_Main.h"

// ---- Rows of the texture group (Function_Graphics_Textures.cpp) -------------------------------------------

static BUILTIN(F_FontGetUVs) {
  const BuiltinArgs a(argc, args);
  const int32_t font = a.Raw(0).Floor();
  if (!Font_Exists(font)) {
    Code_ReportError("trying to get texture from non-existing font");
    return;
  }
  Function_ReturnUVs(result, Scene_FontEntry(font));
}

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

namespace {

// The font is checked before the sprite.
bool CheckFontReplace(int32_t font, int32_t sprite) {
  if (!Font_Exists(font)) {
    Code_ReportError("Trying to replace non-existing font.");
    return false;
  }
  if (!Sprite_Exists(sprite)) {
    Code_ReportError("Trying to replace font from non-existing sprite.");
    return false;
  }
  return true;
}

}  // namespace

static BUILTIN(F_FontExists) {
  CodeValue_SetReal(result, Font_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
static BUILTIN(F_FontName) {
  CodeValue_SetString(result, Font_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
static BUILTIN(F_FontAdd) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Font_Add(a.TextOrNull(0), a.Raw(1).Round(), a.Raw(2).FlagFromHalf(),
                                     a.Raw(3).FlagFromHalf(), a.Raw(4).Round(), a.Raw(5).Round()));
}

static BUILTIN(F_FontAddSprite) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  // A refusal leaves the result as the call prepared it.
  if (!Sprite_Exists(sprite)) return Code_ReportError("Trying to create font from non-existing sprite.");
  CodeValue_SetReal(result, Font_AddSprite(sprite, a.Raw(1).Round(), a.Raw(2).FlagFromHalf(), a.Raw(3).Round()));
}
static BUILTIN(F_FontAddSpriteExt) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  // A refusal leaves the result as the call prepared it.
  if (!Sprite_Exists(sprite)) return Code_ReportError("Trying to create font from non-existing sprite.");
  const BuiltinText characters = a.AnyAsText(1);
  CodeValue_SetReal(result, Font_AddSpriteExt(sprite, characters.get(), a.Raw(2).FlagFromHalf(), a.Raw(3).Round()));
}
static BUILTIN(F_FontReplaceSprite) {
  const BuiltinArgs a(argc, args);
  const int32_t font = Function_ResourceIndex(a, 0), sprite = Function_ResourceIndex(a, 1);
  CodeValue_SetReal(result, 0.0);
  if (!CheckFontReplace(font, sprite)) return;
  const bool done = Font_ReplaceSprite(font, sprite, a.Raw(2).Round(), a.Raw(3).FlagFromHalf(), a.Raw(4).Round());
  CodeValue_SetReal(result, done ? 1.0 : 0.0);
}
static BUILTIN(F_FontReplaceSpriteExt) {
  const BuiltinArgs a(argc, args);
  const int32_t font = Function_ResourceIndex(a, 0), sprite = Function_ResourceIndex(a, 1);
  CodeValue_SetReal(result, 0.0);
  if (!CheckFontReplace(font, sprite)) return;
  const BuiltinText characters = a.AnyAsText(2);
  const bool done = Font_ReplaceSpriteExt(font, sprite, characters.get(), a.Raw(3).FlagFromHalf(), a.Raw(4).Round());
  CodeValue_SetReal(result, done ? 1.0 : 0.0);
}

static BUILTIN(F_FontReplace) {
  const BuiltinArgs a(argc, args);
  const bool replaced =
      Font_Replace(Function_ResourceIndex(a, 0), a.TextOrNull(1), a.Raw(2).Round(), a.Raw(3).FlagFromHalf(),
                   a.Raw(4).FlagFromHalf(), a.Raw(5).Round(), a.Raw(6).Round());
  if (!replaced) Code_ReportError("Trying to replace non-existing font.");
  CodeValue_SetReal(result, replaced ? 1.0 : 0.0);
}

static BUILTIN(F_FontDelete) {
  const bool deleted = Font_Delete(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (!deleted) Code_ReportError("Trying to delete non-existing font.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}

static BUILTIN(F_FontFaceName) {
  const CFontCV* f = Font_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  CodeValue_SetString(result, f != nullptr && f->faceName != nullptr ? f->faceName : "");
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kFontBindings[] = {
    // kTextureBuiltins (Function_Graphics_Textures.cpp)
    {"font_get_uvs", F_FontGetUVs, 1},
    // kResourceBuiltins (Function_Resource.cpp)
    {"font_exists", F_FontExists, 1},
    {"font_name", F_FontName, 1},
    {"font_get_name", F_FontName, 1},
    {"font_get_fontname", F_FontFaceName, 1},
    {"font_add", F_FontAdd, 6},
    {"font_add_sprite", F_FontAddSprite, 4},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4},
    {"font_replace_sprite", F_FontReplaceSprite, 5},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5},
    {"font_replace", F_FontReplace, 7},
    {"font_delete", F_FontDelete, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_FontBindings() { return kFontBindings; }
