// The resource built-ins: sprites, backgrounds and fonts (queries, changes, run-time creation from files,
// grabs and colours, table operations); sounds through the sound layers' hooks; paths, scripts, time
// lines, object definitions, stored rooms and asset lookup.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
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
  if (!Resource_SoundExists(sound)) return Code_ReportError("Trying to replace non-existing sound.");
  const BuiltinText file = a.AnyAsText(1);
  CodeValue_SetReal(result,
                    Resource_SoundReplace(sound, file.get(), a.Raw(2).Round(), a.Raw(3).FlagFromHalf()) ? 1.0 : 0.0);
}
BUILTIN(F_SoundDelete) {
  if (Resource_AudioEngineInUse()) return;
  const int32_t sound = Function_ResourceIndex(BuiltinArgs(argc, args), 0);
  const bool deleted = Resource_SoundDelete(sound);
  if (!deleted) Code_ReportError("Trying to delete non-existing sound.");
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

constexpr SBuiltinName kPathScriptBuiltins[] = {
    "sound_exists",
    "sound_name",
    "sound_get_name",
    "sound_get_kind",
    "sound_get_preload",
    "sound_discard",
    "sound_restore",
    "sound_add",
    "sound_replace",
    "sound_delete",
    "path_exists",
    "path_name",
    "path_get_name",
    "path_get_length",
    "path_get_kind",
    "path_get_closed",
    "path_get_precision",
    "path_get_number",
    "path_get_point_x",
    "path_get_point_y",
    "path_get_point_speed",
    "path_get_x",
    "path_get_y",
    "path_get_speed",
    "path_set_kind",
    "path_set_closed",
    "path_set_precision",
    "path_add",
    "path_duplicate",
    "path_assign",
    "path_append",
    "path_delete",
    "path_add_point",
    "path_insert_point",
    "path_change_point",
    "path_delete_point",
    "path_clear_points",
    "path_reverse",
    "path_mirror",
    "path_flip",
    "path_rotate",
    "path_rescale",
    "path_shift",
    "script_exists",
    "script_name",
    "script_get_name",
    "script_get_text",
    "script_execute",
    "timeline_exists",
    "timeline_name",
    "timeline_get_name",
    "timeline_add",
    "timeline_delete",
    "timeline_moment_clear",
    "timeline_clear",
    "timeline_size",
    "timeline_max_moment",
    "timeline_moment_add_script",
    "timeline_moment_add",
    "object_exists",
    "object_name",
    "object_get_name",
    "object_get_sprite",
    "object_get_depth",
    "object_get_mask",
    "object_get_parent",
    "object_get_solid",
    "object_get_visible",
    "object_get_persistent",
    "object_get_physics",
    "object_is_ancestor",
    "object_set_sprite",
    "object_set_mask",
    "object_set_depth",
    "object_set_solid",
    "object_set_visible",
    "object_set_persistent",
    "object_set_parent",
    "object_add",
    "object_delete",
    "object_event_clear",
    "object_event_add",
    "room_exists",
    "room_name",
    "room_get_name",
    "room_set_width",
    "room_set_height",
    "room_set_caption",
    "room_set_persistent",
    "room_set_code",
    "room_set_background_color",
    "room_set_background_colour",
    "room_set_background",
    "room_set_view",
    "room_set_view_enabled",
    "room_add",
    "room_duplicate",
    "room_assign",
    "room_instance_add",
    "room_instance_clear",
    "room_tile_add",
    "room_tile_add_ext",
    "room_tile_clear",
    "asset_get_index",
    "asset_get_type",
};

using SpriteT = CSprite;
using BackgroundT = CBackground;
using FontT = CFontCV;

constexpr SBuiltinName kResourceBuiltins[] = {
    "sprite_exists",
    "sprite_name",
    "sprite_get_name",
    "sprite_get_number",
    "sprite_get_width",
    "sprite_get_height",
    "sprite_get_transparent",
    "sprite_get_smooth",
    "sprite_get_preload",
    "sprite_get_precise",
    "sprite_get_xoffset",
    "sprite_get_yoffset",
    "sprite_get_bbox_mode",
    "sprite_get_bbox_left",
    "sprite_get_bbox_top",
    "sprite_get_bbox_right",
    "sprite_get_bbox_bottom",
    "sprite_set_offset",
    "sprite_set_bbox_mode",
    "sprite_set_bbox",
    "sprite_set_precise",
    "sprite_set_alpha_from_sprite",
    "sprite_collision_mask",
    "sprite_set_cache_size",
    "sprite_set_cache_size_ext",
    "sprite_get_tpe",
    "sprite_create_from_screen",
    "sprite_create_from_surface",
    "sprite_add_from_screen",
    "sprite_add_from_surface",
    "sprite_add",
    "sprite_replace",
    "sprite_add_sprite",
    "sprite_replace_sprite",
    "sprite_delete",
    "sprite_duplicate",
    "sprite_assign",
    "sprite_merge",
    "sprite_save",
    "sprite_save_strip",
    "background_exists",
    "background_name",
    "background_get_name",
    "background_get_width",
    "background_get_height",
    "background_get_transparent",
    "background_get_smooth",
    "background_get_preload",
    "background_set_alpha_from_background",
    "background_create_from_screen",
    "background_create_from_surface",
    "background_create_color",
    "background_create_colour",
    "background_create_gradient",
    "background_add",
    "background_replace",
    "background_add_background",
    "background_replace_background",
    "background_delete",
    "background_duplicate",
    "background_assign",
    "background_save",
    "font_exists",
    "font_name",
    "font_get_name",
    "font_get_fontname",
    "font_get_size",
    "font_get_bold",
    "font_get_italic",
    "font_get_first",
    "font_get_last",
    "font_add",
    "font_add_sprite",
    "font_add_sprite_ext",
    "font_replace_sprite",
    "font_replace_sprite_ext",
    "font_replace",
    "font_delete",
    "font_set_cache_size",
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
    Code_ReportError("Background does not exist.");
    return -1;
  }
  CRoom* r = Function_RoomArg(a);
  if (r == nullptr) return -1;
  return r->AddTileDef(a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round(),
                       a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round(), xscale, yscale, colour);
}

