#include "game/Award.h"

#include "game/Runtime.h"

namespace game {

bool AwardOnce(int32_t flagSlot, int32_t object) {
  if (!Eq(Global(flagSlot), 0)) return false;
  // The flag goes up after the create, so a pop-up's own create event still sees it at 0.
  Create(kAwardX, kAwardY, object);
  SetGlobal(flagSlot, 1);
  return true;
}

}  // namespace game
