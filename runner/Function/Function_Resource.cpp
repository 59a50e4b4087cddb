// The resource built-ins: sprites, backgrounds and fonts (queries, changes, run-time creation from files,
// grabs and colours, table operations); sounds through the sound layers' hooks; paths, scripts, time
// lines, object definitions, stored rooms and asset lookup.
#include <algorithm>
#include <cstdint>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Main.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Resource/Resource_Sounds.h"
#include "runner/Room/Room_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/Run/Run_ImageRequest.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"

namespace {

// Resource indices round halves to even; getters answer -1 for a missing resource.
int32_t Index(const BuiltinArgs& a, int32_t i) { return a.Raw(i).Round(); }

template <const char* kLine>
BUILTIN(F_ConsoleOnly) {
  DebugConsole.Output("%s", kLine);
}
// Ended with a line break, as every other console line is.
constexpr char kUnsupported[] = "unsupported function\n";
BUILTIN(F_Unsupported) {
  DebugConsole.Output("%s", kUnsupported);
  Value_SetReal(result, -1.0);
}

template <auto Field>
BUILTIN(F_SpriteField) {
  const CSprite* s = Sprite_Get(Index(BuiltinArgs(argc, args), 0));
  Value_SetReal(result, s != nullptr ? static_cast<double>(s->*Field) : -1.0);
}
BUILTIN(F_SpriteExists) { Value_SetReal(result, Sprite_Exists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0); }
BUILTIN(F_SpriteName) { Value_SetString(result, Sprite_GetName(Index(BuiltinArgs(argc, args), 0))); }

BUILTIN(F_SpriteSetOffset) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetOrigin(a.Raw(1).Round(), a.Raw(2).Round());
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteSetBBoxMode) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetBBoxMode(a.Raw(1).Round());
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteSetBBox) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  s->SetBBox(a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round());
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteSetPrecise) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  const bool precise = a.Raw(1).FlagFromHalf();
  if (precise && s->kind == SPRITE_VECTOR && !s->hasMasks) {
    VM_RuntimeError("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated");
    return;
  }
  s->precise = precise;
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_ReturnZero) { Value_SetReal(result, 0.0); }

BUILTIN(F_SpriteDelete) {
  const int32_t sprite = Index(BuiltinArgs(argc, args), 0);
  const bool deleted = Sprite_Delete(sprite);
  if (!deleted) VM_RuntimeError("Trying to delete non-existing sprite.");
  Value_SetReal(result, deleted ? 1.0 : 0.0);
}

BUILTIN(F_SpriteAssign) {
  const BuiltinArgs a(argc, args);
  CSprite* to = Sprite_Get(Index(a, 0));
  const CSprite* from = Sprite_Get(Index(a, 1));
  Value_SetReal(result, 0.0);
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
    return VM_RuntimeError("sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite");
  if (!to->Assign(*from)) VM_RuntimeError("Error assigning a sprite.");
}

BUILTIN(F_SpriteSetAlphaFromSprite) {
  const BuiltinArgs a(argc, args);
  CSprite* to = Sprite_Get(Index(a, 0));
  const CSprite* from = Sprite_Get(Index(a, 1));
  if (to == nullptr || from == nullptr) return;
  if (to->kind == SPRITE_VECTOR) {
    return VM_RuntimeError("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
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
  const int32_t sprite = Index(a, 0);
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return VM_RuntimeError("Trying to save non-existing sprite bitmap.");
  if (s->kind == SPRITE_VECTOR) return VM_RuntimeError("sprite_collision_mask: not supported for vector sprites");
  s->precise = true;
  s->SetCollisionMask(a.Raw(1).FlagAboveHalf(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(),
                      a.Raw(5).Round(), a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round());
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
  Value_SetReal(result, index);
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
  Value_SetReal(result, index);
}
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
BUILTIN(F_SpriteAddFromScreen) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  if (SpriteToAddTo(sprite, "sprite_add_from_screen: not supported with vector sprites") == nullptr) return;
  const bool removeBack = a.Raw(5).FlagAboveHalf();
  Sprite_AddFromScreen(sprite, a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), removeBack,
                       a.Raw(6).FlagAboveHalf(), !removeBack);
  Room_MarkInstancesOfSprite(sprite);
}
BUILTIN(F_SpriteAddFromSurface) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  if (SpriteToAddTo(sprite, "sprite_add_from_surface: not supported with vector sprites") == nullptr) return;
  const bool removeBack = a.Raw(6).FlagAboveHalf();
  Sprite_AddFromSurface(sprite, a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(),
                        a.Raw(5).Round(), removeBack, a.Raw(7).FlagAboveHalf(), !removeBack);
  Room_MarkInstancesOfSprite(sprite);
}

BUILTIN(F_SpriteMerge) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  CSprite* to = Sprite_Get(sprite);
  const CSprite* from = Sprite_Get(Index(a, 1));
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
    return VM_RuntimeError("sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite");
  to->Merge(*from);
  Room_MarkInstancesOfSprite(sprite);
}

// Current form: file, frames, remove-back, smooth, xorig, yorig; older: file, frames, precise,
// transparent, smooth, preload, xorig, yorig.
BUILTIN(F_SpriteAdd) {
  const BuiltinArgs a(argc, args);
  SSpriteLoadOptions o;
  o.frames = a.Raw(1).Round();
  if (argc == 8) {
    o.precise = a.Raw(2).FlagFromHalf();
    o.removeBackground = a.Raw(3).FlagFromHalf();
    o.smooth = a.Raw(4).FlagAboveHalf();
    o.preload = a.Raw(5).FlagAboveHalf();
    o.xOrigin = a.Raw(6).Round();
    o.yOrigin = a.Raw(7).Round();
  } else {
    o.removeBackground = a.Raw(2).FlagFromHalf();
    o.smooth = a.Raw(3).FlagAboveHalf();
    o.xOrigin = a.Raw(4).Round();
    o.yOrigin = a.Raw(5).Round();
  }
  Value_SetReal(result, Run_ImageRequestAddSprite(a.TextOrNull(0), o));
}

