// The functions of Room that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_World.h"

// The text followed by n in decimal, in one buffer that each call overwrites.
const char* Command_MessageWithNumber(const char* text, int32_t n);

void RoomOrder_Read(const int32_t* order, int32_t count);
int32_t RoomCarriedList_Count();

// The world of the running room.
IInstanceWorld& RoomWorld();
