// The texture built-ins: the textures and texture coordinates of sprites, backgrounds and fonts, and
// texture sampling settings.
#include <cmath>

#include "runner/Code/Code_Function.h"
#include "runner/Code/VM_Error.h"
#include "runner/Code/Value.h"
#include "runner/Background/Background_Main.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Instance/Instance.h"
#include "runner/GameData/GameData.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

using namespace drawargs;

#define BUILTIN(name) void name(SValue* result, CInstance* self, CInstance*, int32_t, SValue* args)

// The handle scripts hold for a page entry; -1 when the entry was never registered.
int64_t EntryHandle(const TexturePageEntry* entry) {
  if (entry == nullptr) return -1;
  for (int64_t h = kPageEntryHandleBase;; ++h) {
    const TexturePageEntry* e = TexturePage_FromHandle(h);
    if (e == nullptr) return -1;
    if (e == entry) return h;
  }
}

void SetHandle(SValue* result, int64_t handle) {
  Value_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(handle)));
}

// A negative sub-image means the caller's current one.
int32_t SubImage(int32_t frame, const CInstance* self) {
  if (frame >= 0) return frame;
  return self != nullptr ? Numeric_TruncToInt32(std::floor(self->image_index)) : 0;
}

// Kinds of sprite: a record whose frame count is -1 is extended and names its kind after it.
enum : int32_t { kSpriteBitmap = 0, kSpriteVector = 1, kSpriteSkeleton = 2 };
int32_t SpriteKind(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  const gamedata::View file = GameData_View();
  int32_t count = 0, kind = kSpriteBitmap;
  if (s == nullptr || !file.S32(s->record + 56ull, &count) || count != -1) return kSpriteBitmap;
  return file.S32(s->record + 64ull, &kind) ? kind : kSpriteBitmap;
}

TexturePageEntry* FontEntry(int32_t font) {
  const CFontCV* f = Font_Get(font);
  if (f == nullptr || GameData_Container() == nullptr) return nullptr;
  const gamedata::View view(GameData_Container(), GameData_Size());
  uint32_t offset = 0;
  return view.U32(f->record + 28ull, &offset) && offset != 0 ? TexturePage_AtOffset(offset) : nullptr;
}

void ReturnUVs(SValue* result, const TexturePageEntry* entry) {
  const DeviceTexture* device = entry != nullptr ? Texture_GetDeviceTexture(entry->texture) : nullptr;
  if (device == nullptr) {
    const double whole[4] = {0.0, 0.0, 1.0, 1.0};
    Graphics_ReturnRealArray(result, 4, whole);
    return;
  }
  const float rw = 1.0f / static_cast<float>(DeviceTexture_Width(device));
  const float rh = 1.0f / static_cast<float>(DeviceTexture_Height(device));
  const double uvs[4] = {entry->sourceX * rw, entry->sourceY * rh, (entry->sourceX + entry->targetWidth) * rw,
                         (entry->sourceY + entry->targetHeight) * rh};
  Graphics_ReturnRealArray(result, 4, uvs);
}

BUILTIN(F_SpriteGetUVs) {
  const int32_t sprite = Floor(args, 0);
  if (!Sprite_Exists(sprite)) {
    VM_RuntimeError("Trying to get texture from non-existing sprite.");
    return;
  }
  if (SpriteKind(sprite) != kSpriteBitmap) {
    VM_RuntimeError("sprite_get_uvs: not supported for vector sprites");
    return;
  }
  int32_t xo, yo;
  ReturnUVs(result, Scene_SpriteFrame(sprite, SubImage(FloorSingle(args, 1), self), &xo, &yo));
}

BUILTIN(F_BackgroundGetUVs) {
  const int32_t background = Floor(args, 0);
  if (!Background_Exists(background)) {
    VM_RuntimeError("Trying to get texture from non-existing background.");
    return;
  }
  ReturnUVs(result, Scene_BackgroundEntry(background));
}

BUILTIN(F_FontGetUVs) {
  const int32_t font = Floor(args, 0);
  if (!Font_Exists(font)) {
    VM_RuntimeError("trying to get texture from non-existing font");
    return;
  }
  ReturnUVs(result, FontEntry(font));
}

