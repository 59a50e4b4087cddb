// The town and house characters' events, each one call into game/Characters.
#include "game/Characters/Characters.h"
#include "game/GameCode.h"
#include "game/GameIndex.h"

using characters::Character;

void cvl_Object_Lissel_1_Object_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Lissel, self);
}
void cvl_Object_Lissel_1_Object_Step_0(CInstance* self, CInstance*) {
  characters::CharacterStep(Character::Lissel, self);
}
void cvl_Object_Lissel_1_Object_Other_10(CInstance* self, CInstance*) {
  characters::TalkStopThenOpen(self, game::obj::Lissel_1_Chat);
}
void cvl_Object_Lissel_1_Object_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Lissel, self, other);
}
void cvl_Object_Carmody_1_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Carmody1, self);
}
void cvl_Object_Carmody_1_Step_0(CInstance* self, CInstance*) { characters::CharacterStep(Character::Carmody1, self); }
void cvl_Object_Carmody_1_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Carmody1, self, other);
}
void cvl_Object_Carmody_2_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Carmody2, self);
}
void cvl_Object_Carmody_2_Step_0(CInstance* self, CInstance*) { characters::CharacterStep(Character::Carmody2, self); }
void cvl_Object_Carmody_2_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Carmody2, self, other);
}
void cvl_Object_Carmody_3_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Carmody3, self);
}
void cvl_Object_Carmody_3_Step_0(CInstance* self, CInstance*) { characters::CharacterStep(Character::Carmody3, self); }
void cvl_Object_Carmody_3_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Carmody3, self, other);
}
void cvl_Object_Wrenna_1_Object_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Wrenna, self);
}
void cvl_Object_Wrenna_1_Object_Step_0(CInstance* self, CInstance*) {
  characters::CharacterStep(Character::Wrenna, self);
}
void cvl_Object_Wrenna_1_Object_Other_10(CInstance* self, CInstance*) {
  characters::TalkUnlessGemGiven(self, game::obj::Wrenna_1_Chat);
}
void cvl_Object_Wrenna_1_Object_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Wrenna, self, other);
}
void cvl_Object_Fernwick_1_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Fernwick, self);
}
void cvl_Object_Fernwick_1_Step_0(CInstance* self, CInstance*) { characters::CharacterStep(Character::Fernwick, self); }
void cvl_Object_Fernwick_1_Other_10(CInstance* self, CInstance*) {
  characters::TalkStopThenOpen(self, game::obj::Fernwick_1_Chat);
}
void cvl_Object_Fernwick_1_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Fernwick, self, other);
}
void cvl_Object_Tamberlin_1_Object_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Tamberlin, self);
}
void cvl_Object_Tamberlin_1_Object_Step_0(CInstance* self, CInstance*) {
  characters::CharacterStep(Character::Tamberlin, self);
}
void cvl_Object_Tamberlin_1_Object_Other_10(CInstance* self, CInstance*) {
  characters::TalkStopThenOpen(self, game::obj::Tamberlin_1_Chat);
}
void cvl_Object_Tamberlin_1_Object_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Tamberlin, self, other);
}
void cvl_Object_Ashmane_1_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Ashmane, self);
}
void cvl_Object_Ashmane_1_Step_0(CInstance* self, CInstance*) { characters::CharacterStep(Character::Ashmane, self); }
void cvl_Object_Ashmane_1_Other_10(CInstance* self, CInstance*) {
  characters::TalkOpenThenStop(self, game::obj::Ashmane_1_Chat);
}
void cvl_Object_Ashmane_1_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Ashmane, self, other);
}
void cvl_Object_Castrel_1_Object_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Castrel, self);
}
void cvl_Object_Castrel_1_Object_Step_0(CInstance* self, CInstance*) {
  characters::CharacterStep(Character::Castrel, self);
}
void cvl_Object_Castrel_1_Object_Collision_85(CInstance* self, CInstance*) { characters::CastrelTurn(self, 0, 3, 270); }
void cvl_Object_Castrel_1_Object_Collision_84(CInstance* self, CInstance*) { characters::CastrelTurn(self, 3, 0, 180); }
void cvl_Object_Castrel_1_Object_Collision_83(CInstance* self, CInstance*) { characters::CastrelTurn(self, 0, 0, 180); }
void cvl_Object_Castrel_1_Object_Other_10(CInstance* self, CInstance*) { characters::TalkCastrel(self); }
void cvl_Object_Castrel_1_Object_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Castrel, self, other);
}
void cvl_Object_Ombrisa_1_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Ombrisa, self);
}
void cvl_Object_Ombrisa_1_Step_0(CInstance* self, CInstance*) { characters::CharacterStep(Character::Ombrisa, self); }
void cvl_Object_Ombrisa_1_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Ombrisa, self, other);
}
void cvl_Object_Umberlee_1_Create_0(CInstance* self, CInstance*) {
  characters::CharacterCreate(Character::Umberlee, self);
}
void cvl_Object_Umberlee_1_Step_0(CInstance* self, CInstance*) { characters::CharacterStep(Character::Umberlee, self); }
void cvl_Object_Umberlee_1_Other_10(CInstance* self, CInstance*) {
  characters::TalkStopThenOpen(self, game::obj::Umberlee_1_Chat);
}
void cvl_Object_Umberlee_1_Draw_0(CInstance* self, CInstance* other) {
  characters::CharacterDraw(Character::Umberlee, self, other);
}
