// The functions of Shell that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Shell/Shell.h"

// "file://" + the path with everything but unreserved characters and '/' percent-encoded.
std::string Shell_FileUrl(const std::string& absolutePath);
// --- Script callbacks. ---
// The queue platform services fill with script calls: a script index (a real of 0 or more), the
// argument count n, then the n arguments. Nothing in the runner creates it; -1 names none.
void Shell_SetCallbackQueue(int32_t queue);
// The request qvg_player_run makes once it has resolved its paths.
void Shell_RequestGameSwitch(const char* game, const char* exitGame, const char* saveFolder);
