// The audio overlays of the debug overlay: the playing sources (flag 0x10) and the sync groups (0x20).
#pragma once

void Audio_DrawDebugOverlay();
// The selected sync group (audio_sync_group_debug): its parts, its source's buffers and the timing
// markers of the groups' threads over the last two seconds. Nothing when the selection names no group.
void Audio_DrawSyncDebug();
