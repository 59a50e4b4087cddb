// The rooms' creation code and their placed instances' creation code.
#include "game/GameCode.h"
#include "game/Runtime.h"

using namespace game;

// Test_Level: the three characters face their own ways.
void cvl_RoomCC_Test_Level_593_Create(CInstance* self, CInstance*) { Set(self, varref::direction, 90); }
void cvl_RoomCC_Test_Level_594_Create(CInstance* self, CInstance*) { Set(self, varref::direction, 180); }
void cvl_RoomCC_Test_Level_595_Create(CInstance* self, CInstance*) { Set(self, varref::direction, 270); }