BUILTIN(F_SpriteGetTexture) {
  const int32_t sprite = Round(args, 0);
  if (!Sprite_Exists(sprite)) {
    VM_RuntimeError("Trying to get texture from non-existing sprite.");
    return;
  }
  const int32_t kind = SpriteKind(sprite);
  if (kind != kSpriteBitmap) {
    Value_SetReal(result, -1.0);
    VM_RuntimeError(kind == kSpriteSkeleton ? "sprite_get_texture: not supported for skeleton based sprites"
                                            : "sprite_get_texture: not supported for vector sprites");
    return;
  }
  if (Scene_SpriteFrameCount(sprite) <= 0) {
    SetHandle(result, -1);
    return;
  }
  int32_t xo, yo;
  SetHandle(result, EntryHandle(Scene_SpriteFrame(sprite, SubImage(RoundSingle(args, 1), self), &xo, &yo)));
}

BUILTIN(F_BackgroundGetTexture) {
  const int32_t background = Floor(args, 0);
  if (!Background_Exists(background)) {
    VM_RuntimeError("Trying to get texture from non-existing background.");
    return;
  }
  SetHandle(result, EntryHandle(Scene_BackgroundEntry(background)));
}

BUILTIN(F_FontGetTexture) {
  const int32_t font = Floor(args, 0);
  if (!Font_Exists(font)) {
    VM_RuntimeError("trying to get texture from non-existing font");
    return;
  }
  SetHandle(result, EntryHandle(FontEntry(font)));
}

// A texture argument: number or pointer, then through single precision and floor.
int32_t TextureId(SValue* args, int i) {
  const auto word = static_cast<float>(Code_GetArgNumberOrPointer(args, i));
  return Numeric_TruncToInt32(std::floor(word));
}

BUILTIN(F_TextureExists) { Value_SetReal(result, Texture_Exists(TextureId(args, 0)) ? 1.0 : 0.0); }
BUILTIN(F_TextureSetInterpolation) { GR_SetTextureInterpolation(Flag(args, 0)); }
BUILTIN(F_TextureSetInterpolationExt) {
  const int32_t stage = FloorSingle(args, 0);
  if (stage >= 0 && stage < 8) GR_SetTextureInterpolationStage(stage, Flag(args, 1));
}
BUILTIN(F_TextureSetBlending) {
  GR_Batch_Flush();
  GR_SetTextureBlending(Flag(args, 0));
}
BUILTIN(F_TextureSetRepeat) { GR_SetTextureRepeat(Flag(args, 0)); }
BUILTIN(F_TextureSetRepeatExt) {
  const int32_t stage = FloorSingle(args, 0);
  if (stage >= 0 && stage < 8) GR_SetTextureRepeatStage(stage, Flag(args, 1));
}
// The used fraction of the (padded) device texture; 1 for an invalid id.
BUILTIN(F_TextureGetWidth) { Value_SetReal(result, Texture_GetUVWidth(TextureId(args, 0))); }
BUILTIN(F_TextureGetHeight) { Value_SetReal(result, Texture_GetUVHeight(TextureId(args, 0))); }
// The device keeps every texture resident; there is nothing to preload or prioritise.
BUILTIN(F_TexturePreload) { (void)TextureId(args, 0); }
BUILTIN(F_TextureSetPriority) { (void)TextureId(args, 0); }

#undef BUILTIN

}  // namespace

void Graphics_ReturnRealArray(SValue* result, int32_t count, const double* reals) {
  for (int32_t i = count - 1; i >= 0; --i) {
    SValue item{};
    Value_SetReal(&item, reals[i]);
    Value_WriteElement(result, &item, i);
  }
}

void Function_RegisterTextures() {
  Function_Add("sprite_get_uvs", F_SpriteGetUVs, 2);
  Function_Add("background_get_uvs", F_BackgroundGetUVs, 1);
  Function_Add("font_get_uvs", F_FontGetUVs, 1);
  Function_Add("sprite_get_texture", F_SpriteGetTexture, 2);
  Function_Add("background_get_texture", F_BackgroundGetTexture, 1);
  Function_Add("font_get_texture", F_FontGetTexture, 1);
  Function_Add("texture_exists", F_TextureExists, 1);
  Function_Add("texture_set_interpolation", F_TextureSetInterpolation, 1);
  Function_Add("texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2);
  Function_Add("texture_set_blending", F_TextureSetBlending, 1);
  Function_Add("texture_set_repeat", F_TextureSetRepeat, 1);
  Function_Add("texture_set_repeat_ext", F_TextureSetRepeatExt, 2);
  Function_Add("texture_get_width", F_TextureGetWidth, 1);
  Function_Add("texture_get_height", F_TextureGetHeight, 1);
  Function_Add("texture_preload", F_TexturePreload, 1);
  Function_Add("texture_set_priority", F_TextureSetPriority, 2);
}
