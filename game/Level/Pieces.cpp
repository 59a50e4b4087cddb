#include "game/Level/Pieces.h"

namespace game::level {

void PushBack(CInstance* other, double x0, double x1, double y0, double y1) {
  const double py = TargetGet(obj::obj_player, varref::y);
  if (Gt(py, y0) && Lt(py, y1)) Set(other, varref::x, Get(other, varref::xprevious));
  const double px = TargetGet(obj::obj_player, varref::x);
  if (Gt(px, x0) && Lt(px, x1)) Set(other, varref::y, Get(other, varref::yprevious));
}

void WindowPushBack(CInstance* self, CInstance* other) {
  constexpr double kSpan = 32;
  const double x = Get(self, varref::x), y = Get(self, varref::y);
  PushBack(other, x - 1, x + kSpan + 1, y - 1, y + kSpan + 1);
}

}  // namespace game::level
