// The nightmares: seven enemies drawn by the one box-model renderer, each a table, a profile and a
// few rules of its own (rise, wake, chase, walk to a point, the catch that starts the death scene).
#pragma once

#include "game/BoxModel/BoxModel.h"

namespace enemies {

enum class Enemy : int { Lissel, Tamberlin, Wrenna, Castrel, Generic, Grimwarden, Fernwick, Count };

struct EnemyKit {
  const char* object;  // the object's name in the game data
  boxmodel::ModelSpec model;
  boxmodel::Profile draw;
  boxmodel::StepProfile step;
};

const EnemyKit& Kit(Enemy enemy);

void EnemyCreate(Enemy enemy, CInstance* self);
void EnemyStep(Enemy enemy, CInstance* self);
void EnemyDraw(Enemy enemy, CInstance* self, CInstance* other);

// What a touch of the player does besides stopping it and starting the death scene once.
struct CatchRule {
  bool needsVisible;  // a hidden enemy is harmless
  bool endsTalk;      // `talk` := 0, so the step no longer chases or talks
  bool stops;         // own `speed` := 0
  bool endsMusic;     // the forest's music stops and the sound plays before the scene is made
};
const CatchRule& Catch(Enemy enemy);
void Touch(Enemy enemy, CInstance* self, CInstance* player);

// A wall takes back one axis of this step's motion.
void SideWall(CInstance* self);
void UpDownWall(CInstance* self);

// Wrenna's alarm: moves while active, re-arms every 8 to 18 steps.
void WrennaAlarm(CInstance* self);
// The Grimwardens' walk to their point, started by user event 0.
void GrimwardenWalk(CInstance* self);

}  // namespace enemies
