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
    Code_ReportError("Trying to add to non-existing sprite.");
    return nullptr;
  }
  if (s->kind == SPRITE_VECTOR) {
    Code_ReportError("%s", vectorMessage);
    return nullptr;
  }
  return s;
}

// The file name is checked before the sprite's kind.
bool CheckSave(int32_t sprite, const char* file, const char* vectorMessage) {
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) {
    Code_ReportError("Trying to save non-existing sprite bitmap.");
    return false;
  }
  if (file == nullptr || file[0] == '\0') {
    Code_ReportError("Trying to save sprite bitmap to empty image file name.");
    return false;
  }
  if (s->kind == SPRITE_VECTOR) {
    Code_ReportError("%s", vectorMessage);
    return false;
  }
  return true;
}

}  // namespace

static BUILTIN(F_SpriteExists) {
  CodeValue_SetReal(result, Sprite_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
static BUILTIN(F_SpriteName) {
  CodeValue_SetString(result, Sprite_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}

static BUILTIN(F_SpriteSetOffset) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetOrigin(a.Raw(1).Round(), a.Raw(2).Round());
  Room_MarkInstancesOfSprite(sprite);
}
static BUILTIN(F_SpriteSetBBoxMode) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetBBoxMode(a.Raw(1).Round());
  Room_MarkInstancesOfSprite(sprite);
}
static BUILTIN(F_SpriteSetBBox) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetBBox(a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round());
  Room_MarkInstancesOfSprite(sprite);
}
static BUILTIN(F_SpriteSetPrecise) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  const bool precise = a.Raw(1).FlagFromHalf();
  if (precise && s->kind == SPRITE_VECTOR && !s->hasMasks) {
    Code_ReportError(
        "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated");
    return;
  }
  s->SetPrecise(precise);
  Room_MarkInstancesOfSprite(sprite);
}

