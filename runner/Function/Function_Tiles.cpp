// The tile built-ins: read and change the tiles of the current room by id, add and delete them, list
// their ids and work on whole layers (the tiles of one depth).
#include <cmath>
#include <vector>

#include "runner/Background/Background_Main.h"
#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Room/Room_Main.h"

namespace {

using drawargs::F;
using drawargs::Flag;
using drawargs::Round;
using drawargs::RoundSingle;

// The tile of the current room with that id; reports and gives null when there is none.
STile* FindTile(int32_t id) {
  CRoom* room = Room_Current();
  const int32_t index = room != nullptr ? room->FindTile(id) : -1;
  if (index < 0) {
    Code_Error_Report("Tile does not exist.", false);
    return nullptr;
  }
  return &room->tiles[static_cast<size_t>(index)];
}

void ReturnRealArray(SValue* result, const std::vector<double>& values) {
  Value_Free(result);
  Graphics_ReturnRealArray(result, static_cast<int32_t>(values.size()), values.data());
}

template <typename Get>
void TileGetter(SValue* result, int32_t id, Get get) {
  Value_SetReal(result, 0.0);
  if (const STile* tile = FindTile(id)) Value_SetReal(result, get(*tile));
}

#define TILE_GETTER(fn, idConv, expr)                                                     \
  void fn(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {                \
    TileGetter(result, idConv(args, 0), [](const STile& t) -> double { return (expr); }); \
  }

TILE_GETTER(F_TileGetX, RoundSingle, t.x)
TILE_GETTER(F_TileGetY, RoundSingle, t.y)
TILE_GETTER(F_TileGetLeft, Round, t.left)
TILE_GETTER(F_TileGetTop, Round, t.top)
TILE_GETTER(F_TileGetWidth, Round, t.width)
TILE_GETTER(F_TileGetHeight, Round, t.height)
TILE_GETTER(F_TileGetDepth, Round, t.depth)
TILE_GETTER(F_TileGetVisible, Round, t.visible != 0 ? 1.0 : 0.0)
TILE_GETTER(F_TileGetXScale, Round, t.xscale)
TILE_GETTER(F_TileGetYScale, Round, t.yscale)
TILE_GETTER(F_TileGetBlend, Round, t.blend)
TILE_GETTER(F_TileGetAlpha, Round, t.alpha)
TILE_GETTER(F_TileGetBackground, Round, t.background)
#undef TILE_GETTER

void F_TileSetVisible(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) t->visible = Flag(args, 1) ? 1 : 0;
}
void F_TileSetBackground(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) t->background = RoundSingle(args, 1);
}
void F_TileSetRegion(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) {
    t->left = RoundSingle(args, 1);
    t->top = RoundSingle(args, 2);
    t->width = RoundSingle(args, 3);
    t->height = RoundSingle(args, 4);
  }
}
void F_TileSetPosition(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) {
    t->x = F(args, 1);
    t->y = F(args, 2);
  }
}
void F_TileSetDepth(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) t->depth = F(args, 1);
}
void F_TileSetScale(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) {
    t->xscale = F(args, 1);
    t->yscale = F(args, 2);
  }
}
void F_TileSetBlend(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) t->blend = static_cast<uint32_t>(Numeric_RoundToInt64(args[1].val));
}
void F_TileSetAlpha(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (STile* t = FindTile(Round(args, 0))) t->alpha = F(args, 1);
}

int32_t TileCount() {
  const CRoom* room = Room_Current();
  return room != nullptr ? static_cast<int32_t>(room->tiles.size()) : 0;
}

void F_TileGetCount(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  Value_SetReal(result, TileCount());
}

void F_TileGetId(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (argc != 1 || Value_Kind(&args[0]) != VALUE_REAL) {
    Code_Error_Report("Incorrect argument type", false);
    return;
  }
  const int32_t index = Numeric_TruncToInt32(args[0].val);
  const int32_t count = TileCount();
  Value_SetReal(result,
                index >= 0 && index < count ? Room_Current()->tiles[static_cast<size_t>(index)].id : -1);
}

void F_TileGetIds(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  if (TileCount() == 0) return;
  if (argc != 0) {
    Code_Error_Report("Incorrect argument count", false);
    return;
  }
  std::vector<double> ids;
  for (const STile& t : Room_Current()->tiles) ids.push_back(t.id);
  ReturnRealArray(result, ids);
}

void F_TileGetIdsAtDepth(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (TileCount() == 0) return;
  if (argc != 1 || Value_Kind(&args[0]) != VALUE_REAL) {
    Code_Error_Report("Incorrect arguments", false);
    return;
  }
  const float depth = F(args, 0);
  std::vector<double> ids;
  for (const STile& t : Room_Current()->tiles) {
    if (t.depth == depth) ids.push_back(t.id);
  }
  if (ids.empty()) ids.push_back(0.0);  // as scripts have always seen it
  ReturnRealArray(result, ids);
}

