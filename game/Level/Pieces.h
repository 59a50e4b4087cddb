// The level pieces' shared rules: the texture of a background, the height extent every flat piece
// derives in its user event 0, and the push-back that keeps the player out of a block or talker.
#pragma once

#include <cstdint>

#include "game/Runtime.h"

namespace game::level {

constexpr double kWhite = 16777215, kGrey = 8421504;

// `my_tex` (or another texture slot) := background_get_texture(background), kept as the handle it is.
inline void SetTexture(CInstance* piece, int32_t background, int32_t slot = islot::my_tex) {
  if (SValue* texture = SlotValue(piece, slot)) {
    CallInto(piece, fnref::background_get_texture, {background}, texture);
  }
}

inline Arg TextureArg(CInstance* piece, int32_t slot = islot::my_tex) { return Arg(SlotValue(piece, slot)); }

inline void UserEvent(CInstance* self, int32_t n) { Call(self, fnref::event_user, {n}); }

// The extent of a piece lying under the ground plane: from z - 1 up to z.
inline void FlatExtent(CInstance* self) {
  const double z = Slot(self, islot::z);
  SetSlot(self, islot::ztop, z);
  SetSlot(self, islot::zbottom, z - 1);
}

// The rest of the create every flat piece runs after its texture: height 0, its user event 0, depth 0.
inline void FlatCreate(CInstance* self) {
  SetSlot(self, islot::z, 0);
  UserEvent(self, 0);
  Set(self, varref::depth, 0);
}

// A grass pick: `g` := irandom(7) on the piece, then the texture of background `first` + `g` (the
// eight equality tests; the piece's texture stays when none matches).
inline void PickGrass(CInstance* piece, int32_t first) {
  const double g = Call(piece, fnref::irandom, {7});
  SetSlot(piece, islot::g, g);
  for (int32_t k = 0; k < 8; ++k) {
    if (Eq(g, k)) SetTexture(piece, first + k);
  }
}

// Undoes the colliding player's move across the open bands x0..x1 / y0..y1 (strict, with the
// runner's tolerance): a player level with the band in y loses its x move, then, with x read again
// (it may have just been put back), a player in line with it in x loses its y move. The player's
// position is read through obj_player (its first instance); the restores go to `other`.
void PushBack(CInstance* other, double x0, double x1, double y0, double y1);

// The push-back of the fire and the talkers: windows 32 wide from the piece's position, widened by
// one at each end, whatever its mask.
void WindowPushBack(CInstance* self, CInstance* other);

}  // namespace game::level
