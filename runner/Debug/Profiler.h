// The profiler's marks as the rest of the runner sees them. Mark sites test g_ProfilerOn first, so a
// run without the profiler pays one byte test per mark.
#pragma once

// True only inside a frame while the profiler is enabled and not paused.
extern bool g_ProfilerOn;

// Closes the innermost open mark; nothing while the profiler is off.
void Profiler_MarkEnd();
