// The loaded game data file as the rest of the runner reads it: the container, the GEN8 header, the
// string table, where the code-binding chunks lie, and the side files ("options.ini" and the
// debug-information file). The loader fills it.
//
// The container is held as a writable copy for the whole run: readers use records in place and some
// write into them (reference chains, resolved code indices, texture page fields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/GameData/GameData_Format.h"

class IniFile;

// What the GEN8 header says. Names point into the container (null when absent).
struct SGameHeader {
  bool present = false;
  int32_t version = 0;    // bits 8-15 of word 0
  uint8_t debugByte = 0;  // bits 0-7 of word 0; bit 0 set: debug disabled
  const char* fileName = nullptr;
  const char* configName = nullptr;   // os_get_config
  const char* projectName = nullptr;  // save folder, game_project_name
  const char* displayName = nullptr;  // game_display_name (version >= 10)
  int32_t lastInstanceId = 0;         // start of the instance id counter
  int32_t lastTileId = 0;             // start of the tile id counter
  int32_t gameId = 0;
  uint32_t keptWords[4] = {};  // words 6-9
  int32_t windowWidth = 0;     // version >= 8
  int32_t windowHeight = 0;
  uint32_t windowFlags = 0;     // gamedata::gen8::kFlag*
  uint64_t value64 = 0;         // words 26-27 (version >= 11)
  uint64_t optionBits = ~0ull;  // words 28-29 (version >= 12; all set before)
  int32_t steamAppId = 0;       // version >= 13
  uint32_t word31 = 0;          // version >= 14
  bool steam = false;           // flag 0x1000, or a run started by a game switch with an exit game
  int32_t roomOrderCount = 0;
  const int32_t* roomOrder = nullptr;  // room indices in play order (not checked against the rooms here)
};

// The header generation marker: 800, or 700 after a "GEN7" or "GENL" header in the dispatch. The
// registration of the resource built-ins reads it.
inline constexpr int32_t kHeaderGeneration8 = 800;
inline constexpr int32_t kHeaderGeneration7 = 700;

// What "options.ini" set (section "DEFAULT"); absent keys keep these values.
struct SIniOptions {
  int32_t orientLandscape = 1;
  int32_t orientLandscapeFlipped = 1;
  int32_t orientPortrait = 1;
  int32_t orientPortraitFlipped = 1;
  bool debug = false;  // "Debug": as "-debug" (overlay flags 2, physics assertions reported)
  bool trace = false;  // "Trace": interpreter trace on, as "-trace"
};

// The debug-information file (".qvdebug" beside the game file): where its tables lie in its data.
struct SDebugInfo {
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint32_t debugListOffset = 0;  // DBGI data + 4: one offset per code index
  uint32_t debugListCount = 0;
  uint32_t sourceListOffset = 0;  // SCPT data + 4: one offset per code index
  uint32_t sourceListCount = 0;
  uint32_t instanceCount = 0;  // INST: count, then the entries
  uint32_t instanceEntriesOffset = 0;
};

// Makes a writable copy of `data` the loaded container (replacing an earlier one).
void GameData_Adopt(const uint8_t* data, size_t size);
// Makes a memory-manager block the loaded container as it is (null: none).
void GameData_TakeContainer(uint8_t* block, size_t size);

// ---- What the load left ------------------------------------------------------------------------------

uint8_t* GameData_Container();
size_t GameData_Size();
gamedata::View GameData_View();
const SGameHeader& GameData_Header();

// The string constants (STRG): their count (the table is GameData_State().strings).
int32_t GameData_StringCount();
// Where TPAG's data lies (0, 0 when the file has none).

// "options.ini" as read, or null when there was none.
const IniFile* GameData_Ini();

// Frees the container copy, the side files and every table kept here.
void GameData_Free();
