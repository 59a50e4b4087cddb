// The town and house characters: eleven box models on the shared kit. Each one is a constant model
// (its table and texture stores), a renderer profile and a step profile, plus the few behaviours of
// its own: the talk that opens its conversation, the walks of the two Carmodys that leave, Castrel's
// route and return, Ombrisa's turn toward the guide.
#pragma once

#include <cstdint>

#include "game/BoxModel/BoxModel.h"

namespace characters {

enum class Character : int {
  Lissel,
  Carmody1,
  Carmody2,
  Carmody3,
  Wrenna,
  Fernwick,
  Tamberlin,
  Ashmane,
  Castrel,
  Ombrisa,
  Umberlee,
  Count,
};

struct CharacterKit {
  const char* object;  // the object's name in the game data
  int32_t objectIndex;
  boxmodel::ModelSpec model;
  boxmodel::Profile draw;
  boxmodel::StepProfile step;
};

const CharacterKit& Characters(Character character);

// The events, each one call into the kit with the character's data.
void CharacterCreate(Character character, CInstance* self);
void CharacterStep(Character character, CInstance* self);
void CharacterDraw(Character character, CInstance* self, CInstance* other);

// ---- Talks (through the conversations' start routine) ----------------------------------------
// Each stops the players and opens the conversation object `chat`, unless it is already open.

// Stops first, then opens.
void TalkStopThenOpen(CInstance* self, int32_t chat);
// Not once the gem has been handed over; otherwise as above.
void TalkUnlessGemGiven(CInstance* self, int32_t chat);
// Opens first, then stops.
void TalkOpenThenStop(CInstance* self, int32_t chat);
// Castrel: stops always; then the conversation the story flags pick, unless one of the three is open.
void TalkCastrel(CInstance* self);
// The conversation Castrel's talk picks for the flags: any non-zero flag counts.
int32_t CastrelChat(double havegem, double gavegem);

// ---- Castrel's route markers ------------------------------------------------------------------
void CastrelTurn(CInstance* self, double vspeed, double hspeed, double moddir);

}  // namespace characters
