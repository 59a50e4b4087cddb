#include "runner/Debug/Profiler.h"

bool g_ProfilerOn = false;

void Profiler_MarkEnd() {
  if (!g_ProfilerOn) return;
  // No marks are opened until the profiler records its call tree, so there is nothing to close.
}
