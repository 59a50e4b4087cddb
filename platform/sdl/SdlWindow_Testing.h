// The functions of SdlWindow that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "platform/sdl/SdlWindow.h"

namespace platform {
// The colour depth of an SDL pixel format: SDL reports 24 bits for the 4-byte RGB888 desktop, which
// is a 32-bit desktop here; 2-byte formats are 16.
int32_t SdlWindow_DepthOfFormat(uint32_t format);
}  // namespace platform
