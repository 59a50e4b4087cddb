// The game's own run state that the built-in variables read and saved games carry (Run_State().game):
// score, lives and health with their captions and show flags, the transition kind, the step counter; and
// the block of it a saved game holds.
#pragma once

#include <cstdint>

class IBuffer;

// What Run_ResetGlobals gives `application_surface` (Run_State().game.applicationSurface).
inline constexpr int32_t kApplicationSurfaceNone = static_cast<int32_t>(0xFEEEDEAD);

// The run globals as one block of a saved game. Loading reads the whole block first and applies it
// only when it is complete; false (nothing changed) otherwise. The saved room index and pending room
// code are handed back, for the saved-game loader to act on.
inline constexpr int32_t kRunGlobalsMarker = 851;
void Run_SaveGlobals(IBuffer* buffer);
bool Run_LoadGlobals(IBuffer* buffer, int32_t* roomIndex = nullptr, int32_t* pendingRoom = nullptr);

// Restricted mode hides the external-library built-ins: "-steam", the header's Steam flag, or a run
// started by a game switch that names an exit game (the header reader folds the last into its flag).
bool Run_RestrictedMode();

void Run_ResetGlobals();
void Run_FreeGlobals();
