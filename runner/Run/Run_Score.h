// The ten-row high-score table with its file "hiscore.dat".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t kScoreRows = 10;
inline constexpr uint32_t kScoreFileMagic = 0x43534948;  // "HISC"
inline constexpr uint32_t kScoreMaxNameLength = 256;
// A file larger than this is no high-score file (ten rows of 256-byte names take under 3 KB).
inline constexpr size_t kScoreFileLimit = 1u << 20;

// Every row becomes (the empty-row name, 0); the changed flag is left as it is.
void Score_Init();
void Score_Clear();
// The empty-row name ("<nobody>" at start) for the clears from now on.
void RunScore_SetEmptyName(const char* name);
// Row n (1..10); other rows are ignored. A null name is stored as an empty text.
int32_t Score_GetValue(int32_t n);
// Row n's name (null for a row without one, or outside the table); the caller copies it.
const char* Score_GetName(int32_t n);
// Inserts above the first row with a smaller value; nothing when there is none.
void Score_Add(const char* name, int32_t value);
void Score_Show();
bool Splash_ShowVideo(const char* file, bool loop);
bool Splash_ShowImage(const char* file, int32_t delay);
bool Splash_ShowText(const char* file, int32_t delay);

// The file's bytes for the current table, and the table from such bytes. Parsing stops at the first
// row that does not fit the data or names more than 256 bytes; rows read before it are kept.
bool RunScore_Parse(const uint8_t* data, size_t size);
// Reads a whole file; false (table unchanged) when it is missing, larger than kScoreFileLimit or is
// no high-score file. The changed flag is cleared either way. A file that is there but could not be
// read (larger than the bound too) is never saved over: the console says so.
bool RunScore_LoadFile(const char* path);
// "hiscore.dat" in the save area; "" when there is none.
std::string RunScore_FilePath();
// Shut-down: writes the file into the save area (making its folders) when the table changed; nothing
// when there is no save area or the file read at start could not be.
void RunScore_SaveIfChanged();
// Frees the names.
void RunScore_Free();
