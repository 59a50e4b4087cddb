#include "runner/Audio/Audio_Groups.h"

#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_State.h"

namespace {

SAudioGroup* Group(int32_t group) {
  SAudioState& s = Audio_State();
  return group >= 0 && group < static_cast<int32_t>(s.groups.size()) ? &s.groups[static_cast<size_t>(group)] : nullptr;
}

}  // namespace

bool Audio_GroupLoad(int32_t group) {
  // Loading group files from their own thread is not part of this runner yet: nothing starts.
  (void)group;
  return false;
}

bool Audio_GroupUnload(int32_t group) {
  SAudioGroup* g = Audio_Active() && group > 0 ? Group(group) : nullptr;
  if (g == nullptr || g->state != 2) return false;
  g->state = 3;
  Audio_GroupStopAll(group);
  return true;
}

bool Audio_GroupIsLoaded(int32_t group) {
  if (group == 0) return true;
  const SAudioGroup* g = Group(group);
  return g != nullptr && g->state == 2;
}

int32_t Audio_GroupLoadProgress(int32_t group) {
  if (group == 0) return 100;
  const SAudioGroup* g = Group(group);
  return g != nullptr && g->state == 2 ? 100 : 0;
}

std::string Audio_GroupName(int32_t group) {
  const SAudioGroup* g = Group(group);
  return g != nullptr && g->hasName ? g->name : "<undefined>";
}
