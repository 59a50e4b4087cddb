// The functions of Display that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include <vector>

#include "platform/Window.h"
#include "runner/Display/Display_Window.h"

int32_t Display_GetMultisample();
// View record `index` (0..31), null outside.
const ViewPortRecord* Display_GetView(int32_t index);
bool Display_GetVsync();
// The mode of the list that best fits a requested size: the one that exceeds it least in both sides,
// else the one closest in area (32-bit modes first, then refresh rates nearest 60 Hz); -1 for none.
int32_t Display_SelectMode(const std::vector<platform::DisplayModeInfo>& modes, int32_t width, int32_t height);
// The windowed client size to come back to (the game's window size until changed).
int32_t Display_GetDefaultWidth();
void Display_SetDefaultSize(int32_t width, int32_t height);
// A client size waiting for the next reset; false when none.
bool Display_GetPendingSize(int32_t* width, int32_t* height);
// Forgets every setting (start of a run).
void Display_ResetWindowState();
// A window point (relative to the application surface) to the room through view record `index`;
// false (outputs untouched) for an inactive record or one with no port size.
bool Display_ViewWindowToRoomThrough(int32_t index, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
