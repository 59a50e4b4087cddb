// The resource built-ins: sprites, backgrounds and fonts (queries, changes, run-time creation from files,
// grabs and colours, table operations); sounds through the sound layers' hooks; paths, scripts, time
// lines, object definitions, stored rooms and asset lookup.
// The table keeps the group's fixed order; a row whose work is another area's has its binding in that
// area's file, declared in Function_Bindings.h.
#include <algorithm>
#include <cstdint>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Main.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Resource/Resource_Sounds.h"
#include "runner/Room/Room_Main.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {
template <const char* kLine>
BUILTIN(F_ConsoleOnly) {
  DebugConsole.Output("%s", kLine);
}
// Ended with a line break, as every other console line is.
constexpr char kUnsupported[] = "unsupported function\n";
BUILTIN(F_Unsupported) {
  DebugConsole.Output("%s", kUnsupported);
  CodeValue_SetReal(result, -1.0);
}

template <auto Field>
BUILTIN(F_SpriteField) {
  const CSprite* s = Sprite_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  CodeValue_SetReal(result, s != nullptr ? static_cast<double>(s->*Field) : -1.0);
}
BUILTIN(F_ReturnZero) { CodeValue_SetReal(result, 0.0); }

template <auto Field>
BUILTIN(F_BackgroundField) {
  const CBackground* b = Background_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  CodeValue_SetReal(result, b != nullptr ? static_cast<double>(b->*Field) : -1.0);
}

template <auto Field>
BUILTIN(F_FontField) {
  const CFontCV* f = Font_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  CodeValue_SetReal(result, f != nullptr ? static_cast<double>(f->*Field) : -1.0);
}

// ---- Sounds: the rows that only the legacy layer has do nothing while the audio engine is in use.

