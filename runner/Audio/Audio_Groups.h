// Audio groups: group 0 lives in the game data file; the others are loaded from "audiogroup%d.dat".
#pragma once

#include <cstdint>
#include <string>

// Starts loading a group's file; false for group 0, an invalid group or one that is not unloaded.
bool Audio_GroupLoad(int32_t group);
bool Audio_GroupUnload(int32_t group);
bool Audio_GroupIsLoaded(int32_t group);
int32_t Audio_GroupLoadProgress(int32_t group);
std::string Audio_GroupName(int32_t group);
