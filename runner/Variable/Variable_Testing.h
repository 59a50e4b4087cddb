// The functions of Variable that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Variable/Variable_Main.h"

void Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t index, SValue* value);
