// Every area's state back to the start-up state, for processes that run the runner more than once
// (the test programs). The program itself starts each area once and never calls this.
#pragma once

#include <span>

// One area's reset, named by its folder.
struct SAreaReset {
  const char* area;
  void (*reset)();
};