BUILTIN(F_SoundExists) {
  CodeValue_SetReal(result, Resource_SoundExists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
BUILTIN(F_SoundName) {
  CodeValue_SetString(result, Resource_SoundGetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
BUILTIN(F_SoundGetKind) {
  CodeValue_SetReal(result, Resource_SoundGetKind(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
BUILTIN(F_SoundGetPreload) {
  CodeValue_SetReal(result, Resource_SoundGetPreload(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
BUILTIN(F_SoundDiscard) {
  if (!Resource_AudioEngineInUse()) Resource_SoundDiscard(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
}
BUILTIN(F_SoundRestore) {
  if (!Resource_AudioEngineInUse()) Resource_SoundRestore(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
}
BUILTIN(F_SoundAdd) {
  if (Resource_AudioEngineInUse()) return;
  const BuiltinArgs a(argc, args);
  const BuiltinText file = a.AnyAsText(0);
  CodeValue_SetReal(result, Resource_SoundAdd(file.get(), a.Raw(1).Round(), a.Raw(2).FlagFromHalf()));
}
BUILTIN(F_SoundReplace) {
  if (Resource_AudioEngineInUse()) return;
  const BuiltinArgs a(argc, args);
  const int32_t sound = Function_ResourceIndex(a, 0);
  CodeValue_SetReal(result, 0.0);
  if (!Resource_SoundExists(sound)) return VM_RuntimeError("Trying to replace non-existing sound.");
  const BuiltinText file = a.AnyAsText(1);
  CodeValue_SetReal(result,
                    Resource_SoundReplace(sound, file.get(), a.Raw(2).Round(), a.Raw(3).FlagFromHalf()) ? 1.0 : 0.0);
}
BUILTIN(F_SoundDelete) {
  if (Resource_AudioEngineInUse()) return;
  const int32_t sound = Function_ResourceIndex(BuiltinArgs(argc, args), 0);
  const bool deleted = Resource_SoundDelete(sound);
  if (!deleted) VM_RuntimeError("Trying to delete non-existing sound.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}

template <auto Getter>
BUILTIN(F_PathGet) {
  const CPath* p = Function_PathArg(BuiltinArgs(argc, args));
  CodeValue_SetReal(result, p != nullptr ? static_cast<double>((p->*Getter)()) : -1.0);
}
template <float SPathPoint::*Field>
BUILTIN(F_PathPoint) {
  const BuiltinArgs a(argc, args);
  const CPath* p = Function_PathArg(a);
  CodeValue_SetReal(result, p != nullptr ? static_cast<double>(p->GetPoint(a.Raw(1).Round()).*Field) : -1.0);
}
template <float (CPath::*At)(float) const>
BUILTIN(F_PathAt) {
  const BuiltinArgs a(argc, args);
  const CPath* p = Function_PathArg(a);
  CodeValue_SetReal(result, p != nullptr ? static_cast<double>((p->*At)(a.Raw(1).Single())) : -1.0);
}
template <void (CPath::*Op)()>
BUILTIN(F_PathOp) {
  if (CPath* p = Function_PathArg(BuiltinArgs(argc, args))) (p->*Op)();
}

// ---- Objects and assets.

template <auto Field>
BUILTIN(F_ObjectField) {
  const CObject* o = Object_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  CodeValue_SetReal(result, o != nullptr ? static_cast<double>(o->*Field) : -1.0);
}
template <bool (CObject::*Flag)() const>
BUILTIN(F_ObjectFlag) {
  const CObject* o = Object_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  CodeValue_SetReal(result, o != nullptr ? ((o->*Flag)() ? 1.0 : 0.0) : -1.0);
}
constexpr char kTimelineMomentAdd[] = "timeline_moment_add :: deprecated function\n";

// ---- Object definitions: flags are true from a half; a missing object makes the setters do nothing.

template <int32_t CObject::*Field>
BUILTIN(F_ObjectSetField) {
  const BuiltinArgs a(argc, args);
  if (CObject* o = Object_Get(Function_ResourceIndex(a, 0))) o->*Field = a.Raw(1).Round();
}
template <uint32_t kBit>
BUILTIN(F_ObjectSetFlag) {
  const BuiltinArgs a(argc, args);
  CObject* o = Object_Get(Function_ResourceIndex(a, 0));
  if (o == nullptr) return;
  o->flags = a.Raw(1).FlagFromHalf() ? o->flags | kBit : o->flags & ~kBit;
}
constexpr char kObjectEventAdd[] = "object_event_add :: deprecated function\n";
template <int32_t CRoom::*Field>
BUILTIN(F_RoomSetSize) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = Function_RoomArg(a)) r->*Field = a.Raw(1).Round();
}
template <uint8_t CRoom::*Field>
BUILTIN(F_RoomSetFlag) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = Function_RoomArg(a)) r->*Field = a.Raw(1).FlagFromHalf() ? 1 : 0;
}
BUILTIN(F_RoomInstanceClear) {}
BUILTIN(F_RoomTileAdd) {
  CodeValue_SetReal(result, Function_AddTileDef(BuiltinArgs(argc, args), 1.0f, 1.0f, 0xFFFFFFFFu));
}

// A name, given as exactly one string with text, stands for what it means in script text.
const char* AssetName(const BuiltinArgs& a) {
  const char* name = a.Count() == 1 ? a.TextOrNull(0) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}
BUILTIN(F_AssetGetIndex) {
  const char* name = AssetName(BuiltinArgs(argc, args));
  if (name == nullptr || !Code_Constant_Resolve(name, result)) CodeValue_SetReal(result, -1.0);
}
BUILTIN(F_AssetGetType) { CodeValue_SetReal(result, Resource_GetAssetType(AssetName(BuiltinArgs(argc, args)))); }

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

using SpriteT = CSprite;
using BackgroundT = CBackground;
using FontT = CFontCV;

const SBuiltinEntry kResourceBuiltins[] = {
    {"sprite_exists", F_SpriteExists, 1},
    {"sprite_name", F_SpriteName, 1},
    {"sprite_get_name", F_SpriteName, 1},
    {"sprite_get_number", F_SpriteField<&SpriteT::frames>, 1},
    {"sprite_get_width", F_SpriteField<&SpriteT::width>, 1},
    {"sprite_get_height", F_SpriteField<&SpriteT::height>, 1},
    {"sprite_get_transparent", F_SpriteField<&SpriteT::transparent>, 1},
    {"sprite_get_smooth", F_SpriteField<&SpriteT::smooth>, 1},
    {"sprite_get_preload", F_SpriteField<&SpriteT::preload>, 1},
    {"sprite_get_precise", F_SpriteField<&SpriteT::precise>, 1},
    {"sprite_get_xoffset", F_SpriteField<&SpriteT::originX>, 1},
    {"sprite_get_yoffset", F_SpriteField<&SpriteT::originY>, 1},
    {"sprite_get_bbox_mode", F_SpriteField<&SpriteT::bboxMode>, 1},
    {"sprite_get_bbox_left", F_SpriteField<&SpriteT::bboxLeft>, 1},
    {"sprite_get_bbox_top", F_SpriteField<&SpriteT::bboxTop>, 1},
    {"sprite_get_bbox_right", F_SpriteField<&SpriteT::bboxRight>, 1},
    {"sprite_get_bbox_bottom", F_SpriteField<&SpriteT::bboxBottom>, 1},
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
    {"background_get_width", F_BackgroundField<&BackgroundT::width>, 1},
    {"background_get_height", F_BackgroundField<&BackgroundT::height>, 1},
    {"background_get_transparent", F_BackgroundField<&BackgroundT::transparent>, 1},
    {"background_get_smooth", F_BackgroundField<&BackgroundT::smooth>, 1},
    {"background_get_preload", F_BackgroundField<&BackgroundT::preload>, 1},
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
    {"font_get_size", F_FontField<&FontT::size>, 1},
    {"font_get_bold", F_FontField<&FontT::bold>, 1},
    {"font_get_italic", F_FontField<&FontT::italic>, 1},
    {"font_get_first", F_FontField<&FontT::first>, 1},
    {"font_get_last", F_FontField<&FontT::last>, 1},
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

// Resource indices round halves to even; getters answer -1 for a missing resource.
int32_t Function_ResourceIndex(const BuiltinArgs& a, int32_t i) { return a.Raw(i).Round(); }
// ---- Paths: indices round; coordinates, speeds, fractions, angles and scales pass as reals.

CPath* Function_PathArg(const BuiltinArgs& a) { return Path_Get(Function_ResourceIndex(a, 0)); }
// ---- Stored rooms: a missing room makes the setters do nothing.

CRoom* Function_RoomArg(const BuiltinArgs& a) { return Room_Get(Function_ResourceIndex(a, 0)); }
// The background is checked before the room.
int32_t Function_AddTileDef(const BuiltinArgs& a, float xscale, float yscale, uint32_t colour) {
  if (!Background_Exists(a.Raw(1).Round())) {
    VM_RuntimeError("Background does not exist.");
    return -1;
  }
  CRoom* r = Function_RoomArg(a);
  if (r == nullptr) return -1;
  return r->AddTileDef(a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round(),
                       a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round(), xscale, yscale, colour);
}

void InitResourceFunctions() {
  Function_AddTable(kResourceBuiltins);
  Function_AddTable(kPathScriptBuiltins);
}
