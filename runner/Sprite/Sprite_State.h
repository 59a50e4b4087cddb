// The sprites area's mutable state. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runner/GameData/GameData_Table.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_Mask.h"
#include "runner/Sprite/Sprite_Vector.h"

struct SSpriteState {
  // Sprite_Main: the SPRT table.
  CResourceTable<CSprite> sprites;
  // Sprite_Mask: the collision masks by sprite index.
  std::unordered_map<int32_t, SSpriteMasks> masks;
  // Sprite_VectorDraw: one mesh's transformed vertices and fringe vertices, reused between draws.
  std::vector<SVectorPoint> vectorInner, vectorOuter;
};

namespace detail {
extern SSpriteState spriteState;
}  // namespace detail
inline SSpriteState& Sprite_State() { return detail::spriteState; }
// Back to the start-up state: the table and the masks freed as Sprite_FreeAll and SpriteMask_FreeAll do.
void Sprite_ResetState();
