#include "runner/Sprite/Sprite_State.h"

namespace detail {
SSpriteState spriteState;
}  // namespace detail

void Sprite_ResetState() {
  Sprite_FreeAll();
  SpriteMask_FreeAll();
  Sprite_State().vectorInner = {};
  Sprite_State().vectorOuter = {};
}
