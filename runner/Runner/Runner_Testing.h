// The functions of Runner that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Runner/Runner.h"
#include "runner/Runner/Runner_Reset.h"

// One-time module initialisation (always true).
bool Runner_Init();
void Runner_EndOfRun();
// The module finalisers in their fixed order.
void Runner_Shutdown();
std::span<const SShutdownStep> Runner_ShutdownOrder();
bool Runner_RestartPending();

// The resets in the order they run: from the highest floor down and, on one floor, an area before
// the areas it includes, so no reset meets state of an area already cleared under it. The loaded game
// goes first, through its own unload. The memory manager's totals are left as they are: blocks made
// before a reset and freed after it keep them right.
std::span<const SAreaReset> Runner_ResetOrder();
void Runner_ResetAllState();
