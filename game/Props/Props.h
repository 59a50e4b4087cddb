// The town's props: the well, the tables whole and eaten, the clotheslines, the red gem and the crank.
// Each is a box model on the kit: a constant table, the prop profile of the renderer (the root row's
// sizes scale the model) and the kit's timeline step.
#pragma once

#include "game/BoxModel/BoxModel.h"

namespace props {

enum class Prop : int { Well, Table, TableEaten, Clothesline, RedGem, Crank, Count };

struct PropKit {
  const char* object;  // the object's name in the game data
  boxmodel::ModelSpec model;
  boxmodel::Profile draw;
};

const PropKit& Props(Prop prop);

// The events every prop shares, through the runner's host.
void PropCreate(Prop prop, CInstance* self);
void PropStepEvent(CInstance* self);  // the kit's step: min/max with the limit first
void PropDraw(Prop prop, CInstance* self, CInstance* other);

}  // namespace props
