// The ten-row high-score table with its file "hiscore.dat", and the run globals the built-ins read
// (score, lives, health, their captions and show flags, cursor sprite, transition kind...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CRoom;

inline constexpr int32_t kScoreRows = 10;
inline constexpr uint32_t kScoreFileMagic = 0x43534948;  // "HISC"
inline constexpr uint32_t kScoreMaxNameLength = 256;
// A file larger than this is no high-score file (ten rows of 256-byte names take under 3 KB).
inline constexpr size_t kScoreFileLimit = 1u << 20;

// Every row becomes ("<nobody>", 0); the changed flag is left as it is.
void Score_Init();
void Score_Clear();
// Row n (1..10); other rows are ignored. A null name is stored as an empty text.
void Score_SetEntry(int32_t n, const char* name, int32_t value);
int32_t Score_GetValue(int32_t n);
// Row n's name (null for a row without one, or outside the table); the caller copies it.
const char* Score_GetName(int32_t n);
// Inserts above the first row with a smaller value; nothing when there is none.
void Score_Add(const char* name, int32_t value);
bool Score_Changed();
void Score_Show();
bool Splash_ShowVideo(const char* file, bool loop);
bool Splash_ShowImage(const char* file, int32_t delay);
bool Splash_ShowText(const char* file, int32_t delay);

// The file's bytes for the current table, and the table from such bytes. Parsing stops at the first
// row that does not fit the data or names more than 256 bytes; rows read before it are kept.
std::string Score_Serialise();
bool Score_Parse(const uint8_t* data, size_t size);
// Reads a whole file; false (table unchanged) when it is missing, larger than kScoreFileLimit or is
// no high-score file. The changed flag is cleared either way.
bool Score_LoadFile(const char* path);
// Replaces the file whole (a temporary renamed over it), in a folder that must exist; false when it
// cannot be written, and the old file is then as it was. The changed flag is cleared either way.
bool Score_SaveFile(const char* path);
// "hiscore.dat" in the save area; "" when there is none.
std::string Score_FilePath();
// Shut-down: writes the file into the save area (making its folders) when the table changed; nothing
// when there is no save area.
void Score_SaveIfChanged();
// Frees the names.
void Score_Free();

// ---- Run globals -------------------------------------------------------------------------------------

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
extern int32_t g_CursorSprite;
extern int32_t g_TransitionKind;
extern int32_t g_GameId;
extern int32_t g_CurrentView;
extern int32_t g_StepCounter;
extern bool g_DrawEventEnabled;
extern CRoom* g_RunRoom;
inline constexpr int32_t kApplicationSurfaceNone = static_cast<int32_t>(0xFEEEDEAD);
extern int32_t g_ApplicationSurface;
extern int32_t g_ApplicationSurfaceWidth;
extern int32_t g_ApplicationSurfaceHeight;
extern bool g_ApplicationSurfaceEnabled;
extern bool g_ApplicationSurfaceResizePending;
extern int32_t g_ApplicationSurfaceNewWidth;
extern int32_t g_ApplicationSurfaceNewHeight;

// The run globals as one block of a saved game. Loading reads the whole block first and applies it
// only when it is complete; false (nothing changed) otherwise. The saved room index and pending room
// code are handed back, for the saved-game loader to act on.
class IBuffer;
inline constexpr int32_t kRunGlobalsMarker = 851;
void Run_SaveGlobals(IBuffer* buffer);
bool Run_LoadGlobals(IBuffer* buffer, int32_t* roomIndex = nullptr, int32_t* pendingRoom = nullptr);

void Run_ResetGlobals();
void Run_SetCurrentRoom(CRoom* room);
void Run_FreeGlobals();
