// The functions of Object that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Object/Object_EventNames.h"
#include "runner/Object/Object_Main.h"

std::string Event_GetShortName(int32_t type, int32_t subtype);
std::string Event_GetKeyName(int32_t key);

// Object_Load for a given header version, which selects the record layout.
bool Object_LoadVersion(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength, int32_t headerVersion);
void Object_ResolveParents();
void Object_ClearInstanceLists();
