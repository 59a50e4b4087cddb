// The nightmares' events, each one call into the enemies' module.
#include "game/Enemies/Enemies.h"
#include "game/GameCode.h"

using namespace enemies;

void cvl_Object_Nightmare_Lissel_Create_0(CInstance* self, CInstance*) { EnemyCreate(Enemy::Lissel, self); }
void cvl_Object_Nightmare_Lissel_Step_0(CInstance* self, CInstance*) { EnemyStep(Enemy::Lissel, self); }
void cvl_Object_Nightmare_Lissel_Draw_0(CInstance* self, CInstance* other) { EnemyDraw(Enemy::Lissel, self, other); }
void cvl_Object_Nightmare_Tamberlin_Create_0(CInstance* self, CInstance*) { EnemyCreate(Enemy::Tamberlin, self); }
void cvl_Object_Nightmare_Tamberlin_Step_0(CInstance* self, CInstance*) { EnemyStep(Enemy::Tamberlin, self); }
void cvl_Object_Nightmare_Tamberlin_Collision_32(CInstance* self, CInstance*) { UpDownWall(self); }
void cvl_Object_Nightmare_Tamberlin_Collision_31(CInstance* self, CInstance*) { SideWall(self); }
void cvl_Object_Nightmare_Tamberlin_Collision_5(CInstance* self, CInstance* other) {
  Touch(Enemy::Tamberlin, self, other);
}
void cvl_Object_Nightmare_Tamberlin_Draw_0(CInstance* self, CInstance* other) {
  EnemyDraw(Enemy::Tamberlin, self, other);
}
void cvl_Object_Nightmare_Wrenna_Create_0(CInstance* self, CInstance*) { EnemyCreate(Enemy::Wrenna, self); }
void cvl_Object_Nightmare_Wrenna_Alarm_0(CInstance* self, CInstance*) { WrennaAlarm(self); }
void cvl_Object_Nightmare_Wrenna_Step_0(CInstance* self, CInstance*) { EnemyStep(Enemy::Wrenna, self); }
void cvl_Object_Nightmare_Wrenna_Collision_32(CInstance* self, CInstance*) { UpDownWall(self); }
void cvl_Object_Nightmare_Wrenna_Collision_31(CInstance* self, CInstance*) { SideWall(self); }
void cvl_Object_Nightmare_Wrenna_Collision_5(CInstance* self, CInstance* other) { Touch(Enemy::Wrenna, self, other); }
void cvl_Object_Nightmare_Wrenna_Draw_0(CInstance* self, CInstance* other) { EnemyDraw(Enemy::Wrenna, self, other); }
void cvl_Object_Nightmare_Castrel_Create_0(CInstance* self, CInstance*) { EnemyCreate(Enemy::Castrel, self); }
void cvl_Object_Nightmare_Castrel_Step_0(CInstance* self, CInstance*) { EnemyStep(Enemy::Castrel, self); }
void cvl_Object_Nightmare_Castrel_Collision_5(CInstance* self, CInstance* other) { Touch(Enemy::Castrel, self, other); }
void cvl_Object_Nightmare_Castrel_Draw_0(CInstance* self, CInstance* other) { EnemyDraw(Enemy::Castrel, self, other); }
void cvl_Object_Generic_Nightmare_Create_0(CInstance* self, CInstance*) { EnemyCreate(Enemy::Generic, self); }
void cvl_Object_Generic_Nightmare_Step_0(CInstance* self, CInstance*) { EnemyStep(Enemy::Generic, self); }
void cvl_Object_Generic_Nightmare_Collision_32(CInstance* self, CInstance*) { UpDownWall(self); }
void cvl_Object_Generic_Nightmare_Collision_31(CInstance* self, CInstance*) { SideWall(self); }
void cvl_Object_Generic_Nightmare_Collision_5(CInstance* self, CInstance* other) { Touch(Enemy::Generic, self, other); }
void cvl_Object_Generic_Nightmare_Draw_0(CInstance* self, CInstance* other) { EnemyDraw(Enemy::Generic, self, other); }
void cvl_Object_Nightmare_Grimwarden_Create_0(CInstance* self, CInstance*) { EnemyCreate(Enemy::Grimwarden, self); }
void cvl_Object_Nightmare_Grimwarden_Step_0(CInstance* self, CInstance*) { EnemyStep(Enemy::Grimwarden, self); }
void cvl_Object_Nightmare_Grimwarden_Other_10(CInstance* self, CInstance*) { GrimwardenWalk(self); }
void cvl_Object_Nightmare_Grimwarden_Draw_0(CInstance* self, CInstance* other) {
  EnemyDraw(Enemy::Grimwarden, self, other);
}
void cvl_Object_Nightmare_Fernwick_Create_0(CInstance* self, CInstance*) { EnemyCreate(Enemy::Fernwick, self); }
void cvl_Object_Nightmare_Fernwick_Step_0(CInstance* self, CInstance*) { EnemyStep(Enemy::Fernwick, self); }
void cvl_Object_Nightmare_Fernwick_Collision_5(CInstance* self, CInstance* other) {
  Touch(Enemy::Fernwick, self, other);
}
void cvl_Object_Nightmare_Fernwick_Draw_0(CInstance* self, CInstance* other) {
  EnemyDraw(Enemy::Fernwick, self, other);
}
