// Square slabs and floor tiles. The moving platform floats at 80..84 and swings about where it was
// created; in its end step it carries a player standing on it and pushes one it runs into at its
// height, as the player's own height test finds it. Placed in no room; ready for levels that want them.
#include "game/GameCode.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

constexpr double kSlab = 32, kThickness = 4, kFloatHeight = 80;
constexpr double kSwing = 64, kAccel = 0.025, kCruise = 0.5;

void PlatformCreate(CInstance* self, double z) {
  SetTexture(self, bg::tex_wall_metal1_small, islot::my_wex);
  SetTexture(self, bg::tex_floor_metal1, islot::my_fex);
  SetSlot(self, islot::z, z);
  UserEvent(self, 0);
}

void PlatformExtent(CInstance* self) {
  SetSlot(self, islot::ztop, Slot(self, islot::z) + kThickness);
  SetSlot(self, islot::zbottom, Slot(self, islot::z));
}

// Standing on it (lowered by one, at its next height): carried and set onto the top. Otherwise, run
// into (shifted back by the platform's move, at its next height): pushed. A player the script finds
// another piece for first is neither.
void CarryOrPush(CInstance* platform, CInstance* player) {
  const double id = Get(platform, varref::id);
  const double xs = Slot(platform, islot::xspeed), ys = Slot(platform, islot::yspeed);
  const double px = Get(player, varref::x), py = Get(player, varref::y);
  const double zb = Slot(player, islot::zbottom), zt = Slot(player, islot::ztop), zs = Slot(player, islot::zspeed);
  if (Eq(CollideCheck(player, px, py, zb - 1 + zs, zt - 1 + zs), id)) {
    Set(player, varref::x, Get(player, varref::x) + xs);
    Set(player, varref::y, Get(player, varref::y) + ys);
    SetSlot(player, islot::z, Slot(platform, islot::ztop));
  } else if (Eq(CollideCheck(player, px - xs, py - ys, zb + zs, zt + zs), id)) {
    Set(player, varref::x, Get(player, varref::x) + xs);
    Set(player, varref::y, Get(player, varref::y) + ys);
  }
}

void PlatformDraw(CInstance* self) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  const double zb = Slot(self, islot::zbottom), zt = Slot(self, islot::ztop);
  const Arg side = TextureArg(self, islot::my_wex), face = TextureArg(self, islot::my_fex);
  Call(self, fnref::d3d_draw_wall, {x, y, zb, x + kSlab, y, zt, side, 8, 1});
  Call(self, fnref::d3d_draw_wall, {x, y, zb, x, y + kSlab, zt, side, 8, 1});
  Call(self, fnref::d3d_draw_wall, {x + kSlab, y, zb, x + kSlab, y + kSlab, zt, side, 8, 1});
  Call(self, fnref::d3d_draw_wall, {x, y + kSlab, zb, x + kSlab, y + kSlab, zt, side, 8, 1});
  Call(self, fnref::d3d_draw_floor, {x, y, zt, x + kSlab, y + kSlab, zt, face, 1, 1});
  GameLink_DrawColour(static_cast<uint32_t>(kGrey));
  Call(self, fnref::d3d_draw_floor, {x, y, zb, x + kSlab, y + kSlab, zb, face, 1, 1});
  GameLink_DrawColour(static_cast<uint32_t>(kWhite));
}

// A floor tile: its top at its ztop and a grey underside at its zbottom.
void TileCreate(CInstance* self) {
  SetTexture(self, bg::tex_floor_quba);
  FlatCreate(self);
}

void TileDraw(CInstance* self, double size, double repeat) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  const double zt = Slot(self, islot::ztop), zb = Slot(self, islot::zbottom);
  Call(self, fnref::d3d_draw_floor, {x, y, zt, x + size, y + size, zt, TextureArg(self), repeat, repeat});
  GameLink_DrawColour(static_cast<uint32_t>(kGrey));
  Call(self, fnref::d3d_draw_floor, {x, y, zb, x + size, y + size, zb, TextureArg(self), repeat, repeat});
  GameLink_DrawColour(static_cast<uint32_t>(kWhite));
}

}  // namespace

void cvl_Object_obj_platform_sq32_moving_hori_Create_0(CInstance* self, CInstance*) {
  PlatformCreate(self, kFloatHeight);
  SetSlot(self, islot::xspeed, 1);
  SetSlot(self, islot::yspeed, 0);
}
void cvl_Object_obj_platform_sq32_moving_hori_Other_10(CInstance* self, CInstance*) { PlatformExtent(self); }
void cvl_Object_obj_platform_sq32_moving_hori_Draw_0(CInstance* self, CInstance*) { PlatformDraw(self); }

void cvl_Object_obj_platform_sq32_moving_hori_Step_2(CInstance* self, CInstance*) {
  const double xstart = Get(self, varref::xstart);
  if (Gt(Get(self, varref::x), xstart + kSwing)) {
    SetSlot(self, islot::xspeed, Call(self, fnref::max, {-kCruise, Slot(self, islot::xspeed) - kAccel}));
  }
  if (Lt(Get(self, varref::x), xstart - kSwing)) {
    SetSlot(self, islot::xspeed, Call(self, fnref::min, {kCruise, Slot(self, islot::xspeed) + kAccel}));
  }
  if (Truth(Call(self, fnref::place_meeting, {Get(self, varref::x), Get(self, varref::y), obj::obj_player}))) {
    for (CInstance* player : Targets(obj::obj_player, self)) CarryOrPush(self, player);
  }
  Set(self, varref::x, Get(self, varref::x) + Slot(self, islot::xspeed));
  Set(self, varref::y, Get(self, varref::y) + Slot(self, islot::yspeed));
}

void cvl_Object_obj_platform_sq32_Create_0(CInstance* self, CInstance*) { PlatformCreate(self, 0); }
void cvl_Object_obj_platform_sq32_Other_10(CInstance* self, CInstance*) { PlatformExtent(self); }
void cvl_Object_obj_platform_sq32_Draw_0(CInstance* self, CInstance*) { PlatformDraw(self); }

void cvl_Object_obj_floor_sq64_Create_0(CInstance* self, CInstance*) { TileCreate(self); }
void cvl_Object_obj_floor_sq64_Other_10(CInstance* self, CInstance*) { FlatExtent(self); }
void cvl_Object_obj_floor_sq64_Draw_0(CInstance* self, CInstance*) { TileDraw(self, 64, 2); }
void cvl_Object_obj_floor_sq256_Create_0(CInstance* self, CInstance*) { TileCreate(self); }
void cvl_Object_obj_floor_sq256_Other_10(CInstance* self, CInstance*) { FlatExtent(self); }
void cvl_Object_obj_floor_sq256_Draw_0(CInstance* self, CInstance*) { TileDraw(self, 256, 8); }
