// Ramps: sloped floor pieces that offer the player's height test a one-unit slab, moved every end
// step to the surface height at the player's next position, raised by 6 and clamped into the ramp.
// Placed in no room; ready for levels that want them.
#include "game/GameCode.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

enum class Rise { Right, Left, Up, Down };

struct Ramp {
  Rise rise;
  double slope;
};
constexpr Ramp kR64{Rise::Right, 1}, kL64{Rise::Left, 1}, kU128{Rise::Up, 0.5}, kD128{Rise::Down, 0.5};

bool AlongY(const Ramp& r) { return r.rise == Rise::Up || r.rise == Rise::Down; }

// The length it rises along: its sprite's size, which the drawing takes as the constants 64 and 128.
double Length(CInstance* self, const Ramp& r) {
  return Get(self, AlongY(r) ? varref::sprite_height : varref::sprite_width);
}

void RampCreate(CInstance* self, const Ramp& r) {
  SetTexture(self, bg::tex_floor_quba);
  SetSlot(self, islot::z, 0);
  SetSlot(self, islot::slope, r.slope);
  UserEvent(self, 0);
}

void RampExtent(CInstance* self, const Ramp& r) {
  const double z = Slot(self, islot::z);
  SetSlot(self, islot::ztop, z + Slot(self, islot::slope) * Length(self, r));
  SetSlot(self, islot::zbottom, z);
  SetSlot(self, islot::zmax, Slot(self, islot::ztop));
  SetSlot(self, islot::zmin, Slot(self, islot::zbottom));
}

// Expects the end step after every step event: the player has already moved this frame.
void RampEndStep(CInstance* self, const Ramp& r) {
  if (!Exists(self, obj::obj_player)) return;
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  const double nx = TargetGet(obj::obj_player, varref::x) + TargetSlot(obj::obj_player, islot::xspeed);
  const double ny = TargetGet(obj::obj_player, varref::y) + TargetSlot(obj::obj_player, islot::yspeed);
  double d = 0;
  switch (r.rise) {
    case Rise::Right: d = nx - x; break;
    case Rise::Left: d = (x + 64) - nx; break;
    case Rise::Up: d = (y + 128) - ny; break;
    case Rise::Down: d = ny - y; break;
  }
  const double zmin = Slot(self, islot::zmin), zmax = Slot(self, islot::zmax);
  // In this order, in doubles: the results are compared exactly.
  double t = zmax - zmin;
  t = t * d;
  t = t / Length(self, r);
  double h = zmin + t;
  h = h + 8;
  h = h - 2;
  const double top = Call(self, fnref::median, {zmin, zmax, h});
  SetSlot(self, islot::ztop, top);
  SetSlot(self, islot::zbottom, top - 1);
}

// The surface and a grey copy one lower. The oblong ramps draw lengthwise along x, turned onto y;
// they expect the identity world transform on entry and leave it so.
void RampDraw(CInstance* self, const Ramp& r) {
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  const double zmin = Slot(self, islot::zmin), zmax = Slot(self, islot::zmax);
  const bool highFirst = r.rise == Rise::Left || r.rise == Rise::Up;
  const double z1 = highFirst ? zmax : zmin, z2 = highFirst ? zmin : zmax;
  auto surface = [&](double drop) {
    if (AlongY(r)) {
      Call(self, fnref::d3d_draw_floor, {0, 0, z1 - drop, 128, -64, z2 - drop, TextureArg(self), 4, 2});
    } else {
      Call(self, fnref::d3d_draw_floor, {x, y, z1 - drop, x + 64, y + 64, z2 - drop, TextureArg(self), 2, 2});
    }
  };
  if (AlongY(r)) {
    Call(self, fnref::d3d_transform_add_rotation_z, {270});
    Call(self, fnref::d3d_transform_add_translation, {x, y, 0});
  }
  surface(0);
  GameLink_DrawColour(static_cast<uint32_t>(kGrey));
  surface(1);
  GameLink_DrawColour(static_cast<uint32_t>(kWhite));
  if (AlongY(r)) Call(self, fnref::d3d_transform_set_identity);
}

}  // namespace

#define LEVEL_RAMP(name, ramp)                                                               \
  void cvl_Object_##name##_Create_0(CInstance* self, CInstance*) { RampCreate(self, ramp); } \
  void cvl_Object_##name##_Other_10(CInstance* self, CInstance*) { RampExtent(self, ramp); } \
  void cvl_Object_##name##_Step_2(CInstance* self, CInstance*) { RampEndStep(self, ramp); }  \
  void cvl_Object_##name##_Draw_0(CInstance* self, CInstance*) { RampDraw(self, ramp); }

LEVEL_RAMP(obj_ramp_r64, kR64)
LEVEL_RAMP(obj_ramp_l64, kL64)
LEVEL_RAMP(obj_ramp_u128, kU128)
LEVEL_RAMP(obj_ramp_d128, kD128)