BUILTIN(F_SpriteReplace) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, 0.0);
  const int32_t sprite = a.Raw(0).Round();
  if (!Sprite_Exists(sprite)) return VM_RuntimeError("Trying to replace non-existing sprite.");
  if (argc != 7 && argc != 9) return VM_RuntimeError("sprite_replace: illegal argument count");
  for (int32_t i = 0; i < argc; ++i) {
    if (i == 1 ? !a.IsString(i) : !a.IsReal(i)) return VM_RuntimeError("sprite_replace: illegal argument type");
  }
  SSpriteLoadOptions o;
  o.frames = a.Raw(2).Round();
  if (argc == 9) {
    o.precise = a.Raw(3).FlagFromHalf();
    o.removeBackground = a.Raw(4).FlagFromHalf();
    o.smooth = a.Raw(5).FlagAboveHalf();
    o.preload = a.Raw(6).FlagAboveHalf();
    o.xOrigin = a.Raw(7).Round();
    o.yOrigin = a.Raw(8).Round();
  } else {
    o.precise = true;
    o.removeBackground = a.Raw(3).FlagAboveHalf();
    o.smooth = a.Raw(4).FlagAboveHalf();
    o.preload = true;
    o.xOrigin = a.Raw(5).Round();
    o.yOrigin = a.Raw(6).Round();
  }
  const bool done = Run_ImageRequestReplaceSprite(sprite, a.TextOrNull(1), o);
  Room_MarkInstancesOfSprite(sprite);
  Value_SetReal(result, done ? 1.0 : 0.0);
}

BUILTIN(F_BackgroundSetAlphaFromBackground) {
  const BuiltinArgs a(argc, args);
  CBackground* to = Background_Get(Index(a, 0));
  const CBackground* from = Background_Get(Index(a, 1));
  if (to != nullptr && from != nullptr) to->SetAlphaFromBackground(*from);
}
// Current form: x, y, w, h, remove-back, smooth; older: x, y, w, h, transparent, smooth, preload.
BUILTIN(F_BackgroundCreateFromScreen) {
  const BuiltinArgs a(argc, args);
  const bool older = argc == 7;
  const bool removeBack = a.Raw(4).FlagAboveHalf();
  Value_SetReal(result, Background_CreateFromScreen(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(),
                                                    a.Raw(3).Round(), removeBack, a.Raw(5).FlagAboveHalf(),
                                                    older && a.Raw(6).FlagAboveHalf(), !older && !removeBack));
}
BUILTIN(F_BackgroundCreateFromSurface) {
  const BuiltinArgs a(argc, args);
  const bool removeBack = a.Raw(5).FlagAboveHalf();
  Value_SetReal(result, Background_CreateFromSurface(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(),
                                                     a.Raw(3).Round(), a.Raw(4).Round(), removeBack,
                                                     a.Raw(6).FlagAboveHalf(), false, !removeBack));
}
// w, h, colour; an older form adds preload.
BUILTIN(F_BackgroundCreateColour) {
  const BuiltinArgs a(argc, args);
  const bool preload = argc >= 4 ? a.Raw(3).FlagAboveHalf() : true;
  Value_SetReal(result, Background_CreateColour(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).ColourRound(), preload));
}
BUILTIN(F_BackgroundCreateGradient) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, Background_CreateGradient(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).ColourRound(),
                                                  a.Raw(3).ColourRound(), a.Raw(4).Round(), true));
}

// Added backgrounds are not preloaded (as sprite_add's sprites are not).
BUILTIN(F_BackgroundAdd) {
  const BuiltinArgs a(argc, args);
  SBackgroundLoadOptions o;
  o.removeBackground = a.Raw(1).FlagFromHalf();
  o.smooth = a.Raw(2).FlagFromHalf();
  o.preload = false;
  Value_SetReal(result, Run_ImageRequestAddBackground(a.TextOrNull(0), o));
}

BUILTIN(F_BackgroundReplace) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, 0.0);
  const int32_t background = a.Raw(0).Round();
  if (!Background_Exists(background)) return VM_RuntimeError("Trying to replace non-existing background.");
  const bool preload = argc >= 5 ? a.Raw(4).FlagAboveHalf() : true;
  SBackgroundLoadOptions o;
  o.removeBackground = a.Raw(2).FlagFromHalf();
  o.smooth = a.Raw(3).FlagFromHalf();
  o.preload = preload;
  Value_SetReal(result, Run_ImageRequestReplaceBackground(background, a.TextOrNull(1), o) ? 1.0 : 0.0);
}

BUILTIN(F_SpriteDuplicate) {
  const CSprite* s = Sprite_Get(Index(BuiltinArgs(argc, args), 0));
  // -1, not 0, after a refusal: 0 names another sprite the script would go on to change.
  Value_SetReal(result, -1.0);
  if (s == nullptr) return VM_RuntimeError("Trying to duplicate non-existing sprite.");
  if (s->kind == SPRITE_VECTOR) return VM_RuntimeError("sprite_duplicate: not supported for vector sprites");
  if (s->kind == SPRITE_SKELETON) {
    return VM_RuntimeError("sprite_duplicate: not supported for skeleton based sprites");
  }
  Value_SetReal(result, Sprite_Duplicate(s->index));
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
BUILTIN(F_SpriteSave) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  const BuiltinText file = a.AnyAsText(2);
  if (CheckSave(sprite, file.get(), "sprite_save: not supported for vector sprites")) {
    Sprite_SaveFrame(sprite, a.Raw(1).Round(), file.get());
  }
}
BUILTIN(F_SpriteSaveStrip) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  const BuiltinText file = a.AnyAsText(1);
  if (CheckSave(sprite, file.get(), "sprite_save_strip: not supported for vector sprites")) {
    Sprite_SaveStrip(sprite, file.get());
  }
}

