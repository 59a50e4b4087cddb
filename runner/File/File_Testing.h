// The functions of File that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/File/File_Find.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IniFile.h"
#include "runner/File/File_Process.h"
#include "runner/File/File_Registry.h"
#include "runner/File/File_Settings.h"
#include "runner/File/File_System.h"
#include "runner/File/File_Temp.h"
#include "runner/File/File_Zip.h"

// True when `name` matches the pattern: '*' any run of characters, '?' one character, letter case
// kept; "*.*" matches every name, as the searches have always taken it.
bool File_MaskMatches(const char* pattern, const char* name);
// Names (no folder) that match `mask` in the save area and then the bundle, each once, never "." or
// "..". With `attributes` 0 (or only 16) every file is taken; with other bits only files sharing one;
// folders only when it has 16.
std::vector<std::string> File_FindNames(const char* mask, int32_t attributes);

// The project name as one folder level: separators become '_', and "", "." and ".." get a '_' before
// them.
std::string File_SafeFolderName(const char* projectName);
// The bundle as a folder (tests).
void File_SetBundle(const char* folder);
// Forgets it (shut-down, tests).
void File_FreeWorkingDirectory();

// The text of an ini built from sections and pairs: "[name]\r\n", then key="value"\r\n (or with
// single quotes when the value holds a double quote; bare when it holds both, which only a bare value
// read from a text can), newest first.
std::string File_IniText(const std::vector<IniSection>& sections);

// Splits a command-line text as Windows programs read theirs: words separated by spaces or tabs;
// double quotes group (and are dropped); inside quotes "" is one quote; 2n backslashes before a quote
// give n backslashes (the quote still groups), 2n+1 give n and a literal quote; other backslashes
// stay as they are.
std::vector<std::string> File_SplitCommandLine(const char* text);

// Forgets every entry.
void FileRegistry_Clear();

// The value of the first line "key=value" in the text of a settings file (section lines and comment
// lines starting with ';' or '#' are skipped; blanks around the key and the value are dropped).
std::optional<std::string> File_SettingFromText(std::string_view text, std::string_view key);

std::string File_DirOf(const char* name);  // before it; "" when none or it is the first character

// The folder made at start-up, absolute, without a final '/'; empty when none was made. Buffer groups
// and other writers may allow it as a place outside the save area.
const std::string& File_TempFolder();
// Removes the folders of the runner's pattern under `base` that this user owns and no live process
// holds; the count removed.
int32_t File_RemoveStaleTempFolders(const std::string& base);

// Unpacks the archive's bytes below `folder` (an absolute folder in the save area): every file entry
// whose name stays inside the folder is written there, folders on the way made. Entries that are
// absolute, carry a drive, climb out with "..", are symbolic links, or would be reached through a
// symbolic link are skipped. An archive over either bound above, whose entries share bytes, or whose
// directory libzip reads differently is refused whole ("UNZIP: archive refused: ..." on the console)
// before anything is written; an entry that unpacks to more than its stated size is not written and
// ends the unpacking. The count of files written; 0 when the bytes are no zip archive.
int32_t File_UnzipBytes(const uint8_t* data, size_t size, const std::string& folder);
