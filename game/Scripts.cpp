// The game's own scripts: the movement keys and the 3-D wall test.
#include "game/GameCode.h"
#include "game/Runtime.h"

using namespace game;

namespace {

double ArgReal(int32_t argc, SValue** args, int32_t i) { return i < argc && args[i] != nullptr ? Real(*args[i]) : 0.0; }

}  // namespace

SValue* cvl_Script_get_keys(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  // A, D, W, S and Space, held (not pressed this step).
  const std::pair<int32_t, int32_t> keys[] = {
      {islot::k_l, 65}, {islot::k_r, 68}, {islot::k_u, 87}, {islot::k_d, 83}, {islot::k_a, 32}};
  for (const auto& [slot, key] : keys) SetSlot(self, slot, GameLink_KeyHeld(key) ? 1.0 : 0.0);
  return result;
}

// The first wall (in `with` order) the caller would touch standing at (x, y) over zlow..zhigh: its
// id, or 0. The three tests have no effects, so they run cheapest first (heights, distance, mask)
// and the wall found is the one the written order finds; the distance is point_distance's own
// single-precision arithmetic without a built-in call.
SValue* cvl_Script_collidecheck(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  const double x = ArgReal(argc, args, 0), y = ArgReal(argc, args, 1);
  const double zlow = ArgReal(argc, args, 2), zhigh = ArgReal(argc, args, 3);
  const float cx = static_cast<float>(Get(self, varref::x)), cy = static_cast<float>(Get(self, varref::y));
  for (CInstance* wall : Targets(obj::parent_wall, self)) {
    if (!(Lt(Slot(wall, islot::zbottom), zhigh) && Gt(Slot(wall, islot::ztop), zlow))) continue;
    const double reach = std::fabs(Get(wall, varref::sprite_width) * 2 * Get(wall, varref::sprite_height));
    const double distance = GameLink_PointDistance(static_cast<float>(Get(wall, varref::x)),
                                                   static_cast<float>(Get(wall, varref::y)), cx, cy);
    if (!Lt(distance, reach)) continue;
    const double id = Get(wall, varref::id);
    if (Truth(Call(self, fnref::place_meeting, {x, y, id}))) {
      CodeValue_SetReal(result, id);
      return result;
    }
  }
  CodeValue_SetReal(result, 0.0);
  return result;
}
