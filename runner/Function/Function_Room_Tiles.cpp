// The tile built-ins: read and change the tiles of the current room by id, add and delete them, list
// their ids and work on whole layers (the tiles of one depth).
#include <vector>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Room/Room_Main.h"

namespace {

// The tile of the current room with that id; reports and gives null when there is none.
STile* FindTile(int32_t id) {
  CRoom* room = Room_Current();
  const int32_t index = room != nullptr ? room->FindTile(id) : -1;
  if (index < 0) {
    Code_ReportError("Tile does not exist.");
    return nullptr;
  }
  return &room->tiles[static_cast<size_t>(index)];
}

// The result becomes a new array of the ids.
void ReturnIds(SValue* result, const std::vector<int32_t>& ids) {
  const std::vector<double> reals(ids.begin(), ids.end());
  Value_Free(result);
  Graphics_ReturnRealArray(result, static_cast<int32_t>(reals.size()), reals.data());
}

template <typename Get>
void TileGetter(SValue* result, int32_t id, Get get) {
  CodeValue_SetReal(result, 0.0);
  if (const STile* tile = FindTile(id)) CodeValue_SetReal(result, get(*tile));
}

// tile_get_x and tile_get_y take their id through single precision; the other getters do not.
BUILTIN(F_TileGetX) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).RoundSingle(), [](const STile& t) -> double { return t.x; });
}
BUILTIN(F_TileGetY) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).RoundSingle(), [](const STile& t) -> double { return t.y; });
}
BUILTIN(F_TileGetLeft) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.left; });
}
BUILTIN(F_TileGetTop) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.top; });
}
BUILTIN(F_TileGetWidth) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.width; });
}
BUILTIN(F_TileGetHeight) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.height; });
}
BUILTIN(F_TileGetDepth) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.depth; });
}
BUILTIN(F_TileGetVisible) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.visible != 0 ? 1.0 : 0.0; });
}
BUILTIN(F_TileGetXScale) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.xscale; });
}
BUILTIN(F_TileGetYScale) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.yscale; });
}
BUILTIN(F_TileGetBlend) {
  const BuiltinArgs a(argc, args);
  // A tile's blend is a signed 32-bit word to scripts: a blend set to -1 reads back as -1.
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return static_cast<int32_t>(t.blend); });
}
BUILTIN(F_TileGetAlpha) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.alpha; });
}
BUILTIN(F_TileGetBackground) {
  const BuiltinArgs a(argc, args);
  TileGetter(result, a.Raw(0).Round(), [](const STile& t) -> double { return t.background; });
}

BUILTIN(F_TileSetVisible) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) t->visible = a.Raw(1).FlagSingle() ? 1 : 0;
}
BUILTIN(F_TileSetBackground) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) t->background = a.Raw(1).RoundSingle();
}
BUILTIN(F_TileSetRegion) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) {
    t->left = a.Raw(1).RoundSingle();
    t->top = a.Raw(2).RoundSingle();
    t->width = a.Raw(3).RoundSingle();
    t->height = a.Raw(4).RoundSingle();
  }
}
BUILTIN(F_TileSetPosition) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) {
    t->x = a.Raw(1).Single();
    t->y = a.Raw(2).Single();
  }
}
BUILTIN(F_TileSetDepth) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) t->depth = a.Raw(1).Single();
}
BUILTIN(F_TileSetScale) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) {
    t->xscale = a.Raw(1).Single();
    t->yscale = a.Raw(2).Single();
  }
}
BUILTIN(F_TileSetBlend) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) t->blend = a.Raw(1).ColourRound();
}
BUILTIN(F_TileSetAlpha) {
  const BuiltinArgs a(argc, args);
  if (STile* t = FindTile(a.Raw(0).Round())) t->alpha = a.Raw(1).Single();
}

int32_t TileCount() {
  const CRoom* room = Room_Current();
  return room != nullptr ? static_cast<int32_t>(room->tiles.size()) : 0;
}

BUILTIN(F_TileGetCount) { CodeValue_SetReal(result, TileCount()); }

BUILTIN(F_TileGetId) {
  const BuiltinArgs a(argc, args);
  if (argc != 1 || !a.IsReal(0)) {
    Code_ReportError("Incorrect argument type");
    return;
  }
  const int32_t index = a.Raw(0).Trunc();
  const int32_t count = TileCount();
  CodeValue_SetReal(result, index >= 0 && index < count ? Room_Current()->tiles[static_cast<size_t>(index)].id : -1);
}

BUILTIN(F_TileGetIds) {
  if (TileCount() == 0) return;
  if (argc != 0) {
    Code_ReportError("Incorrect argument count");
    return;
  }
  ReturnIds(result, Room_Current()->TileIds());
}

BUILTIN(F_TileGetIdsAtDepth) {
  const BuiltinArgs a(argc, args);
  if (TileCount() == 0) return;
  if (argc != 1 || !a.IsReal(0)) {
    Code_ReportError("Incorrect arguments");
    return;
  }
  std::vector<int32_t> ids = Room_Current()->TileIdsAtDepth(a.Raw(0).Single());
  if (ids.empty()) ids.push_back(0);  // as scripts have always seen it
  ReturnIds(result, ids);
}

