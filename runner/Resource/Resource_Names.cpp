#include "runner/Resource/Resource_Names.h"

#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Background/Background_Main.h"
#include "runner/Font/Font_Main.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Main.h"
#include "runner/Resource/Resource_State.h"
#include "runner/Room/Room_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"

int32_t Resource_FindByName(int kind, const char* name) {
  if (const ResourceNameLookup lookup = Resource_State().lookup) return lookup(kind, name);
  switch (kind) {
    case RESOURCE_OBJECT: return Object_FindByName(name);
    case RESOURCE_SPRITE: return Sprite_Find(name);
    case RESOURCE_BACKGROUND: return Background_Find(name);
    case RESOURCE_PATH: return Path_Find(name);
    case RESOURCE_FONT: return Font_Find(name);
    case RESOURCE_TIMELINE: return TimeLine_Find(name);
    case RESOURCE_SCRIPT: return Script_FindByName(name);
    case RESOURCE_ROOM: return Room_Find(name);
    case RESOURCE_SOUND: return Audio_LegacyFind(name);
    case RESOURCE_AUDIO: return Audio_Find(name);
    default: return -1;
  }
}

int32_t Resource_GetAssetType(const char* name) {
  if (name == nullptr || name[0] == '\0') return -1;
  // Rooms are looked for last, after scripts, although their code is lower.
  static const struct {
    int kind;
    int32_t code;
  } order[] = {{RESOURCE_OBJECT, 0},     {RESOURCE_SPRITE, 1}, {RESOURCE_SOUND, 2}, {RESOURCE_AUDIO, 2},
               {RESOURCE_BACKGROUND, 4}, {RESOURCE_PATH, 5},   {RESOURCE_FONT, 7},  {RESOURCE_TIMELINE, 8},
               {RESOURCE_SCRIPT, 6},     {RESOURCE_ROOM, 3}};
  for (const auto& o : order) {
    if (Resource_FindByName(o.kind, name) >= 0) return o.code;
  }
  return -1;
}

ResourceNameLookup Resource_SetNameLookup(ResourceNameLookup lookup) {
  ResourceNameLookup previous = Resource_State().lookup;
  Resource_State().lookup = lookup;
  return previous;
}
