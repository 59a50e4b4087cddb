#include "runner/Sprite/Sprite_State.h"

namespace {
SSpriteState g_state;
}  // namespace

SSpriteState& Sprite_State() { return g_state; }

void Sprite_ResetState() {
  Sprite_FreeAll();
  SpriteMask_FreeAll();
}
