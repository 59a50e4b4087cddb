// The runner's two known folders: the save area, the one place scripts may write (the per-user data
// folder and the game's project name), and the bundle, where the game's own files lie (the game file's
// folder, or the program's when the game data is built in). Also the extra locations the user allowed
// through a file dialog. Start-up and tests set them; the resolvers read them.
#pragma once

#include <string>

// The save area of a game: "<data folder>/<safe project name>/" (the roaming data folder when asked),
// logged as "SavePrePend = ...". None when there is no data folder.
void File_SetSaveAreaFor(const char* projectName, bool roaming);
// A save area given as a folder (another game's, handed over by a game switch; tests). A relative
// folder is taken from the current folder; null or "" leaves none.
void File_SetSaveArea(const char* folder);
// The save area, absolute, normalised, with a final '/'; "" when there is none (then nothing can be
// written).
const std::string& File_SaveArea();

// The bundle from the game file's path: its folder; null or "" for game data built into the program,
// whose bundle is the program's folder.
void File_SetGameFile(const char* gamePath);
// The bundle, absolute, normalised, with a final '/'; the program's folder until one is set ("" when
// even that is unknown).
const std::string& File_Bundle();

// Extra allowed locations: a file the user picked (`prefix` false: that path only) or a folder handed
// out for the game's use (`prefix` true: everything below it). Reads consult the read list, writes the
// write list. Entries last for the run.
enum class FileAccessList { Read, Write };
void File_Allow(FileAccessList list, const char* path, bool prefix);
// True when an entry of the list covers the absolute, normalised `path` (whole components, letter case
// kept).
bool File_IsAllowed(FileAccessList list, const std::string& path);

// Forgets both folders and the allowed locations (a restart with another game, tests).
void File_ResetFolders();

// The working directory: the game file's folder as given on the command line, up to and including its
// last separator ("" when it has none), computed once during loading and announced on the console
// when not empty. Null until computed.
void File_InitWorkingDirectory();
const char* File_WorkingDirectory();
// The program's own temporary folder with a final separator; "" while there is none (never the
// system's: what lies there is not the scripts').
const char* File_TempDirectory();
void File_SetTempDirectory(const char* path);
