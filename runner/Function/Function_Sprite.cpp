// The sprite rows: queries, offsets and boxes, masks, run-time creation from the screen and surfaces,
// merges, copies, saves and deletion.
#include <algorithm>
#include <cstdint>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Room/Room_Main.h"
#include "runner/Sprite/Sprite_Main.h"

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

namespace {

// The sprite that takes a frame: false (after the message) when it is missing or a vector sprite.
CSprite* SpriteToAddTo(int32_t sprite, const char* vectorMessage) {
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) {
    VM_RuntimeError("Trying to add to non-existing sprite.");
    return nullptr;
  }
  if (s->kind == SPRITE_VECTOR) {
    VM_RuntimeError("%s", vectorMessage);
    return nullptr;
  }
  return s;
}

// The file name is checked before the sprite's kind.
bool CheckSave(int32_t sprite, const char* file, const char* vectorMessage) {
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) {
    VM_RuntimeError("Trying to save non-existing sprite bitmap.");
    return false;
  }
  if (file == nullptr || file[0] == '\0') {
    VM_RuntimeError("Trying to save sprite bitmap to empty image file name.");
    return false;
  }
  if (s->kind == SPRITE_VECTOR) {
    VM_RuntimeError("%s", vectorMessage);
    return false;
  }
  return true;
}

}  // namespace

BUILTIN(F_SpriteExists) {
  CodeValue_SetReal(result, Sprite_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
BUILTIN(F_SpriteName) {
  CodeValue_SetString(result, Sprite_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}

BUILTIN(F_SpriteSetOffset) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetOrigin(a.Raw(1).Round(), a.Raw(2).Round());
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteSetBBoxMode) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetBBoxMode(a.Raw(1).Round());
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteSetBBox) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetBBox(a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round());
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteSetPrecise) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  const bool precise = a.Raw(1).FlagFromHalf();
  if (precise && s->kind == SPRITE_VECTOR && !s->hasMasks) {
    VM_RuntimeError(
        "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated");
    return;
  }
  s->precise = precise;
  Room_MarkInstancesOfSprite(sprite);
}

BUILTIN(F_SpriteDelete) {
  const int32_t sprite = Function_ResourceIndex(BuiltinArgs(argc, args), 0);
  const bool deleted = Sprite_Delete(sprite);
  if (!deleted) VM_RuntimeError("Trying to delete non-existing sprite.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}

BUILTIN(F_SpriteAssign) {
  const BuiltinArgs a(argc, args);
  CSprite* to = Sprite_Get(Function_ResourceIndex(a, 0));
  const CSprite* from = Sprite_Get(Function_ResourceIndex(a, 1));
  CodeValue_SetReal(result, 0.0);
  if (to == nullptr) return VM_RuntimeError("Cannot assign to non-existing sprite");
  if (from == nullptr) return VM_RuntimeError("Cannot assign from non-existing sprite");
  if (to->kind == SPRITE_VECTOR)
    return VM_RuntimeError("sprite_assign: not supported for vector sprites - destination sprite is a vector sprite");
  if (from->kind == SPRITE_VECTOR)
    return VM_RuntimeError("sprite_assign: not supported for vector sprites - source sprite is a vector sprite");
  if (to->kind == SPRITE_SKELETON)
    return VM_RuntimeError(
        "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite");
  if (from->kind == SPRITE_SKELETON)
    return VM_RuntimeError(
        "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite");
  if (!to->Assign(*from)) VM_RuntimeError("Error assigning a sprite.");
}

BUILTIN(F_SpriteSetAlphaFromSprite) {
  const BuiltinArgs a(argc, args);
  CSprite* to = Sprite_Get(Function_ResourceIndex(a, 0));
  const CSprite* from = Sprite_Get(Function_ResourceIndex(a, 1));
  if (to == nullptr || from == nullptr) return;
  if (to->kind == SPRITE_VECTOR) {
    return VM_RuntimeError(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
  }
  if (from->kind == SPRITE_VECTOR) {
    return VM_RuntimeError(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a vector sprite");
  }
  to->SetAlphaFromSprite(*from);
}

// The tolerance is an alpha 0..255.
BUILTIN(F_SpriteCollisionMask) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return VM_RuntimeError("Trying to save non-existing sprite bitmap.");
  if (s->kind == SPRITE_VECTOR) return VM_RuntimeError("sprite_collision_mask: not supported for vector sprites");
  s->precise = true;
  s->SetCollisionMask(a.Raw(1).FlagAboveHalf(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round(),
                      a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round());
  Room_MarkInstancesOfSprite(sprite);
}

// Current form: x, y, w, h, remove-back, smooth, xorig, yorig; older: x, y, w, h, precise, transparent,
// smooth, preload, xorig, yorig.
BUILTIN(F_SpriteCreateFromScreen) {
  const BuiltinArgs a(argc, args);
  int32_t index;
  if (argc == 10) {
    index = Sprite_CreateFromScreen(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(),
                                    a.Raw(4).FlagAboveHalf(), a.Raw(5).FlagAboveHalf(), a.Raw(6).FlagAboveHalf(),
                                    a.Raw(7).FlagAboveHalf(), a.Raw(8).Round(), a.Raw(9).Round(), false);
  } else {
    const bool removeBack = a.Raw(4).FlagAboveHalf();
    index = Sprite_CreateFromScreen(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), true,
                                    removeBack, a.Raw(5).FlagAboveHalf(), true, a.Raw(6).Round(), a.Raw(7).Round(),
                                    !removeBack);
  }
  CodeValue_SetReal(result, index);
}
// Current form: surface, x, y, w, h, remove-back, smooth, xorig, yorig; older: surface, x, y, w, h,
// precise, transparent, smooth, preload, xorig, yorig.
BUILTIN(F_SpriteCreateFromSurface) {
  const BuiltinArgs a(argc, args);
  int32_t index;
  if (argc == 11) {
    index = Sprite_CreateFromSurface(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(),
                                     a.Raw(4).Round(), a.Raw(5).FlagAboveHalf(), a.Raw(6).FlagAboveHalf(),
                                     a.Raw(7).FlagAboveHalf(), a.Raw(8).FlagAboveHalf(), a.Raw(9).Round(),
                                     a.Raw(10).Round(), true);
  } else {
    const bool removeBack = a.Raw(5).FlagAboveHalf();
    index = Sprite_CreateFromSurface(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(),
                                     a.Raw(4).Round(), true, removeBack, a.Raw(6).FlagAboveHalf(), false,
                                     a.Raw(7).Round(), a.Raw(8).Round(), !removeBack);
  }
  CodeValue_SetReal(result, index);
}
BUILTIN(F_SpriteAddFromScreen) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  if (SpriteToAddTo(sprite, "sprite_add_from_screen: not supported with vector sprites") == nullptr) return;
  const bool removeBack = a.Raw(5).FlagAboveHalf();
  Sprite_AddFromScreen(sprite, a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), removeBack,
                       a.Raw(6).FlagAboveHalf(), !removeBack);
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteAddFromSurface) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  if (SpriteToAddTo(sprite, "sprite_add_from_surface: not supported with vector sprites") == nullptr) return;
  const bool removeBack = a.Raw(6).FlagAboveHalf();
  Sprite_AddFromSurface(sprite, a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(),
                        a.Raw(5).Round(), removeBack, a.Raw(7).FlagAboveHalf(), !removeBack);
  Room_MarkInstancesOfSprite(sprite);
}

