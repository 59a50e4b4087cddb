// The functions of Path that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Path/Path_Follow.h"
#include "runner/Path/Path_Main.h"

void Path_SetPositionPrevious(CInstance* self, float p);

int32_t Path_Count();