template <auto Field>
BUILTIN(F_BackgroundField) {
  const CBackground* b = Background_Get(Index(BuiltinArgs(argc, args), 0));
  Value_SetReal(result, b != nullptr ? static_cast<double>(b->*Field) : -1.0);
}
BUILTIN(F_BackgroundExists) {
  Value_SetReal(result, Background_Exists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
BUILTIN(F_BackgroundName) { Value_SetString(result, Background_GetName(Index(BuiltinArgs(argc, args), 0))); }
BUILTIN(F_BackgroundDelete) {
  const bool deleted = Background_Delete(Index(BuiltinArgs(argc, args), 0));
  if (!deleted) VM_RuntimeError("Trying to delete non-existing background.");
  Value_SetReal(result, deleted ? 1.0 : 0.0);
}

BUILTIN(F_BackgroundDuplicate) {
  const int32_t copy = Background_Duplicate(Index(BuiltinArgs(argc, args), 0));
  if (copy < 0) VM_RuntimeError("Trying to duplicate non-existing background.");
  Value_SetReal(result, copy);
}
BUILTIN(F_BackgroundAssign) {
  const BuiltinArgs a(argc, args);
  if (!Background_Assign(Index(a, 0), Index(a, 1))) VM_RuntimeError("Error assigning a background.");
}
BUILTIN(F_BackgroundSave) {
  const BuiltinArgs a(argc, args);
  const int32_t background = Index(a, 0);
  const BuiltinText file = a.AnyAsText(1);
  if (!Background_Exists(background)) return VM_RuntimeError("Trying to save non-existing background bitmap.");
  if (file.get() == nullptr || file.get()[0] == '\0') {
    return VM_RuntimeError("Trying to save background bitmap to empty image file name.");
  }
  Background_Save(background, file.get());
}

template <auto Field>
BUILTIN(F_FontField) {
  const CFontCV* f = Font_Get(Index(BuiltinArgs(argc, args), 0));
  Value_SetReal(result, f != nullptr ? static_cast<double>(f->*Field) : -1.0);
}
BUILTIN(F_FontExists) { Value_SetReal(result, Font_Exists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0); }
BUILTIN(F_FontName) { Value_SetString(result, Font_GetName(Index(BuiltinArgs(argc, args), 0))); }
BUILTIN(F_FontAdd) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, Font_Add(a.TextOrNull(0), a.Raw(1).Round(), a.Raw(2).FlagFromHalf(),
                                 a.Raw(3).FlagFromHalf(), a.Raw(4).Round(), a.Raw(5).Round()));
}

BUILTIN(F_FontAddSprite) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  Value_SetReal(result, -1.0);
  if (!Sprite_Exists(sprite)) return VM_RuntimeError("Trying to create font from non-existing sprite.");
  Value_SetReal(result, Font_AddSprite(sprite, a.Raw(1).Round(), a.Raw(2).FlagFromHalf(), a.Raw(3).Round()));
}
BUILTIN(F_FontAddSpriteExt) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = Index(a, 0);
  Value_SetReal(result, -1.0);
  if (!Sprite_Exists(sprite)) return VM_RuntimeError("Trying to create font from non-existing sprite.");
  const BuiltinText characters = a.AnyAsText(1);
  Value_SetReal(result, Font_AddSpriteExt(sprite, characters.get(), a.Raw(2).FlagFromHalf(), a.Raw(3).Round()));
}
// The font is checked before the sprite.
bool CheckFontReplace(int32_t font, int32_t sprite) {
  if (!Font_Exists(font)) {
    VM_RuntimeError("Trying to replace non-existing font.");
    return false;
  }
  if (!Sprite_Exists(sprite)) {
    VM_RuntimeError("Trying to replace font from non-existing sprite.");
    return false;
  }
  return true;
}
BUILTIN(F_FontReplaceSprite) {
  const BuiltinArgs a(argc, args);
  const int32_t font = Index(a, 0), sprite = Index(a, 1);
  Value_SetReal(result, 0.0);
  if (!CheckFontReplace(font, sprite)) return;
  const bool done = Font_ReplaceSprite(font, sprite, a.Raw(2).Round(), a.Raw(3).FlagFromHalf(), a.Raw(4).Round());
  Value_SetReal(result, done ? 1.0 : 0.0);
}
BUILTIN(F_FontReplaceSpriteExt) {
  const BuiltinArgs a(argc, args);
  const int32_t font = Index(a, 0), sprite = Index(a, 1);
  Value_SetReal(result, 0.0);
  if (!CheckFontReplace(font, sprite)) return;
  const BuiltinText characters = a.AnyAsText(2);
  const bool done =
      Font_ReplaceSpriteExt(font, sprite, characters.get(), a.Raw(3).FlagFromHalf(), a.Raw(4).Round());
  Value_SetReal(result, done ? 1.0 : 0.0);
}

BUILTIN(F_FontReplace) {
  const BuiltinArgs a(argc, args);
  const bool replaced = Font_Replace(Index(a, 0), a.TextOrNull(1), a.Raw(2).Round(), a.Raw(3).FlagFromHalf(),
                                     a.Raw(4).FlagFromHalf(), a.Raw(5).Round(), a.Raw(6).Round());
  if (!replaced) VM_RuntimeError("Trying to replace non-existing font.");
  Value_SetReal(result, replaced ? 1.0 : 0.0);
}

BUILTIN(F_FontDelete) {
  const bool deleted = Font_Delete(Index(BuiltinArgs(argc, args), 0));
  if (!deleted) VM_RuntimeError("Trying to delete non-existing font.");
  Value_SetReal(result, deleted ? 1.0 : 0.0);
}

