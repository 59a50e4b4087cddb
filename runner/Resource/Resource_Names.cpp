#include "runner/Resource/Resource_Names.h"

namespace {
ResourceNameLookup g_lookup = nullptr;
}

int32_t Resource_FindByName(int kind, const char* name) {
  if (g_lookup != nullptr) return g_lookup(kind, name);
  // No resource area registers names yet.
  return -1;
}

ResourceNameLookup Resource_SetNameLookup(ResourceNameLookup lookup) {
  ResourceNameLookup previous = g_lookup;
  g_lookup = lookup;
  return previous;
}