BUILTIN(F_TileAdd) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  const int32_t background = a.Raw(0).Round();
  if (!Background_Exists(background)) {
    Code_ReportError("Background does not exist.");
    return;
  }
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  STile tile;
  tile.background = background;
  tile.left = a.Raw(1).Round();
  tile.top = a.Raw(2).Round();
  tile.width = a.Raw(3).Round();
  tile.height = a.Raw(4).Round();
  tile.x = a.Raw(5).Single();
  tile.y = a.Raw(6).Single();
  tile.depth = a.Raw(7).Single();
  const int32_t index = room->AddTile(tile);
  CodeValue_SetReal(result, index >= 0 ? room->tiles[static_cast<size_t>(index)].id : -1);
}

BUILTIN(F_TileExists) {
  const BuiltinArgs a(argc, args);
  CRoom* room = Room_Current();
  CodeValue_SetReal(result, room != nullptr && room->FindTile(a.Raw(0).Round()) >= 0 ? 1.0 : 0.0);
}

BUILTIN(F_TileDelete) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (FindTile(id) == nullptr) return;
  CRoom* room = Room_Current();
  room->DeleteTile(room->FindTile(id));
}

BUILTIN(F_TileLayerHide) {
  const BuiltinArgs a(argc, args);
  if (CRoom* room = Room_Current()) room->HideTileLayer(a.Raw(0).Single());
}
BUILTIN(F_TileLayerShow) {
  const BuiltinArgs a(argc, args);
  if (CRoom* room = Room_Current()) room->ShowTileLayer(a.Raw(0).Single());
}
BUILTIN(F_TileLayerDelete) {
  const BuiltinArgs a(argc, args);
  if (CRoom* room = Room_Current()) room->DeleteTileLayer(a.Raw(0).Single());
}
BUILTIN(F_TileLayerShift) {
  const BuiltinArgs a(argc, args);
  if (CRoom* room = Room_Current()) {
    room->ShiftTileLayer(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single());
  }
}
BUILTIN(F_TileLayerFind) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  const int32_t index = room->FindTileInLayer(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single());
  if (index >= 0) CodeValue_SetReal(result, room->tiles[static_cast<size_t>(index)].id);
}
BUILTIN(F_TileLayerDeleteAt) {
  const BuiltinArgs a(argc, args);
  if (CRoom* room = Room_Current()) {
    room->DeleteTileLayerAt(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single());
  }
}
BUILTIN(F_TileLayerDepth) {
  const BuiltinArgs a(argc, args);
  if (CRoom* room = Room_Current()) room->SetTileLayerDepth(a.Raw(0).Single(), a.Raw(1).Single());
}

constexpr SBuiltinEntry kTileBuiltins[] = {
    {"tile_get_x", F_TileGetX, 1},
    {"tile_get_y", F_TileGetY, 1},
    {"tile_get_left", F_TileGetLeft, 1},
    {"tile_get_top", F_TileGetTop, 1},
    {"tile_get_width", F_TileGetWidth, 1},
    {"tile_get_height", F_TileGetHeight, 1},
    {"tile_get_depth", F_TileGetDepth, 1},
    {"tile_get_visible", F_TileGetVisible, 1},
    {"tile_get_xscale", F_TileGetXScale, 1},
    {"tile_get_yscale", F_TileGetYScale, 1},
    {"tile_get_blend", F_TileGetBlend, 1},
    {"tile_get_alpha", F_TileGetAlpha, 1},
    {"tile_get_background", F_TileGetBackground, 1},
    {"tile_set_visible", F_TileSetVisible, 2},
    {"tile_set_background", F_TileSetBackground, 2},
    {"tile_set_region", F_TileSetRegion, 5},
    {"tile_set_position", F_TileSetPosition, 3},
    {"tile_set_depth", F_TileSetDepth, 2},
    {"tile_set_scale", F_TileSetScale, 3},
    {"tile_set_blend", F_TileSetBlend, 2},
    {"tile_set_alpha", F_TileSetAlpha, 2},
    {"tile_get_count", F_TileGetCount, 0},
    {"tile_get_id", F_TileGetId, 1},
    {"tile_get_ids", F_TileGetIds, 0},
    {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1},
    {"tile_add", F_TileAdd, 8},
    {"tile_exists", F_TileExists, 1},
    {"tile_delete", F_TileDelete, 1},
    {"tile_layer_hide", F_TileLayerHide, 1},
    {"tile_layer_show", F_TileLayerShow, 1},
    {"tile_layer_delete", F_TileLayerDelete, 1},
    {"tile_layer_shift", F_TileLayerShift, 3},
    {"tile_layer_find", F_TileLayerFind, 3},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3},
    {"tile_layer_depth", F_TileLayerDepth, 2},
};

}  // namespace

void Function_RegisterTile() { Function_AddTable(kTileBuiltins); }
