#include "runner/Resource/Resource_Names.h"

#include "runner/Background/Background_Main.h"
#include "runner/Font/Font_Main.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Main.h"
#include "runner/Resource/Resource_State.h"
#include "runner/Script/Script_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Timeline/Timeline_Main.h"

int32_t Resource_FindByName(int kind, const char* name) {
  if (const ResourceNameLookup lookup = Resource_State().lookup) return lookup(kind, name);
  switch (kind) {
    case RESOURCE_OBJECT:
      return Object_FindByName(name);
    case RESOURCE_SPRITE:
      return Sprite_Find(name);
    case RESOURCE_BACKGROUND:
      return Background_Find(name);
    case RESOURCE_PATH:
      return Path_Find(name);
    case RESOURCE_FONT:
      return Font_Find(name);
    case RESOURCE_TIMELINE:
      return TimeLine_Find(name);
    case RESOURCE_SCRIPT:
      return Script_FindByName(name);
    default:
      // Sounds, audio and rooms have no tables yet.
      return -1;
  }
}

ResourceNameLookup Resource_SetNameLookup(ResourceNameLookup lookup) {
  ResourceNameLookup previous = Resource_State().lookup;
  Resource_State().lookup = lookup;
  return previous;
}
