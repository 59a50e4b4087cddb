// The upright wall pieces: one straight textured rectangle from the piece's position along x or y,
// standing on the ground. All run the same three events over the constants of their member; they
// block only through their parents, in the movers' own collision events.
#include "game/GameCode.h"
#include "game/Level/Members.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

void WallCreate(CInstance* self, const WallMember& m) {
  SetTexture(self, m.background);
  FlatCreate(self);
}

void WallDraw(CInstance* self, const WallMember& m) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  const double x2 = m.alongX ? x + m.length : x, y2 = m.alongX ? y : y + m.length;
  Call(self, fnref::d3d_draw_wall, {x, y, 0, x2, y2, m.height, TextureArg(self), m.repeatAlong, m.repeatUp});
  GameLink_DrawColour(static_cast<uint32_t>(kWhite));
}

}  // namespace

#define LEVEL_WALL(name)                                                                                 \
  void cvl_Object_##name##_Create_0(CInstance* self, CInstance*) { WallCreate(self, kWall<obj::name>); } \
  void cvl_Object_##name##_Other_10(CInstance* self, CInstance*) { FlatExtent(self); }                   \
  void cvl_Object_##name##_Draw_0(CInstance* self, CInstance*) { WallDraw(self, kWall<obj::name>); }

LEVEL_WALL(Castrel_House_Wall_Side_Object)
LEVEL_WALL(Castrel_House_Wall_UpDown_Object)
LEVEL_WALL(Castrel_House_Door_Inside_Object)
LEVEL_WALL(Abandoned_Wall_Hor)
LEVEL_WALL(Abandoned_Wall_Ver)
LEVEL_WALL(Fireplace_Wall_Hor)
LEVEL_WALL(Fireplace_Wall_Ver)
LEVEL_WALL(Gloamwood_Wall_Side_Object)
LEVEL_WALL(Gloamwood_Wall_UpDown_Object)
LEVEL_WALL(Gloamwood_Wall_Side_Object_X256)
LEVEL_WALL(Gloamwood_Wall_UpDown_Object_X256)
LEVEL_WALL(Ombrisa_Hut_Wall)
LEVEL_WALL(Light_Wall_Object)
LEVEL_WALL(Fence_Vertical_Object)
LEVEL_WALL(Fence_Horizontal_Object)
LEVEL_WALL(House_Door_Outside_Brightmere_Object)
LEVEL_WALL(Regular_House_Door_Outside_Brightmere_Object)
LEVEL_WALL(Pasta_House_Door_Outside_Brightmere_Object)
LEVEL_WALL(House_Wall_Ver_Outside_Brightmere_Object)
LEVEL_WALL(House_Wall_Hor_Outside_Brightmere_Object)
LEVEL_WALL(Wall_Invisible_Vertical_Object)
LEVEL_WALL(Wall_Invisible_Horizontal_Object)