void F_TileAdd(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  Value_SetReal(result, -1.0);
  const int32_t background = Round(args, 0);
  if (!Background_Exists(background)) {
    Code_Error_Report("Background does not exist.", false);
    return;
  }
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  STile tile;
  tile.background = background;
  tile.left = Round(args, 1);
  tile.top = Round(args, 2);
  tile.width = Round(args, 3);
  tile.height = Round(args, 4);
  tile.x = F(args, 5);
  tile.y = F(args, 6);
  tile.depth = F(args, 7);
  const int32_t index = room->AddTile(tile);
  Value_SetReal(result, room->tiles[static_cast<size_t>(index)].id);
}

void F_TileExists(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CRoom* room = Room_Current();
  Value_SetReal(result, room != nullptr && room->FindTile(Round(args, 0)) >= 0 ? 1.0 : 0.0);
}

void F_TileDelete(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (FindTile(Round(args, 0)) == nullptr) return;
  CRoom* room = Room_Current();
  room->DeleteTile(room->FindTile(Round(args, 0)));
}

void F_TileLayerHide(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (CRoom* room = Room_Current()) room->HideTileLayer(F(args, 0));
}
void F_TileLayerShow(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (CRoom* room = Room_Current()) room->ShowTileLayer(F(args, 0));
}
void F_TileLayerDelete(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (CRoom* room = Room_Current()) room->DeleteTileLayer(F(args, 0));
}
void F_TileLayerShift(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (CRoom* room = Room_Current()) room->ShiftTileLayer(F(args, 0), F(args, 1), F(args, 2));
}
void F_TileLayerFind(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  Value_SetReal(result, -1.0);
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  const int32_t index = room->FindTileInLayer(F(args, 0), F(args, 1), F(args, 2));
  if (index >= 0) Value_SetReal(result, room->tiles[static_cast<size_t>(index)].id);
}
void F_TileLayerDeleteAt(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (CRoom* room = Room_Current()) room->DeleteTileLayerAt(F(args, 0), F(args, 1), F(args, 2));
}
void F_TileLayerDepth(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (CRoom* room = Room_Current()) room->SetTileLayerDepth(F(args, 0), F(args, 1));
}

}  // namespace

void Function_RegisterTiles() {
  Function_Add("tile_get_x", F_TileGetX, 1);
  Function_Add("tile_get_y", F_TileGetY, 1);
  Function_Add("tile_get_left", F_TileGetLeft, 1);
  Function_Add("tile_get_top", F_TileGetTop, 1);
  Function_Add("tile_get_width", F_TileGetWidth, 1);
  Function_Add("tile_get_height", F_TileGetHeight, 1);
  Function_Add("tile_get_depth", F_TileGetDepth, 1);
  Function_Add("tile_get_visible", F_TileGetVisible, 1);
  Function_Add("tile_get_xscale", F_TileGetXScale, 1);
  Function_Add("tile_get_yscale", F_TileGetYScale, 1);
  Function_Add("tile_get_blend", F_TileGetBlend, 1);
  Function_Add("tile_get_alpha", F_TileGetAlpha, 1);
  Function_Add("tile_get_background", F_TileGetBackground, 1);
  Function_Add("tile_set_visible", F_TileSetVisible, 2);
  Function_Add("tile_set_background", F_TileSetBackground, 2);
  Function_Add("tile_set_region", F_TileSetRegion, 5);
  Function_Add("tile_set_position", F_TileSetPosition, 3);
  Function_Add("tile_set_depth", F_TileSetDepth, 2);
  Function_Add("tile_set_scale", F_TileSetScale, 3);
  Function_Add("tile_set_blend", F_TileSetBlend, 2);
  Function_Add("tile_set_alpha", F_TileSetAlpha, 2);
  Function_Add("tile_get_count", F_TileGetCount, 0);
  Function_Add("tile_get_id", F_TileGetId, 1);
  Function_Add("tile_get_ids", F_TileGetIds, 0);
  Function_Add("tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1);
  Function_Add("tile_add", F_TileAdd, 8);
  Function_Add("tile_exists", F_TileExists, 1);
  Function_Add("tile_delete", F_TileDelete, 1);
  Function_Add("tile_layer_hide", F_TileLayerHide, 1);
  Function_Add("tile_layer_show", F_TileLayerShow, 1);
  Function_Add("tile_layer_delete", F_TileLayerDelete, 1);
  Function_Add("tile_layer_shift", F_TileLayerShift, 3);
  Function_Add("tile_layer_find", F_TileLayerFind, 3);
  Function_Add("tile_layer_delete_at", F_TileLayerDeleteAt, 3);
  Function_Add("tile_layer_depth", F_TileLayerDepth, 2);
}
