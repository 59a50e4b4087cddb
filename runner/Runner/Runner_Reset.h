// Every area's state back to the start-up state, for processes that run the runner more than once
// (the test programs). The program itself starts each area once and never calls this.
#pragma once

#include <span>

// One area's reset, named by its folder.
struct SAreaReset {
  const char* area;
  void (*reset)();
};

// The resets in the order they run: from the highest floor down and, on one floor, an area before
// the areas it includes, so no reset meets state of an area already cleared under it. The loaded game
// goes first, through its own unload. The memory manager's totals are left as they are: blocks made
// before a reset and freed after it keep them right.
std::span<const SAreaReset> Runner_ResetOrder();

void Runner_ResetAllState();
