// The thirteen idle figures: each one's table, its renderer profile and its step.
#pragma once

#include "game/BoxModel/BoxModel.h"

namespace boxmodel {

enum class Figure : int {
  Carmody,
  Quillamine,
  Lissel,
  Nightmare,
  NightmareGrimwarden,
  LisselNightmare,
  Fernwick,
  Ashmane,
  Tamberlin,
  Castrel,
  Wrenna,
  Ombrisa,
  Umberlee,
  Count,
};

struct FigureKit {
  const char* object;  // the object's name in the game data
  ModelSpec model;
  Profile draw;
  StepProfile step;
};

const FigureKit& Figures(Figure figure);

// The figures' events, each one call into the kit.
void FigureCreate(Figure figure, CInstance* self);
void FigureStep(Figure figure, CInstance* self);
void FigureDraw(Figure figure, CInstance* self, CInstance* other);

}  // namespace boxmodel
