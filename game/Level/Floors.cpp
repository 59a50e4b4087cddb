// The flat floor pieces: one textured rectangle at the member's constant height (the wood planks
// one unit up, whatever their z), with their collision extent just under the ground. The grass
// pieces draw their texture at random from a run of eight backgrounds.
#include "game/GameCode.h"
#include "game/Level/Members.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

void FloorCreate(CInstance* self, const FloorMember& m) {
  if (m.randomGrass) {
    PickGrass(self, m.background);
  } else {
    SetTexture(self, m.background);
  }
  FlatCreate(self);
}

void FloorDraw(CInstance* self, const FloorMember& m) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  Call(self, fnref::d3d_draw_floor,
       {x, y, m.drawZ, x + m.width, y + m.height, m.drawZ, TextureArg(self), m.repeat, m.repeat});
  GameLink_DrawColour(static_cast<uint32_t>(kWhite));
}

}  // namespace

#define LEVEL_FLOOR(name)                                                                                  \
  void cvl_Object_##name##_Create_0(CInstance* self, CInstance*) { FloorCreate(self, kFloor<obj::name>); } \
  void cvl_Object_##name##_Other_10(CInstance* self, CInstance*) { FlatExtent(self); }                     \
  void cvl_Object_##name##_Draw_0(CInstance* self, CInstance*) { FloorDraw(self, kFloor<obj::name>); }

LEVEL_FLOOR(Castrel_House_Floor_Object)
LEVEL_FLOOR(Abandoned_Floor_Object)
LEVEL_FLOOR(Fireplace_Floor_Object)
LEVEL_FLOOR(Grass_Object)
LEVEL_FLOOR(Gloamwood_Grass_Object)
LEVEL_FLOOR(Gloamwood_Grass_Object_X256)
LEVEL_FLOOR(Gloamwood_Dirt_Object)
LEVEL_FLOOR(Gloamwood_Dirt_Object_X64)
LEVEL_FLOOR(Gloamwood_Path_Object)
LEVEL_FLOOR(Wood_Plank_Ver_Object)
LEVEL_FLOOR(Wood_Plank_Hor_Object)
LEVEL_FLOOR(Dirt_Path_Hor_Object)
LEVEL_FLOOR(Dirt_Path_Ver_Object)
LEVEL_FLOOR(Dirt_Path_Inter_1_Object)