BUILTIN(F_FontFaceName) {
  const CFontCV* f = Font_Get(Index(BuiltinArgs(argc, args), 0));
  Value_SetString(result, f != nullptr && f->faceName != nullptr ? f->faceName : "");
}

// ---- Sounds: the rows that only the legacy layer has do nothing while the audio engine is in use.

BUILTIN(F_SoundExists) { Value_SetReal(result, Resource_SoundExists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0); }
BUILTIN(F_SoundName) { Value_SetString(result, Resource_SoundGetName(Index(BuiltinArgs(argc, args), 0))); }
BUILTIN(F_SoundGetKind) { Value_SetReal(result, Resource_SoundGetKind(Index(BuiltinArgs(argc, args), 0))); }
BUILTIN(F_SoundGetPreload) { Value_SetReal(result, Resource_SoundGetPreload(Index(BuiltinArgs(argc, args), 0))); }
BUILTIN(F_SoundDiscard) {
  if (!Resource_AudioEngineInUse()) Resource_SoundDiscard(Index(BuiltinArgs(argc, args), 0));
}
BUILTIN(F_SoundRestore) {
  if (!Resource_AudioEngineInUse()) Resource_SoundRestore(Index(BuiltinArgs(argc, args), 0));
}
BUILTIN(F_SoundAdd) {
  if (Resource_AudioEngineInUse()) return;
  const BuiltinArgs a(argc, args);
  const BuiltinText file = a.AnyAsText(0);
  Value_SetReal(result, Resource_SoundAdd(file.get(), a.Raw(1).Round(), a.Raw(2).FlagFromHalf()));
}
BUILTIN(F_SoundReplace) {
  if (Resource_AudioEngineInUse()) return;
  const BuiltinArgs a(argc, args);
  const int32_t sound = Index(a, 0);
  Value_SetReal(result, 0.0);
  if (!Resource_SoundExists(sound)) return VM_RuntimeError("Trying to replace non-existing sound.");
  const BuiltinText file = a.AnyAsText(1);
  Value_SetReal(result, Resource_SoundReplace(sound, file.get(), a.Raw(2).Round(), a.Raw(3).FlagFromHalf()) ? 1.0 : 0.0);
}
BUILTIN(F_SoundDelete) {
  if (Resource_AudioEngineInUse()) return;
  const int32_t sound = Index(BuiltinArgs(argc, args), 0);
  const bool deleted = Resource_SoundDelete(sound);
  if (!deleted) VM_RuntimeError("Trying to delete non-existing sound.");
  Value_SetReal(result, deleted ? 1.0 : 0.0);
}

// ---- Paths: indices round; coordinates, speeds, fractions, angles and scales pass as reals.

CPath* PathArg(const BuiltinArgs& a) { return Path_Get(Index(a, 0)); }

template <auto Getter>
BUILTIN(F_PathGet) {
  const CPath* p = PathArg(BuiltinArgs(argc, args));
  Value_SetReal(result, p != nullptr ? static_cast<double>((p->*Getter)()) : -1.0);
}
BUILTIN(F_PathExists) { Value_SetReal(result, Path_Exists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0); }
BUILTIN(F_PathName) { Value_SetString(result, Path_GetName(Index(BuiltinArgs(argc, args), 0))); }
template <float SPathPoint::*Field>
BUILTIN(F_PathPoint) {
  const BuiltinArgs a(argc, args);
  const CPath* p = PathArg(a);
  Value_SetReal(result, p != nullptr ? static_cast<double>(p->GetPoint(a.Raw(1).Round()).*Field) : -1.0);
}
template <float (CPath::*At)(float) const>
BUILTIN(F_PathAt) {
  const BuiltinArgs a(argc, args);
  const CPath* p = PathArg(a);
  Value_SetReal(result, p != nullptr ? static_cast<double>((p->*At)(a.Raw(1).Single())) : -1.0);
}
BUILTIN(F_PathSetKind) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->SetKind(a.Raw(1).Round());
}
BUILTIN(F_PathSetClosed) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->SetClosed(a.Raw(1).FlagFromHalf());
}
BUILTIN(F_PathSetPrecision) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->SetPrecision(a.Raw(1).Round());
}
BUILTIN(F_PathAdd) { Value_SetReal(result, Path_Add()); }
BUILTIN(F_PathDuplicate) {
  const int32_t copy = Path_Duplicate(Index(BuiltinArgs(argc, args), 0));
  if (copy < 0) VM_RuntimeError("Trying to duplicate non-existing path.");
  Value_SetReal(result, copy);
}
BUILTIN(F_PathAssign) {
  const BuiltinArgs a(argc, args);
  const int32_t to = Index(a, 0), from = Index(a, 1);
  if (to == from && Path_Exists(to)) {
    Path_Assign(to, from);  // reports the self-assignment itself
  } else if (!Path_Assign(to, from)) {
    VM_RuntimeError("Error assigning a path.");
  }
}
BUILTIN(F_PathAppend) {
  const BuiltinArgs a(argc, args);
  CPath* to = Path_Get(Index(a, 0));
  const CPath* from = Path_Get(Index(a, 1));
  if (to == nullptr) return VM_RuntimeError("Appending to non-existing path.");
  if (from == nullptr) return VM_RuntimeError("Appending a non-existing path.");
  to->Append(from);
}
BUILTIN(F_PathDelete) {
  const bool deleted = Path_Delete(Index(BuiltinArgs(argc, args), 0));
  if (!deleted) VM_RuntimeError("Trying to delete non-existing path.");
  Value_SetReal(result, deleted ? 1.0 : 0.0);
}
BUILTIN(F_PathAddPoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->AddPoint(a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PathInsertPoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->InsertPoint(a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
BUILTIN(F_PathChangePoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->ChangePoint(a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
BUILTIN(F_PathDeletePoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->DeletePoint(a.Raw(1).Round());
}
template <void (CPath::*Op)()>
BUILTIN(F_PathOp) {
  if (CPath* p = PathArg(BuiltinArgs(argc, args))) (p->*Op)();
}
BUILTIN(F_PathRotate) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->Rotate(a.Raw(1).Single());
}
BUILTIN(F_PathRescale) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->Rescale(a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PathShift) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = PathArg(a)) p->Shift(a.Raw(1).Single(), a.Raw(2).Single());
}

// ---- Scripts.

BUILTIN(F_ScriptExists) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, Script_Exists(a.CheckedInt(0)) ? 1.0 : 0.0);
}
BUILTIN(F_ScriptName) { Value_SetString(result, Script_GetName(Index(BuiltinArgs(argc, args), 0))); }

