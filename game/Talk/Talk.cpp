#include "game/Talk/Talk.h"

#include "game/Runtime.h"

namespace game::talk {

int32_t Start(CInstance* self, int32_t chat, uint32_t flags) {
  if ((flags & kOnlyOne) != 0 && Exists(self, chat)) return -1;
  if ((flags & kStopPlayer) != 0) SetSlotOnAll(self, obj::obj_player, islot::canmove, 0);
  return game::Create(0, 0, chat);
}

}  // namespace game::talk
