// The functions of Physics that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"

// The library's colour as the runner's (red in the low byte), each component scaled by 256 and cut to a byte.
uint32_t Physics_DebugColour(const b2Color& colour);
// The library's draw flags for a script's debug flags.
uint32_t Physics_DebugFlags(int32_t scriptFlags);

void Physics_FreeWorld(CPhysicsWorld* world);