void InitResourceFunctions() {
  Function_AddInOrder(kResourceBuiltins);
  Function_AddInOrder(kPathScriptBuiltins);
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kResourceBindings[] = {
    // kPathScriptBuiltins (Function_Resource.cpp)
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
    {"path_clear_points", F_PathOp<&CPath::Clear>, 1},
    {"path_reverse", F_PathOp<&CPath::Reverse>, 1},
    {"path_mirror", F_PathOp<&CPath::Mirror>, 1},
    {"path_flip", F_PathOp<&CPath::Flip>, 1},
    {"timeline_moment_add", F_ConsoleOnly<kTimelineMomentAdd>, 3},
    {"object_get_sprite", F_ObjectField<&CObject::spriteIndex>, 1},
    {"object_get_depth", F_ObjectField<&CObject::depth>, 1},
    {"object_get_mask", F_ObjectField<&CObject::maskIndex>, 1},
    {"object_get_parent", F_ObjectField<&CObject::parentIndex>, 1},
    {"object_get_solid", F_ObjectFlag<&CObject::IsSolid>, 1},
    {"object_get_visible", F_ObjectFlag<&CObject::IsVisible>, 1},
    {"object_get_persistent", F_ObjectFlag<&CObject::IsPersistent>, 1},
    {"object_get_physics", F_ObjectField<&CObject::usesPhysics>, 1},
    {"object_set_sprite", F_ObjectSetField<&CObject::spriteIndex>, 2},
    {"object_set_mask", F_ObjectSetField<&CObject::maskIndex>, 2},
    {"object_set_solid", F_ObjectSetFlag<OBJECT_FLAG_SOLID>, 2},
    {"object_set_visible", F_ObjectSetFlag<OBJECT_FLAG_VISIBLE>, 2},
    {"object_set_persistent", F_ObjectSetFlag<OBJECT_FLAG_PERSISTENT>, 2},
    {"object_event_add", F_ConsoleOnly<kObjectEventAdd>, 4},
    {"room_set_width", F_RoomSetSize<&CRoom::width>, 2},
    {"room_set_height", F_RoomSetSize<&CRoom::height>, 2},
    {"room_set_persistent", F_RoomSetFlag<&CRoom::persistent>, 2},
    {"room_set_view_enabled", F_RoomSetFlag<&CRoom::viewsEnabled>, 2},
    {"room_instance_clear", F_RoomInstanceClear, 1},
    {"room_tile_add", F_RoomTileAdd, 9},
    {"asset_get_index", F_AssetGetIndex, 1},
    {"asset_get_type", F_AssetGetType, 1},
    // kResourceBuiltins (Function_Resource.cpp)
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
    {"sprite_set_cache_size", F_ReturnZero, 2},
    {"sprite_set_cache_size_ext", F_ReturnZero, 3},
    {"sprite_get_tpe", F_ReturnZero, 2},
    {"sprite_add_sprite", F_Unsupported, 1},
    {"sprite_replace_sprite", F_Unsupported, 2},
    {"background_get_width", F_BackgroundField<&BackgroundT::width>, 1},
    {"background_get_height", F_BackgroundField<&BackgroundT::height>, 1},
    {"background_get_transparent", F_BackgroundField<&BackgroundT::transparent>, 1},
    {"background_get_smooth", F_BackgroundField<&BackgroundT::smooth>, 1},
    {"background_get_preload", F_BackgroundField<&BackgroundT::preload>, 1},
    {"background_add_background", F_Unsupported, 1},
    {"background_replace_background", F_Unsupported, 2},
    {"font_get_size", F_FontField<&FontT::size>, 1},
    {"font_get_bold", F_FontField<&FontT::bold>, 1},
    {"font_get_italic", F_FontField<&FontT::italic>, 1},
    {"font_get_first", F_FontField<&FontT::first>, 1},
    {"font_get_last", F_FontField<&FontT::last>, 1},
    {"font_set_cache_size", F_ReturnZero, 2},
};

}  // namespace

std::span<const SBuiltinEntry> Function_ResourceBindings() { return kResourceBindings; }
