// The functions of SdlGamepad that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "platform/sdl/SdlGamepad.h"

namespace platform {
// SDL's trigger (0..32767) as the pad's byte, truncated; SDL's stick y (growing downwards) as a value
// growing upwards.
uint8_t SdlGamepad_TriggerByte(int16_t value);
int16_t SdlGamepad_UpwardY(int16_t value);
}  // namespace platform
