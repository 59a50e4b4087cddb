// The profiler's reports: the "-profiledump" text file (entries merged by key, sorted by time, written
// at the interval and at the end of the run) and the block the debugger reads.
#pragma once

#include <cstdint>

class IBuffer;

// (Re)starts the profiler. With a file: enabled and dumping to it (a bare name goes into the save
// area, made on the first dump when missing); without one: recording per-frame samples for the debugger, not enabled.
void Profiler_Init(const char* file, int32_t intervalSeconds);
// At the end of the run: the final report when dumping to a file.
void DebugProfiler_DumpAtEnd();

// The debugger's profile block (at the end of the status reply), then the totals start again.
void Profiler_WriteDebugBlock(IBuffer* reply);
