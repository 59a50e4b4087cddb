// The functions of GlDevice that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "platform/graphics/gl/GlDevice.h"

namespace platform::gfx {
// Programs the device has compiled from source and taken from saved binaries since it was made.
GlProgramCounts GlDevice_ProgramCounts(const IDevice& device);
}  // namespace platform::gfx
