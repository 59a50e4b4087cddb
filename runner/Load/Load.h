// Loading the game: finding and reading the game data file with its side files ("options.ini" and the
// debug-information file), the walk over its "FORM" container (a pre-scan before the window exists,
// then the dispatch to every area's chunk reader), the GEN8 header, the string table and the
// code-binding chunks CODE, VARI and FUNC, and undoing all of it.
//
// A container that is not sound (not "FORM", a length word that disagrees with the size, a chunk
// running past the end, a reader refusing its chunk) fails the load with a message; nothing is
// half-loaded and called a success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/GameData/GameData.h"

class IniFile;

// Finds and reads the game data (from the link record, else the game file) and its side files. False when
// no game data was obtained (after the message box; the process has ended unless launched with an exit
// game, in which case the end of the game is requested).
bool RunnerLoadGame();

// Before the window exists: checks the container, reads the header (window size and flags), registers
// every built-in function, notes CODE and STRG and resolves the VARI references. False (with the
// message) when the container is not sound.
bool Header_PreScan(uint8_t* container, size_t size);
// "LoadGameData()" and the dispatch over the loaded container.
bool LoadGameData();
// Empties the resource tables and runs every chunk's reader, then resolves the link record's names.
// False, with "Failed to load the game: ..." on the debug console and in a message box, when the
// container is not sound, a chunk is unknown or a reader refuses its chunk.
bool Chunk_Dispatch(uint8_t* container, size_t size);

// The chunk readers of this module, in the common form.
bool Variables_Resolve(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool Functions_Resolve(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);

void IniOptions_Read(const IniFile& ini);

// Frees everything a load filled: the resource, script, object and option tables, the code objects, the
// built-in registry, the user variable names, the link record with its slots, and GameData_Free's part.
// The runner is then as before RunnerLoadGame (a restart, a fuzz run, a test).
void Load_UnloadAll();
