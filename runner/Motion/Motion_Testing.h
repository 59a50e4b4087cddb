// The functions of Motion that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Motion/Motion_Grid.h"
#include "runner/Motion/Motion_Planning.h"

const SPotentialSettings& Motion_GetPotentialSettings();
float Motion_PointDirection(float x1, float y1, float x2, float y2);
bool Motion_PotentialTryDirection(float angle, CInstance* self, float stepSize, int32_t set, bool checkAll);
