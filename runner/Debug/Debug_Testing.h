// The functions of Debug that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Debug/Debug_Blocks.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Debug/Debug_Panel.h"
#include "runner/Debug/Debug_ProfilerReport.h"

uint64_t Debugger_ArrayHandle(SValueArray* array);
int32_t Debugger_ArrayHandleCount();

// While the game is stopped: when the raw left button went down since the last look, the first live
// instance of the current room whose mask holds the pointer (precise test, room coordinates through the
// views) becomes the picked instance of command 14; -1 when none.
void Debug_PickInstanceUnderMouse();
// The frame block's drawing state: 0 when not asked for, else the render states, colour, alpha and 3-D mode.
void Debug_WriteDrawState(CDebugWriter* w, bool asked);
int32_t Debug_ServerPort();
const char* Debug_Token();
bool Debug_BackgroundPollRunning();
bool Debug_IsPaused();
// Console text for the debugger: kept whole while the collection holds at most 32,766 bytes, else
// dropped whole. Used when console forwarding is on.
void Debug_CollectConsoleText(const char* text);
int32_t Debug_CollectedLength();

int32_t DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
SOverlayStats DebugOverlay_GetStats();
const SOverlayMarker* DebugOverlay_GetMarker(int32_t index);
int64_t DebugOverlay_FrameStart();
// Back to the start of a run: statistics, tap progress and markers (not the flags or the font).
void DebugOverlay_ResetStats();

// One tap at room position (mx, my) on a frame where the mouse button was released.
void DebugPanel_Tap(int32_t mx, int32_t my);

// Replaces the dump file whole with the report; its folder must exist.
void Profiler_Dump();
const char* DebugProfiler_DumpFileName();
