// The one place that picks the platform backends: an SDL window (offscreen where there is no display)
// whose GL device the graphics module draws through. Both programs start here; the game passes its
// link record's fill function, the bare runner none (it then needs "-game FILE").
#pragma once

#include "runner/Code/Code_CompiledGameLink.h"

namespace app {

int App_Main(int argc, char** argv, CompiledGameFillFn fill);

}  // namespace app