BUILTIN(F_ScriptGetText) {
  const CScript* script = Script_Get(Index(BuiltinArgs(argc, args), 0));
  const char* text = script != nullptr ? script->Text() : nullptr;
  Value_SetString(result, text != nullptr && text[0] != '\0' ? text : nullptr);
}

// The script runner copies the arguments into the shared slots and puts them (and argument_count)
// back afterwards; at most 15 follow the index.
BUILTIN(F_ScriptExecute) {
  const BuiltinArgs a(argc, args);
  const int32_t script = a.IsReal(0) ? a.Raw(0).Round() : -1;
  if (!Script_Exists(script)) return VM_RuntimeError("Trying to execute non-existing script.");
  const int32_t count = std::min(argc, 16) - 1;
  SValue local = Value_Undefined();
  Script_Perform(script, self, other, count, &local, args + 1);
  Value_Free(result);
  Value_Copy(result, &local);
  Value_Free(&local);
}

// ---- Objects and assets.

template <auto Field>
BUILTIN(F_ObjectField) {
  const CObject* o = Object_Get(Index(BuiltinArgs(argc, args), 0));
  Value_SetReal(result, o != nullptr ? static_cast<double>(o->*Field) : -1.0);
}
template <bool (CObject::*Flag)() const>
BUILTIN(F_ObjectFlag) {
  const CObject* o = Object_Get(Index(BuiltinArgs(argc, args), 0));
  Value_SetReal(result, o != nullptr ? ((o->*Flag)() ? 1.0 : 0.0) : -1.0);
}
BUILTIN(F_ObjectExists) { Value_SetReal(result, Object_Exists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0); }
BUILTIN(F_ObjectName) { Value_SetString(result, Object_GetName(Index(BuiltinArgs(argc, args), 0))); }

// ---- Time lines: a missing time line makes the changes do nothing.

BUILTIN(F_TimelineExists) { Value_SetReal(result, TimeLine_Exists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0); }
BUILTIN(F_TimelineName) { Value_SetString(result, TimeLine_GetName(Index(BuiltinArgs(argc, args), 0))); }
BUILTIN(F_TimelineAdd) { Value_SetReal(result, TimeLine_Add()); }
BUILTIN(F_TimelineDelete) {
  const bool deleted = TimeLine_Delete(Index(BuiltinArgs(argc, args), 0));
  if (!deleted) VM_RuntimeError("Trying to delete non-existing timeline.");
  Value_SetReal(result, deleted ? 1.0 : 0.0);
}
BUILTIN(F_TimelineMomentClear) {
  const BuiltinArgs a(argc, args);
  if (CTimeLine* t = TimeLine_Get(Index(a, 0))) t->DeleteMoment(a.Raw(1).Round());
}
BUILTIN(F_TimelineClear) {
  if (CTimeLine* t = TimeLine_Get(Index(BuiltinArgs(argc, args), 0))) t->Clear();
}
BUILTIN(F_TimelineSize) {
  if (const CTimeLine* t = TimeLine_Get(Index(BuiltinArgs(argc, args), 0))) Value_SetReal(result, t->GetCount());
}
BUILTIN(F_TimelineMaxMoment) {
  if (const CTimeLine* t = TimeLine_Get(Index(BuiltinArgs(argc, args), 0))) Value_SetReal(result, t->GetMaxMoment());
}
BUILTIN(F_TimelineMomentAddScript) {
  const BuiltinArgs a(argc, args);
  if (CTimeLine* t = TimeLine_Get(Index(a, 0))) t->AddMomentScript(a.Raw(1).Round(), a.Raw(2).Round());
}
constexpr char kTimelineMomentAdd[] = "timeline_moment_add :: deprecated function\n";

// ---- Object definitions: flags are true from a half; a missing object makes the setters do nothing.

template <int32_t CObject::*Field>
BUILTIN(F_ObjectSetField) {
  const BuiltinArgs a(argc, args);
  if (CObject* o = Object_Get(Index(a, 0))) o->*Field = a.Raw(1).Round();
}
template <uint32_t kBit>
BUILTIN(F_ObjectSetFlag) {
  const BuiltinArgs a(argc, args);
  CObject* o = Object_Get(Index(a, 0));
  if (o == nullptr) return;
  o->flags = a.Raw(1).FlagFromHalf() ? o->flags | kBit : o->flags & ~kBit;
}
// The index is rounded to test the object exists and truncated to find it.
BUILTIN(F_ObjectSetDepth) {
  const BuiltinArgs a(argc, args);
  if (!Object_Exists(Index(a, 0))) return;
  if (CObject* o = Object_Get(a.Raw(0).Trunc())) o->depth = a.Raw(1).Trunc();
}
BUILTIN(F_ObjectSetParent) {
  const BuiltinArgs a(argc, args);
  switch (Object_SetParent(a.Raw(0).Trunc(), a.Raw(1).Trunc())) {
    case ObjectParentChange::MissingParent: return VM_RuntimeError("Setting a non-existing parent.");
    case ObjectParentChange::Cycle: return VM_RuntimeError("Creating a cycle in the parent relation.");
    default: return;
  }
}
BUILTIN(F_ObjectIsAncestor) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, Object_IsAncestor(Index(a, 0), Index(a, 1)));
}
BUILTIN(F_ObjectAdd) { Value_SetReal(result, Object_AddNew()); }
BUILTIN(F_ObjectDelete) {
  const bool deleted = Object_Delete(Index(BuiltinArgs(argc, args), 0));
  if (!deleted) VM_RuntimeError("Trying to delete non-existing object.");
  Value_SetReal(result, deleted ? 1.0 : 0.0);
}
BUILTIN(F_ObjectEventClear) {
  const BuiltinArgs a(argc, args);
  Object_ClearEvent(Index(a, 0), a.Raw(1).Round(), a.Raw(2).Round());
}
constexpr char kObjectEventAdd[] = "object_event_add :: deprecated function\n";

