// Boxes standing on the floor: the fixed blocks push the player back across their band one unit
// wider than the block; the push blocks give way one unit a step unless a house-wall block stands in
// their way (nothing else stops them: the pushable rock goes through rocks and walls). Their tests
// read the player's x and y only, never its height. The fallen log also stops its roll at x 708 and
// starts the next conversation, once.
#include "game/GameCode.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

struct Block {
  int32_t background;
  double width, height, depth;
};
constexpr Block kWallMiddle{bg::Castrel_House_Wall_Middle, 32, 32, 32};
constexpr Block kLog{bg::Log, 256, 32, 32};
constexpr Block kEvilRock{bg::Evil_Rock, 64, 64, 64};
constexpr Block kBox{bg::Moving_Box, 32, 32, 32};
constexpr Block kPushableRock{bg::Pushable_Rock, 64, 64, 64};

constexpr double kLogStop = 708;

void BlockCreate(CInstance* self, const Block& b) { SetTexture(self, b.background); }

void BlockDraw(CInstance* self, const Block& b) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  Call(self, fnref::d3d_draw_block, {x, y, 0, x + b.width, y + b.height, b.depth, TextureArg(self), 1, 1});
}

void BlockPushBack(CInstance* self, CInstance* other, const Block& b) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  PushBack(other, x - 1, x + b.width + 1, y - 1, y + b.height + 1);
}

bool WallMiddleAt(CInstance* self, double x, double y) {
  return Truth(Call(self, fnref::place_meeting, {x, y, obj::Castrel_House_Wall_Middle_Object}));
}

// Gives way along x while the player is level with the block, then along y (with the block's new x
// and the player's restored x) while the player is in line with it; the player is put back along
// each axis whose test holds, moved or not.
void Push(CInstance* self, CInstance* other, double size) {
  double x = Get(self, varref::x);
  const double y = Get(self, varref::y);
  const double py = TargetGet(obj::obj_player, varref::y);
  if (Gt(py, y) && Lt(py, y + size)) {
    const double step = Gt(TargetGet(obj::obj_player, varref::x), x) ? -1 : 1;
    if (!WallMiddleAt(self, x + step, y)) {
      x += step;
      Set(self, varref::x, x);
    }
    Set(other, varref::x, Get(other, varref::xprevious));
  }
  const double px = TargetGet(obj::obj_player, varref::x);
  if (Gt(px, x) && Lt(px, x + size)) {
    const double step = Gt(TargetGet(obj::obj_player, varref::y), y) ? -1 : 1;
    if (!WallMiddleAt(self, x, y + step)) Set(self, varref::y, y + step);
    Set(other, varref::y, Get(other, varref::yprevious));
  }
}

}  // namespace

#define LEVEL_BLOCK(name, block)                                                           \
  void cvl_Object_##name##_Draw_0(CInstance* self, CInstance*) { BlockDraw(self, block); } \
  void cvl_Object_##name##_Create_0(CInstance* self, CInstance*)

LEVEL_BLOCK(Castrel_House_Wall_Middle_Object, kWallMiddle) { BlockCreate(self, kWallMiddle); }
LEVEL_BLOCK(Evil_Rock_Object, kEvilRock) { BlockCreate(self, kEvilRock); }
LEVEL_BLOCK(Moving_Box_Object, kBox) { BlockCreate(self, kBox); }
LEVEL_BLOCK(Evil_Brightmere_Pushable_Rock, kPushableRock) { BlockCreate(self, kPushableRock); }
LEVEL_BLOCK(Fallen_Log_Object, kLog) {
  BlockCreate(self, kLog);
  SetSlot(self, islot::alreadystop, 0);
}

void cvl_Object_Castrel_House_Wall_Middle_Object_Collision_5(CInstance* self, CInstance* other) {
  BlockPushBack(self, other, kWallMiddle);
}
void cvl_Object_Fallen_Log_Object_Collision_5(CInstance* self, CInstance* other) { BlockPushBack(self, other, kLog); }
void cvl_Object_Evil_Rock_Object_Collision_5(CInstance* self, CInstance* other) {
  BlockPushBack(self, other, kEvilRock);
}
void cvl_Object_Moving_Box_Object_Collision_5(CInstance* self, CInstance* other) { Push(self, other, kBox.width); }
void cvl_Object_Evil_Brightmere_Pushable_Rock_Collision_5(CInstance* self, CInstance* other) {
  Push(self, other, kPushableRock.width);
}

void cvl_Object_Fallen_Log_Object_Step_0(CInstance* self, CInstance*) {
  if (!Eq(Slot(self, islot::alreadystop), 0) || Lt(Get(self, varref::x), kLogStop)) return;
  Set(self, varref::hspeed, 0);
  Create(0, 0, obj::Quillamine_2_2_Chat);
  SetSlot(self, islot::alreadystop, 1);
}
