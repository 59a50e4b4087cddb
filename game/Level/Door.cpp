// The abandoned house's front door in the town: while the game-wide lock holds, touching it puts the
// player back along y only (the door lies along x), freezes it and shows the locked-door
// conversation, one at a time; the talk key with the key in hand opens it for the rest of the game.
#include "game/GameCode.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

constexpr double kDoorSize = 64;

bool Locked() { return Eq(Global(gslot::adandondoorlock), 1); }

}  // namespace

void cvl_Object_Abandoned_House_Door_Outside_Brightmere_Object_Create_0(CInstance* self, CInstance*) {
  SetTexture(self, Locked() ? bg::Closed_Door : bg::Castrel_House_Door);
  FlatCreate(self);
}

void cvl_Object_Abandoned_House_Door_Outside_Brightmere_Object_Other_10(CInstance* self, CInstance*) {
  FlatExtent(self);
}

void cvl_Object_Abandoned_House_Door_Outside_Brightmere_Object_Collision_5(CInstance* self, CInstance* other) {
  if (!Locked()) return;
  SetSlot(other, islot::canmove, 0);
  Set(other, varref::y, Get(other, varref::yprevious));
  SetSlot(other, islot::yspeed, 0);
  if (!Exists(self, obj::Door_Locked_Chat)) Create(0, 0, obj::Door_Locked_Chat);
}

// The talk key's event: opens the door when the player holds the key.
void cvl_Object_Abandoned_House_Door_Outside_Brightmere_Object_Other_11(CInstance* self, CInstance*) {
  if (!Eq(Global(gslot::havekey), 1)) return;
  SetGlobal(gslot::adandondoorlock, 0);
  SetTexture(self, bg::Castrel_House_Door);
}

void cvl_Object_Abandoned_House_Door_Outside_Brightmere_Object_Draw_0(CInstance* self, CInstance*) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  Call(self, fnref::d3d_draw_wall, {x, y, 0, x + kDoorSize, y, kDoorSize, TextureArg(self), 1, 1});
  GameLink_DrawColour(static_cast<uint32_t>(kWhite));
}
