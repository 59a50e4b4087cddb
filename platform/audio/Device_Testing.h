// The functions of Device that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "platform/audio/Device.h"

namespace platform::audio {
// Installs a backend and returns the previous one; null restores OpenAL Soft's.
IBackend* Backend_Set(IBackend* backend);
}  // namespace platform::audio
