// The functions of Shader that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Shader/Shader_Main.h"

int32_t Shader_Count();
ShaderRecord* Shader_GetActive();
