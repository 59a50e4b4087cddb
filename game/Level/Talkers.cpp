// The two parents of everything the talk key reaches: their one event keeps the player out of a
// talker across 32-unit windows from its position, whatever the child's mask.
#include "game/GameCode.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

void cvl_Object_Talker_NPC_Parent_Collision_5(CInstance* self, CInstance* other) { WindowPushBack(self, other); }
void cvl_Object_Talker_NPC_Event1_Parent_Collision_5(CInstance* self, CInstance* other) { WindowPushBack(self, other); }
