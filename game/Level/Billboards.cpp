// Pictures standing upright in the level, all turned by the camera's heading so that every one
// shows its face square to the view (parallel to each other, not towards the camera's position).
// The fire in the fireplace also keeps the player out and awards its achievement once.
#include "game/Award.h"
#include "game/GameCode.h"
#include "game/Level/Members.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

void BillboardCreate(CInstance* self, const BillboardMember& m) {
  SetSlot(self, islot::my_sprite, m.sprite);
  SetSlot(self, islot::z, 0);
  UserEvent(self, 0);
}

// The picture is drawn at half size, so it rises half its height above z.
void BillboardExtent(CInstance* self) {
  const double z = Slot(self, islot::z);
  SetSlot(self, islot::zbottom, z);
  SetSlot(self, islot::ztop, z + 0.5 * Call(self, fnref::sprite_get_height, {Slot(self, islot::my_sprite)}));
}

// Expects the identity world transform on entry and leaves it so.
void BillboardDraw(CInstance* self) {
  Call(self, fnref::d3d_transform_add_rotation_x, {90});
  Call(self, fnref::d3d_transform_add_rotation_z, {Global(gslot::cameradirection)});
  Call(self, fnref::d3d_transform_add_translation, {Get(self, varref::x), Get(self, varref::y), Slot(self, islot::z)});
  Call(self, fnref::draw_sprite_ext,
       {Slot(self, islot::my_sprite), Get(self, varref::image_index), 0, 0, 0.5, 0.5, 0, Get(self, varref::image_blend),
        1});
  Call(self, fnref::d3d_transform_set_identity);
  GameLink_DrawColour(static_cast<uint32_t>(kWhite));
}

}  // namespace

#define LEVEL_BILLBOARD(name)                                                                                      \
  void cvl_Object_##name##_Create_0(CInstance* self, CInstance*) { BillboardCreate(self, kBillboard<obj::name>); } \
  void cvl_Object_##name##_Other_10(CInstance* self, CInstance*) { BillboardExtent(self); }                        \
  void cvl_Object_##name##_Draw_0(CInstance* self, CInstance*) { BillboardDraw(self); }

LEVEL_BILLBOARD(obj_deco1)
LEVEL_BILLBOARD(Fire_Fireplace_Object)
LEVEL_BILLBOARD(Non_Gloamwood_Tree_Object)
LEVEL_BILLBOARD(Tree_Gloamwood_Object)

void cvl_Object_Fire_Fireplace_Object_Collision_5(CInstance* self, CInstance* other) {
  AwardOnce(gslot::cinderwalker, obj::Ach_Cinder_Walker_Object);
  WindowPushBack(self, other);  // the windows, not the fire's 8 x 8 mask
}
