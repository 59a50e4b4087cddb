// The scripts' open files by slot number: 31 binary files, 31 text files and the single older text
// file. Names pass the resolvers: reads look in the save area first, then the bundle; writes go to the
// save area only. A binary file or a text file being written is held whole in memory and saved when
// closed, rewritten, or left open at shut-down (a file appended to is never read: its old bytes are
// copied before the new ones as it is saved); a text file being read is read in pieces as the reads
// reach them. Misuse goes to the error report with the texts scripts have always seen; results are
// the defaults the built-ins hand back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The path of a script's existing file: its save-area path when it is there, else its bundle path
// when it is there; false (and `*path` empty) when it is in neither. `limit` is the path room.
bool File_FindExisting(const char* name, std::string* path, size_t limit);

// Binary files. Modes: 0 read, 1 write (empty), 2 read and write (created when missing). The slot, or
// -1 (a missing file to read: "Error opening binary file %s" on the console).
int32_t File_BinOpen(const char* name, int32_t mode);
void File_BinRewrite(int32_t slot);
void File_BinClose(int32_t slot);
int64_t File_BinPosition(int32_t slot);
int64_t File_BinSize(int32_t slot);
void File_BinSeek(int32_t slot, int64_t position);
// The byte read (0..255); 0 with "Error reading byte." when none could be read.
int32_t File_BinReadByte(int32_t slot);
void File_BinWriteByte(int32_t slot, int32_t value);

// Text files. The opens answer the slot or -1; a null name is a name of the wrong kind.
int32_t File_TextOpenFromString(const char* text);
int32_t File_TextOpenRead(const char* name);
int32_t File_TextOpenWrite(const char* name);
int32_t File_TextOpenAppend(const char* name);
void File_TextClose(int32_t slot);
// The rest of the line without its line end, which stays to be read. A line longer than the longest
// text the string built-ins make (256 MiB) comes in parts of that length, the console saying so. The
// view lasts until the slot's next call.
std::string_view File_TextReadString(int32_t slot);
// The next number; the rest of the line stays.
double File_TextReadReal(int32_t slot);
// The rest of the line with its line end, in parts as above.
std::string_view File_TextReadLn(int32_t slot);
bool File_TextEof(int32_t slot);
bool File_TextEoln(int32_t slot);
void File_TextWriteString(int32_t slot, const char* text);
// The value as "%g" and one space.
void File_TextWriteReal(int32_t slot, double value);
void File_TextWriteLn(int32_t slot);

// The single older text file: the name as passed (relative to the current folder, outside the save
// area's rules), read as a text-mode stream ("\r\n" reads as "\n"), lines of at most 1,024 characters,
// written with "\r\n" line ends.
void File_SingleOpenRead(const char* name);
void File_SingleOpenWrite(const char* name);
void File_SingleOpenAppend(const char* name);
void File_SingleClose();
std::string File_SingleReadString();
double File_SingleReadReal();
std::string File_SingleReadLn();
bool File_SingleEof();
void File_SingleWriteString(const char* text);
// The value as "%10.4f".
void File_SingleWriteReal(double value);
void File_SingleWriteLn();

// Every slot closed without saving (start-up: the registrar).
void File_ResetSlots();
// Every open file closed, those open for writing saved first (shut-down).
void File_CloseAll();
