// Resource lookup by exact name, for the places that turn a bare name into a resource index (script
// text compiled at run time, asset_get_index). Each resource area answers for its own kind.
#pragma once

#include <cstdint>

// In the order a bare name is tried.
enum ResourceKind : int {
  RESOURCE_OBJECT = 0,
  RESOURCE_SPRITE,
  RESOURCE_SOUND,  // the legacy sound system
  RESOURCE_AUDIO,  // the audio system's sounds
  RESOURCE_BACKGROUND,
  RESOURCE_PATH,
  RESOURCE_FONT,
  RESOURCE_TIMELINE,
  RESOURCE_SCRIPT,
  RESOURCE_ROOM,
  RESOURCE_KIND_COUNT
};

// The index of the resource of that kind named exactly `name`, or -1.
int32_t Resource_FindByName(int kind, const char* name);

// asset_get_type: the kind code of the first table holding the name (objects 0, sprites 1, sounds 2,
// backgrounds 4, paths 5, fonts 7, timelines 8, scripts 6, rooms 3, searched in that order); -1 for
// none, and for a null or empty name.
int32_t Resource_GetAssetType(const char* name);

// Tests stand in for the resource areas: while a lookup is installed it answers every query.
using ResourceNameLookup = int32_t (*)(int kind, const char* name);
