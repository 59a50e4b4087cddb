// The audio overlays of the debug overlay: the playing sources (flag 0x10) and the sync groups (0x20).
#pragma once

void Audio_DrawDebugOverlay();
// Sync groups are not part of this runner: the overlay has nothing to show.
void Audio_DrawSyncDebug();
