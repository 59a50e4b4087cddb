// The debug panel over the frame: opened by a tap sequence, closed by its "CLOSE" text, and with a
// second sequence its settings (the frame-rate bars and the audio overlay) can be switched.
#pragma once

#include <cstdint>

// Reads this frame's mouse release and acts on the panel or the tap sequences.
void DebugPanel_HandleTaps();
// Draws the panel across `width` pixels (inside the overlay's drawing state).
void DebugPanel_Draw(int32_t width);
int32_t DebugPanel_TapProgress();
void DebugPanel_ResetTaps();
