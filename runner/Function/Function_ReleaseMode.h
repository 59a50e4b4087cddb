// The release-mode switch: in release mode ds_grid_set/ds_grid_get and the vertex writers run their
// unchecked forms, in their own slots.
#pragma once

void Run_SetReleaseMode(bool release);
