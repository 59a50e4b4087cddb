// Audio groups: group 0 lives in the game data file and is always loaded; group N's file images are
// in "audiogroup%d.dat" beside the game, read whole by a load and prepared by the group's loader thread.
#pragma once

#include <cstdint>
#include <string>

// Starts loading a group's file; false for group 0, an invalid group, a group without sounds, one that
// is not unloaded, or a missing or malformed file.
bool Audio_GroupLoad(int32_t group);
// Starts unloading a loaded group: its voices fade out, its buffers and file go once it is silent.
bool Audio_GroupUnload(int32_t group);
bool Audio_GroupIsLoaded(int32_t group);
int32_t Audio_GroupLoadProgress(int32_t group);
std::string Audio_GroupName(int32_t group);
// Per frame: a finished load becomes "loaded" (with its event), a silent unloading group is freed.
void Audio_GroupsUpdate();