// ---- Stored rooms: a missing room makes the setters do nothing.

CRoom* RoomArg(const BuiltinArgs& a) { return Room_Get(Index(a, 0)); }
BUILTIN(F_RoomExists) { Value_SetReal(result, Room_Exists(Index(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0); }
BUILTIN(F_RoomName) { Value_SetString(result, Room_GetName(Index(BuiltinArgs(argc, args), 0))); }
template <int32_t CRoom::*Field>
BUILTIN(F_RoomSetSize) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = RoomArg(a)) r->*Field = a.Raw(1).Round();
}
template <uint8_t CRoom::*Field>
BUILTIN(F_RoomSetFlag) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = RoomArg(a)) r->*Field = a.Raw(1).FlagFromHalf() ? 1 : 0;
}
BUILTIN(F_RoomSetCaption) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(1);
  if (CRoom* r = RoomArg(a)) r->SetCaption(text.get());
}
BUILTIN(F_RoomSetCode) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(1);
  if (CRoom* r = RoomArg(a)) r->SetCode(text.get());
}
BUILTIN(F_RoomSetBackgroundColour) {
  const BuiltinArgs a(argc, args);
  CRoom* r = RoomArg(a);
  if (r == nullptr) return;
  r->colour = a.Raw(1).ColourRound();
  r->showColour = a.Raw(2).FlagFromHalf() ? 1 : 0;
}
BUILTIN(F_RoomSetBackground) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = RoomArg(a)) {
    r->SetBackgroundLayer(a.Raw(1).Round(), a.Raw(2).FlagFromHalf(), a.Raw(3).FlagFromHalf(), a.Raw(4).Round(),
                          a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).FlagFromHalf(), a.Raw(8).FlagFromHalf(),
                          a.Raw(9).Single(), a.Raw(10).Single(), a.Raw(11).Single());
  }
}
BUILTIN(F_RoomSetView) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = RoomArg(a)) {
    r->SetView(a.Raw(1).Round(), a.Raw(2).FlagFromHalf(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round(),
               a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round(), a.Raw(9).Round(), a.Raw(10).Round(),
               a.Raw(11).Round(), a.Raw(12).Round(), a.Raw(13).Round(), a.Raw(14).Round(), a.Raw(15).Round());
  }
}
BUILTIN(F_RoomAdd) { Value_SetReal(result, Room_Add()); }
BUILTIN(F_RoomDuplicate) {
  const int32_t copy = Room_Duplicate(Index(BuiltinArgs(argc, args), 0));
  // -1, not 0, after a refusal: 0 names another room.
  if (copy < 0) VM_RuntimeError("Trying to duplicate non-existing room.");
  Value_SetReal(result, copy);
}
BUILTIN(F_RoomAssign) {
  const BuiltinArgs a(argc, args);
  if (!Room_Assign(Index(a, 0), Index(a, 1))) VM_RuntimeError("Error assigning a room.");
}
// Room and object indices are truncated; x and y are reals.
BUILTIN(F_RoomInstanceAdd) {
  const BuiltinArgs a(argc, args);
  CRoom* r = Room_Get(a.Raw(0).Trunc());
  Value_SetReal(result, r != nullptr ? r->AddInstanceDef(a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Trunc()) : -1.0);
}
BUILTIN(F_RoomInstanceClear) {}
// The background is checked before the room.
int32_t AddTileDef(const BuiltinArgs& a, float xscale, float yscale, uint32_t colour) {
  if (!Background_Exists(a.Raw(1).Round())) {
    VM_RuntimeError("Background does not exist.");
    return -1;
  }
  CRoom* r = RoomArg(a);
  if (r == nullptr) return -1;
  return r->AddTileDef(a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round(),
                       a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round(), xscale, yscale, colour);
}
BUILTIN(F_RoomTileAdd) { Value_SetReal(result, AddTileDef(BuiltinArgs(argc, args), 1.0f, 1.0f, 0xFFFFFFFFu)); }
BUILTIN(F_RoomTileAddExt) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, AddTileDef(a, a.Raw(9).Single(), a.Raw(10).Single(), Room_TileColourFromAlpha(a.Raw(11).Real())));
}
BUILTIN(F_RoomTileClear) {
  if (CRoom* r = RoomArg(BuiltinArgs(argc, args))) r->ClearTileDefs();
}

// A name, given as exactly one string with text, stands for what it means in script text.
const char* AssetName(const BuiltinArgs& a) {
  const char* name = a.Count() == 1 ? a.TextOrNull(0) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}
BUILTIN(F_AssetGetIndex) {
  const char* name = AssetName(BuiltinArgs(argc, args));
  if (name == nullptr || !Code_Constant_Resolve(name, result)) Value_SetReal(result, -1.0);
}
BUILTIN(F_AssetGetType) { Value_SetReal(result, Resource_GetAssetType(AssetName(BuiltinArgs(argc, args)))); }

