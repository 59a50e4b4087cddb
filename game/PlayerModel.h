// The walker's own figure on the box-model kit: sixteen textured blocks, written into `shapes` by the
// player's Create and drawn tilted about x, turned by `moddir` (the facing plus 270).
#pragma once

#include "game/BoxModel/Figures.h"

namespace game {

const boxmodel::FigureKit& PlayerModel();

// The Create's share of the model: texture variables, `version`, `z`, the animation values,
// `maxshape` and the table.
void PlayerModelCreate(boxmodel::Host& host, CInstance* self);
// The draw event: `moddir` follows the facing of this very step, then every part is drawn.
void PlayerModelDraw(boxmodel::Host& host, CInstance* self, CInstance* other);
// The keyframe step; with the player's values it leaves `frame` where it is.
void PlayerModelStep(boxmodel::Host& host, CInstance* self);

}  // namespace game
