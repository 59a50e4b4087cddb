// The game's own run state that the built-in variables read and saved games carry: score, lives and
// health with their captions and show flags, the transition kind, the step counter; and the block of it a
// saved game holds.
#pragma once

#include <cstdint>

class IBuffer;

extern char* g_CaptionScore;
extern char* g_CaptionLives;
extern char* g_CaptionHealth;
extern int32_t g_RunScore;
extern int32_t g_RunLives;
extern double g_RunHealth;
extern bool g_ShowScore;
extern bool g_ShowLives;
extern bool g_ShowHealth;
extern bool g_CaptionChanged;  // set by the show_* setters and action_set_caption
extern int32_t g_TransitionKind;
extern int32_t g_StepCounter;
// What `application_surface` reads: the id scripts pass for the application surface.
inline constexpr int32_t kApplicationSurfaceNone = static_cast<int32_t>(0xFEEEDEAD);
extern int32_t g_ApplicationSurface;

// The run globals as one block of a saved game. Loading reads the whole block first and applies it
// only when it is complete; false (nothing changed) otherwise. The saved room index and pending room
// code are handed back, for the saved-game loader to act on.
inline constexpr int32_t kRunGlobalsMarker = 851;
void Run_SaveGlobals(IBuffer* buffer);
bool Run_LoadGlobals(IBuffer* buffer, int32_t* roomIndex = nullptr, int32_t* pendingRoom = nullptr);

void Run_ResetGlobals();
void Run_FreeGlobals();