const SBuiltinEntry kPathScriptBuiltins[] = {
    {"sound_exists", F_SoundExists, 1},
    {"sound_name", F_SoundName, 1},
    {"sound_get_name", F_SoundName, 1},
    {"sound_get_kind", F_SoundGetKind, 1},
    {"sound_get_preload", F_SoundGetPreload, 1},
    {"sound_discard", F_SoundDiscard, 1},
    {"sound_restore", F_SoundRestore, 1},
    {"sound_add", F_SoundAdd, 3},
    {"sound_replace", F_SoundReplace, 4},
    {"sound_delete", F_SoundDelete, 1},
    {"path_exists", F_PathExists, 1},
    {"path_name", F_PathName, 1},
    {"path_get_name", F_PathName, 1},
    {"path_get_length", F_PathGet<&CPath::GetLength>, 1},
    {"path_get_kind", F_PathGet<&CPath::GetKind>, 1},
    {"path_get_closed", F_PathGet<&CPath::GetClosed>, 1},
    {"path_get_precision", F_PathGet<&CPath::GetPrecision>, 1},
    {"path_get_number", F_PathGet<&CPath::GetNumber>, 1},
    {"path_get_point_x", F_PathPoint<&SPathPoint::x>, 2},
    {"path_get_point_y", F_PathPoint<&SPathPoint::y>, 2},
    {"path_get_point_speed", F_PathPoint<&SPathPoint::speed>, 2},
    {"path_get_x", F_PathAt<&CPath::GetX>, 2},
    {"path_get_y", F_PathAt<&CPath::GetY>, 2},
    {"path_get_speed", F_PathAt<&CPath::GetSpeed>, 2},
    {"path_set_kind", F_PathSetKind, 2},
    {"path_set_closed", F_PathSetClosed, 2},
    {"path_set_precision", F_PathSetPrecision, 2},
    {"path_add", F_PathAdd, 0},
    {"path_duplicate", F_PathDuplicate, 1},
    {"path_assign", F_PathAssign, 2},
    {"path_append", F_PathAppend, 2},
    {"path_delete", F_PathDelete, 1},
    {"path_add_point", F_PathAddPoint, 4},
    {"path_insert_point", F_PathInsertPoint, 5},
    {"path_change_point", F_PathChangePoint, 5},
    {"path_delete_point", F_PathDeletePoint, 2},
    {"path_clear_points", F_PathOp<&CPath::Clear>, 1},
    {"path_reverse", F_PathOp<&CPath::Reverse>, 1},
    {"path_mirror", F_PathOp<&CPath::Mirror>, 1},
    {"path_flip", F_PathOp<&CPath::Flip>, 1},
    {"path_rotate", F_PathRotate, 2},
    {"path_rescale", F_PathRescale, 3},
    {"path_shift", F_PathShift, 3},
    {"script_exists", F_ScriptExists, 1},
    {"script_name", F_ScriptName, 1},
    {"script_get_name", F_ScriptName, 1},
    {"script_get_text", F_ScriptGetText, 1},
    {"script_execute", F_ScriptExecute, -1},
    {"timeline_exists", F_TimelineExists, 1},
    {"timeline_name", F_TimelineName, 1},
    {"timeline_get_name", F_TimelineName, 1},
    {"timeline_add", F_TimelineAdd, 0},
    {"timeline_delete", F_TimelineDelete, 1},
    {"timeline_moment_clear", F_TimelineMomentClear, 2},
    {"timeline_clear", F_TimelineClear, 1},
    {"timeline_size", F_TimelineSize, 1},
    {"timeline_max_moment", F_TimelineMaxMoment, 1},
    {"timeline_moment_add_script", F_TimelineMomentAddScript, 3},
    {"timeline_moment_add", F_ConsoleOnly<kTimelineMomentAdd>, 3},
    {"object_exists", F_ObjectExists, 1},
    {"object_name", F_ObjectName, 1},
    {"object_get_name", F_ObjectName, 1},
    {"object_get_sprite", F_ObjectField<&CObject::spriteIndex>, 1},
    {"object_get_depth", F_ObjectField<&CObject::depth>, 1},
    {"object_get_mask", F_ObjectField<&CObject::maskIndex>, 1},
    {"object_get_parent", F_ObjectField<&CObject::parentIndex>, 1},
    {"object_get_solid", F_ObjectFlag<&CObject::IsSolid>, 1},
    {"object_get_visible", F_ObjectFlag<&CObject::IsVisible>, 1},
    {"object_get_persistent", F_ObjectFlag<&CObject::IsPersistent>, 1},
    {"object_get_physics", F_ObjectField<&CObject::usesPhysics>, 1},
    {"object_is_ancestor", F_ObjectIsAncestor, 2},
    {"object_set_sprite", F_ObjectSetField<&CObject::spriteIndex>, 2},
    {"object_set_mask", F_ObjectSetField<&CObject::maskIndex>, 2},
    {"object_set_depth", F_ObjectSetDepth, 2},
    {"object_set_solid", F_ObjectSetFlag<OBJECT_FLAG_SOLID>, 2},
    {"object_set_visible", F_ObjectSetFlag<OBJECT_FLAG_VISIBLE>, 2},
    {"object_set_persistent", F_ObjectSetFlag<OBJECT_FLAG_PERSISTENT>, 2},
    {"object_set_parent", F_ObjectSetParent, 2},
    {"object_add", F_ObjectAdd, 0},
    {"object_delete", F_ObjectDelete, 1},
    {"object_event_clear", F_ObjectEventClear, 3},
    {"object_event_add", F_ConsoleOnly<kObjectEventAdd>, 4},
    {"room_exists", F_RoomExists, 1},
    {"room_name", F_RoomName, 1},
    {"room_get_name", F_RoomName, 1},
    {"room_set_width", F_RoomSetSize<&CRoom::width>, 2},
    {"room_set_height", F_RoomSetSize<&CRoom::height>, 2},
    {"room_set_caption", F_RoomSetCaption, 2},
    {"room_set_persistent", F_RoomSetFlag<&CRoom::persistent>, 2},
    {"room_set_code", F_RoomSetCode, 2},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3},
    {"room_set_background", F_RoomSetBackground, 12},
    {"room_set_view", F_RoomSetView, 16},
    {"room_set_view_enabled", F_RoomSetFlag<&CRoom::viewsEnabled>, 2},
    {"room_add", F_RoomAdd, 0},
    {"room_duplicate", F_RoomDuplicate, 1},
    {"room_assign", F_RoomAssign, 2},
    {"room_instance_add", F_RoomInstanceAdd, 4},
    {"room_instance_clear", F_RoomInstanceClear, 1},
    {"room_tile_add", F_RoomTileAdd, 9},
    {"room_tile_add_ext", F_RoomTileAddExt, 12},
    {"room_tile_clear", F_RoomTileClear, 1},
    {"asset_get_index", F_AssetGetIndex, 1},
    {"asset_get_type", F_AssetGetType, 1},
};