static BUILTIN(F_SpriteDelete) {
  const int32_t sprite = Function_ResourceIndex(BuiltinArgs(argc, args), 0);
  const bool deleted = Sprite_Delete(sprite);
  if (!deleted) Code_ReportError("Trying to delete non-existing sprite.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}

static BUILTIN(F_SpriteAssign) {
  const BuiltinArgs a(argc, args);
  CSprite* to = Sprite_Get(Function_ResourceIndex(a, 0));
  const CSprite* from = Sprite_Get(Function_ResourceIndex(a, 1));
  CodeValue_SetReal(result, 0.0);
  if (to == nullptr) return Code_ReportError("Cannot assign to non-existing sprite");
  if (from == nullptr) return Code_ReportError("Cannot assign from non-existing sprite");
  if (to->kind == SPRITE_VECTOR)
    return Code_ReportError("sprite_assign: not supported for vector sprites - destination sprite is a vector sprite");
  if (from->kind == SPRITE_VECTOR)
    return Code_ReportError("sprite_assign: not supported for vector sprites - source sprite is a vector sprite");
  if (to->kind == SPRITE_SKELETON)
    return Code_ReportError(
        "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite");
  if (from->kind == SPRITE_SKELETON)
    return Code_ReportError(
        "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite");
  if (!to->Assign(*from)) Code_ReportError("Error assigning a sprite.");
}

static BUILTIN(F_SpriteSetAlphaFromSprite) {
  const BuiltinArgs a(argc, args);
  CSprite* to = Sprite_Get(Function_ResourceIndex(a, 0));
  const CSprite* from = Sprite_Get(Function_ResourceIndex(a, 1));
  if (to == nullptr || from == nullptr) return;
  if (to->kind == SPRITE_VECTOR) {
    return Code_ReportError(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
  }
  if (from->kind == SPRITE_VECTOR) {
    return Code_ReportError(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a vector sprite");
  }
  to->SetAlphaFromSprite(*from);
}

// The tolerance is an alpha 0..255.
static BUILTIN(F_SpriteCollisionMask) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return Code_ReportError("Trying to save non-existing sprite bitmap.");
  if (s->kind == SPRITE_VECTOR) return Code_ReportError("sprite_collision_mask: not supported for vector sprites");
  s->precise = true;
  s->SetCollisionMask(a.Raw(1).FlagAboveHalf(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round(),
                      a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round());
  Room_MarkInstancesOfSprite(sprite);
}

// Current form: x, y, w, h, remove-back, smooth, xorig, yorig; older: x, y, w, h, precise, transparent,
// smooth, preload, xorig, yorig.
static BUILTIN(F_SpriteCreateFromScreen) {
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
static BUILTIN(F_SpriteCreateFromSurface) {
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
static BUILTIN(F_SpriteAddFromScreen) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  if (SpriteToAddTo(sprite, "sprite_add_from_screen: not supported with vector sprites") == nullptr) return;
  const bool removeBack = a.Raw(5).FlagAboveHalf();
  Sprite_AddFromScreen(sprite, a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), removeBack,
                       a.Raw(6).FlagAboveHalf(), !removeBack);
  Room_MarkInstancesOfSprite(sprite);
}
static BUILTIN(F_SpriteAddFromSurface) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  if (SpriteToAddTo(sprite, "sprite_add_from_surface: not supported with vector sprites") == nullptr) return;
  const bool removeBack = a.Raw(6).FlagAboveHalf();
  Sprite_AddFromSurface(sprite, a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(),
                        a.Raw(5).Round(), removeBack, a.Raw(7).FlagAboveHalf(), !removeBack);
  Room_MarkInstancesOfSprite(sprite);
}

static BUILTIN(F_SpriteMerge) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  CSprite* to = Sprite_Get(sprite);
  const CSprite* from = Sprite_Get(Function_ResourceIndex(a, 1));
  if (to == nullptr) return Code_ReportError("Trying to merge to non-existing sprite.");
  if (from == nullptr) return Code_ReportError("Trying to merge from non-existing sprite.");
  if (to->kind == SPRITE_VECTOR)
    return Code_ReportError("sprite_merge: not supported for vector sprites - destination sprite is a vector sprite");
  if (from->kind == SPRITE_VECTOR)
    return Code_ReportError("sprite_merge: not supported for vector sprites - source sprite is a vector sprite");
  if (to->kind == SPRITE_SKELETON)
    return Code_ReportError(
        "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite");
  if (from->kind == SPRITE_SKELETON)
    return Code_ReportError(
        "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite");
  to->Merge(*from);
  Room_MarkInstancesOfSprite(sprite);
}

static BUILTIN(F_SpriteDuplicate) {
  const CSprite* s = Sprite_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  CodeValue_SetReal(result, 0.0);
  if (s == nullptr) return Code_ReportError("Trying to duplicate non-existing sprite.");
  if (s->kind == SPRITE_VECTOR) return Code_ReportError("sprite_duplicate: not supported for vector sprites");
  if (s->kind == SPRITE_SKELETON) {
    return Code_ReportError("sprite_duplicate: not supported for skeleton based sprites");
  }
  CodeValue_SetReal(result, Sprite_Duplicate(s->index));
}
static BUILTIN(F_SpriteSave) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  const BuiltinText file = a.AnyAsText(2);
  if (CheckSave(sprite, file.get(), "sprite_save: not supported for vector sprites")) {
    Sprite_SaveFrame(sprite, a.Raw(1).Round(), file.get());
  }
}
static BUILTIN(F_SpriteSaveStrip) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Function_ResourceIndex(a, 0);
  const BuiltinText file = a.AnyAsText(1);
  if (CheckSave(sprite, file.get(), "sprite_save_strip: not supported for vector sprites")) {
    Sprite_SaveStrip(sprite, file.get());
  }
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kSpriteBindings[] = {
    // kResourceBuiltins (Function_Resource.cpp)
    {"sprite_exists", F_SpriteExists, 1},
    {"sprite_name", F_SpriteName, 1},
    {"sprite_get_name", F_SpriteName, 1},
    {"sprite_set_offset", F_SpriteSetOffset, 3},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2},
    {"sprite_set_bbox", F_SpriteSetBBox, 5},
    {"sprite_set_precise", F_SpriteSetPrecise, 2},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8},
    {"sprite_delete", F_SpriteDelete, 1},
    {"sprite_duplicate", F_SpriteDuplicate, 1},
    {"sprite_assign", F_SpriteAssign, 2},
    {"sprite_merge", F_SpriteMerge, 2},
    {"sprite_save", F_SpriteSave, 3},
    {"sprite_save_strip", F_SpriteSaveStrip, 2},
};

}  // namespace

std::span<const SBuiltinEntry> Function_SpriteBindings() { return kSpriteBindings; }