BUILTIN(F_SpriteMerge) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* to = Sprite_Get(sprite);
  const CSprite* from = Sprite_Get(Function_ResourceIndex(a, 1));
  if (to == nullptr) return VM_RuntimeError("Trying to merge to non-existing sprite.");
  if (from == nullptr) return VM_RuntimeError("Trying to merge from non-existing sprite.");
  if (to->kind == SPRITE_VECTOR)
    return VM_RuntimeError("sprite_merge: not supported for vector sprites - destination sprite is a vector sprite");
  if (from->kind == SPRITE_VECTOR)
    return VM_RuntimeError("sprite_merge: not supported for vector sprites - source sprite is a vector sprite");
  if (to->kind == SPRITE_SKELETON)
    return VM_RuntimeError(
        "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite");
  if (from->kind == SPRITE_SKELETON)
    return VM_RuntimeError(
        "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite");
  to->Merge(*from);
  Room_MarkInstancesOfSprite(sprite);
}

BUILTIN(F_SpriteDuplicate) {
  const CSprite* s = Sprite_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  // -1, not 0, after a refusal: 0 names another sprite the script would go on to change.
  CodeValue_SetReal(result, -1.0);
  if (s == nullptr) return VM_RuntimeError("Trying to duplicate non-existing sprite.");
  if (s->kind == SPRITE_VECTOR) return VM_RuntimeError("sprite_duplicate: not supported for vector sprites");
  if (s->kind == SPRITE_SKELETON) {
    return VM_RuntimeError("sprite_duplicate: not supported for skeleton based sprites");
  }
  CodeValue_SetReal(result, Sprite_Duplicate(s->index));
}
BUILTIN(F_SpriteSave) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  const BuiltinText file = a.AnyAsText(2);
  if (CheckSave(sprite, file.get(), "sprite_save: not supported for vector sprites")) {
    Sprite_SaveFrame(sprite, a.Raw(1).Round(), file.get());
  }
}
BUILTIN(F_SpriteSaveStrip) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  const BuiltinText file = a.AnyAsText(1);
  if (CheckSave(sprite, file.get(), "sprite_save_strip: not supported for vector sprites")) {
    Sprite_SaveStrip(sprite, file.get());
  }
}