using S = CSprite;
using B = CBackground;
using F = CFontCV;

const SBuiltinEntry kResourceBuiltins[] = {
    {"sprite_exists", F_SpriteExists, 1},
    {"sprite_name", F_SpriteName, 1},
    {"sprite_get_name", F_SpriteName, 1},
    {"sprite_get_number", F_SpriteField<&S::frames>, 1},
    {"sprite_get_width", F_SpriteField<&S::width>, 1},
    {"sprite_get_height", F_SpriteField<&S::height>, 1},
    {"sprite_get_transparent", F_SpriteField<&S::transparent>, 1},
    {"sprite_get_smooth", F_SpriteField<&S::smooth>, 1},
    {"sprite_get_preload", F_SpriteField<&S::preload>, 1},
    {"sprite_get_precise", F_SpriteField<&S::precise>, 1},
    {"sprite_get_xoffset", F_SpriteField<&S::originX>, 1},
    {"sprite_get_yoffset", F_SpriteField<&S::originY>, 1},
    {"sprite_get_bbox_mode", F_SpriteField<&S::bboxMode>, 1},
    {"sprite_get_bbox_left", F_SpriteField<&S::bboxLeft>, 1},
    {"sprite_get_bbox_top", F_SpriteField<&S::bboxTop>, 1},
    {"sprite_get_bbox_right", F_SpriteField<&S::bboxRight>, 1},
    {"sprite_get_bbox_bottom", F_SpriteField<&S::bboxBottom>, 1},
    {"sprite_set_offset", F_SpriteSetOffset, 3},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2},
    {"sprite_set_bbox", F_SpriteSetBBox, 5},
    {"sprite_set_precise", F_SpriteSetPrecise, 2},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9},
    {"sprite_set_cache_size", F_ReturnZero, 2},
    {"sprite_set_cache_size_ext", F_ReturnZero, 3},
    {"sprite_get_tpe", F_ReturnZero, 2},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8},
    {"sprite_add", F_SpriteAdd, 6},
    {"sprite_replace", F_SpriteReplace, 7},
    {"sprite_add_sprite", F_Unsupported, 1},
    {"sprite_replace_sprite", F_Unsupported, 2},
    {"sprite_delete", F_SpriteDelete, 1},
    {"sprite_duplicate", F_SpriteDuplicate, 1},
    {"sprite_assign", F_SpriteAssign, 2},
    {"sprite_merge", F_SpriteMerge, 2},
    {"sprite_save", F_SpriteSave, 3},
    {"sprite_save_strip", F_SpriteSaveStrip, 2},
    {"background_exists", F_BackgroundExists, 1},
    {"background_name", F_BackgroundName, 1},
    {"background_get_name", F_BackgroundName, 1},
    {"background_get_width", F_BackgroundField<&B::width>, 1},
    {"background_get_height", F_BackgroundField<&B::height>, 1},
    {"background_get_transparent", F_BackgroundField<&B::transparent>, 1},
    {"background_get_smooth", F_BackgroundField<&B::smooth>, 1},
    {"background_get_preload", F_BackgroundField<&B::preload>, 1},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7},
    {"background_create_color", F_BackgroundCreateColour, 3},
    {"background_create_colour", F_BackgroundCreateColour, 3},
    {"background_create_gradient", F_BackgroundCreateGradient, 5},
    {"background_add", F_BackgroundAdd, 3},
    {"background_replace", F_BackgroundReplace, 4},
    {"background_add_background", F_Unsupported, 1},
    {"background_replace_background", F_Unsupported, 2},
    {"background_delete", F_BackgroundDelete, 1},
    {"background_duplicate", F_BackgroundDuplicate, 1},
    {"background_assign", F_BackgroundAssign, 2},
    {"background_save", F_BackgroundSave, 2},
    {"font_exists", F_FontExists, 1},
    {"font_name", F_FontName, 1},
    {"font_get_name", F_FontName, 1},
    {"font_get_fontname", F_FontFaceName, 1},
    {"font_get_size", F_FontField<&F::size>, 1},
    {"font_get_bold", F_FontField<&F::bold>, 1},
    {"font_get_italic", F_FontField<&F::italic>, 1},
    {"font_get_first", F_FontField<&F::first>, 1},
    {"font_get_last", F_FontField<&F::last>, 1},
    {"font_add", F_FontAdd, 6},
    {"font_add_sprite", F_FontAddSprite, 4},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4},
    {"font_replace_sprite", F_FontReplaceSprite, 5},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5},
    {"font_replace", F_FontReplace, 7},
    {"font_delete", F_FontDelete, 1},
    {"font_set_cache_size", F_ReturnZero, 2},
};

}  // namespace

void InitResourceFunctions() {
  Function_AddTable(kResourceBuiltins);
  Function_AddTable(kPathScriptBuiltins);
}
